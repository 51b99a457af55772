#pragma once
// Shared fixtures of the scene tests: the recording renderer installed as the
// program's, images of a chosen size with an optional resource record (cel grid,
// animation) and hit mask, a fake font that records its layouts and draws, and
// recording sound instances handed out by a sound manager fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/Font.h"
#include "tests/core/StubFont.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/SoundInstance.h"
#include "tests/renderer/RecordingRenderer.h"

namespace SceneTest {

using namespace Engine;

// An image of a given size; with Animate, a resource record that gives it a cel grid
// and an animation (delays in hundredths of a second).
class TestImage : public RendererTest::FakeImage {
public:
    TestImage(int w, int h) : FakeImage(w, h) {}

    // A grid of columns x rows cels, looping (or `type`) with `delay` per frame.
    void Animate(int columns, int rows, int delay, int type = ImageAnimInfo::kLoop)
    {
        record.mCols = columns;
        record.mRows = rows;
        record.mCelWidth = static_cast<float>(mWidth) / static_cast<float>(columns);
        record.mCelHeight = static_cast<float>(mHeight) / static_cast<float>(rows);
        record.mAnimInfo.mType = type;
        record.mAnimInfo.mFrameDelay = delay;
        record.mAnimInfo.mFrameCount = columns * rows;
        record.mAnimInfo.mTotalTime = columns * rows * delay;
        SetResource(&record);
    }
    void SetCelSize(float w, float h)
    {
        record.mCelWidth = w;
        record.mCelHeight = h;
        SetResource(&record);
    }
    void SetPowerOfTwo(bool on) { mPowerOfTwo = on; }
    // A hit mask of w x h cells: solid where `solid` says so.
    void SetHitMask(int w, int h, const std::function<bool(int, int)>& solid)
    {
        mHitWidth = w;
        mHitHeight = h;
        mHitBits.assign(static_cast<size_t>((w * h + 31) / 32), 0u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (solid(x, y))
                    mHitBits[static_cast<size_t>((y * w + x) / 32)] |= 1u << ((y * w + x) % 32);
        mHasHitMap = true;
    }

    ImageRes record;
};

// Every character 10 wide, ascent 8 (the base layout of the font interface);
// records each layout and each draw of a layout.
class FakeFont : public CoreTest::StubFont {
public:
    struct Layout {
        std::wstring text;
        int flags;
    };
    struct Draw {
        std::wstring text;
        float tx, ty;  // the matrix's translation
        FRect rect;
        int flags;
        uint32_t color;
    };

    // Every character is 10 wide; lines are 8 high, the ascent.
    void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool) override
    {
        for (int i = 0; i < count; ++i) {
            if (lefts)
                lefts[i] = 10.0f * static_cast<float>(i);
            if (widths)
                widths[i] = 10.0f;
        }
    }
    float GetAscent() override { return 8.0f; }
    float GetLineHeight() override { return 8.0f; }
    using StubFont::StringWidth;
    float StringWidth(const wchar_t*, int count) override { return 10.0f * static_cast<float>(count); }
    using StubFont::MeasureString;
    FRect MeasureString(const wchar_t*, int count) override
    {
        return FRect(0.0f, -8.0f, 10.0f * static_cast<float>(count), 8.0f);
    }
    // Lines end at line feeds; the rectangle is placed by the alignment flags.
    using StubFont::LayoutString;
    FRect LayoutString(const wchar_t* text, int count, int flags, std::vector<TextLine>& lines) override
    {
        layouts.push_back({std::wstring(text, static_cast<size_t>(count)), flags});
        lines.clear();
        std::vector<float> widths(1, 0.0f);
        for (int i = 0; i < count; ++i) {
            if (text[i] == L'\n')
                widths.push_back(0.0f);
            else
                widths.back() += 10.0f;
        }
        float widest = 0.0f;
        for (float w : widths)
            widest = std::max(widest, w);
        const float k = (flags & ELayout::kLeft) ? 0.0f : (flags & ELayout::kRight) ? 1.0f : 0.5f;
        for (float w : widths)
            lines.push_back(TextLine{-widest * k + (widest - w) * k, -widest * k + (widest - w) * k + w});
        const float height = 8.0f * static_cast<float>(widths.size());
        const int vertical = flags & 0x70;
        const float y = vertical == ELayout::kTop      ? 0.0f
                        : vertical == ELayout::kBottom ? -height
                        : vertical == ELayout::kBaseline ? -8.0f
                                                         : -height / 2;
        return FRect(-widest * k, y, widest, height);
    }
    using StubFont::DrawLayout;
    void DrawLayout(Graphics*, float, float, const Matrix3* m, const wchar_t* text, int count, const FRect& rect,
                    const std::vector<TextLine>&, int flags, const Color& color) override
    {
        draws.push_back({std::wstring(text, static_cast<size_t>(count)), m ? m->m[6] : 0.0f, m ? m->m[7] : 0.0f,
                         rect, flags, color.ToARGB()});
    }

    std::vector<Layout> layouts;
    std::vector<Draw> draws;
};

// A sound instance that records what is done to it.
class RecordingInstance : public SoundInstance {
public:
    void Release() override { ++releases; }
    void SetBaseVolume(float) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(float) override {}
    void SetVolume(float v) override { volume = v; }
    void SetPan(int) override {}
    float GetLength() override { return 1.0f; }
    bool Play(bool looping, bool autoRelease) override
    {
        calls.push_back(std::string("Play(") + (looping ? "loop" : "once") + (autoRelease ? ",auto)" : ")"));
        return true;
    }
    void Stop() override { calls.push_back("Stop"); }
    void Pause() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return releases > 0; }
    float GetVolume() override { return volume; }
    void UpdateFade(float) override {}
    void SetFadeOut(float) override {}

    std::vector<std::string> calls;
    float volume = 1.0f;
    int releases = 0;
};

// Loads every sound (nothing is read) and hands out recording instances, each with
// the name it was loaded under.
class RecordingSounds : public DSoundManager {
public:
    using DSoundManager::LoadSound;
    int GetFreeSoundId() override { return static_cast<int>(names.size()); }
    bool LoadSound(unsigned id, const std::string& name) override
    {
        names.resize(id + 1);
        names[id] = name;
        return true;
    }
    std::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override
    {
        auto instance = std::make_shared<RecordingInstance>();
        handedOut.push_back({id < names.size() ? names[id] : std::string(), instance});
        return instance;
    }

    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::shared_ptr<RecordingInstance>>> handedOut;
};

// The recording renderer as the program's renderer, a 1024 x 768 game, and the
// engine's rand() stand-in seeded.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { CSrand(1); }

    std::shared_ptr<TestImage> MakeImage(int w, int h) { return std::make_shared<TestImage>(w, h); }
    // A clip holding an image content of a fresh image.
    Clip::Handle ImageClip(const std::string& name, const std::shared_ptr<TestImage>& image)
    {
        Clip::Handle clip = Clip::Create(name);
        clip->AttachContent(std::make_shared<TImageExRenderable>(image));
        return clip;
    }
    // Names of the renderer's calls that start with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& call : renderer->calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }

    std::shared_ptr<RendererTest::RecordingRenderer> renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host{renderer};
};

}  // namespace SceneTest
