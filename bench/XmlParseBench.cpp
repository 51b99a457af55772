// XML parse throughput: the engine's pull parser against pugixml on the same large
// generated document (a resource-manifest-like tree with attributes, text, entities
// and comments).
//
// Both sides do the same work: prepare their own buffer from bytes that are
// already at hand (pugixml's load_buffer copies the document; our parser loads
// it, through the archive layer, from a zip archive held in memory), parse it, and
// visit every node and attribute (our pull loop; a walk over pugixml's tree that
// touches the same names, values and texts, start and end of every element). The
// visits count nodes and attributes and sum their first bytes, so the two sides
// can be checked against each other.
//
// The same comparison from a file on disk: our OpenFile against pugixml's
// load_file. At the end the medians of both comparisons and their ratios are
// printed.
//
// The process keeps the memory it frees: otherwise the allocator hands the
// megabytes of each run back to the system and the next run pays a page fault for
// every page again, which on a virtual machine costs more than the parsing itself
// and swings with the order in which the benchmarks run.

#include <benchmark/benchmark.h>
#include <physfs.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"
#include "engine/resources/XMLParser.h"

namespace {

const char* kFileName = "bench.xml";       // in the mounted temporary folder
const char* kMemoryName = "inmemory.xml";  // in the zip archive mounted from memory
std::filesystem::path gFolder;
std::filesystem::path gPath;
std::string gDocument;
std::string gZip;  // must outlive the mount

std::string MakeDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- generated for the benchmark -->\n<Manifest>\n";
    char line[512];
    for (int group = 0; group < 400; ++group) {
        std::snprintf(line, sizeof(line), "  <Resources id=\"Group%03d\" loadAsync=\"%s\">\n", group,
                      group % 3 ? "true" : "false");
        doc += line;
        for (int i = 0; i < 60; ++i) {
            const int n = group * 60 + i;
            std::snprintf(line, sizeof(line),
                          "    <Image id=\"IMAGE_ITEM_%05d\" path=\"images/items/item_%05d.png\" x=\"%d\" y=\"%d\" "
                          "w=\"%d\" h=\"%d\" smooth='%s'/>\n",
                          n, n, n % 1024, n % 768, 16 + n % 64, 16 + n % 48, n % 2 ? "true" : "false");
            doc += line;
            if (i % 4 == 0) {
                std::snprintf(line, sizeof(line),
                              "    <Text id=\"TEXT_%05d\" align=\"center\">Caf\xC3\xA9 &amp; monsters: room %d "
                              "&lt;%d&gt; \xE2\x80\x94 please wait</Text>\n",
                              n, n, n % 7);
                doc += line;
            }
            if (i % 20 == 0)
                doc += "    <!-- a comment between resources -->\n";
        }
        doc += "  </Resources>\n";
    }
    doc += "</Manifest>\n";
    return doc;
}

void Put16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A zip archive with one stored (uncompressed) entry.
std::string StoredZip(const std::string& name, const std::string& data)
{
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto size = static_cast<uint32_t>(data.size());
    std::string zip;
    Put32(zip, 0x04034b50);  // local header
    Put16(zip, 10);          // version needed
    Put16(zip, 0);           // flags
    Put16(zip, 0);           // stored
    Put32(zip, 0);           // time and date
    Put32(zip, crc);
    Put32(zip, size);
    Put32(zip, size);
    Put16(zip, static_cast<unsigned>(name.size()));
    Put16(zip, 0);
    zip += name;
    zip += data;
    const auto directory = static_cast<uint32_t>(zip.size());
    Put32(zip, 0x02014b50);  // central directory entry
    Put16(zip, 20);          // made by
    Put16(zip, 10);          // version needed
    Put16(zip, 0);
    Put16(zip, 0);
    Put32(zip, 0);
    Put32(zip, crc);
    Put32(zip, size);
    Put32(zip, size);
    Put16(zip, static_cast<unsigned>(name.size()));
    Put16(zip, 0);  // extra
    Put16(zip, 0);  // comment
    Put16(zip, 0);  // disk
    Put16(zip, 0);  // internal attributes
    Put32(zip, 0);  // external attributes
    Put32(zip, 0);  // local header offset
    zip += name;
    const auto directorySize = static_cast<uint32_t>(zip.size()) - directory;
    Put32(zip, 0x06054b50);  // end of central directory
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, directorySize);
    Put32(zip, directory);
    Put16(zip, 0);
    return zip;
}

void SetUpDocument()
{
    if (!gPath.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-xmlbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    gFolder = pattern;
    gPath = gFolder / kFileName;
    gDocument = MakeDocument();
    std::ofstream(gPath, std::ios::binary).write(gDocument.data(), static_cast<std::streamsize>(gDocument.size()));
    gZip = StoredZip(kMemoryName, gDocument);
    if (!Engine::PakInit(nullptr) || !Engine::PakMount(gFolder.c_str(), nullptr, false) ||
        !PHYSFS_mountMemory(gZip.data(), gZip.size(), nullptr, "bench-memory.zip", nullptr, 1))
        std::abort();
}

// What a visit saw: the same numbers on both sides for the same document.
struct Tally {
    int64_t mNodes = 0;
    int64_t mAttributes = 0;
    uint64_t mSum = 0;  // first bytes of names, values and texts

    void Name(const char* name) { mSum += static_cast<unsigned char>(name[0]); }
};

void Report(benchmark::State& state, const Tally& tally)
{
    state.counters["nodes"] = static_cast<double>(tally.mNodes);
    state.counters["attributes"] = static_cast<double>(tally.mAttributes);
    state.counters["sum"] = static_cast<double>(tally.mSum);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gDocument.size()));
}

// Opens, parses and visits with the engine's parser.
Tally EngineParse(benchmark::State& state, const char* name)
{
    Tally tally;
    Engine::XMLParser parser;
    if (!parser.OpenFile(name, Engine::UTFReader::kUtf8Bom, false)) {
        state.SkipWithError("cannot open the document");
        return tally;
    }
    Engine::XMLElement element;
    while (parser.NextElement(element)) {
        ++tally.mNodes;
        if (element.mType == Engine::XMLElement::kText) {
            tally.mSum += static_cast<uint64_t>(element.mText[0]);
            continue;
        }
        tally.Name(element.mName);
        for (const auto& [key, value] : element.GetAttributes()) {
            ++tally.mAttributes;
            tally.Name(key);
            tally.Name(value);
        }
    }
    if (parser.HasFailed())
        state.SkipWithError("parse failed");
    return tally;
}

// Walks pugixml's tree as our reader pulls nodes: start of an element (name and
// attributes), its children, its end (name); text nodes.
void Walk(const pugi::xml_node& parent, Tally& tally)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        ++tally.mNodes;
        if (node.type() == pugi::node_pcdata) {
            tally.mSum += static_cast<unsigned char>(node.value()[0]);
            continue;
        }
        tally.Name(node.name());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            ++tally.mAttributes;
            tally.Name(attribute.name());
            tally.Name(attribute.value());
        }
        Walk(node, tally);
        ++tally.mNodes;
        tally.Name(node.name());
    }
}

void BM_EngineFromMemory(benchmark::State& state)
{
    SetUpDocument();
    Tally tally;
    for (auto _ : state) {
        tally = EngineParse(state, kMemoryName);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}
BENCHMARK(BM_EngineFromMemory)->Unit(benchmark::kMillisecond);

void BM_PugixmlFromMemory(benchmark::State& state)
{
    SetUpDocument();
    Tally tally;
    for (auto _ : state) {
        pugi::xml_document tree;
        if (!tree.load_buffer(gDocument.data(), gDocument.size()))
            state.SkipWithError("pugixml failed");
        tally = Tally();
        Walk(tree, tally);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}
BENCHMARK(BM_PugixmlFromMemory)->Unit(benchmark::kMillisecond);

void BM_EngineFromFile(benchmark::State& state)
{
    SetUpDocument();
    Tally tally;
    for (auto _ : state) {
        tally = EngineParse(state, kFileName);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}
BENCHMARK(BM_EngineFromFile)->Unit(benchmark::kMillisecond);

void BM_PugixmlFromFile(benchmark::State& state)
{
    SetUpDocument();
    Tally tally;
    for (auto _ : state) {
        pugi::xml_document tree;
        if (!tree.load_file(gPath.c_str()))
            state.SkipWithError("pugixml failed");
        tally = Tally();
        Walk(tree, tally);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}
BENCHMARK(BM_PugixmlFromFile)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's throughput and tally for the closing comparison.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end() || run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration) {
                mThroughput[name].push_back(it->second.value);
                for (const char* counter : {"nodes", "attributes", "sum"}) {
                    const auto c = run.counters.find(counter);
                    if (c != run.counters.end())
                        mTally[name][counter] = c->second.value;
                }
            } else if (run.aggregate_name == "median") {
                mMedian[name] = it->second.value;
            }
        }
    }
    // The median of a benchmark's repetitions (of its one run without them); 0
    // when it did not run.
    double Median(const std::string& name) const
    {
        const auto median = mMedian.find(name);
        if (median != mMedian.end())
            return median->second;
        const auto it = mThroughput.find(name);
        if (it == mThroughput.end() || it->second.empty())
            return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    bool SameTally(const std::string& a, const std::string& b) const
    {
        const auto ta = mTally.find(a), tb = mTally.find(b);
        return ta == mTally.end() || tb == mTally.end() || ta->second == tb->second;
    }

private:
    std::map<std::string, std::vector<double>> mThroughput;
    std::map<std::string, double> mMedian;
    std::map<std::string, std::map<std::string, double>> mTally;
};

void Compare(const ThroughputReporter& reporter, const char* what, const std::string& ours,
             const std::string& theirs)
{
    const double engine = reporter.Median(ours);
    const double pugi = reporter.Median(theirs);
    if (engine > 0 && pugi > 0) {
        std::printf("%s, %.1f MB: engine %.1f MB/s, pugixml %.1f MB/s, engine/pugixml %.2f\n", what,
                    gDocument.size() / 1e6, engine / 1e6, pugi / 1e6, engine / pugi);
    }
    if (!reporter.SameTally(ours, theirs))
        std::printf("%s: the two parsers saw different nodes or attributes\n", what);
}

}  // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    Compare(reporter, "Parse from memory (median)", "BM_EngineFromMemory", "BM_PugixmlFromMemory");
    Compare(reporter, "Parse from file (median)", "BM_EngineFromFile", "BM_PugixmlFromFile");
    Engine::PakDeinit();
    std::error_code ignored;
    if (!gFolder.empty())
        std::filesystem::remove_all(gFolder, ignored);
    return 0;
}
