// XML parse throughput: the engine's pull parser against pugixml on the same large
// generated document (a resource-manifest-like tree with attributes, text, entities
// and comments). Both read the file from disk and go through the whole document:
// ours pulls every node, pugixml builds its tree. Prints the two throughputs and
// their ratio at the end, and pugixml's throughput on the document already in
// memory for reference.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"
#include "engine/resources/XMLParser.h"

namespace {

const char* kFileName = "bench.xml";
std::filesystem::path gFolder;
std::filesystem::path gPath;
std::size_t gSize = 0;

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

void SetUpDocument()
{
    if (!gPath.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-xmlbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    gFolder = pattern;
    gPath = gFolder / kFileName;
    const std::string doc = MakeDocument();
    std::ofstream(gPath, std::ios::binary).write(doc.data(), static_cast<std::streamsize>(doc.size()));
    gSize = doc.size();
    if (!Engine::PakInit(nullptr) || !Engine::PakMount(gFolder.c_str(), nullptr, false))
        std::abort();
}

void BM_EngineXmlParser(benchmark::State& state)
{
    SetUpDocument();
    int64_t nodes = 0;
    for (auto _ : state) {
        Engine::XMLParser parser;
        if (!parser.OpenFile(kFileName, Engine::UTFReader::kUtf8Bom, false))
            state.SkipWithError("cannot open the document");
        Engine::XMLElement element;
        int64_t count = 0;
        while (parser.NextElement(element)) {
            ++count;
            benchmark::DoNotOptimize(element.mName);
        }
        if (parser.HasFailed())
            state.SkipWithError("parse failed");
        nodes = count;
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_EngineXmlParser)->Unit(benchmark::kMillisecond);

// Only the part of the above that loads the file through the archive layer.
void BM_EngineFileLoad(benchmark::State& state)
{
    SetUpDocument();
    for (auto _ : state) {
        Engine::PakFile file = Engine::PakOpen(kFileName);
        Engine::UTFReader reader(file, Engine::UTFReader::kUtf8Bom);
        if (!reader.ReadAll())
            state.SkipWithError("cannot read the document");
        benchmark::DoNotOptimize(reader.GetBuffer());
        reader.Close();
        Engine::PakClose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_EngineFileLoad)->Unit(benchmark::kMillisecond);

void BM_Pugixml(benchmark::State& state)
{
    SetUpDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_file(gPath.c_str());
        if (!result)
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);

// pugixml without the file read, for reference: the document is already in memory.
void BM_PugixmlFromMemory(benchmark::State& state)
{
    SetUpDocument();
    const std::string doc = MakeDocument();
    for (auto _ : state) {
        pugi::xml_document tree;
        if (!tree.load_buffer(doc.data(), doc.size()))
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(tree.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_PugixmlFromMemory)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's throughput for the closing comparison.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                mThroughput[run.run_name.function_name].push_back(it->second.value);
        }
    }
    // The median of a benchmark's repetitions; 0 when it did not run.
    double Median(const std::string& name) const
    {
        const auto it = mThroughput.find(name);
        if (it == mThroughput.end() || it->second.empty())
            return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    std::map<std::string, std::vector<double>> mThroughput;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.Median("BM_EngineXmlParser");
    const double pugi = reporter.Median("BM_Pugixml");
    if (ours > 0 && pugi > 0) {
        std::printf("XML parse throughput on %.1f MB: engine %.1f MB/s, pugixml %.1f MB/s, engine/pugixml %.2f\n",
                    gSize / 1e6, ours / 1e6, pugi / 1e6, ours / pugi);
    }
    // Without the file read on either side: our time less the load's, against
    // pugixml parsing a document already in memory.
    const double load = reporter.Median("BM_EngineFileLoad");
    const double pugiMemory = reporter.Median("BM_PugixmlFromMemory");
    if (ours > 0 && load > ours && pugiMemory > 0) {
        const double parseOnly = 1.0 / (1.0 / ours - 1.0 / load);
        std::printf("Parsing alone: engine %.1f MB/s, pugixml from memory %.1f MB/s, engine/pugixml %.2f\n",
                    parseOnly / 1e6, pugiMemory / 1e6, parseOnly / pugiMemory);
    }
    Engine::PakDeinit();
    std::error_code ignored;
    if (!gFolder.empty())
        std::filesystem::remove_all(gFolder, ignored);
    return 0;
}
