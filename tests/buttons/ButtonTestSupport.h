#pragma once
// The fixture of the button tests: an archive folder the tests write their scene
// files into, a resource manager with button pictures of known sizes and a font
// that measures every character 10 wide and 8 high, an application that records the
// sounds it is asked to play, and the input path of the widget tests (window
// messages -> desktop input manager -> widget manager -> button widgets -> listener
// wrapper -> controller), with the zoom at 2x so that window pixels and game units
// differ. A small owner widget stands in for the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/Win32InputManager.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ButtonController.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgManInputListener.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/WindowMessage.h"
#include "tests/resman/ResmanTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace ButtonTest {

using Engine::TButton;
using Engine::TButtonController;
using ButtonPtr = std::shared_ptr<TButton>;

// Fonts "load" as the scene tests' fake font.
class FontResources : public Engine::ResourceManager {
public:
    bool LoadFont(FontRes* record) override
    {
        record->mFont = std::make_shared<SceneTest::FakeFont>();
        return true;
    }
};

// Records every sound it is asked to play.
class SoundApp : public AppTest::TestApp {
public:
    void PlaySample(const std::string& id) override { played.push_back(id); }
    std::vector<std::string> played;
};

class ButtonFixture : public ResmanTest::ResourceTest {
protected:
    void SetUp() override
    {
        manager = std::make_shared<FontResources>();
        ResourceTest::SetUp();
        ASSERT_TRUE(Group("G", "<Image path=\"btn\" id=\"IMAGE_BTN\"/><Image path=\"over\" id=\"IMAGE_BTN_OVER\"/>"
                               "<Image path=\"push\" id=\"IMAGE_BTN_PUSH\"/><Image path=\"off\" id=\"IMAGE_OFF\"/>"
                               "<Image path=\"on\" id=\"IMAGE_ON\"/><Image path=\"dis\" id=\"IMAGE_DIS\"/>"
                               "<Font path=\"f\" id=\"FONT_DEFAULT\"/>"));
        ASSERT_TRUE(manager->LoadResources("G"));
        SizeImage("IMAGE_BTN", 100, 40);
        SizeImage("IMAGE_BTN_OVER", 100, 40);
        SizeImage("IMAGE_BTN_PUSH", 100, 40);
        SizeImage("IMAGE_OFF", 24, 20);
        SizeImage("IMAGE_ON", 24, 20);
        SizeImage("IMAGE_DIS", 24, 20);

        auto zoom = std::static_pointer_cast<Engine::WinZoomManager>(system.mZoomManager);
        zoom->SetWindowSize(2048, 1536, false);
        zoom->Reset();
        app = AppTest::MakeApp<SoundApp>();
        system.mApplication = app;
        app->SetString("LABEL_PLAY", L"Play");
        widgets = app->GetWidgetManager();
        Engine::TRect<int> area(0, 0, 1024, 768);
        widgets->Resize(area, area);
        input = std::static_pointer_cast<Engine::Win32InputManager>(system.mInputManager);
        input->AddListener(std::make_shared<Engine::WidgManInputListener>(widgets));

        owner = std::make_shared<Engine::Widget>();
        owner->SetWeakSelf(owner);
        owner->Resize(0.0f, 0.0f, 1024, 768);
        controller = TButtonController::Create(owner.get());
    }
    void TearDown() override
    {
        controller.reset();
        owner.reset();
        widgets.reset();
        system.mApplication.reset();
        app.reset();
        ResourceTest::TearDown();
    }

    void SizeImage(const std::string& id, int w, int h)
    {
        auto* image = dynamic_cast<RendererTest::FakeImage*>(manager->GetImagePtr(id));
        ASSERT_NE(image, nullptr) << id;
        image->SetSize(w, h);
    }

    // Loads the scene file (written into the archive folder) into the controller,
    // attached to the widget manager unless asked not to.
    void Load(const std::string& text, bool attach = true)
    {
        WriteFile("menu.xml", text);
        scene = Engine::Scene::Create();
        ASSERT_TRUE(scene->Load("menu.xml"));
        controller->SetUp(scene, false);
        if (attach)
            controller->AddedToManager(widgets.get());
    }
    // A scene of a root section and a variables section.
    void LoadScene(const std::string& root, const std::string& variables, bool attach = true)
    {
        Load("<scene><root>" + root + "</root><variables>" + variables + "</variables></scene>", attach);
    }
    ButtonPtr Find(const std::string& name) { return controller->FindButton(name); }

    // The whole controller's callbacks written to the log as "<event> <name>".
    void RecordCallbacks()
    {
        auto note = [this](const char* what) {
            return [this, what](ButtonPtr b) { events.push_back(std::string(what) + " " + (b ? b->GetName() : "-")); };
        };
        controller->SetOnClick(note("click"));
        controller->SetOnCheck(note("check"));
        controller->SetOnSlideBegin(note("slidebegin"));
        controller->SetOnSlide(note("slide"));
        controller->SetOnSlideEnd(note("slideend"));
        controller->SetOnMouseEnter(note("enter"));
        controller->SetOnMouseLeave(note("leave"));
        controller->SetOnNext(note("next"));
        controller->SetOnDialog(note("dialog"));
    }

    // ---- Input in game units (the window sees them doubled) ---------------------------
    void Send(unsigned message, std::intptr_t lParam)
    {
        Platform::WindowMessage m;
        m.message = message;
        m.wParam = 0;
        m.lParam = lParam;
        input->HandleMessage(m);
    }
    static std::intptr_t At(float x, float y)
    {
        return Platform::MakeLParam(static_cast<int>(2 * x), static_cast<int>(2 * y));
    }
    void MoveTo(float x, float y) { Send(Platform::Msg::MouseMove, At(x, y)); }
    void Press(float x, float y) { Send(Platform::Msg::LeftButtonDown, At(x, y)); }
    void Release(float x, float y) { Send(Platform::Msg::LeftButtonUp, At(x, y)); }
    void Click(float x, float y)
    {
        MoveTo(x, y);
        Press(x, y);
        Release(x, y);
    }
    // The centre of a button's widget.
    Engine::Vector2 Centre(const ButtonPtr& b)
    {
        const auto& w = b->GetWidget();
        return Engine::Vector2(w->GetX() + w->GetWidth() / 2.0f, w->GetY() + w->GetHeight() / 2.0f);
    }
    void ClickOn(const ButtonPtr& b)
    {
        const Engine::Vector2 c = Centre(b);
        Click(c.x, c.y);
    }

    std::shared_ptr<SoundApp> app;
    std::shared_ptr<Engine::WidgetManager> widgets;
    std::shared_ptr<Engine::Win32InputManager> input;
    std::shared_ptr<Engine::Widget> owner;
    std::shared_ptr<TButtonController> controller;
    std::shared_ptr<Engine::Scene> scene;
    std::vector<std::string> events;
};

}  // namespace ButtonTest
