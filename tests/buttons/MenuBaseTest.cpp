// The screen base: set up once from its layout file when first added to the widget
// manager, its buttons made and attached, shown and hidden with it, its scene drawn
// only while it is visible.

#include "app/TMenuBase.h"
#include "Renderer/Renderer/Graphics.h"
#include "tests/buttons/ButtonTestSupport.h"

namespace {

using ButtonTest::ButtonFixture;
using ButtonTest::ButtonPtr;

class RecordingScreen : public TMenuBase {
public:
    void OnButtonClick(ButtonPtr button) override { clicks.push_back(button->GetName()); }
    std::vector<std::string> clicks;
};

class MenuBaseTest : public ButtonFixture {
protected:
    std::shared_ptr<RecordingScreen> MakeScreen(const std::string& layout)
    {
        auto screen = std::make_shared<RecordingScreen>();
        screen->Init(screen, nullptr, layout, nullptr);
        screen->SetSetUpCallback([this] { ++setUps; });
        return screen;
    }
    int setUps = 0;
};

TEST_F(MenuBaseTest, SetsUpOnceFromItsLayout)
{
    auto empty = MakeScreen("");
    widgets->AddWidget(empty.get());
    EXPECT_TRUE(empty->IsSetUp());
    EXPECT_TRUE(empty->GetButtons()->empty());
    widgets->RemoveWidget(empty.get());
    widgets->AddWidget(empty.get());
    EXPECT_EQ(setUps, 1);

    auto missing = MakeScreen("properties/menu/NoSuchMenu.xml");
    widgets->AddWidget(missing.get());
    EXPECT_FALSE(missing->IsSetUp());
    EXPECT_EQ(setUps, 1);

    WriteFile("menu.xml", "<scene><root><clip name=\"Host\" transx=\"300\" transy=\"200\"/></root><variables>"
                          "<struct name=\"GoButton\" clip=\"Host\" normal=\"IMAGE_BTN\" next=\"ID_NEXT\"/>"
                          "</variables></scene>");
    auto screen = MakeScreen("menu.xml");
    widgets->AddWidget(screen.get());
    EXPECT_EQ(setUps, 2);
    ButtonPtr go = screen->FindButton("GoButton");
    ASSERT_TRUE(go);
    EXPECT_TRUE(widgets->HasWidget(go->GetWidget().get()));
    EXPECT_EQ(screen->GetButtonId("GoButton"), 1);

    // A click reaches the screen's handler (the next id goes nowhere without an
    // application).
    screen->UpdateF(0.0f);
    ClickOn(go);
    EXPECT_EQ(screen->clicks, (std::vector<std::string>{"GoButton"}));

    // Hidden: the buttons' widgets too, and the scene is not drawn.
    screen->SetVisible(false);
    EXPECT_FALSE(go->GetWidget()->IsVisible());
    renderer->draws.clear();
    Engine::Graphics g;
    screen->Draw(&g);
    EXPECT_TRUE(renderer->draws.empty());
    screen->SetVisible(true);
    EXPECT_TRUE(go->GetWidget()->IsVisible());
    screen->Draw(&g);
    EXPECT_FALSE(renderer->draws.empty());

    widgets->RemoveWidget(screen.get());
    EXPECT_FALSE(widgets->HasWidget(go->GetWidget().get()));
}

}  // namespace
