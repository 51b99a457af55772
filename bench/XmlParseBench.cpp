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
// load_file.
//
// Each parser is measured alone, and the two are measured in alternation (one
// parse of each per iteration, in turns first, timed in thread CPU time): the
// ratios printed at the end come from the alternating runs, in which both sides
// see the same machine load, and a busy machine's pauses between time slices
// count for neither. Every ratio is pugixml's time over ours: above 1 = ours faster.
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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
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

Tally PugixmlFromMemory(benchmark::State& state)
{
    Tally tally;
    pugi::xml_document tree;
    if (!tree.load_buffer(gDocument.data(), gDocument.size()))
        state.SkipWithError("pugixml failed");
    Walk(tree, tally);
    return tally;
}

Tally PugixmlFromFile(benchmark::State& state)
{
    Tally tally;
    pugi::xml_document tree;
    if (!tree.load_file(gPath.c_str()))
        state.SkipWithError("pugixml failed");
    Walk(tree, tally);
    return tally;
}

Tally EngineFromMemory(benchmark::State& state)
{
    return EngineParse(state, kMemoryName);
}

Tally EngineFromFile(benchmark::State& state)
{
    return EngineParse(state, kFileName);
}

template <Tally (*Parse)(benchmark::State&)>
void BM_Parse(benchmark::State& state)
{
    SetUpDocument();
    Tally tally;
    for (auto _ : state) {
        tally = Parse(state);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}
BENCHMARK_TEMPLATE(BM_Parse, EngineFromMemory)->Name("BM_EngineFromMemory")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Parse, PugixmlFromMemory)->Name("BM_PugixmlFromMemory")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Parse, EngineFromFile)->Name("BM_EngineFromFile")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Parse, PugixmlFromFile)->Name("BM_PugixmlFromFile")->Unit(benchmark::kMillisecond);

// The CPU time this thread has used.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both parsers in alternation: counters engine_ms and pugixml_ms (CPU time of one
// parse) and engine/pugixml (the speed ratio: pugixml's time over ours).
template <Tally (*Ours)(benchmark::State&), Tally (*Theirs)(benchmark::State&)>
void BM_Alternating(benchmark::State& state)
{
    SetUpDocument();
    double ours = 0;
    double theirs = 0;
    bool oursFirst = true;
    Tally ourTally;
    Tally theirTally;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadSeconds();
            if ((turn == 0) == oursFirst) {
                ourTally = Ours(state);
                benchmark::DoNotOptimize(ourTally);
                ours += ThreadSeconds() - start;
            } else {
                theirTally = Theirs(state);
                benchmark::DoNotOptimize(theirTally);
                theirs += ThreadSeconds() - start;
            }
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = ours * 1e3 / n;
    state.counters["pugixml_ms"] = theirs * 1e3 / n;
    state.counters["engine/pugixml"] = ours > 0 ? theirs / ours : 0;
    state.counters["same_tally"] = ourTally.mNodes == theirTally.mNodes &&
                                   ourTally.mAttributes == theirTally.mAttributes && ourTally.mSum == theirTally.mSum;
}
BENCHMARK_TEMPLATE(BM_Alternating, EngineFromMemory, PugixmlFromMemory)
    ->Name("BM_AlternatingFromMemory")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_TEMPLATE(BM_Alternating, EngineFromFile, PugixmlFromFile)
    ->Name("BM_AlternatingFromFile")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Remembers the benchmarks' counters for the closing comparison.
class ComparisonReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter with
    // --benchmark_color=auto.
    ComparisonReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            for (const auto& [counter, value] : run.counters) {
                if (run.run_type == Run::RT_Iteration)
                    mValues[name][counter].push_back(value.value);
                else if (run.aggregate_name == "median")
                    mMedian[name][counter] = value.value;
            }
        }
    }
    // The median of a counter over a benchmark's repetitions (its one value
    // without them); -1 when the benchmark did not run.
    double Value(const std::string& name, const std::string& counter) const
    {
        if (const auto median = mMedian.find(name); median != mMedian.end()) {
            if (const auto it = median->second.find(counter); it != median->second.end())
                return it->second;
        }
        const auto runs = mValues.find(name);
        if (runs == mValues.end())
            return -1;
        const auto it = runs->second.find(counter);
        if (it == runs->second.end() || it->second.empty())
            return -1;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    bool SameTally(const std::string& a, const std::string& b) const
    {
        for (const char* counter : {"nodes", "attributes", "sum"}) {
            const double va = Value(a, counter), vb = Value(b, counter);
            if (va >= 0 && vb >= 0 && va != vb)
                return false;
        }
        return true;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> mValues;
    std::map<std::string, std::map<std::string, double>> mMedian;
};

void Compare(const ComparisonReporter& reporter, const char* what, const std::string& alternating,
             const std::string& ours, const std::string& theirs)
{
    const double engineMs = reporter.Value(alternating, "engine_ms");
    const double pugiMs = reporter.Value(alternating, "pugixml_ms");
    const double ratio = reporter.Value(alternating, "engine/pugixml");
    if (engineMs > 0 && pugiMs > 0 && ratio > 0) {
        const double bytes = static_cast<double>(gDocument.size());
        std::printf("%s, %.1f MB: engine %.1f MB/s, pugixml %.1f MB/s, engine/pugixml %.2f (above 1 = ours faster)\n",
                    what, bytes / 1e6, bytes / (engineMs * 1e3), bytes / (pugiMs * 1e3), ratio);
    }
    if (!reporter.SameTally(ours, theirs) || reporter.Value(alternating, "same_tally") == 0)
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
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    Compare(reporter, "Parse from memory (alternating, CPU time)", "BM_AlternatingFromMemory", "BM_EngineFromMemory",
            "BM_PugixmlFromMemory");
    Compare(reporter, "Parse from file (alternating, CPU time)", "BM_AlternatingFromFile", "BM_EngineFromFile",
            "BM_PugixmlFromFile");
    Engine::PakDeinit();
    std::error_code ignored;
    if (!gFolder.empty())
        std::filesystem::remove_all(gFolder, ignored);
    return 0;
}
