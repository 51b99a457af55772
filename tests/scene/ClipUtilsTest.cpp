// Clip utilities: bit strings, shadow texts, colours and alpha, image animations,
// alternative child animations, hit maps.

#include "engine/resources/ImageHitMap.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Fixture for the clip tests: text clips share one fake font, Draw calls take the shared Graphics,
// and every AnimatedClip is built over the same two-cel sheet.
class ClipUtilsTest : public SceneFixture {
protected:
    // Adds a child under parent whose content is an empty text string drawn with the fixture font,
    // so the text helpers have a string to write into.
    Clip::Handle TextClip(const Clip::Handle& parent, const std::string& name)
    {
        return parent->CreateChild(std::make_shared<TRenderableString2>("", &font), name);
    }
    // An animating image clip of a 2-cel sheet, 10 hundredths a cel (once).
    Clip::Handle AnimatedClip(const std::string& name)
    {
        Clip::Handle clip = ImageClip(name, sheet);
        GetClipImage(clip)->ResetAnimation();
        return clip;
    }

    // The widths expected below show this font giving 10 units per character, so "changed"
    // measures 70.
    FakeFont font;
    Graphics g;
    std::shared_ptr<TestImage> sheet = [] {
        auto image = std::make_shared<TestImage>(32, 16);
        image->Animate(2, 1, 10, ImageAnimInfo::kOnce);
        return image;
    }();
};

// Each case gives the text, the value expected in out and the expected return; on failure the call
// writes the fallback -7.
TEST_F(ClipUtilsTest, ParseBitString)
{
    struct Case {
        std::string text;
        int value;
        bool ok;
    } cases[] = {
        {"1 0-1", 5, true},
        {"110", 6, true},
        {"", -7, false},
        {"   ", -7, false},
        {"1x1", -7, false},
        {"x" + std::string(32, '0'), 0, true},        // a letter beyond the 32nd digit is not read
        {"1" + std::string(32, '0'), 0, true},        // nor a digit
        {"1" + std::string(31, '0'), INT32_MIN, true},  // bit 31
    };
    for (const Case& c : cases) {
        // out starts at 99 so that a case which left it unwritten would fail, since every case,
        // failing ones included, expects a written value.
        int out = 99;
        EXPECT_EQ(ParseBitString(c.text, &out, -7), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

// Shadow copies are siblings named after the text clip plus "Shadow", optionally with a further
// suffix such as "LeftTop"; "TitleShadowish" shows that not every name beginning that way counts.
TEST_F(ClipUtilsTest, TextsReachTheirShadowCopies)
{
    Clip::Handle parent = Clip::Create("p");
    Clip::Handle title = TextClip(parent, "Title");
    Clip::Handle shadow = TextClip(parent, "TitleShadow");
    Clip::Handle leftTop = TextClip(parent, "TitleShadowLeftTop");
    Clip::Handle stranger = TextClip(parent, "TitleShadowish");
    SetClipTextW(title, L"Hi");
    for (const Clip::Handle& c : {title, shadow, leftTop})
        EXPECT_EQ(GetClipString(c)->GetText(), L"Hi") << c->GetName();
    EXPECT_EQ(GetClipString(stranger)->GetText(), L"");

    // The scale reaches the suffixed shadow but not the stranger, whose scale stays at 1,1.
    SetTextClipScale(title, Vector2(0.5f, 0.5f));
    EXPECT_EQ(leftTop->GetScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(stranger->GetScale(), Vector2(1, 1));

    // By key: an undefined key shows itself; the same key again changes nothing; an
    // empty key empties the text.
    SetClipText(title, "KEY");
    EXPECT_EQ(GetClipString(shadow)->GetText(), L"KEY");
    EXPECT_EQ(GetClipString(shadow)->GetTextKey(), "KEY");
    SetClipTextKey(shadow, "");
    EXPECT_EQ(GetClipString(shadow)->GetText(), L"");
    // This text is measured further down, where seven characters give a width of 70.
    SetClipTextW(title, L"changed");

    // Through a scene path below the root; UTF-8 converted.
    std::shared_ptr<Scene> scene = Scene::Create();
    // The trees are created before Box is added under the root; "Box.Label" then names Label by
    // its path of dot-joined names below the root.
    scene->CreateClipTrees();
    Clip::Handle box = scene->GetRoot()->CreateChild(nullptr, "Box");
    Clip::Handle label = TextClip(box, "Label");
    Clip::Handle labelShadow = TextClip(box, "LabelShadow");
    // The UTF-8 bytes are expected to arrive as the wide text in the check below.
    SetSceneClipTextUtf8(scene, "Box.Label", "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(GetClipString(labelShadow)->GetText(), L"\u00E9t\u00E9");

    // A clip without a text: nothing, shadows included.
    Clip::Handle plain = parent->CreateChild(nullptr, "Plain");
    Clip::Handle plainShadow = TextClip(parent, "PlainShadow");
    // Plain has no text content, so the call leaves its shadow empty.
    SetClipTextW(plain, L"x");
    EXPECT_EQ(GetClipString(plainShadow)->GetText(), L"");
    EXPECT_EQ(GetClipTextWidth(title), 70.0f);  // "changed"
    EXPECT_EQ(GetClipTextWidth(plain), 0.0f);
    // The escape is turned into one character first, leaving 5 characters at 10 each, so 50 wide
    // and 8 high.
    EXPECT_EQ(GetTextExtent(&font, L"ab\\ncd"), Vector2(50, 8));  // escapes first: 5 characters
    EXPECT_EQ(GetTextExtent(nullptr, L"ab"), Vector2());
}

TEST_F(ClipUtilsTest, ColoursAndAlpha)
{
    Clip::Handle parent = Clip::Create("p");
    Clip::Handle image = parent->CreateChild(std::make_shared<TImageExRenderable>(sheet), "i");
    parent->SetColor(Color(255, 0, 0, 255));
    // A colour set on the parent shows up as the image's inherited colour.
    EXPECT_EQ(GetClipImage(image)->GetInheritedColor().ToARGB(), 0xFFFF0000u);
    // SetClipColor resets what the parent pushed, until it pushes again.
    SetClipColor(image, Color(0, 255, 0, 255));
    EXPECT_EQ(GetClipImage(image)->GetDrawnColor().ToARGB(), 0xFF00FF00u);
    parent->SetColor(Color(255, 0, 0, 255));
    // The black matches a per-channel product of the image's own green (0,255,0) and the pushed
    // red (255,0,0), with alpha 255 times 255 kept.
    EXPECT_EQ(GetClipImage(image)->GetDrawnColor().ToARGB(), 0xFF000000u);

    struct Case {
        float alpha;
        int a;
        int drawn;
    } cases[] = {{1, 255, 255}, {0.5f, 127, 63}, {2, 255, 255}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SetClipAlpha(image, c.alpha);
        EXPECT_EQ(GetClipImage(image)->GetColor().mAlpha, c.a) << c.alpha;
        EXPECT_EQ(GetClipImage(image)->GetInheritedColor().mAlpha, c.a);
        EXPECT_EQ(GetClipImage(image)->GetInheritedColor().mRed, 255);  // kept
        EXPECT_EQ(GetClipImage(image)->GetDrawnColor().mAlpha, c.drawn);
    }

    SetClipDrawModeRecursive(parent, true);
    // The flag set on the parent reaches the child image as draw mode 1.
    EXPECT_EQ(GetClipImage(image)->GetDrawMode(), 1);

    // Children that all hold images take the colour as their inherited one.
    Clip::Handle group = Clip::Create("g");
    Clip::Handle a1 = group->CreateChild(std::make_shared<TImageExRenderable>(sheet), "1");
    Clip::Handle a2 = group->CreateChild(std::make_shared<TImageExRenderable>(sheet), "2");
    SetChildImagesColor(group, Color(0, 0, 255, 255));
    EXPECT_EQ(GetClipImage(a1)->GetInheritedColor().ToARGB(), 0xFF0000FFu);
    EXPECT_EQ(GetClipImage(a2)->GetInheritedColor().ToARGB(), 0xFF0000FFu);

    // A filled rectangle below the clip takes the colour, over what its parent pushed.
    Clip::Handle backdrop = Clip::Create("b");
    auto rect = std::make_shared<TRectRenderable>(10.0f, 10.0f);
    rect->SetColor(Color(0xFFFFFFFFu));
    backdrop->CreateChild(rect, "fill");
    backdrop->SetColor(Color(255, 0, 0, 255));
    SetClipColorRecursive(backdrop, Color(0, 0, 0, 128));
    // The rectangle's own colour takes the semi-transparent black, and its inherited colour reads
    // white, so the red pushed by the backdrop no longer applies.
    EXPECT_EQ(rect->GetColor().ToARGB(), 0x80000000u);
    EXPECT_EQ(rect->GetInheritedColor().ToARGB(), 0xFFFFFFFFu);
}

TEST_F(ClipUtilsTest, PlayClipAnimationCallsOnEndOnce)
{
    Clip::Handle clip = AnimatedClip("a");
    int ends = 0;
    PlayClipAnimation(clip, [&ends]() { ++ends; });
    // Half a second is longer than the two cels take, so the once-only animation has ended; the
    // second Draw checks the callback does not fire again.
    clip->Update(0.5f);
    clip->Draw(&g);
    clip->Draw(&g);
    EXPECT_EQ(ends, 1);
    // The callback is cleared after it runs.
    EXPECT_FALSE(GetClipImage(clip)->HasAnimationEndCallback());

    // Without an animating image: at once.
    Clip::Handle still = ImageClip("s", MakeImage(8, 8));
    // The image does not animate, so the callback runs during the call itself.
    PlayClipAnimation(still, [&ends]() { ++ends; });
    EXPECT_EQ(ends, 2);

    // An image content destroyed before its end: never.
    Clip::Handle gone = AnimatedClip("g");
    PlayClipAnimation(gone, [&ends]() { ++ends; });
    // Detaching the content before the end means the callback is never called, however long the
    // clip runs.
    gone->AttachContent(nullptr);
    gone->Update(1.0f);
    gone->Draw(&g);
    EXPECT_EQ(ends, 2);
}

TEST_F(ClipUtilsTest, RandomChildAnimationsAlternate)
{
    Clip::Handle set = Clip::Create("set");
    for (const char* name : {"main", "v1", "v2"})
        set->AddChild(AnimatedClip(name));
    // Starting shows only the first child, the main animation, and hides the variants.
    StartRandomChildAnimations(set);
    EXPECT_TRUE(set->GetChild(0)->IsVisible());
    EXPECT_FALSE(set->GetChild(1)->IsVisible());
    EXPECT_FALSE(set->GetChild(2)->IsVisible());

    // Run many cycles: the main animation shows most, variants now and then.
    int variantsShown = 0;
    for (int i = 0; i < 400; ++i) {
        set->Update(0.25f);
        set->Draw(&g);
        int visible = 0;
        for (int c = 0; c < 3; ++c)
            visible += set->GetChild(c)->IsVisible() ? 1 : 0;
        // At every step, exactly one of the three children is visible.
        EXPECT_EQ(visible, 1);
        if (!set->GetChild(0)->IsVisible())
            ++variantsShown;
    }
    EXPECT_GT(variantsShown, 0);
    // Variants must appear at least once over the 400 steps, yet on fewer than half of them.
    EXPECT_LT(variantsShown, 200);

    // Stopping shows the main child again, hides the variants and removes every end callback.
    StopRandomChildAnimations(set);
    EXPECT_TRUE(set->GetChild(0)->IsVisible());
    EXPECT_FALSE(set->GetChild(1)->IsVisible());
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(GetClipImage(set->GetChild(c))->HasAnimationEndCallback());
}

TEST_F(ClipUtilsTest, SwitchingPicksAVariantOnlyWhenThereIsOne)
{
    Clip::Handle pair = Clip::Create("pair");
    pair->AddChild(AnimatedClip("main"));
    pair->AddChild(AnimatedClip("variant"));
    for (int i = 0; i < 20; ++i) {
        // With only one variant, each switch hides the main child and shows child 1.
        SwitchToRandomChildAnimation(pair);
        EXPECT_FALSE(pair->GetChild(0)->IsVisible());
        EXPECT_TRUE(pair->GetChild(1)->IsVisible());
    }
    // Children removed since the cycle began: nothing to switch to.
    pair->RemoveChildByName("variant");
    // These switches run with just the main child and then with no children, and are expected to
    // leave the set as it is.
    SwitchToRandomChildAnimation(pair);
    pair->RemoveChildByName("main");
    SwitchToRandomChildAnimation(pair);
    EXPECT_EQ(pair->GetChildCount(), 0);

    // A cycle step whose callback swaps the callbacks that are running.
    Clip::Handle cycle = Clip::Create("cycle");
    cycle->AddChild(AnimatedClip("main"));
    cycle->AddChild(AnimatedClip("variant"));
    StartRandomChildAnimations(cycle);
    // The variant is removed after the cycle has started, so each later cycle step finds nothing
    // to switch to and the main child stays shown.
    cycle->RemoveChildByName("variant");
    for (int i = 0; i < 20; ++i) {
        cycle->Update(0.25f);
        cycle->Draw(&g);
    }
    EXPECT_TRUE(cycle->GetChild(0)->IsVisible());
}

TEST_F(ClipUtilsTest, HitMapsFromTheFirstImage)
{
    // A 4 x 2 texture: left half opaque, right half transparent.
    auto image = MakeImage(4, 2);
    // Row-major ARGB: the first two pixels of each row are opaque black and the last two are fully
    // transparent.
    image->pixels = {0xFF000000u, 0xFF000000u, 0u, 0u, 0xFF000000u, 0xFF000000u, 0u, 0u};
    Clip::Handle parent = Clip::Create("p");
    parent->CreateChild(nullptr, "empty");
    parent->CreateChild(std::make_shared<TImageExRenderable>(image), "img");
    // The "empty" child has no content, so the map is built from the first image, "img".
    std::shared_ptr<cImageHitMap> map = CreateClipHitMap(parent);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetColumns(), 4);
    EXPECT_EQ(map->GetAlphaThreshold(), 128);
    EXPECT_TRUE(map->IsHit(0, 0));
    // (0,0) lies in the opaque half and (3,1) in the transparent half, judged against the alpha
    // threshold of 128.
    EXPECT_FALSE(map->IsHit(3, 1));

    // An animating image: one cel.
    auto cels = MakeImage(4, 2);
    cels->Animate(2, 1, 10);
    cels->pixels = image->pixels;
    Clip::Handle animated = ImageClip("a", cels);
    GetClipImage(animated)->ResetAnimation();
    std::shared_ptr<cImageHitMap> celMap = CreateClipHitMap(animated);
    ASSERT_TRUE(celMap);
    // The map covers one cel: the 4-pixel width split into 2 cels leaves 2 columns, and (1,1)
    // falls in the opaque part.
    EXPECT_EQ(celMap->GetColumns(), 2);
    EXPECT_TRUE(celMap->IsHit(1, 1));

    // Pixels that can't be read, or no image at all: no hit map.
    auto unreadable = MakeImage(4, 2);
    // This image's pixels were never filled in, so no map is made.
    EXPECT_FALSE(CreateClipHitMap(ImageClip("u", unreadable)));
    EXPECT_FALSE(CreateClipHitMap(Clip::Create("none")));
    EXPECT_EQ(FindImageClip(parent, false)->GetName(), "img");
    // With true, the still "img" is not found, while the animated clip itself is returned below.
    EXPECT_FALSE(FindImageClip(parent, true));
    EXPECT_EQ(FindImageClip(animated, true), animated);
}

TEST_F(ClipUtilsTest, AnimationLookups)
{
    Clip::Handle animated = Clip::Create("X");
    auto animation = std::make_shared<TTimeAnimation>();
    animated->AttachContent(animation);
    Clip::Handle pivot = animated->CreateChild(nullptr, "PIVOT_Btn");
    Clip::Handle host = pivot->CreateChild(nullptr, "Btn");
    EXPECT_EQ(GetClipAnimation(animated), animation);
    // The owner is looked up from the clip inside a "PIVOT_" clip: Btn reaches the animation on X,
    // while the pivot clip itself gets none.
    EXPECT_EQ(GetPivotOwnerAnimation(host), animation);
    EXPECT_FALSE(GetPivotOwnerAnimation(pivot));
    EXPECT_FALSE(GetClipAnimation(nullptr));

    Clip::Handle tree = Clip::Create("t");
    tree->AddChild(AnimatedClip("a"));
    tree->GetChild(0)->AddChild(AnimatedClip("b"));
    int visited = 0;
    ForEachImageClip(tree, [&visited](Clip::Handle) { ++visited; });
    // The tree root has no content, so only the two animated clips, a and its child b, are
    // visited.
    EXPECT_EQ(visited, 2);
    RewindClipAnimationsRecursive(tree, true);
    // Rewinding with true leaves the animations paused until RestartClipAnimation plays the clip
    // again.
    EXPECT_TRUE(GetClipImage(tree->GetChild(0))->IsPaused());
    RestartClipAnimation(tree->GetChild(0));
    EXPECT_FALSE(GetClipImage(tree->GetChild(0))->IsPaused());
    EXPECT_TRUE(IsClipAnimating(tree->GetChild(0)));
}

}  // namespace
