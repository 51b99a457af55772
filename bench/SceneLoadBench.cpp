// Scene loading: Engine::Scene::Load on a large generated scene file (about 10,000
// clips of every element kind, at most 100 children per clip, 200 animations with
// timelines and named frames, a 500-node graph, 500 variables) read from a temporary
// folder mounted through the archive layer, against pugixml parsing the same file
// from disk into its DOM: the floor any loader pays.
//
// No resource manager runs: images, texts and sounds are read with all their
// attributes but build no content, and "particle" elements are consumed without a
// particle manager.
//
// Each side alone, and both in alternation (one load of each per iteration, in thread
// CPU time): the ratio is pugixml's time over ours (above 1 = ours faster); the target
// is a load within 8 parses (ratio at least 0.125).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

#include "engine/resources/PakFile.h"
#include "engine/scene/Scene.h"

namespace {

// The scene loader opens this name through the mounted folder, while pugixml opens the full gPath.
const char* kFileName = "bench_scene.xml";
// These are set once by SetUpDocument. An empty gPath means setup has not happened yet.
std::filesystem::path gFolder;
std::filesystem::path gPath;
// This is the document size in bytes. The single benchmarks use it to report bytes per second.
std::size_t gSize = 0;

// The format attribute lets the compiler check each call's arguments against its printf format.
void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...)
{
    // vsnprintf cuts any line longer than 1023 characters.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    out += buffer;
    out += '\n';
}

// One child element of a container, by kind.
void Element(std::string& doc, int n)
{
    // x runs 0–1023 and y runs 0–767, giving element-specific attribute values.
    const float x = static_cast<float>(n % 1024);
    const float y = static_cast<float>(n % 768);
    // n % 16 cycles through sixteen kinds, with the default case as kind 15. Over 9600 elements,
    // each kind appears 600 times. Some lines hold two elements or a nested clip.
    switch (n % 16) {
    case 0:
        Line(doc, "      <clip name=\"c%d\" transx=\"%g\" transy=\"%g\" scale=\"1.5\" rotate=\"%d\" color=\"0xFF%06X\"/>",
             n, x, y, n % 360, n & 0xFFFFFF);
        break;
    case 1:
        Line(doc, "      <waver name=\"w%d\" fWaveScaleX=\"4\" fWaveSpeedX=\"2\" fXDampingScaleFact=\"0.1\" transx=\"%g\">"
                  "<clip name=\"wi%d\"/></waver>", n, x, n);
        break;
    case 2:
        Line(doc, "      <rotator name=\"r%d\" fRotationSpeed=\"90\" fRotationDampingFact=\"-2\" transy=\"%g\"/>", n, y);
        break;
    case 3:
        Line(doc, "      <scaler name=\"s%d\" fScaleX=\"0.1\" fScaleSpeedX=\"3\" bEnabled=\"true\"/>", n);
        break;
    case 4:
        Line(doc, "      <text name=\"t%d\" sText=\"L#TEXT_%d\" sFont=\"FONT_DEFAULT\" align=\"left\" transx=\"%g\"/>", n,
             n, x);
        break;
    case 5:
        Line(doc, "      <text2 name=\"u%d\" sText=\"Room %d\" WordWrap=\"200\" valign=\"top\" color=\"0x80FFFFFF\"/>", n,
             n);
        break;
    case 6:
        Line(doc, "      <Image name=\"i%d\" Path=\"IMAGE_ITEM_%d\" transx=\"%g\" transy=\"%g\" align=\"left\"/>", n, n % 50,
             x, y);
        break;
    case 7:
        Line(doc, "      <ImageEx name=\"e%d\" Path=\"IMAGE_SHEET\" ReversedAnim=\"true\" fUPan=\"0.5\" "
                  "iStartFrame=\"2\" bAdditive=\"1\"/>", n);
        break;
    case 8:
        Line(doc, "      <FilledRect name=\"f%d\" width=\"%d\" height=\"20\" color=\"0x80102030\" align=\"right\"/>", n,
             10 + n % 100);
        break;
    case 9:
        Line(doc, "      <Frame name=\"g%d\" width=\"100\" height=\"60\" borderIm=\"IMAGE_B\" cornerIm=\"IMAGE_C\"/>", n);
        break;
    case 10:
        Line(doc, "      <int name=\"v%d\" value=\"%d\"/>", n, n);
        break;
    case 11:
        Line(doc, "      <float name=\"v%d\" value=\"%d.25\"/><bool name=\"b%d\" value=\"true\"/>", n, n, n);
        break;
    case 12:
        Line(doc, "      <string name=\"v%d\" value=\"text %d\"/><particle name=\"p%d\" Path=\"PARTICLE_X\"/>", n, n, n);
        break;
    case 13:
        // n % 10 picks one of the ten library templates, Tpl0 to Tpl9, written at the top of the
        // document.
        Line(doc, "      <import id=\"Tpl%d\" name=\"m%d\" transx=\"%g\"/>", n % 10, n, x);
        break;
    case 14:
        Line(doc, "      <SoundXAudio name=\"a%d\" path=\"SOUND_CLICK\" volume=\"0.5\"/>", n);
        break;
    default:
        Line(doc, "      <clip name=\"k%d\" platform=\"pc\" group=\"101\" bDrawCenter=\"true\" ScreenAlign=\"center\"/>",
             n);
        break;
    }
}

std::string MakeDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene>\n  <properties note=\"generated\"/>\n";
    doc += "  <library>\n";
    for (int i = 0; i < 10; ++i)
        Line(doc, "    <clip name=\"Tpl%d\"><clip name=\"Inner\"/></clip>", i);
    doc += "  </library>\n  <variables>\n";
    for (int i = 0; i < 500; ++i) {
        // Odd indices write plain vars and even indices write structs, 250 of each.
        if (i % 2)
            Line(doc, "    <var name=\"Var%d\" value=\"%d\"/>", i, i);
        else
            Line(doc, "    <struct name=\"Cfg%d\" Patience=\"%d.5\" Color=\"0xFF00FF00\" Label=\"L#KEY_%d\" "
                      "Speed=\"3\"/>", i, i, i);
    }
    doc += "  </variables>\n  <root>\n";
    int n = 0;
    int animations = 0;
    // There are 100 groups of 96 elements each, 9600 element lines in all, plus two animations per
    // group, 200 in all.
    for (int group = 0; group < 100; ++group) {
        Line(doc, "    <clip name=\"Group%d\" transx=\"%d\">", group, group);
        for (int i = 0; i < 96; ++i)
            Element(doc, n++);
        for (int a = 0; a < 2; ++a, ++animations) {
            Line(doc, "      <Animation name=\"Anim%d\" jumpto=\"Start\">", animations);
            Line(doc, "        <clip name=\"PIVOT_T\"><clip name=\"T\"/></clip>");
            doc += "        <Timelines>\n          <Timeline Id=\"T\">\n";
            // Four keyframes sit at times 0, 20, 40 and 60, with x positions 0, 10, 20 and 30.
            for (int k = 0; k < 4; ++k)
                Line(doc, "            <KeyFrame><Time value=\"%d\"/><Interpolation value=\"%d\"/><Position x=\"%d\" "
                          "y=\"0\"/><Scale x=\"1\" y=\"1\"/><Rotation value=\"0.5\"/><Opacity value=\"1\"/></KeyFrame>",
                     k * 20, k % 3, k * 10);
            doc += "          </Timeline>\n          <NamedFrames>\n";
            Line(doc, "            <NamedFrame Name=\"Start\" Time=\"0\" Command=\"play\"/>");
            Line(doc, "            <NamedFrame Name=\"End\" Time=\"60\" Command=\"gotoandplay\" CommandParams=\"Start\" "
                      "delay=\"10\"/>");
            doc += "          </NamedFrames>\n        </Timelines>\n      </Animation>\n";
        }
        doc += "    </clip>\n";
    }
    doc += "    <graph name=\"Walk\">\n";
    // The 500 nodes form a 25-column grid spaced 40 apart. Each node links to i+1 and i+25 modulo
    // 500, so node 499 links to N0 and N24.
    for (int i = 0; i < 500; ++i)
        Line(doc, "      <node name=\"N%d\" id=\"spot\" transx=\"%d\" transy=\"%d\"><neighbour name=\"N%d\" weight=\"1\"/>"
                  "<neighbour name=\"N%d\" weight=\"2\" group=\"10\"/></node>",
             i, (i % 25) * 40, (i / 25) * 40, (i + 1) % 500, (i + 25) % 500);
    doc += "    </graph>\n  </root>\n</scene>\n";
    return doc;
}

void SetUpDocument()
{
    // The first benchmark to run does the setup, and later calls return at once.
    if (!gPath.empty())
        return;
    // Keep freed memory in the process: the runs allocate the same amounts over again.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // Allocations below 512 MiB come from the heap rather than separate mappings, so repeated
    // loads can reuse freed blocks.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    std::string pattern = (std::filesystem::temp_directory_path() / "mv-scenebench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which needs the writable string buffer. Failure aborts
    // because no run could load anything.
    if (!mkdtemp(pattern.data()))
        std::abort();
    gFolder = pattern;
    gPath = gFolder / kFileName;
    const std::string doc = MakeDocument();
    gSize = doc.size();
    // The file is written before the folder is mounted.
    std::ofstream(gPath, std::ios::binary).write(doc.data(), static_cast<std::streamsize>(doc.size()));
    // Scene::Load reads kFileName through this mount. Without it every run would fail, so setup
    // aborts instead.
    if (!Engine::PakInit(nullptr) || !Engine::PakMount(gFolder.c_str(), nullptr, false))
        std::abort();
}

int CountClips(const Engine::Clip& clip)
{
    // Each clip counts itself and, recursively, all its descendants.
    int count = 1;
    for (const auto& child : const_cast<Engine::Clip&>(clip).GetChildren())
        count += CountClips(*child);
    return count;
}

// The number of root clips after the load (counted outside the timed runs).
int LoadedClips()
{
    std::shared_ptr<Engine::Scene> scene = Engine::Scene::Create();
    // Subtracting 1 leaves out the root itself. A failed load gives 0.
    return scene->Load(kFileName) ? CountClips(*scene->GetRoot()) - 1 : 0;
}

int OursOnce(benchmark::State& state)
{
    std::shared_ptr<Engine::Scene> scene = Engine::Scene::Create();
    // A failed load marks the run as an error.
    if (!scene->Load(kFileName)) {
        state.SkipWithError("the scene did not load");
        return 0;
    }
    // The child count is returned so that DoNotOptimize has a result that depends on the load. The
    // scene is destroyed at return, so its teardown is timed too.
    return scene->GetRoot()->GetChildCount();
}

int PugixmlOnce(benchmark::State& state)
{
    pugi::xml_document tree;
    // The tree is freed at return, so pugixml's teardown is timed just as the scene's is.
    if (!tree.load_file(gPath.c_str()))
        state.SkipWithError("pugixml failed");
    return tree.first_child() ? 1 : 0;
}

void BM_SceneLoad(benchmark::State& state)
{
    SetUpDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce(state));
    // The clip counter comes from a separate load after timing, so counting costs the timed runs
    // nothing.
    state.counters["clips"] = LoadedClips();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state)
{
    SetUpDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(PugixmlOnce(state));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSize));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Counters: scene_ms and pugixml_ms (CPU time of one), ratio (pugixml's time over
// ours) and at_target (the ratio is at least 1/8).
void BM_Alternating(benchmark::State& state)
{
    SetUpDocument();
    double ours = 0;
    double theirs = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadSeconds();
            // The side that goes first swaps each iteration: ours leads in iteration 1, pugixml in
            // iteration 2, and so on.
            if ((turn == 0) == oursFirst) {
                benchmark::DoNotOptimize(OursOnce(state));
                // Thread CPU time leaves out pauses while the thread is descheduled.
                ours += ThreadSeconds() - start;
            } else {
                benchmark::DoNotOptimize(PugixmlOnce(state));
                theirs += ThreadSeconds() - start;
            }
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = ours * 1e3 / n;
    state.counters["pugixml_ms"] = theirs * 1e3 / n;
    // Guarding against zero prevents division by zero if no load time was recorded.
    const double ratio = ours > 0 ? theirs / ours : 0;
    state.counters["ratio"] = ratio;
    // 1/8 = 0.125. For example, a 40 ms load against a 6 ms parse gives a ratio of 0.15, so
    // at_target is 1.
    state.counters["at_target"] = ratio >= 1.0 / 8.0 ? 1 : 0;
}
// MinTime of 2 seconds gives more alternations to average over.
BENCHMARK(BM_Alternating)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
