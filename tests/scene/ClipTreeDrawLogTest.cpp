// The clip-tree benchmark's scenes drawn through the recording renderer: what reaches
// the renderer (every call in order, the states a caching device sends, every vertex
// to the last bit) is pinned by digests taken from the tree walk as it was before it
// was made faster. A change of the walk that changes one call, its order or one
// vertex fails here.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "tests/bench/ClipTreeScenes.h"
#include "tests/renderer/RecordingRenderer.h"

namespace {

using namespace Engine;
using RendererTest::FakeImage;
using RendererTest::RecordingRenderer;
using RendererTest::TestHost;

// A log as lines, of which only a count, a 64-bit FNV-1a hash and the first few are
// kept: a frame of 10 000 clips logs some 150 000 calls.
class LogDigest {
public:
    explicit LogDigest(size_t headLines) : mHeadLines(headLines) {}

    void Add(const std::string& line)
    {
        for (const char c : line)
            Mix(static_cast<unsigned char>(c));
        Mix('\n');
        if (mHead.size() < mHeadLines)
            mHead.push_back(line);
        ++mLines;
    }

    size_t Lines() const { return mLines; }
    uint64_t Hash() const { return mHash; }
    const std::vector<std::string>& Head() const { return mHead; }

private:
    void Mix(unsigned char c)
    {
        mHash ^= c;
        mHash *= 0x100000001B3ull;
    }

    size_t mHeadLines;
    size_t mLines = 0;
    uint64_t mHash = 0xCBF29CE484222325ull;
    std::vector<std::string> mHead;
};

// A float written so that every value reads back as itself (-0 stays -0).
std::string Exact(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

std::string DrawLine(const RendererTest::TriangleDraw& draw)
{
    std::string line = draw.clipped ? "draw clipped" : "draw";
    char word[16];
    for (const TexturedVertex& v : draw.vertices) {
        line += " (" + Exact(v.x) + "," + Exact(v.y) + "," + Exact(v.z) + "," + Exact(v.u) + "," + Exact(v.v);
        std::snprintf(word, sizeof(word), ",%08X", v.color);
        line += word;
        std::snprintf(word, sizeof(word), ",%08X)", v.colorRGBA);
        line += word;
    }
    return line;
}

struct Expected {
    size_t lines;
    uint64_t hash;
    std::vector<std::string> head;
};

// The calls (each frame's calls, then the states sent) and the draws of `frames`
// frames of one update by the benchmark's tick and one draw each.
struct Logs {
    LogDigest calls{16};
    LogDigest draws{1};
};

Logs RunScene(const std::function<std::shared_ptr<Scene>(const std::shared_ptr<Image>&)>& make, int frames)
{
    const auto renderer = std::make_shared<RecordingRenderer>();
    TestHost host(renderer);
    renderer->SetViewport(0, 0, 1024, 768);
    const auto image = std::make_shared<FakeImage>(64, 64);
    const std::shared_ptr<Scene> scene = make(image);
    Graphics g;
    Logs logs;
    for (int frame = 1; frame <= frames; ++frame) {
        renderer->ClearLogs();
        scene->Update(ClipTreeScenes::kTick);
        scene->Draw(&g);
        logs.calls.Add("frame " + std::to_string(frame));
        for (const std::string& call : renderer->calls)
            logs.calls.Add(call);
        logs.calls.Add("sent");
        for (const std::string& call : renderer->sent)
            logs.calls.Add(call);
        for (const RendererTest::TriangleDraw& draw : renderer->draws)
            logs.draws.Add(DrawLine(draw));
    }
    return logs;
}

void ExpectLog(const LogDigest& digest, const Expected& expected)
{
    EXPECT_EQ(digest.Head(), expected.head);
    EXPECT_EQ(digest.Lines(), expected.lines);
    EXPECT_EQ(digest.Hash(), expected.hash) << "hash 0x" << std::hex << digest.Hash();
}

// The first clip's calls and its quad (a clip of the first group at half size), then
// the whole log of two frames.
TEST(ClipTreeDrawLog, ImageClipsReachTheRendererAsBefore)
{
    const Logs logs = RunScene(&ClipTreeScenes::MakeImageScene, 2);
    ExpectLog(logs.calls, {280014, 0x53b40f82a3859737ull, {"frame 1", "SetBlendFunc(4,5)", "SetMagFilter(2)", "SetMinFilter(2)", "SetPixelSnap(1)",
                          "SetWrapU(1)", "SetWrapV(1)", "PrepareDraw", "SetProjectionMatrix",
                          "DisableTextureStagesFrom(1)", "SetTextureStage(0)", "SetMaterial(image)", "SetColorOp(0)",
                          "SetAlphaOp(0)", "SetBlendEnabled(1)", "SubmitImageTransformed"}});
    ExpectLog(logs.draws, {20000, 0x905ebeffc581c667ull,
                           {"draw (-16,-16,0,0,0,FFFFFFFF,FFFFFFFF) (16,-16,0,1,0,FFFFFFFF,FFFFFFFF) "
                            "(-16,16,0,0,1,FFFFFFFF,FFFFFFFF) (16,-16,0,1,0,FFFFFFFF,FFFFFFFF) "
                            "(16,16,0,1,1,FFFFFFFF,FFFFFFFF) (-16,16,0,0,1,FFFFFFFF,FFFFFFFF)"}});
}

// The same for the animations: the first star sits at its first key, unturned.
TEST(ClipTreeDrawLog, AnimatedClipsReachTheRendererAsBefore)
{
    const Logs logs = RunScene(&ClipTreeScenes::MakeAnimatedScene, 2);
    ExpectLog(logs.calls, {280014, 0x2263b3aa75edf41eull, {"frame 1", "SetBlendFunc(4,5)", "SetMagFilter(2)", "SetMinFilter(2)", "SetPixelSnap(1)",
                          "SetWrapU(1)", "SetWrapV(1)", "PrepareDraw", "SetProjectionMatrix",
                          "DisableTextureStagesFrom(1)", "SetTextureStage(0)", "SetMaterial(image)", "SetColorOp(0)",
                          "SetAlphaOp(0)", "SetBlendEnabled(1)", "SubmitImageTransformed"}});
    ExpectLog(logs.draws, {20000, 0xff8649afb898962eull,
                           {"draw (0,0,0,0,0,FFFFFFFF,FFFFFFFF) (64,0,0,1,0,FFFFFFFF,FFFFFFFF) "
                            "(0,64,0,0,1,FFFFFFFF,FFFFFFFF) (64,0,0,1,0,FFFFFFFF,FFFFFFFF) "
                            "(64,64,0,1,1,FFFFFFFF,FFFFFFFF) (0,64,0,0,1,FFFFFFFF,FFFFFFFF)"}});
}

}  // namespace
