#pragma once
// Fixtures of the widget tests: widgets that log every operation with its
// coordinates, a stub font with fixed advances and one character without a glyph,
// and an input path from the window's messages (platform/WindowMessage.h) through
// the desktop input manager and the widget manager's listener into the tree, with
// the zoom at 2x so that window pixels and game units differ.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/Win32InputManager.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/WidgManInputListener.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessage.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/StubFont.h"

namespace WidgetTest {

using Log = std::vector<std::string>;

// A widget that logs what reaches it as "name:Operation(arguments)".
class RecordingWidget : public Engine::Widget {
public:
    RecordingWidget(std::string name, Log* log) : mName(std::move(name)), mLog(log) {}

    using Widget::MouseDown;
    using Widget::MouseUp;

    void Note(const std::string& what) { mLog->push_back(mName + ":" + what); }
    static std::string Args(std::initializer_list<int> values)
    {
        std::string out = "(";
        for (int v : values)
            out += (out.size() > 1 ? "," : "") + std::to_string(v);
        return out + ")";
    }

    void MouseEnter() override { Note("Enter"); }
    void MouseLeave() override { Note("Leave"); }
    void MouseMove(int x, int y) override { Note("Move" + Args({x, y})); }
    void MouseDown(int x, int y, int button, int count) override
    {
        Note("Down" + Args({x, y, button, count}));
        Widget::MouseDown(x, y, button, count);
    }
    void MouseUp(int x, int y, int button, int count) override { Note("Up" + Args({x, y, button, count})); }
    void MouseDrag(int x, int y) override { Note("Drag" + Args({x, y})); }
    void KeyDown(int key) override { Note("KeyDown" + Args({key})); }
    void KeyUp(int key) override { Note("KeyUp" + Args({key})); }
    void KeyChar(wchar_t c) override { Note("Char" + Args({static_cast<int>(c)})); }
    void GotFocus() override
    {
        Widget::GotFocus();
        Note("GotFocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Note("LostFocus");
    }
    void OnRightClick() override { Note("RightClick"); }
    void Update() override
    {
        Widget::Update();
        if (mLogUpdates)
            Note("Update");
        if (mOnUpdate)
            mOnUpdate();
    }
    void Draw(Engine::Graphics* g) override
    {
        Widget::Draw(g);
        if (mLogDraws)
            Note("Draw");
        if (mOnDraw)
            mOnDraw(g);
    }
    void DrawOverlay(Engine::Graphics* g, int priority) override { Note("Overlay" + Args({priority})); }
    bool WantsFocus() override { return mWantsFocus; }
    bool IsPointVisible(int x, int y) override { return mPointVisible; }

    std::string mName;
    Log* mLog;
    bool mWantsFocus = false;
    bool mPointVisible = true;
    bool mLogUpdates = false;
    bool mLogDraws = false;
    std::function<void()> mOnUpdate;
    std::function<void(Engine::Graphics*)> mOnDraw;
};

inline std::shared_ptr<RecordingWidget> MakeWidget(const std::string& name, Log* log, float x, float y, int width,
                                                   int height)
{
    auto widget = std::make_shared<RecordingWidget>(name, log);
    widget->SetWeakSelf(widget);
    widget->Resize(x, y, width, height);
    return widget;
}

// Every character is 10 wide and advances 10, except '#', which has no glyph (it is
// placed nowhere and the pen stays), and the control codes, which have none either.
class StubFont : public CoreTest::StubFont {
public:
    using CoreTest::StubFont::DrawString;
    using CoreTest::StubFont::StringWidth;
    static constexpr wchar_t kMissing = L'#';

    bool HasChar(wchar_t c) override { return c >= 32 && c != kMissing; }
    void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool) override
    {
        float pen = 0.0f;
        int slot = 0;
        for (int i = 0; i < count; ++i) {
            if (!HasChar(text[i]))
                continue;
            if (lefts)
                lefts[slot] = pen;
            if (widths)
                widths[slot] = 10.0f;
            ++slot;
            pen += 10.0f;
        }
    }
    float GetAscent() override { return 12.0f; }
    float GetLineHeight() override { return 16.0f; }
    float StringWidth(const wchar_t* text, int count) override
    {
        float width = 0.0f;
        for (int i = 0; i < count; ++i)
            width += HasChar(text[i]) ? 10.0f : 0.0f;
        return width;
    }
    void DrawString(Engine::Graphics* g, float x, float y, const Engine::Matrix3*, const wchar_t* text, int count,
                    const Engine::Color& color) override
    {
        draws.push_back({std::wstring(text, static_cast<std::size_t>(count)), x + g->GetTranslationX(),
                         y + g->GetTranslationY(), color.ToARGB(), g->GetClipRect()});
    }

    struct Draw {
        std::wstring text;
        float x, y;
        uint32_t color;
        Engine::FRect clip;
    };
    std::vector<Draw> draws;
};

// The application's services (fake clock, null renderer, input, zoom at 2x), a test
// application with its widget manager sized to the game area, and the manager's
// input listener on the desktop input manager.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.MakeServices();
        auto zoom = std::static_pointer_cast<Engine::WinZoomManager>(system.mZoomManager);
        zoom->SetWindowSize(2048, 1536, false);
        zoom->Reset();
        app = AppTest::MakeApp();
        system.mApplication = app;
        manager = app->GetWidgetManager();
        Engine::TRect<int> area(0, 0, 1024, 768);
        manager->Resize(area, area);
        input = std::static_pointer_cast<Engine::Win32InputManager>(system.mInputManager);
        input->AddListener(std::make_shared<Engine::WidgManInputListener>(manager));
    }

    void Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
    {
        Platform::WindowMessage m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        input->HandleMessage(m);
    }
    // Mouse positions in game units; the window gets twice as many pixels.
    static std::intptr_t At(int x, int y) { return Platform::MakeLParam(2 * x, 2 * y); }
    void MoveTo(int x, int y) { Send(Platform::Msg::MouseMove, 0, At(x, y)); }
    void Press(int x, int y, unsigned message = Platform::Msg::LeftButtonDown) { Send(message, 0, At(x, y)); }
    void Release(int x, int y, unsigned message = Platform::Msg::LeftButtonUp) { Send(message, 0, At(x, y)); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    void KeyDown(int vk) { Send(Platform::Msg::KeyDown, static_cast<std::uintptr_t>(vk), 1); }
    void KeyUp(int vk) { Send(Platform::Msg::KeyUp, static_cast<std::uintptr_t>(vk), 1); }
    void Key(int vk)
    {
        KeyDown(vk);
        KeyUp(vk);
    }
    void Char(wchar_t c) { Send(Platform::Msg::Char, static_cast<std::uintptr_t>(c), 1); }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            Char(c);
    }
    // A key with Shift (or Ctrl) held around it.
    void ShiftKey(int vk)
    {
        KeyDown(Platform::Vk::Shift);
        Key(vk);
        KeyUp(Platform::Vk::Shift);
    }
    void CtrlKey(int vk)
    {
        KeyDown(Platform::Vk::Control);
        Key(vk);
        KeyUp(Platform::Vk::Control);
    }
    void AddTopLevel(const std::shared_ptr<Engine::Widget>& widget) { manager->AddWidget(widget.get()); }

    AppTest::TestSystem system;
    std::shared_ptr<AppTest::TestApp> app;
    std::shared_ptr<Engine::WidgetManager> manager;
    std::shared_ptr<Engine::Win32InputManager> input;
    Log log;
};

}  // namespace WidgetTest
