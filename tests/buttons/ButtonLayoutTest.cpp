// Layouts line up the visible buttons of their slots and close the gaps of hidden
// ones; malformed layouts are dropped.

#include "tests/buttons/ButtonTestSupport.h"

namespace {

using ButtonTest::ButtonFixture;
using Engine::TButtonController;

// Adds one helper for the axis the vertical layout sets; the layout tests load their own scenes,
// since this fixture's SetUp loads none.
class ButtonLayoutTest : public ButtonFixture {
protected:
    // Reads the world position, not the local one, so the value includes any offset that a parent
    // clip or the layout applied.
    float WorldY(const char* name) { return Find(name)->GetClip()->GetWorldPosition().y; }
};

// Three button records with no clip attribute and the same x of 300. The vertical flow test uses
// them, and every malformed-layout case is loaded with them.
const char* kThree =
    "<struct name=\"AButton\" x=\"300\" text=\"#A\"/><struct name=\"BButton\" x=\"300\" text=\"#B\"/>"
    "<struct name=\"CButton\" x=\"300\" text=\"#C\"/>";

TEST_F(ButtonLayoutTest, VerticalFlowClosesTheGapOfAHiddenButton)
{
    // The items list puts NoSuchButton between A and B. The expected 100, 140, 180 show that an
    // unknown name takes no slot: the flow starts at y=100 and each visible button adds the offset
    // of 40.
    LoadScene("", std::string(kThree) +
                      "<struct name=\"MenuLayout\" type=\"vertical_flow\" y=\"100\" offset=\"40\""
                      " items=\"item=AButton;item=NoSuchButton;item=BButton;item=CButton\"/>");
    ASSERT_EQ(controller->GetLayouts().size(), 1u);
    EXPECT_EQ(WorldY("AButton"), 100.0f);
    EXPECT_EQ(WorldY("BButton"), 140.0f);
    EXPECT_EQ(WorldY("CButton"), 180.0f);
    EXPECT_EQ(Find("CButton")->GetClip()->GetWorldPosition().x, 300.0f);  // the other axis stays

    // Hiding B and then calling Update reflows the column, so C moves up to 140, the slot B held.
    // Showing B and updating again puts C back at 180.
    Find("BButton")->SetVisible(false);
    controller->Update(0.016f);
    EXPECT_EQ(WorldY("CButton"), 140.0f);
    Find("BButton")->SetVisible(true);
    controller->Update(0.016f);
    EXPECT_EQ(WorldY("CButton"), 180.0f);
}

TEST_F(ButtonLayoutTest, HorizontalFlowMovesTheLayoutClipAndSharesSlots)
{
    // AButton's layout attribute names its parent group, so the layout moves Row.AGroup to x=50
    // and leaves AHost at local x 0. B and C share one comma-separated item, so both land at 50 +
    // offset 100 = 150.
    LoadScene("<clip name=\"Row\"><clip name=\"AGroup\"><clip name=\"AHost\"/></clip><clip name=\"BHost\"/>"
              "<clip name=\"CHost\"/></clip>",
              "<struct name=\"AButton\" clip=\"Row.AGroup.AHost\" layout=\"Row.AGroup\" text=\"#A\"/>"
              "<struct name=\"BButton\" clip=\"Row.BHost\" text=\"#B\"/>"
              "<struct name=\"CButton\" clip=\"Row.CHost\" text=\"#C\"/>"
              "<struct name=\"RowLayout\" type=\"horizontal_flow\" x=\"50\" offset=\"100\" align=\"left\""
              " items=\"item=AButton;valign=top;item=BButton, CButton\"/>");
    ASSERT_EQ(controller->GetLayouts().size(), 1u);
    const auto& layout = controller->GetLayouts()[0];
    // Three semicolon entries make two items: the valign entry is not an item. Its top alignment
    // ends up on the B/C item, combined with the layout-wide align=left.
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[1].names, (std::vector<std::string>{"BButton", "CButton"}));
    EXPECT_EQ(layout.items[1].alignment, TButtonController::EAlign::kLeft | TButtonController::EAlign::kTop);
    EXPECT_EQ(scene->FindClip("_root.Row.AGroup")->GetWorldPosition().x, 50.0f);
    EXPECT_EQ(Find("AButton")->GetClip()->GetPosition().x, 0.0f);
    EXPECT_EQ(Find("BButton")->GetClip()->GetWorldPosition().x, 150.0f);
    EXPECT_EQ(Find("CButton")->GetClip()->GetWorldPosition().x, 150.0f);
}

// A layout is kept only with a name that ends in Layout and has something before it, and a flow
// type. Its items quoting must close, and here a platform of ipad drops it.
TEST_F(ButtonLayoutTest, OnlyWellFormedLayoutsAreRead)
{
    struct Case {
        const char* what;
        const char* layout;
        bool kept;
    } cases[] = {
        {"named Layout alone", "name=\"Layout\" type=\"vertical_flow\"", false},
        {"longer name", "name=\"XLayout\" type=\"vertical_flow\"", true},
        {"no type", "name=\"XLayout\"", false},
        {"other type", "name=\"XLayout\" type=\"grid\"", false},
        {"unclosed quote", "name=\"XLayout\" type=\"vertical_flow\" items='item=\"AButton'", false},
        {"other platform", "name=\"XLayout\" type=\"vertical_flow\" platform=\"ipad\"", false},
    };
    for (const Case& c : cases) {
        // The false argument leaves the controller detached from the widget manager, because only
        // layout parsing is checked.
        LoadScene("", std::string(kThree) + "<struct " + c.layout + "/>", false);
        EXPECT_EQ(controller->GetLayouts().size(), c.kept ? 1u : 0u) << c.what;
    }
}

}  // namespace
