// The clip tree: transforms, colour propagation, paths, child management, copies,
// hit tests, scene masks and the scene object.

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/scene/GuiGraphicsHook.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

class ClipTreeTest : public SceneFixture {
protected:
    // The top-left corner of the n-th quad drawn.
    Vector2 Corner(size_t n) const
    {
        const auto& v = renderer->draws.at(n).vertices;
        return Vector2(v[0].x, v[0].y);
    }
    uint32_t DrawnColor(size_t n) const { return renderer->draws.at(n).vertices[0].color; }
};

Vector2 Map(const Matrix3& m, float x, float y)
{
    Vector2 out;
    m.TransformPoint(&out, Vector2(x, y));
    return out;
}

TEST_F(ClipTreeTest, LocalMatrixRotatesThenScalesThenMoves)
{
    TTransform t;
    EXPECT_EQ(t.GetPosition(), Vector2(0, 0));
    EXPECT_EQ(t.GetScale(), Vector2(1, 1));
    EXPECT_EQ(t.GetRotation(), 0.0f);
    EXPECT_TRUE(t.GetWorldMatrix().IsUnscaledUnrotated());

    t.SetRotation(MATH_PI / 2);
    t.SetScale(2, 1);
    const Matrix3 local = t.GetLocalMatrix();
    EXPECT_NEAR(Map(local, 1, 0).x, 0.0f, 1e-6);
    EXPECT_NEAR(Map(local, 1, 0).y, -1.0f, 1e-6);
    EXPECT_NEAR(Map(local, 0, 1).x, 2.0f, 1e-6);
    EXPECT_NEAR(Map(local, 0, 1).y, 0.0f, 1e-6);

    // The same matrix as the three products it stands for.
    Matrix3 expected;
    Matrix3 r, s, tr;
    Matrix3::MakeRotation(&r, MATH_PI / 2);
    Matrix3::MakeScale(&s, 2, 1);
    Matrix3::MakeTranslation(&tr, 3, 4);
    t.SetPosition(3, 4);
    expected.Multiply(&expected, r);
    expected.Multiply(&expected, s);
    expected.Multiply(&expected, tr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.GetLocalMatrix().m[i], expected.m[i]) << i;
    EXPECT_EQ(t.GetLocalMatrix().GetRotation(), expected.GetRotation());
    EXPECT_EQ(t.GetLocalMatrix().GetScale(), expected.GetScale());
}

TEST_F(ClipTreeTest, RotationWrapsOnlyThroughRotate)
{
    TTransform t;
    t.RotateDegrees(-90);
    EXPECT_NEAR(t.GetRotation(), 3 * MATH_PI / 2, 1e-5);
    t.SetRotation(7);
    EXPECT_EQ(t.GetRotation(), 7.0f);
    t.Rotate(0);
    EXPECT_NEAR(t.GetRotation(), 0.7168147f, 1e-5);

    // A local matrix set directly lasts until the next setter rebuilds.
    Matrix3 odd;
    Matrix3::MakeScale(&odd, 5, 5);
    t.SetLocalMatrix(odd);
    EXPECT_EQ(t.GetLocalMatrix().m[0], 5.0f);
    t.Move(Vector2(1, 0));
    EXPECT_NE(t.GetLocalMatrix().m[0], 5.0f);
    EXPECT_EQ(t.GetLocalMatrix().m[6], 1.0f);
}

TEST_F(ClipTreeTest, WorldMatricesReachChildrenAndContent)
{
    auto image = MakeImage(20, 10);
    Clip::Handle root = Clip::Create("root");
    Clip::Handle child = ImageClip("child", image);
    root->SetPosition(100, 50);
    ASSERT_TRUE(root->AddChild(child));
    child->SetPosition(10, 0);
    EXPECT_EQ(child->GetWorldPosition(), Vector2(110, 50));

    // A parent moved later still moves the child; the content is drawn centred.
    root->Move(Vector2(0, 10));
    Graphics g;
    root->Draw(&g);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(Corner(0), Vector2(100, 55));

    // The view of DrawAt moves the whole tree.
    renderer->ClearLogs();
    root->DrawAt(&g, 5, 5);
    EXPECT_EQ(Corner(0), Vector2(105, 60));

    // SetWorldPosition ignores the parent's scale: only its translation counts.
    root->SetScale(2, 2);
    child->SetWorldPosition(300, 300);
    EXPECT_EQ(child->GetPosition(), Vector2(200, 240));
}

TEST_F(ClipTreeTest, ColoursArePushedDown)
{
    auto image = MakeImage(4, 4);
    Clip::Handle parent = Clip::Create("p");
    Clip::Handle child = Clip::Create("c");
    Clip::Handle grandchild = ImageClip("g", image);
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->SetColor(Color(255, 255, 255, 128));
    EXPECT_EQ(grandchild->GetColor().mAlpha, 128);

    // Added afterwards: the old inherited colour until the parent's is set again.
    Clip::Handle late = ImageClip("late", image);
    child->AddChild(late);
    EXPECT_EQ(late->GetColor().mAlpha, 255);
    Graphics g;
    parent->Draw(&g);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_EQ(DrawnColor(0) >> 24, 128u);
    EXPECT_EQ(DrawnColor(1) >> 24, 255u);
    parent->SetColor(Color(255, 255, 255, 128));
    EXPECT_EQ(late->GetColor().mAlpha, 128);

    // Products of the own and inherited colours, packed ARGB taken apart.
    child->SetColorARGB(0x80FF8000u);
    EXPECT_EQ(child->GetColor().mRed, 255);
    EXPECT_EQ(child->GetColor().mGreen, 128);
    EXPECT_EQ(child->GetColor().mBlue, 0);
    EXPECT_EQ(child->GetColor().mAlpha, 64);  // 128 x 128 / 255
    EXPECT_EQ(grandchild->GetColor().mAlpha, 64);
}

TEST_F(ClipTreeTest, PathsTakeTheFirstChildOfEachName)
{
    Clip::Handle root = Clip::Create("root");
    Clip::Handle a1 = root->CreateChild(nullptr, "A");
    Clip::Handle b = a1->CreateChild(nullptr, "B");
    Clip::Handle unnamed = a1->CreateChild(nullptr, "");
    Clip::Handle deep = unnamed->CreateChild(nullptr, "C");
    // A second "A" only through InsertChildAfter's sibling route is refused, so shadow
    // it by renaming a later child.
    Clip::Handle a2 = root->CreateChild(nullptr, "A2");
    a2->CreateChild(nullptr, "B");
    a2->SetName("A");

    struct Case {
        const char* path;
        Clip::Handle expected;
    } cases[] = {
        {"A", a1},         {"A.B", b},  {"A.", a1}, {".A", nullptr}, {"A..C", deep},
        {"A.B.", b},       {"", nullptr}, {"X", nullptr}, {"A.X", nullptr}, {"a", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->FindChildByPath(c.path), c.expected) << '"' << c.path << '"';

    // A path of 100 parts still finds; one of 101 finds nothing (rather than writing
    // past the part table).
    Clip::Handle chain = Clip::Create("chain");
    Clip::Handle at = chain;
    std::string path100;
    for (int i = 0; i < 101; ++i) {
        at = at->CreateChild(nullptr, "n");
        if (i < 100)
            path100 += i ? ".n" : "n";
    }
    EXPECT_TRUE(chain->FindChildByPath(path100));
    EXPECT_FALSE(chain->FindChildByPath(path100 + ".n"));
}

TEST_F(ClipTreeTest, SplitClipPathParts)
{
    struct Case {
        std::string path;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a.b", {"a", "b"}},
        {"a.", {"a"}},
        {".", {""}},
        {".a", {"", "a"}},
        {"a..b", {"a", "", "b"}},
    };
    for (Case& c : cases) {
        const char* parts[kMaxClipPathParts];
        int count = -1;
        std::string copy = c.path;
        SplitClipPath(copy, parts, &count);
        ASSERT_EQ(count, static_cast<int>(c.parts.size())) << c.path;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(parts[i], c.parts[static_cast<size_t>(i)]) << c.path;
    }
    std::string tooLong(kMaxClipPathParts, '.');  // 101 parts
    tooLong += "x";
    const char* parts[kMaxClipPathParts];
    int count = -1;
    SplitClipPath(tooLong, parts, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(ClipTreeTest, SceneFindsBelowItsTwoTrees)
{
    std::shared_ptr<Scene> scene = Scene::Create();
    EXPECT_FALSE(scene->GetRoot());
    EXPECT_FALSE(scene->FindClip("_root"));
    scene->CreateClipTrees();
    Clip::Handle root = scene->GetRoot();
    Clip::Handle bar = root->CreateChild(nullptr, "Bar");
    Clip::Handle templ = scene->GetLibrary()->CreateChild(nullptr, "RequestQueueTemplate");
    EXPECT_EQ(bar->GetScene(), scene);
    EXPECT_EQ(bar->GetFullName(), "_root.Bar");

    struct Case {
        const char* path;
        Clip::Handle expected;
    } cases[] = {
        {"", nullptr},
        {"Bar", nullptr},
        {"_root", root},
        {"_root.", root},
        {"_root.Bar", bar},
        {"_library.RequestQueueTemplate", templ},
        {"_Library.RequestQueueTemplate", nullptr},
        {"_root..Bar", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene->FindClip(c.path), c.expected) << '"' << c.path << '"';
    EXPECT_FALSE(scene->FindClipContent("_root.Bar"));
    bar->AttachContent(std::make_shared<TRectRenderable>(10, 5));
    EXPECT_TRUE(scene->FindClipContentAs<TRectRenderable>("_root.Bar"));
    EXPECT_FALSE(scene->FindClipContentAs<TImageExRenderable>("_root.Bar"));
}

TEST_F(ClipTreeTest, DrawMaskHidesAndStopsOtherGroups)
{
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    auto image = MakeImage(8, 8);
    image->Animate(2, 1, 10);
    Clip::Handle clip = scene->GetRoot()->CreateChild(std::make_shared<TImageExRenderable>(image), "c");
    auto content = std::dynamic_pointer_cast<TImageExRenderable>(clip->GetContent());
    content->ResetAnimation();
    clip->SetMask(2);

    struct Case {
        int drawMask;
        bool shown;
    } cases[] = {{4, false}, {6, true}, {-1, true}, {0, false}};
    Graphics g;
    for (const Case& c : cases) {
        renderer->ClearLogs();
        const float before = content->GetElapsedTime();
        scene->SetDrawMask(c.drawMask);
        scene->Update(0.5f);
        scene->Draw(&g);
        EXPECT_EQ(renderer->draws.size(), c.shown ? 1u : 0u) << c.drawMask;
        EXPECT_EQ(content->GetElapsedTime() > before, c.shown) << c.drawMask;
    }

    // An invisible clip is still updated but not drawn.
    scene->SetDrawMask(-1);
    clip->SetVisible(false);
    renderer->ClearLogs();
    const float before = content->GetElapsedTime();
    scene->Update(0.5f);
    scene->Draw(&g);
    EXPECT_TRUE(renderer->draws.empty());
    EXPECT_GT(content->GetElapsedTime(), before);
}

TEST_F(ClipTreeTest, ChildManagementRefusals)
{
    Clip::Handle root = Clip::Create("root");
    Clip::Handle a = root->CreateChild(nullptr, "A");
    Clip::Handle nameless = root->CreateChild(nullptr, "");
    Clip::Handle sub = a->CreateChild(nullptr, "Sub");

    EXPECT_FALSE(root->CreateChild(nullptr, "A"));          // name taken
    EXPECT_TRUE(root->CreateChild(nullptr, ""));            // nameless: always
    EXPECT_FALSE(root->AddChild(Clip::Create("A")));        // name taken
    EXPECT_FALSE(sub->AddChild(root));                      // an ancestor
    EXPECT_FALSE(sub->AddChild(sub));                       // itself
    EXPECT_FALSE(root->InsertChildAfter(Clip::Create("X"), Clip::Create("Y")));  // not a child
    // A second nameless child: refused by the insertions, taken by AddChild.
    Clip::Handle another = Clip::Create("");
    EXPECT_FALSE(root->InsertChildAfter(a, another));
    EXPECT_TRUE(root->AddChild(another));
    EXPECT_FALSE(root->AddChildCopy(a));                    // a copy's name is taken too
    EXPECT_FALSE(root->AddChildCopy(nullptr));
    EXPECT_FALSE(root->ReplaceChildWithCopy(Clip::Create(""), "A", false));
    EXPECT_FALSE(root->ReplaceChildWithCopy(Clip::Create("S"), "Missing", false));
    EXPECT_FALSE(root->ReplaceChildWithNew(nullptr, "", false));
    EXPECT_FALSE(root->RemoveChildByName(""));
    EXPECT_FALSE(root->RemoveChild(sub));                   // a grandchild
    EXPECT_FALSE(root->RemoveChildByRenderable(nullptr));
    // Re-parenting below its own subtree is refused.
    a->SetParent(sub);
    EXPECT_EQ(a->GetParent(), root);

    // Adding a clip of another parent moves it.
    Clip::Handle other = Clip::Create("other");
    EXPECT_TRUE(other->AddChild(sub));
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_EQ(sub->GetParent(), other);

    // Order: insert before and after, reorder.
    Clip::Handle b = Clip::Create("B");
    Clip::Handle c = Clip::Create("C");
    ASSERT_TRUE(root->InsertChildBefore(a, b));
    ASSERT_TRUE(root->InsertChildAfter(a, c));
    auto names = [&root]() {
        std::string s;
        for (const Clip::Handle& child : root->GetChildren())
            s += child->GetName().empty() ? "_" : child->GetName();
        return s;
    };
    EXPECT_EQ(names(), "BAC___");
    root->BringChildToFront(b);
    root->SendChildToBack(c);
    root->MoveChildAfter(a, nameless);
    EXPECT_EQ(names(), "C_A__B");
    EXPECT_TRUE(root->RemoveChildByName("A"));
    EXPECT_FALSE(a->GetParent());
    root->Clear();
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_FALSE(b->GetParent());
}

TEST_F(ClipTreeTest, CloneCopiesTheWholeSubtree)
{
    auto image = MakeImage(16, 16);
    Clip::Handle source = ImageClip("S", image);
    source->SetPosition(5, 6);
    source->SetTransModifier(std::make_shared<TWaver>());
    for (const char* name : {"x", "y", "z"})
        source->CreateChild(std::make_shared<TRectRenderable>(1, 1), name);

    Clip::Handle copy = source->Clone();
    EXPECT_FALSE(copy->GetParent());
    EXPECT_EQ(copy->GetPosition(), Vector2(5, 6));
    ASSERT_EQ(copy->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->GetChild(i)->GetName(), source->GetChild(i)->GetName());
        EXPECT_EQ(copy->GetChild(i)->GetParent(), copy);
        EXPECT_NE(copy->GetChild(i), source->GetChild(i));
        EXPECT_NE(copy->GetChild(i)->GetContent(), source->GetChild(i)->GetContent());
    }
    EXPECT_NE(copy->GetContent(), source->GetContent());
    EXPECT_EQ(copy->GetContent()->GetOwner(), copy);
    EXPECT_NE(copy->GetTransModifier(), source->GetTransModifier());
    EXPECT_EQ(source->GetChildCount(), 3);
    EXPECT_EQ(source->GetContent()->GetOwner(), source);
    EXPECT_EQ(copy->GetTransform(), copy);

    // Replacing a child with a copy: its index, and its transform when kept.
    Clip::Handle parent = Clip::Create("P");
    Clip::Handle old = parent->CreateChild(nullptr, "Old");
    parent->CreateChild(nullptr, "After");
    old->SetPosition(40, 50);
    old->SetScale(3, 3);
    Clip::Handle kept = parent->ReplaceChildWithCopy(source, "Old", true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(parent->GetChild(0), kept);
    EXPECT_EQ(kept->GetName(), "Old");
    EXPECT_EQ(kept->GetPosition(), Vector2(40, 50));
    EXPECT_EQ(kept->GetScale(), Vector2(3, 3));
    EXPECT_FALSE(old->GetParent());
    Clip::Handle own = parent->ReplaceChildWithCopy(source, "After", false);
    EXPECT_EQ(own->GetPosition(), Vector2(5, 6));
}

TEST_F(ClipTreeTest, HitTestsFindTheFirstOverlappingSibling)
{
    // Hit maps solid all over: hits only inside the image (without a hit map an
    // image is hit everywhere).
    auto image = MakeImage(20, 20);
    image->SetHitMask(1, 1, [](int, int) { return true; });
    Clip::Handle root = Clip::Create("root");
    Clip::Handle first = ImageClip("first", image);
    Clip::Handle second = ImageClip("second", image);
    root->AddChild(first);
    root->AddChild(second);
    first->SetPosition(100, 100);
    second->SetPosition(110, 100);
    EXPECT_EQ(root->FindClipAt(105, 100), first);  // both cover it: the earlier child
    EXPECT_EQ(root->FindClipAt(118, 100), second);
    EXPECT_FALSE(root->FindClipAt(0, 0));
    EXPECT_FALSE(root->HitTestLocal(0, 0));  // no image content

    // Through a scaled parent, with a hit mask whose right half is solid.
    auto masked = MakeImage(20, 20);
    masked->SetHitMask(2, 1, [](int x, int) { return x == 1; });
    Clip::Handle scaled = Clip::Create("scaled");
    Clip::Handle half = ImageClip("half", masked);
    scaled->AddChild(half);
    scaled->SetScale(2, 2);
    scaled->SetPosition(200, 200);
    EXPECT_TRUE(half->HitTest(210, 200));   // local (5, 0): right half
    EXPECT_FALSE(half->HitTest(190, 200));  // local (-5, 0): left half
    EXPECT_FALSE(half->HitTest(230, 200));  // local (15, 0): outside
    EXPECT_EQ(scaled->FindClipAtLocal(2.5f, 0), half);  // local of `scaled`: world (205, 200)
}

TEST_F(ClipTreeTest, TransformModifierTurnsTheDrawOnly)
{
    auto image = MakeImage(10, 10);
    Clip::Handle clip = ImageClip("c", image);
    Clip::Handle child = ImageClip("child", image);
    clip->AddChild(child);
    clip->SetPosition(100, 100);
    auto waver = std::make_shared<TWaver>();
    waver->SetWave(10, MATH_PI, 0, 0);
    clip->SetTransModifier(waver);
    clip->Update(0.5f);  // sin(pi / 2) x 10: 10 along the clip's own x
    Graphics g;
    clip->Draw(&g);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_NEAR(Corner(0).x, 105.0f, 1e-4);
    EXPECT_NEAR(Corner(1).x, 105.0f, 1e-4);  // the child moves with it
    EXPECT_EQ(clip->GetPosition(), Vector2(100, 100));
    EXPECT_EQ(clip->GetLocalMatrix().m[6], 100.0f);

    // Applied for good: the local matrix takes the modifier's.
    clip->ApplyTransModifier();
    EXPECT_NEAR(clip->GetLocalMatrix().m[6], 110.0f, 1e-4);
}

TEST_F(ClipTreeTest, GuiFlaggedSubtreesDrawThroughTheRegisteredGraphics)
{
    struct Gui : IGuiGraphics {
        Graphics* TakeGraphics(const Graphics* from) override
        {
            ++takes;
            graphics = *from;
            graphics.SetTranslation(1000, 0);  // tells its draws apart
            return &graphics;
        }
        Graphics graphics;
        int takes = 0;
    } gui;
    auto image = MakeImage(10, 10);
    Clip::Handle root = Clip::Create("root");
    Clip::Handle flagged = root->CreateChild(nullptr, "gui");
    flagged->AddChild(ImageClip("inside", image));
    root->AddChild(ImageClip("outside", image));
    flagged->SetUseGuiGraphics(true);
    Graphics g;

    // Nothing registered: drawn directly. (The widget layer registers its GUI
    // graphics when it is linked in: put aside for this test.)
    IGuiGraphics* const registered = GetGuiGraphics();
    SetGuiGraphics(nullptr);
    root->Draw(&g);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_EQ(Corner(0).x, -5.0f);

    SetGuiGraphics(&gui);
    renderer->ClearLogs();
    root->Draw(&g);
    SetGuiGraphics(registered);
    EXPECT_EQ(gui.takes, 1);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_EQ(Corner(0).x, 995.0f);  // the subtree
    EXPECT_EQ(Corner(1).x, -5.0f);   // its sibling
}

// Game callbacks may remove clips while the tree is walked: what runs is held until
// it returns (AddressSanitizer reports a use after free otherwise).
TEST_F(ClipTreeTest, CallbacksMayRemoveTheClipsBeingWalked)
{
    auto image = MakeImage(16, 8);
    image->Animate(2, 1, 10, ImageAnimInfo::kOnce);
    Clip::Handle root = Clip::Create("root");
    {
        Clip::Handle clip = ImageClip("goes", image);
        root->AddChild(clip);
        root->AddChild(ImageClip("stays", image));
        auto content = std::dynamic_pointer_cast<TImageExRenderable>(clip->GetContent());
        content->ResetAnimation();
        std::weak_ptr<Clip> weakRoot = root;
        content->SetOnAnimationEnd([weakRoot]() {
            Clip::Handle r = weakRoot.lock();
            r->RemoveChildByName("goes");
            r->GetChild(0)->Clear();
        });
    }
    root->Update(1.0f);
    Graphics g;
    root->Draw(&g);
    EXPECT_EQ(root->GetChildCount(), 1);

    // A named frame's callback that lets go of the animated clip and its parent.
    Clip::Handle holder = Clip::Create("holder");
    {
        Clip::Handle animated = holder->CreateChild(nullptr, "Animation");
        auto animation = std::make_shared<TTimeAnimation>();
        animation->SetClip(animated);
        animated->AttachContent(animation);
        TNamedFrame end;
        end.mName = "end";
        end.mFrame = 1;
        animation->AddNamedFrame(end);
        std::weak_ptr<Clip> weakHolder = holder;
        animation->SetNamedFrameCallback("end", [weakHolder]() { weakHolder.lock()->Clear(); });
    }
    holder->Update(0.1f);
    EXPECT_EQ(holder->GetChildCount(), 0);
}

// What a callback takes off or drops while it runs stays alive until the walk returns
// (AddressSanitizer reports a use after free otherwise), and goes then: a content that
// replaces itself and empties its parent's list through GetChildren, a transform
// modifier that takes itself off, a render modifier that takes itself off and
// removes its clip (it still gets PostDraw).
TEST_F(ClipTreeTest, CallbacksMayTakeOffWhatIsAtWork)
{
    struct Counts {
        int updates = 0;
        int modifierUpdates = 0;
        int preDraws = 0;
        int postDraws = 0;
    } counts;
    struct SelfReplacing : TClipContent {
        explicit SelfReplacing(Counts* counts) : counts(counts) {}
        std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
        void Update(float) override
        {
            const Clip::Handle owner = GetOwner();
            owner->AttachContent(nullptr);
            owner->GetParent()->GetChildren().clear();
            ++counts->updates;
        }
        Counts* counts;
    };
    struct SelfRemovingWaver : TTransModifer {
        SelfRemovingWaver(Clip* clip, Counts* counts) : clip(clip), counts(counts) {}
        const Matrix3& GetMatrix() override { return matrix; }
        void Update(float) override
        {
            clip->SetTransModifier(nullptr);
            ++counts->modifierUpdates;
        }
        void Reset() override {}
        std::shared_ptr<TTransModifer> Clone() const override { return nullptr; }
        Clip* clip;
        Counts* counts;
        Matrix3 matrix;
    };
    struct SelfRemovingHook : TRenderModifer {
        explicit SelfRemovingHook(Counts* counts) : counts(counts) {}
        void PreDraw(Clip* clip, Graphics*) override
        {
            clip->SetRenderModifier(nullptr);
            clip->GetParent()->RemoveChild(clip->GetParent()->GetChild(0));
            ++counts->preDraws;
        }
        void PostDraw(Clip*, Graphics*) override { ++counts->postDraws; }
        std::shared_ptr<TRenderModifer> Clone() const override { return nullptr; }
        Counts* counts;
    };

    Clip::Handle root = Clip::Create("root");
    std::weak_ptr<Clip> updated;
    {
        Clip::Handle clip = root->CreateChild(nullptr, "updated");
        clip->AttachContent(std::make_shared<SelfReplacing>(&counts));
        clip->SetTransModifier(std::make_shared<SelfRemovingWaver>(clip.get(), &counts));
        root->CreateChild(nullptr, "next");
        updated = clip;
    }
    root->Update(0.1f);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(counts.updates, 1);
    EXPECT_EQ(counts.modifierUpdates, 1);
    EXPECT_TRUE(updated.expired());

    const auto image = MakeImage(10, 10);
    std::weak_ptr<Clip> drawn;
    {
        Clip::Handle clip = ImageClip("drawn", image);
        clip->SetRenderModifier(std::make_shared<SelfRemovingHook>(&counts));
        root->AddChild(clip);
        drawn = clip;
    }
    Graphics g;
    root->Draw(&g);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(counts.preDraws, 1);
    EXPECT_EQ(counts.postDraws, 1);
    EXPECT_EQ(renderer->draws.size(), 1u);
    EXPECT_TRUE(drawn.expired());
}

// An update skips subtrees in which it found nothing to do; each change that gives
// such a subtree work makes the next update reach it. Every case: a group with an
// idle image clip, updated twice, then the change, then one update of 1 s.
TEST_F(ClipTreeTest, IdleSubtreesGetTheirWorkBackWithEveryChangeThatGivesThemWork)
{
    struct Counter : TTransModifer {
        const Matrix3& GetMatrix() override { return matrix; }
        void Update(float) override { ++updates; }
        void Reset() override {}
        std::shared_ptr<TTransModifer> Clone() const override { return nullptr; }
        Matrix3 matrix;
        int updates = 0;
    };
    struct Tree {
        Clip::Handle root;
        Clip::Handle group;
        Clip::Handle leaf;
        std::shared_ptr<TImageExRenderable> content;
        std::shared_ptr<TestImage> image;
    };
    // The work done shows in the image content below `clip`.
    const auto scrolled = [](const Clip::Handle& clip) {
        return std::static_pointer_cast<TImageExRenderable>(clip->GetContent())->GetScrollOffset().x;
    };
    const auto scrolling = [this](const char* name) {
        Clip::Handle clip = ImageClip(name, MakeImage(64, 64));
        std::static_pointer_cast<TImageExRenderable>(clip->GetContent())->SetScrollSpeed(4, 0);
        return clip;
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> setUp;  // before the tree goes idle
        std::function<bool(Tree&)> changeAndCheck;
    };
    const std::vector<Case> cases = {
        {"scrolling starts", nullptr,
         [&](Tree& t) {
             t.content->SetScrollSpeed(4, 0);
             t.root->Update(1.0f);
             return scrolled(t.leaf) == 4.0f;
         }},
        {"an animation starts", nullptr,
         [](Tree& t) {
             t.content->ResetAnimation();
             t.root->Update(1.0f);
             return t.content->GetElapsedTime() == 1.0f;
         }},
        {"a paused animation resumes",
         [](Tree& t) {
             t.content->ResetAnimation();
             t.content->Pause();
         },
         [](Tree& t) {
             t.content->Resume();
             t.root->Update(1.0f);
             return t.content->GetElapsedTime() == 1.0f;
         }},
        {"a scrolling child is added", nullptr,
         [&](Tree& t) {
             Clip::Handle child = scrolling("added");
             t.group->AddChild(child);
             t.root->Update(1.0f);
             return scrolled(child) == 4.0f;
         }},
        {"a scrolling content takes the idle one's place", nullptr,
         [&](Tree& t) {
             t.leaf->SetContent(scrolling("donor")->GetContent());
             t.root->Update(1.0f);
             return scrolled(t.leaf) == 4.0f;
         }},
        {"a transform modifier is set", nullptr,
         [](Tree& t) {
             auto counter = std::make_shared<Counter>();
             t.leaf->SetTransModifier(counter);
             t.root->Update(1.0f);
             return counter->updates == 1;
         }},
    };
    for (const Case& c : cases) {
        Tree t;
        t.image = MakeImage(32, 16);
        t.image->Animate(2, 1, 10);
        t.root = Clip::Create("root");
        t.group = t.root->CreateChild(nullptr, "group");
        t.leaf = ImageClip("leaf", t.image);
        t.group->AddChild(t.leaf);
        t.content = std::static_pointer_cast<TImageExRenderable>(t.leaf->GetContent());
        if (c.setUp)
            c.setUp(t);
        t.root->Update(1.0f);
        t.root->Update(1.0f);
        EXPECT_EQ(t.content->GetElapsedTime(), 0.0f) << c.change;
        EXPECT_TRUE(c.changeAndCheck(t)) << c.change;
    }
}

// A change made by an update (here a content's, later in the walk) reaches what the
// same walk had found idle before it, at the next update.
TEST_F(ClipTreeTest, IdleSubtreesSeeChangesMadeDuringTheWalkThatFoundThemIdle)
{
    struct Starter : TClipContent {
        std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
        void Update(float) override
        {
            if (target && !started)
                target->SetScrollSpeed(4, 0);
            started = true;
        }
        std::shared_ptr<TImageExRenderable> target;
        bool started = false;
    };
    Clip::Handle root = Clip::Create("root");
    Clip::Handle leaf = ImageClip("leaf", MakeImage(64, 64));
    root->AddChild(leaf);
    auto content = std::static_pointer_cast<TImageExRenderable>(leaf->GetContent());
    root->Update(1.0f);  // the leaf is idle now
    auto starter = std::make_shared<Starter>();
    starter->target = content;
    root->CreateChild(starter, "starter");
    root->Update(1.0f);  // the leaf goes first and is idle; then it starts scrolling
    EXPECT_EQ(content->GetScrollOffset().x, 0.0f);
    root->Update(1.0f);
    EXPECT_EQ(content->GetScrollOffset().x, 4.0f);
}

// A content that says its update does nothing is not asked again until its clip or
// one below it is woken; a change beside the clip doesn't wake it.
TEST_F(ClipTreeTest, IdleContentsAreNotUpdatedUntilTheirClipIsWoken)
{
    struct Quiet : TClipContent {
        std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
        void Update(float) override { ++updates; }
        bool UpdatesNothing() const override { return true; }
        int updates = 0;
    };
    auto quiet = std::make_shared<Quiet>();
    Clip::Handle root = Clip::Create("root");
    Clip::Handle group = root->CreateChild(nullptr, "group");
    Clip::Handle clip = group->CreateChild(quiet, "quiet");
    for (int i = 0; i < 3; ++i)
        root->Update(1.0f);
    EXPECT_EQ(quiet->updates, 1);
    group->CreateChild(nullptr, "beside");
    Clip::Create("elsewhere")->CreateChild(nullptr, "child");
    root->Update(1.0f);
    EXPECT_EQ(quiet->updates, 1);
    clip->CreateChild(nullptr, "below")->CreateChild(nullptr, "further");
    root->Update(1.0f);
    root->Update(1.0f);
    EXPECT_EQ(quiet->updates, 2);
}

// A scene draws with the identity as view. Whatever the world matrix holds (-0,
// infinities, NaN, a rotation of -0), its content gets the bits of the world matrix
// times that view, drawn alone, as a leaf or with children of its own.
TEST_F(ClipTreeTest, ContentsGetTheirWorldMatrixTimesTheViewToTheBit)
{
    struct Recorder : TClipContent {
        std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
        void Draw(Graphics*, const Matrix3& m) override { drawn.push_back(m); }
        std::vector<Matrix3> drawn;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto matrix = [](std::initializer_list<float> e, float rotation) {
        Matrix3 m;
        std::copy(e.begin(), e.end(), m.m);
        m.mRotation = rotation;
        return m;
    };
    struct Case {
        const char* name;
        Matrix3 local;
        Matrix3 parent;
    };
    Matrix3 turned;
    Matrix3::MakeRotation(&turned, 0.3f);
    turned.Translate(10, 20);
    const Case cases[] = {
        {"plain", turned, matrix({1, 0, 0, 0, 1, 0, 5, 6, 1}, 0)},
        {"negative zeros", matrix({-1, -0.0f, -0.0f, -0.0f, -1, -0.0f, 3, 4, 1}, 1),
         matrix({1, 0, 0, 0, 1, 0, -5, -7, 1}, 0)},
        {"infinity", matrix({1, 0, 0, 0, 1, 0, inf, 4, 1}, 0), Matrix3()},
        {"NaN", matrix({nan, 0, 0, 0, 1, 0, 3, 4, 1}, 0), Matrix3()},
        {"rotation -0", matrix({2, 0, 0, 0, 2, 0, 3, 4, 1}, -0.0f), matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}, -0.0f)},
    };
    bool sawNegativeZero = false;
    for (const Case& c : cases) {
        for (const char* shape : {"alone", "leaf", "with a child"}) {
            auto recorder = std::make_shared<Recorder>();
            Clip::Handle holder = Clip::Create("holder");
            Clip::Handle clip = holder->CreateChild(recorder, "clip");
            if (std::strcmp(shape, "with a child") == 0)
                clip->CreateChild(nullptr, "child");
            clip->SetLocalMatrix(c.local);
            clip->SetParentMatrix(c.parent);
            const Matrix3 world = clip->GetWorldMatrix();
            for (int k = 0; k < 9; ++k)
                sawNegativeZero |= world.m[k] == 0.0f && std::signbit(world.m[k]);
            Matrix3 expected;
            world.Multiply(&expected, Matrix3());
            Graphics g;
            if (std::strcmp(shape, "alone") == 0)
                clip->DrawAt(&g, 0, 0);
            else
                holder->DrawAt(&g, 0, 0);
            ASSERT_EQ(recorder->drawn.size(), 1u) << c.name << ", " << shape;
            EXPECT_EQ(std::memcmp(&recorder->drawn[0], &expected, sizeof(Matrix3)), 0) << c.name << ", " << shape;
        }
    }
    EXPECT_TRUE(sawNegativeZero);
}

// An image keeps the matrix it placed while nothing it was placed from changes; a
// change of the draw matrix, of the context's translation or of the source's width
// places it anew.
TEST_F(ClipTreeTest, ImagesPlaceTheirMatrixAgainWhenWhatItWasPlacedFromChanges)
{
    const auto image = MakeImage(64, 64);
    auto content = std::make_shared<TImageExRenderable>(image);
    Graphics g;
    const auto quad = [&](const Matrix3& m) {
        renderer->ClearLogs();
        content->Draw(&g, m);
        return renderer->draws.at(0).vertices;
    };
    const auto expectQuad = [&](const Matrix3& m, float x, float y, const FRect& source, const char* what) {
        const auto drawn = quad(m);
        renderer->ClearLogs();
        Graphics fresh;
        fresh.SetTranslation(g.GetTranslationX(), g.GetTranslationY());
        fresh.SetColor(g.GetColor());
        fresh.DrawImageRegionTransformed(image.get(), m, source, x, y);
        const auto expected = renderer->draws.at(0).vertices;
        ASSERT_EQ(drawn.size(), expected.size()) << what;
        for (size_t v = 0; v < drawn.size(); ++v) {
            EXPECT_EQ(std::memcmp(&drawn[v].x, &expected[v].x, sizeof(float)), 0) << what << " vertex " << v;
            EXPECT_EQ(std::memcmp(&drawn[v].y, &expected[v].y, sizeof(float)), 0) << what << " vertex " << v;
        }
    };
    Matrix3 m;
    Matrix3::MakeTranslation(&m, 100, 50);
    const FRect whole(0, 0, 64, 64);
    expectQuad(m, 0, 0, whole, "first draw");
    expectQuad(m, 0, 0, whole, "same matrix");
    Matrix3 moved = m;
    moved.Translate(3, 0);
    expectQuad(moved, 0, 0, whole, "moved");
    g.SetTranslation(7, 9);
    expectQuad(moved, 0, 0, whole, "translated context");
    g.SetTranslation(0, 0);
    expectQuad(moved, 0, 0, whole, "context back");
    // A narrower source moves the region by half the difference.
    content->SetSourceRect(FRect(0, 0, 32, 64));
    expectQuad(moved, -16, 0, FRect(0, 0, 32, 64), "narrower source");
    // A draw whose region lies off the picture draws nothing, but its matrix is the
    // last one drawn with all the same.
    content->SetSourceRect(FRect(-8, 0, 32, 64));
    renderer->ClearLogs();
    content->Draw(&g, m);
    EXPECT_TRUE(renderer->draws.empty());
    content->SetSourceRect(FRect(0, 0, 32, 64));
    expectQuad(m, -16, 0, FRect(0, 0, 32, 64), "after a draw of nothing");
}

}  // namespace
