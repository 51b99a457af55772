// Buttons made from their descriptions: which descriptions give no button, the
// widget's size, the label's clips (outline, drop shadow, literal or key), sliders,
// and host clips shared by two descriptions.

#include <cmath>

#include "engine/scene/ClipUtils.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/Variable.h"
#include "tests/buttons/ButtonTestSupport.h"

namespace {

using ButtonTest::ButtonFixture;
using ButtonTest::ButtonPtr;

// A description made in code (the loader itself drops structs whose "platform"
// does not match, so the controller's own test is reached this way).
std::shared_ptr<Engine::Variable> Describe(std::vector<std::pair<std::string, std::string>> members)
{
    // A fresh Variable with its own member list; push_back keeps the pairs in the order given,
    // duplicates included, so a description reads exactly as the test wrote it.
    auto v = std::make_shared<Engine::Variable>();
    v->mMembers = std::make_shared<std::vector<Engine::sNamedSubVar>>();
    for (auto& [key, value] : members)
        v->mMembers->push_back({key, value});
    return v;
}

// Each test starts from a scene holding one clip "Host" at (300, 200) and no button descriptions;
// Make names every button "TestButton", so a second Make fails on the name unless the first was
// removed.
class ButtonDescriptionTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        LoadScene("<clip name=\"Host\" transx=\"300\" transy=\"200\"/>", "");
    }
    ButtonPtr Make(std::vector<std::pair<std::string, std::string>> members, bool replace = false)
    {
        // Inserted at the front, so the name is the first member of each description Make builds.
        members.insert(members.begin(), {"name", "TestButton"});
        // replace goes through unchanged; DuplicateNamesAndOccupiedHostsAreRefused shows that
        // false refuses a host clip already in use and true takes it over.
        return controller->CreateButton(Describe(std::move(members)), replace);
    }
};

TEST_F(ButtonDescriptionTest, RefusedDescriptionsGiveNoButton)
{
    // what labels a failing case, members are the description's pairs besides the name, and made
    // says whether a button is expected.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        bool made;
    } cases[] = {
        {"plain", {}, true},
        {"cheat (no cheats here)", {{"cheat", "true"}}, false},
        {"debug", {{"debug", "true"}}, false},
        {"restrict pc", {{"restrict", "pc"}}, false},
        {"restrict Desktop, any case", {{"restrict", "mac, Desktop"}}, false},
        {"restrict mac", {{"restrict", "mac"}}, true},
        {"restrict !pc", {{"restrict", "!pc"}}, true},
        {"restrict !mac", {{"restrict", "!mac"}}, false},
        {"restrict empty", {{"restrict", ""}}, true},
        {"platform mac", {{"platform", "mac"}}, false},
        {"platform pc,mac", {{"platform", "pc,mac"}}, true},
        {"platform unparsable", {{"platform", "toaster"}}, true},
    };
    // Each made button is removed before the next case, so a later case is never refused only for
    // reusing the name "TestButton".
    for (const Case& c : cases) {
        ButtonPtr b = Make(c.members);
        EXPECT_EQ(b != nullptr, c.made) << c.what;
        if (b)
            controller->RemoveButton(b);
    }
    // A refusal leaves nothing behind: no button, no host clip, no id used.
    EXPECT_TRUE(controller->GetButtons()->empty());
    // Six cases expect a button (plain, restrict mac, restrict !pc, restrict empty, platform
    // pc,mac, platform unparsable), and each leaves one clip under the root after its removal; the
    // six refused cases leave none.
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 1 + 6);  // "Host" and the made ones' substitutes
}

TEST_F(ButtonDescriptionTest, DuplicateNamesAndOccupiedHostsAreRefused)
{
    // Ids start at 1 here because the fixture's scene described no buttons.
    ButtonPtr first = Make({{"clip", "Host"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetId(), 1);
    // Make names it "TestButton" again, which the first button still holds.
    EXPECT_FALSE(Make({}));  // same name

    // A different name on the same host clip, so only the host can cause a refusal.
    auto second = [&](bool replace) {
        return controller->CreateButton(Describe({{"name", "OtherButton"}, {"clip", "Host"}}), replace);
    };
    // The refusal takes no id, which is why the replacing button below gets 2 and not 3.
    EXPECT_FALSE(second(false));
    ButtonPtr replacing = second(true);
    ASSERT_TRUE(replacing);
    EXPECT_EQ(replacing->GetId(), 2);  // ids are never reused, refusals take none
    // The first stays registered without its clip.
    EXPECT_EQ(controller->FindButton("TestButton"), first);
    // Without a clip the first button has no slider position, and its value reads -1.
    EXPECT_FALSE(first->GetClip());
    EXPECT_EQ(first->GetSliderValue(), -1.0f);
    // The replacing button's own clip is made as a child of Host.
    EXPECT_EQ(replacing->GetClip()->GetParent(), scene->FindClip("_root.Host"));
    EXPECT_EQ(controller->GetButtonId("OtherButton"), 2);
    // An unknown name gives id 0, so ids from 1 up never clash with "not found".
    EXPECT_EQ(controller->GetButtonId("NoSuchButton"), 0);
}

// An explicit width or height wins, even 0; otherwise the image's size, then the label's extent,
// then 64 on each side.
TEST_F(ButtonDescriptionTest, SizeComesFromTheImageTheLabelOr64)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        float width, height;
    } cases[] = {
        {"image", {{"normal", "IMAGE_BTN"}}, 100, 40},
        {"image, explicit width", {{"normal", "IMAGE_BTN"}, {"width", "150"}}, 150, 40},
        {"label extent", {{"text", "#Hello"}}, 50, 8},
        {"label key", {{"text", "LABEL_PLAY"}}, 40, 8},
        {"nothing", {}, 64, 64},
        {"explicit 0 kept", {{"width", "0"}, {"height", "0"}}, 0, 0},
        {"unknown font: no label extent", {{"font", "FONT_NONE"}, {"text", "#Hello"}}, 64, 64},
    };
    for (const Case& c : cases) {
        ButtonPtr b = Make(c.members);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->GetWidth(), c.width) << c.what;
        EXPECT_EQ(b->GetHeight(), c.height) << c.what;
        EXPECT_EQ(b->GetHeight(), c.height) << c.what;
        // The widget holds the same width as an int.
        EXPECT_EQ(b->GetWidget()->GetWidth(), static_cast<int>(c.width)) << c.what;
        controller->RemoveButton(b);
    }
}

TEST_F(ButtonDescriptionTest, WidgetIsCentredOnItsClipWithAlignmentAndFrame)
{
    // x moves the clip from 300 to 310; the image is 100 x 40.
    ButtonPtr b = Make({{"clip", "Host"}, {"normal", "IMAGE_BTN"}, {"x", "10"}, {"align", "left"},
                        {"valign", "bottom"}, {"frame", "5"}});
    ASSERT_TRUE(b);
    // Clip at (310, 200); the widget's centre half a size right and up of it.
    EXPECT_EQ(b->GetWidgetOffset().x, 50.0f);
    EXPECT_EQ(b->GetWidgetOffset().y, -20.0f);
    const auto& w = b->GetWidget();
    // frame 5 grows each side by 5, to 110 x 50, and the widget's corner is its centre less half
    // that: x = 360 - 55 = 305, y = 180 - 25 = 155.
    EXPECT_EQ(w->GetX(), 310.0f + 50 - 55);
    EXPECT_EQ(w->GetY(), 200.0f - 20 - 25);
    EXPECT_EQ(w->GetWidth(), 110);
    EXPECT_EQ(w->GetHeight(), 50);
    // The widget is flagged not to draw itself; ButtonHostingTest shows the controller draws it
    // instead, once per frame.
    EXPECT_TRUE(w->GetNoDraw());
}

// An outline makes eight copies of the label around it, in the listed order, drawn before the text
// so the text lies on top.
TEST_F(ButtonDescriptionTest, OutlineOrDropShadowChildren)
{
    auto names = [](const ButtonPtr& b) {
        std::vector<std::string> out;
        for (const auto& child : b->GetClip()->GetChildren())
            out.push_back(child->GetName());
        return out;
    };
    auto at = [](const ButtonPtr& b, const char* name) {
        return b->GetClip()->FindChildByPath(name)->GetPosition();
    };
    auto colour = [](const ButtonPtr& b, const char* name) {
        return Engine::GetClipString(b->GetClip()->FindChildByPath(name))->GetColor().ToARGB();
    };

    ButtonPtr outlined = Make({{"text", "#Go"}, {"outline", "2"}, {"outline_color", "0xFF112233"},
                               {"color", "0xFF445566"}, {"align", "left"}, {"width", "40"}});
    ASSERT_TRUE(outlined);
    EXPECT_EQ(names(outlined),
              (std::vector<std::string>{"Button", "TextShadowLeft", "TextShadowRight", "TextShadowBottom",
                                        "TextShadowTop", "TextShadowLeftTop", "TextShadowLeftBottom",
                                        "TextShadowRightTop", "TextShadowRightBottom", "Text"}));
    // With width 40 and left alignment the text sits at half the width, 20; each outline copy is
    // moved by the outline size, so the left-bottom one is at (18, 2).
    EXPECT_EQ(at(outlined, "Text").x, 20.0f);
    EXPECT_EQ(at(outlined, "TextShadowLeftBottom").x, 18.0f);
    EXPECT_EQ(at(outlined, "TextShadowLeftBottom").y, 2.0f);
    EXPECT_EQ(colour(outlined, "TextShadowTop"), 0xFF112233u);
    EXPECT_EQ(colour(outlined, "Text"), 0xFF445566u);
    controller->RemoveButton(outlined);

    // An outline colour of 0 turns the outline off: the drop shadow is used instead.
    ButtonPtr shadowed = Make({{"text", "#Go"}, {"outline", "2"}, {"outline_color", "0"}, {"shadow", "0x80000000"}});
    ASSERT_TRUE(shadowed);
    EXPECT_EQ(names(shadowed), (std::vector<std::string>{"Button", "TextShadow", "Text"}));
    // The default distance moves the drop shadow equally right and down.
    EXPECT_NEAR(at(shadowed, "TextShadow").x, 1.2374f, 1e-3);
    EXPECT_NEAR(at(shadowed, "TextShadow").y, 1.2374f, 1e-3);
    EXPECT_EQ(colour(shadowed, "TextShadow"), 0x80000000u);
    controller->RemoveButton(shadowed);

    // A shadow distance of 0 makes no shadow clip even though a shadow colour is given.
    ButtonPtr plain = Make({{"text", "#Go"}, {"shadow", "0x80000000"}, {"shadow_distance", "0"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Button", "Text"}));
    controller->RemoveButton(plain);

    // An unknown font makes no label clips at all, only the button's own clip.
    ButtonPtr noFont = Make({{"text", "#Go"}, {"font", "FONT_NONE"}});
    ASSERT_TRUE(noFont);
    EXPECT_EQ(names(noFont), (std::vector<std::string>{"Button"}));
}

TEST_F(ButtonDescriptionTest, LabelIsATextKeyOrALiteral)
{
    // A bare key is looked up in the text table for the shown text and kept as the text id.
    ButtonPtr keyed = Make({{"text", "LABEL_PLAY"}});
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->GetText(), L"Play");
    EXPECT_EQ(keyed->GetTextId("none"), "LABEL_PLAY");
    controller->RemoveButton(keyed);

    // "#" shows the rest as it stands, even when it is a key of the table.
    ButtonPtr literal = Make({{"text", "#LABEL_PLAY"}});
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->GetText(), L"LABEL_PLAY");
    // A literal has no text id; the argument "none" is not returned in its place.
    EXPECT_EQ(literal->GetTextId("none"), "");
    // Setting a key afterwards turns the literal into a looked-up label.
    literal->SetTextId("LABEL_PLAY");
    EXPECT_EQ(literal->GetText(), L"Play");
}

TEST_F(ButtonDescriptionTest, SliderNeedsBothKnobEndsAndAnOrderedRange)
{
    // mode 1 is horizontal, 2 vertical, 0 no slider; an equal value range is accepted, a reversed
    // one, a missing knob end or an unknown word gives 0.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        int mode;
    } cases[] = {
        {"horizontal", {{"slide", "horizontal"}, {"min", "0"}, {"max", "200"}}, 1},
        {"vertical with range", {{"slide", "vertical"}, {"min", "0"}, {"max", "100"}, {"min_value", "1"},
                                 {"max_value", "5"}}, 2},
        {"equal range", {{"slide", "horizontal"}, {"min", "0"}, {"max", "1"}, {"min_value", "3"},
                         {"max_value", "3"}}, 1},
        {"reversed range", {{"slide", "horizontal"}, {"min", "0"}, {"max", "1"}, {"min_value", "5"},
                            {"max_value", "1"}}, 0},
        {"only min", {{"slide", "horizontal"}, {"min", "0"}}, 0},
        {"other word", {{"slide", "diagonal"}, {"min", "0"}, {"max", "1"}}, 0},
    };
    for (const Case& c : cases) {
        ButtonPtr b = Make(c.members);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->GetSlideMode(), c.mode) << c.what;
        controller->RemoveButton(b);
    }

    // The knob runs from 10 to 210 for values 0 to 2: 0.5 gives 10 + 0.5 / 2 * 200 = 60.
    ButtonPtr slider = Make({{"slide", "horizontal"}, {"min", "10"}, {"max", "210"}, {"min_value", "0"},
                             {"max_value", "2"}});
    ASSERT_TRUE(slider);
    slider->SetSliderValue(0.5f);
    EXPECT_EQ(slider->GetClip()->GetPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(slider->GetSliderValue(), 0.5f);
    // Out-of-range values are clamped: 7 becomes 2, the knob's far end at 210.
    slider->SetSliderValue(7.0f);
    EXPECT_EQ(slider->GetClip()->GetPosition().x, 210.0f);
    EXPECT_FLOAT_EQ(slider->GetSliderValue(), 2.0f);
    controller->RemoveButton(slider);

    // With min_value equal to max_value the knob stays at its start, 10, and the value is kept as
    // set.
    ButtonPtr empty = Make({{"slide", "vertical"}, {"min", "10"}, {"max", "50"}, {"min_value", "3"},
                            {"max_value", "3"}});
    empty->SetSliderValue(3.0f);
    EXPECT_EQ(empty->GetClip()->GetPosition().y, 10.0f);
    EXPECT_EQ(empty->GetSliderValue(), 3.0f);
}

TEST_F(ButtonDescriptionTest, ScenesNameTheirButtonsAndTheLoaderDropsOtherPlatforms)
{
    // Only "Button" and "PlayButton" are expected as buttons: the mac struct is dropped by the
    // loader, while the var and the struct named "ButtonLook" give none.
    LoadScene("<clip name=\"Menu\"><clip name=\"Slot\"/></clip>",
              "<struct name=\"Button\" text=\"#A\"/>"
              "<struct name=\"PlayButton\" clip=\"Menu.Slot\" normal=\"IMAGE_BTN\" checked=\"true\"/>"
              "<struct name=\"MacButton\" platform=\"mac\"/>"
              "<struct name=\"ButtonLook\" text=\"#not a button\"/>"
              "<var name=\"PlainButton\" value=\"1\"/>");
    std::vector<std::string> made;
    for (const ButtonPtr& b : *controller->GetButtons())
        made.push_back(b->GetName());
    EXPECT_EQ(made, (std::vector<std::string>{"Button", "PlayButton"}));
    // The button's clip is made as a child named "Button" of its host clip.
    EXPECT_EQ(Find("PlayButton")->GetClip()->GetFullName(), "_root.Menu.Slot.Button");
    EXPECT_EQ(Find("PlayButton")->GetState(), "");  // no animation: state not set

    // SetUp again starts over: the old buttons go, ids go on.
    controller->SetUp(scene, true);
    // The load above used ids 1 and 2, so the new set-up's first button gets 3.
    EXPECT_EQ(Find("Button")->GetId(), 3);
}

TEST_F(ButtonDescriptionTest, CheckButtonsKeepTheirStateThroughDisabling)
{
    // Separate images and text colours for normal, checked and disabled; no disabled image for the
    // checked state is given.
    ButtonPtr check = Make({{"normal", "IMAGE_OFF"}, {"check", "IMAGE_ON"}, {"uncheck_disabled", "IMAGE_DIS"},
                            {"text", "#Go"}, {"color", "0xFF000001"}, {"check_color", "0xFF000002"},
                            {"disabled_color", "0xFF000003"}});
    ASSERT_TRUE(check);
    ASSERT_TRUE(check->HasCheckImages());
    const auto& widget = check->GetWidget();
    auto textColour = [&] {
        return Engine::GetClipString(check->GetClip()->FindChildByPath("Text"))->GetColor().ToARGB();
    };
    // Checking switches both the normal and the over image to the check image and the text to
    // check_color.
    check->ToggleChecked();
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(widget->GetNormalImageId(), "IMAGE_ON");
    EXPECT_EQ(widget->GetOverImageId(), "IMAGE_ON");
    EXPECT_EQ(textColour(), 0xFF000002u);

    // Disabling keeps the checked flag; the images and colour change back once enabled again.
    check->SetEnabled(false);
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(widget->GetNormalImageId(), "IMAGE_OFF");  // the disabled image: "normal" by default
    EXPECT_EQ(textColour(), 0xFF000003u);
    check->SetEnabled(true);
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(widget->GetNormalImageId(), "IMAGE_ON");
    EXPECT_EQ(textColour(), 0xFF000002u);

    // Unchecked and disabled, the button shows uncheck_disabled.
    check->ToggleChecked();
    check->SetEnabled(false);
    EXPECT_EQ(widget->GetNormalImageId(), "IMAGE_DIS");
    controller->RemoveButton(check);

    // A plain button is no check button: checking it changes nothing.
    ButtonPtr plain = Make({{"normal", "IMAGE_BTN"}, {"check", "IMAGE_NONE"}});
    plain->ShowChecked();
    plain->ToggleChecked();
    EXPECT_FALSE(plain->IsChecked());
    EXPECT_EQ(plain->GetWidget()->GetNormalImageId(), "IMAGE_BTN");
    controller->RemoveButton(plain);

    // Described as checked: shown checked from the start.
    ButtonPtr preset = Make({{"normal", "IMAGE_OFF"}, {"check", "IMAGE_ON"}, {"checked", "true"}});
    // No toggle needed: the description's "checked" applies at creation.
    EXPECT_TRUE(preset->IsChecked());
    EXPECT_EQ(preset->GetWidget()->GetNormalImageId(), "IMAGE_ON");
}

TEST_F(ButtonDescriptionTest, FixedFontSizeUndoesTheClipScale)
{
    // This replaces the fixture's scene: one clip scaled by 2 and nothing else.
    LoadScene("<clip name=\"Big\" scale=\"2\"/>", "");
    ButtonPtr b = Make({{"clip", "Big"}, {"fixed_font_size", "true"}, {"text", "#Go"}, {"disable_resize", "true"}});
    ASSERT_TRUE(b);
    // The text scale is the inverse of the clip's scale of 2.
    EXPECT_EQ(b->GetTextScaleFactor().x, 0.5f);
    EXPECT_EQ(b->GetTextScaleFactor().y, 0.5f);
    // The label is 20 x 8 on screen, so the button is 10 x 4 in its clip's units.
    EXPECT_EQ(b->GetWidth(), 10.0f);
    // The resize lock comes after the first fit: the widget was fitted once, and
    // keeps its size from then on.
    EXPECT_EQ(b->GetWidget()->GetWidth(), 10);
    // Once locked, a later fit to another width is ignored.
    b->FitWidget(5);
    EXPECT_EQ(b->GetWidget()->GetWidth(), 10);
}

}  // namespace
