// Key-frame animation: tick stepping, interpolation, handlers, named frames and their
// commands, copies.

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

// An animated clip "Animation" holding its animation, with "PIVOT_Star" -> "Star".
struct Animated {
    explicit Animated(const std::shared_ptr<TClipContent>& targetContent = nullptr,
                      const std::shared_ptr<Scene>& scene = nullptr)
    {
        clip = Clip::CreateForScene("Animation", scene);
        pivot = clip->CreateChild(nullptr, "PIVOT_Star");
        target = pivot->CreateChild(targetContent, "Star");
        animation = std::make_shared<TTimeAnimation>();
        animation->SetClip(clip);
        clip->AttachContent(animation);
    }
    // A timeline "Star" of the keys.
    void Keys(std::vector<TKeyframeAttributes> keys)
    {
        TTimeline timeline;
        timeline.mId = "Star";
        timeline.mKeys = std::move(keys);
        animation->AddTimeline(std::move(timeline));
    }

    Clip::Handle clip, pivot, target;
    std::shared_ptr<TTimeAnimation> animation;
};

TKeyframeAttributes Key(int frame, int interpolation = TKeyframeAttributes::Linear)
{
    TKeyframeAttributes key;
    key.mFrame = frame;
    key.mInterpolation = interpolation;
    return key;
}

TKeyframeAttributes PositionKey(int frame, float x, int interpolation = TKeyframeAttributes::Linear)
{
    TKeyframeAttributes key = Key(frame, interpolation);
    key.mPosition = Vector2(x, 0);
    return key;
}

TNamedFrame Named(const std::string& name, int frame, int command = -1, const std::string& parameter = "")
{
    TNamedFrame f;
    f.mName = name;
    f.mFrame = frame;
    f.mCommand = command;
    f.mParameter = parameter;
    return f;
}

TEST(AnimationTest, TicksOfASixtiethAtMostSixtyOnePerUpdate)
{
    Animated a;
    a.animation->Update(0.01f);
    EXPECT_EQ(a.animation->GetFrame(), 0);
    a.animation->Update(0.05f);  // 0.06 s: three ticks, about 0.01 s left
    EXPECT_EQ(a.animation->GetFrame(), 3);
    EXPECT_NEAR(a.animation->GetAccumulatedTime(), 0.01f, 1e-4);
    a.animation->Update(2.0f);  // 120 ticks due: 61 run, the rest dropped
    EXPECT_EQ(a.animation->GetFrame(), 64);
    EXPECT_NEAR(a.animation->GetAccumulatedTime(), 0.01f, 1e-4);
    a.animation->Update(-1.0f);
    EXPECT_EQ(a.animation->GetFrame(), 64);
}

TEST(AnimationTest, LinearKeysReachTheNextValueOneTickEarly)
{
    Animated a;
    a.Keys({PositionKey(0, 0), PositionKey(10, 90)});
    struct Case {
        int frame;
        float x;
    } cases[] = {{0, 0}, {5, 50}, {9, 90}, {10, 90}};
    for (const Case& c : cases) {
        a.animation->GotoFrame(c.frame);
        EXPECT_NEAR(a.pivot->GetPosition().x, c.x, 1e-4) << c.frame;
        EXPECT_EQ(a.target->GetPosition(), Vector2(0, 0));
    }

    // After the last key the timeline leaves its clips alone.
    a.pivot->SetPosition(-1, -1);
    a.animation->GotoFrame(11);
    EXPECT_EQ(a.pivot->GetPosition(), Vector2(-1, -1));

    // Ticks inside one update hit only key frames; the last one applies wherever it
    // falls.
    a.animation->GotoFrame(0);
    a.animation->Update(6 * TTimeAnimation::kTickLength + 0.001f);
    EXPECT_EQ(a.animation->GetFrame(), 6);
    EXPECT_NEAR(a.pivot->GetPosition().x, 50.0f, 1e-4);  // frame 5
}

TEST(AnimationTest, InterpolationKinds)
{
    using K = TKeyframeAttributes;
    // Rotations 0, 90, 0, 90 at frames 0, 10, 20, 30; frame 15, t = 5 / 9.
    const double t = 5.0 / 9.0;
    auto spline = [t](double p0, double p1, double p2, double p3) {
        const float w0 = float(0.5 * t * (t * (2 - t) - 1)), w1 = float(0.5 * (t * t * (3 * t - 5) + 2));
        const float w2 = float(0.5 * t * (t * (4 - 3 * t) + 1)), w3 = float(0.5 * t * t * (t - 1));
        return w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
    };
    struct Case {
        int code1, code2;  // of the keys at 10 and 20
        double expected;
    } cases[] = {
        {K::Linear, K::Linear, 90 - 90 * t},
        {K::Hold, K::Linear, 90},
        {K::Linear, K::Hold, 90},
        {K::Smooth, K::Smooth, spline(0, 90, 0, 90)},
        {K::Linear, K::Smooth, spline(180, 90, 0, 90)},  // P0 mirrored: 2 x 90 - 0
        {K::Smooth, K::Linear, spline(0, 90, 0, -90)},   // P3 mirrored: 2 x 0 - 90
        {7, 7, 90 - 90 * t},                              // unknown codes act as linear
    };
    for (const Case& c : cases) {
        Animated a;
        std::vector<TKeyframeAttributes> keys;
        const int codes[4] = {K::Smooth, c.code1, c.code2, K::Smooth};
        for (int i = 0; i < 4; ++i) {
            keys.push_back(Key(i * 10, codes[i]));
            keys.back().mRotation = (i % 2) ? 90.0f : 0.0f;
        }
        a.Keys(keys);
        a.animation->GotoFrame(15);
        EXPECT_NEAR(a.pivot->GetRotation(), c.expected, 1e-3) << c.code1 << "," << c.code2;
    }
}

TEST(AnimationTest, PivotKeysTurnAroundThePivot)
{
    // A 20 x 10 image: h = (10, 5). A key's position is the cel's top-left corner in
    // the animated clip, its pivot the point the pivot clip turns about.
    auto image = std::make_shared<TestImage>(20, 10);
    Animated a(std::make_shared<TImageExRenderable>(image));
    TKeyframeAttributes key = Key(0);
    key.mPosition = Vector2(100, 50);
    key.mPivot = Vector2(0, 0);
    key.mScale = Vector2(2, 2);
    key.mOpacity = 0.5f;
    key.mShow = false;
    a.Keys({key});
    a.animation->GotoFrame(0);
    EXPECT_EQ(a.pivot->GetPosition(), Vector2(100, 50));  // P + Q = (-10, -5) + (110, 55)
    EXPECT_EQ(a.target->GetPosition(), Vector2(10, 5));
    EXPECT_EQ(a.pivot->GetScale(), Vector2(2, 2));
    EXPECT_EQ(a.pivot->GetColor().mAlpha, 127);
    EXPECT_FALSE(a.pivot->IsVisible());
    // The cel's top-left corner stays at the key's position, scaled about it.
    EXPECT_EQ(a.target->GetWorldPosition(), Vector2(120, 60));
}

// A content that keeps the last world matrix its clip handed it.
class TransformRecorder : public TClipContent {
public:
    std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
    void SetTransform(const Matrix3& world) override { last = world; }
    Matrix3 last;
};

void ExpectSameMatrix(const Matrix3& actual, const Matrix3& expected, const std::string& what)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << what << " element " << i;
    EXPECT_EQ(actual.GetScale(), expected.GetScale()) << what;
    EXPECT_EQ(actual.GetRotation(), expected.GetRotation()) << what;
}

TEST(AnimationTest, TransformKeysLeaveWhatTheSettersOneByOneLeave)
{
    // A key's position, pivot, rotation and scale end exactly where setting them one
    // by one in that order ends (the values absent from the key kept), down to the
    // matrices the contents below were last handed.
    struct Case {
        const char* name;
        bool position, pivot, rotation, scale;
    } cases[] = {
        {"all", true, true, true, true},
        {"position", true, false, false, false},
        {"pivot", false, true, false, false},
        {"rotation", false, false, true, false},
        {"scale", false, false, false, true},
        {"rotation and scale", false, false, true, true},
    };
    for (const Case& c : cases) {
        // The animated tree and a copy set by hand, both starting moved, turned and
        // scaled, with a clip below the target.
        auto targetRecorder = std::make_shared<TransformRecorder>();
        auto pivotRecorder = std::make_shared<TransformRecorder>();
        auto belowRecorder = std::make_shared<TransformRecorder>();
        Animated a(targetRecorder);
        a.pivot->AttachContent(pivotRecorder);
        Clip::Handle below = a.target->CreateChild(belowRecorder, "Below");
        Animated expected;
        Clip::Handle expectedBelow = expected.target->CreateChild(nullptr, "Below");
        for (const Animated* each : {&a, &expected}) {
            each->clip->SetPosition(5, 6);
            each->pivot->SetPosition(3, 4);
            each->pivot->SetRotation(0.25f);
            each->pivot->SetScale(1.5f, 0.5f);
            each->target->SetPosition(7, 8);
            each->target->SetRotation(0.1f);
            each->target->SetScale(1.25f, 1.25f);
        }
        below->SetPosition(1, 2);
        expectedBelow->SetPosition(1, 2);

        TKeyframeAttributes key = Key(0);
        if (c.position)
            key.mPosition = Vector2(10, 20);
        if (c.pivot)
            key.mPivot = Vector2(4, 6);
        if (c.rotation)
            key.mRotation = 0.5f;
        if (c.scale)
            key.mScale = Vector2(2, 3);
        a.Keys({key});
        a.animation->GotoFrame(0);

        // The pivot clip takes P + Q, the target -P, where P is the key's pivot (or
        // minus the target's position) and Q its position (or the target's position
        // plus the pivot clip's).
        if (c.position || c.pivot) {
            const Vector2 t = expected.target->GetPosition();
            const Vector2 p = c.pivot ? Vector2(4, 6) : -t;
            const Vector2 q = c.position ? Vector2(10, 20) : t + expected.pivot->GetPosition();
            expected.pivot->SetPosition(p.x + q.x, p.y + q.y);
            expected.target->SetPosition(-p.x, -p.y);
        }
        if (c.rotation)
            expected.pivot->SetRotation(0.5f);
        if (c.scale)
            expected.pivot->SetScale(2, 3);

        ExpectSameMatrix(a.pivot->GetLocalMatrix(), expected.pivot->GetLocalMatrix(), std::string(c.name) + " pivot");
        ExpectSameMatrix(a.target->GetLocalMatrix(), expected.target->GetLocalMatrix(),
                         std::string(c.name) + " target");
        ExpectSameMatrix(below->GetWorldMatrix(), expectedBelow->GetWorldMatrix(), std::string(c.name) + " below");
        ExpectSameMatrix(pivotRecorder->last, expected.pivot->GetWorldMatrix(), std::string(c.name) + " handed pivot");
        ExpectSameMatrix(targetRecorder->last, expected.target->GetWorldMatrix(),
                         std::string(c.name) + " handed target");
        ExpectSameMatrix(belowRecorder->last, expectedBelow->GetWorldMatrix(), std::string(c.name) + " handed below");
    }
}

TEST(AnimationTest, SmoothOpacityAndTextColourStayColours)
{
    // Smooth keys 0, 1, 1, 0 overshoot above 1 between the middle keys: the alpha
    // stops at 255 instead of wrapping.
    using K = TKeyframeAttributes;
    Animated a;
    std::vector<TKeyframeAttributes> keys;
    const float values[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        keys.push_back(Key(i * 10, K::Smooth));
        keys.back().mOpacity = values[i];
        keys.back().mTextColor = Color(0, 0, 0, static_cast<int>(values[i] * 255));
    }
    a.Keys(keys);
    a.animation->GotoFrame(15);
    EXPECT_EQ(a.pivot->GetColor().mAlpha, 255);
    EXPECT_EQ(a.target->GetOwnColor().mAlpha, 255);
    // Undershoot below 0 between the first two keys stops at 0.
    std::vector<TKeyframeAttributes> down;
    const float low[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        down.push_back(Key(i * 10, K::Smooth));
        down.back().mOpacity = low[i];
    }
    Animated b;
    b.Keys(down);
    b.animation->GotoFrame(15);
    EXPECT_EQ(b.pivot->GetColor().mAlpha, 0);
}

TEST(AnimationTest, TimelinesWithoutKeysOrClipsAreSkipped)
{
    Animated a;
    TTimeline empty;
    empty.mId = "Star";
    a.animation->AddTimeline(empty);
    TTimeline missing;
    missing.mId = "Moon";
    missing.mKeys = {PositionKey(0, 5)};
    a.animation->AddTimeline(missing);
    a.Keys({PositionKey(0, 7)});
    a.animation->GotoFrame(0);
    a.animation->Advance(3);
    EXPECT_EQ(a.pivot->GetPosition().x, 7.0f);

    // Playback operations need the animated clip.
    TTimeAnimation loose;
    loose.Stop();
    EXPECT_TRUE(loose.IsPlaying());
}

TEST(AnimationTest, PositionKeysTakeHalfACelOnlyFromAnImage)
{
    // The target sits at minus the key's pivot moved by half a cel of its image: an
    // image content without its image, or another content, has none.
    auto image = std::make_shared<TestImage>(20, 10);
    auto lost = std::make_shared<TImageExRenderable>(std::make_shared<TestImage>(8, 8));
    const struct {
        const char* what;
        std::shared_ptr<TClipContent> content;
        Vector2 target;
    } cases[] = {
        {"image", std::make_shared<TImageExRenderable>(image), Vector2(10, 5)},
        {"image let go", lost, Vector2(0, 0)},
        {"other content", std::make_shared<TransformRecorder>(), Vector2(0, 0)},
        {"no content", nullptr, Vector2(0, 0)},
    };
    for (const auto& c : cases) {
        Animated a(c.content);
        TKeyframeAttributes key = Key(0);
        key.mPosition = Vector2(100, 50);
        key.mPivot = Vector2(0, 0);
        a.Keys({key});
        a.animation->GotoFrame(0);
        EXPECT_EQ(a.target->GetPosition(), c.target) << c.what;
        EXPECT_EQ(a.pivot->GetPosition(), Vector2(100, 50)) << c.what;
    }
}

TEST(AnimationTest, AnAnimationWhoseClipIsGoneAppliesNothing)
{
    Animated a;
    a.Keys({PositionKey(0, 0), PositionKey(10, 90)});
    a.animation->GotoFrame(5);
    const Vector2 before = a.pivot->GetPosition();
    a.clip.reset();
    ASSERT_EQ(a.animation->GetClip(), nullptr);
    a.animation->GotoFrame(8);
    a.animation->Update(1.0f);
    EXPECT_EQ(a.pivot->GetPosition(), before);
}

TEST(AnimationTest, NamedFramesLoopAndRepeatAfterTheirDelay)
{
    Animated a;
    a.animation->AddNamedFrame(Named("start", 0, TNamedFrame::Play));
    TNamedFrame end = Named("end", 100, TNamedFrame::GotoAndPlay, "start");
    a.animation->AddNamedFrame(end);
    int ends = 0;
    ASSERT_TRUE(a.animation->SetNamedFrameCallback("end", [&ends]() { ++ends; }));
    EXPECT_FALSE(a.animation->SetNamedFrameCallback("none", [] {}));
    int maxFrame = 0;
    for (int i = 0; i < 350; ++i) {
        a.animation->Advance(1);
        maxFrame = std::max(maxFrame, a.animation->GetFrame());
    }
    EXPECT_EQ(maxFrame, 100);
    EXPECT_EQ(ends, 3);

    // With a delay of 120 the jump also comes every 120 ticks after "end" was first
    // reached, even while the animation is stopped.
    Animated d;
    d.animation->AddNamedFrame(Named("start", 0, TNamedFrame::Play));
    TNamedFrame delayed = Named("end", 100, TNamedFrame::GotoAndPlay, "start");
    delayed.mDelay = 120;
    delayed.mHasDelay = true;
    d.animation->AddNamedFrame(delayed);
    d.animation->Advance(101);
    EXPECT_EQ(d.animation->GetFrame(), 1);
    d.animation->Stop();
    d.animation->Advance(119);
    EXPECT_FALSE(d.animation->IsPlaying());
    d.animation->Advance(1);
    EXPECT_TRUE(d.animation->IsPlaying());
    EXPECT_EQ(d.animation->GetFrame(), 1);
}

TEST(AnimationTest, TicksRunTheNamedFrameOfTheirFrame)
{
    // Nine names on eight frames (two share frame 40: the first by name runs), more
    // than fit beside the frame counter; each runs when its frame is ticked, and
    // none while stopped.
    Animated a;
    std::vector<std::string> ran;
    const struct {
        const char* name;
        int frame;
    } entries[] = {{"f10", 10}, {"f20", 20}, {"f30", 30}, {"f40a", 40}, {"f40b", 40},
                   {"f50", 50}, {"f60", 60}, {"f70", 70}, {"f80", 80}};
    for (const auto& e : entries) {
        a.animation->AddNamedFrame(Named(e.name, e.frame));
        a.animation->SetNamedFrameCallback(e.name, [&ran, name = std::string(e.name)]() { ran.push_back(name); });
    }
    a.animation->Advance(90);
    EXPECT_EQ(ran, (std::vector<std::string>{"f10", "f20", "f30", "f40a", "f50", "f60", "f70", "f80"}));

    // Within the frames that fit: the same.
    Animated b;
    ran.clear();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "n" + std::to_string(i);
        b.animation->AddNamedFrame(Named(name, 5 + 5 * i));
        b.animation->SetNamedFrameCallback(name, [&ran, name]() { ran.push_back(name); });
    }
    b.animation->Advance(8);
    b.animation->Stop();
    b.animation->Advance(10);  // frame 8 stays: nothing runs
    EXPECT_EQ(b.animation->GetFrame(), 8);
    b.animation->Play();
    b.animation->Advance(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"n0", "n1", "n2"}));
}

TEST(AnimationTest, RandomDelaysUseTheEnginesRand)
{
    // A random delay waits rand() % delay + delay / 2 ticks, from the seeded generator.
    for (unsigned seed : {1u, 7u, 12345u}) {
        CSrand(seed);
        const int expected = CRand() % 40 + 20;
        CSrand(seed);
        Animated a;
        TNamedFrame idle = Named("idle", 50, TNamedFrame::Stop);
        idle.mDelay = 40;
        idle.mHasDelay = true;
        idle.mRandomDelay = true;
        a.animation->AddNamedFrame(idle);
        int fired = 0;
        a.animation->SetNamedFrameCallback("idle", [&fired]() { ++fired; });
        a.animation->GotoNamedFrame("idle");
        EXPECT_EQ(fired, 1);
        a.animation->Advance(expected - 1);
        EXPECT_EQ(fired, 1) << seed;
        a.animation->Advance(1);
        EXPECT_EQ(fired, 2) << seed;
    }
}

TEST(AnimationTest, GotoNamedFrameChoosesTheNextEntry)
{
    Animated a;
    a.animation->AddNamedFrame(Named("walk", 10));
    a.animation->AddNamedFrame(Named("walk", 50));
    EXPECT_EQ(a.animation->GetNamedFrameCount("walk"), 2);
    EXPECT_EQ(a.animation->GetNamedFrameCount("run"), -1);
    EXPECT_EQ(a.animation->GetNamedFrameTime("walk", 1), 50);
    EXPECT_EQ(a.animation->GetNamedFrameTime("walk", 2), -1);
    a.animation->GotoFrame(20);
    EXPECT_EQ(a.animation->GotoNamedFrame("walk"), 1);
    EXPECT_EQ(a.animation->GetFrame(), 50);
    a.animation->GotoFrame(60);
    EXPECT_EQ(a.animation->GotoNamedFrame("walk"), 0);
    EXPECT_EQ(a.animation->GetFrame(), 10);
    EXPECT_EQ(a.animation->GotoNamedFrame("run"), -1);
    EXPECT_FALSE(a.animation->HasNamedFrame("run"));

    // The jump-to name: the animation goes there as soon as it is added.
    Animated j;
    j.animation->SetJumpTo("idle");
    j.animation->AddNamedFrame(Named("other", 5));
    EXPECT_EQ(j.animation->GetFrame(), 0);
    j.animation->AddNamedFrame(Named("idle", 30, TNamedFrame::Stop));
    EXPECT_EQ(j.animation->GetFrame(), 30);
    EXPECT_FALSE(j.animation->IsPlaying());
}

TEST(AnimationTest, GotoChainsStopAtAnEntryAlreadyRun)
{
    // "a" goes to "b", which goes back to "a"; "self" goes to itself. Each chain
    // ends (rather than recursing until the stack overflows).
    Animated x;
    x.animation->AddNamedFrame(Named("a", 10, TNamedFrame::Goto, "b"));
    x.animation->AddNamedFrame(Named("b", 20, TNamedFrame::GotoAndStop, "a"));
    x.animation->AddNamedFrame(Named("self", 30, TNamedFrame::GotoAndPlay, "self"));
    int a = 0, b = 0;
    x.animation->SetNamedFrameCallback("a", [&a]() { ++a; });
    x.animation->SetNamedFrameCallback("b", [&b]() { ++b; });
    x.animation->GotoNamedFrame("a");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(x.animation->GetFrame(), 10);
    EXPECT_FALSE(x.animation->IsPlaying());
    x.animation->GotoNamedFrame("self");
    EXPECT_EQ(x.animation->GetFrame(), 30);
    EXPECT_TRUE(x.animation->IsPlaying());

    // Reached by ticking: the same.
    x.animation->GotoFrame(9);
    x.animation->Advance(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST(AnimationTest, PlaybackReachesNestedAnimations)
{
    Animated outer;
    // The nested animation's clip holds it as its content and sits below a pivot.
    Clip::Handle nestedPivot = outer.clip->CreateChild(nullptr, "PIVOT_Inner");
    auto nested = std::make_shared<TTimeAnimation>();
    Clip::Handle nestedClip = nestedPivot->CreateChild(nested, "Inner");
    nested->SetClip(nestedClip);
    outer.animation->Stop();
    EXPECT_FALSE(nested->IsPlaying());
    nested->GotoFrame(40);
    outer.animation->Restart();
    EXPECT_TRUE(nested->IsPlaying());
    EXPECT_EQ(nested->GetFrame(), 0);
}

TEST(AnimationTest, CopiesAnimateTheCopiedTree)
{
    Animated a;
    a.Keys({PositionKey(0, 0), PositionKey(10, 90)});
    Clip::Handle copy = a.clip->Clone();
    auto copied = std::dynamic_pointer_cast<TTimeAnimation>(copy->GetContent());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetClip(), copy);
    copied->GotoFrame(5);
    EXPECT_NEAR(copy->FindChildByPath("PIVOT_Star")->GetPosition().x, 50.0f, 1e-4);
    EXPECT_EQ(a.pivot->GetPosition().x, 0.0f);
}

TEST(AnimationTest, PivotsAreTheTargetsParents)
{
    // Two nameless copies under one root share their full names; a merged clip's
    // scene is gone. Each animation still moves its own pivot.
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    Animated source(nullptr, scene);
    source.Keys({PositionKey(0, 0), PositionKey(10, 90)});
    source.clip->SetName("");
    Clip::Handle first = source.clip->Clone();
    Clip::Handle second = source.clip->Clone();
    scene->GetRoot()->AddChild(first);
    scene->GetRoot()->AddChild(second);
    EXPECT_EQ(first->GetFullName(), second->GetFullName());
    std::dynamic_pointer_cast<TTimeAnimation>(second->GetContent())->GotoFrame(5);
    EXPECT_NEAR(second->FindChildByPath("PIVOT_Star")->GetPosition().x, 50.0f, 1e-4);
    EXPECT_EQ(first->FindChildByPath("PIVOT_Star")->GetPosition().x, 0.0f);

    scene.reset();
    EXPECT_FALSE(second->GetScene());
    std::dynamic_pointer_cast<TTimeAnimation>(second->GetContent())->GotoFrame(9);
    EXPECT_NEAR(second->FindChildByPath("PIVOT_Star")->GetPosition().x, 90.0f, 1e-4);
}

TEST(AnimationTest, EachTickFindsThePivotAndTargetOfTheTreeAsItIsNow)
{
    // A pivot clip "PIVOT_Star" -> "Star" made by hand.
    auto makePivot = [](const std::string& name) {
        Clip::Handle pivot = Clip::Create(name);
        pivot->CreateChild(nullptr, "Star");
        return pivot;
    };
    // Pivot keys place the target at minus the pivot: the target that moves is seen.
    TKeyframeAttributes k0 = PositionKey(0, 0), k1 = PositionKey(10, 90);
    k0.mPivot = Vector2(0, 0);
    k1.mPivot = Vector2(-90, 0);
    Animated a;
    a.Keys({k0, k1});
    a.animation->GotoFrame(5);
    EXPECT_NEAR(a.target->GetPosition().x, 50.0f, 1e-3);

    // Renamed: the pivot clip gives up its name, which a clip after it takes.
    Clip::Handle other = makePivot("Other");
    a.clip->AddChild(other);
    a.animation->GotoFrame(5);
    a.pivot->SetName("Old");
    other->SetName("PIVOT_Star");
    a.animation->GotoFrame(9);
    EXPECT_NEAR(other->FindChildByPath("Star")->GetPosition().x, 90.0f, 1e-3);
    EXPECT_NEAR(a.target->GetPosition().x, 50.0f, 1e-3);

    // The child list changed by hand: a clip of the same name put first.
    Clip::Handle first = makePivot("PIVOT_Star");
    a.clip->GetChildren().insert(a.clip->GetChildren().begin(), first);
    a.animation->GotoFrame(5);
    EXPECT_NEAR(first->FindChildByPath("Star")->GetPosition().x, 50.0f, 1e-3);
    EXPECT_NEAR(other->FindChildByPath("Star")->GetPosition().x, 90.0f, 1e-3);

    // The target replaced, then the pivot clip removed (and freed) and another added.
    first->RemoveChildByName("Star");
    Clip::Handle target = first->CreateChild(nullptr, "Star");
    a.animation->GotoFrame(9);
    EXPECT_NEAR(target->GetPosition().x, 90.0f, 1e-3);
    a.clip->RemoveChild(first);
    a.clip->RemoveChild(other);
    first.reset();
    other.reset();
    target.reset();
    Clip::Handle last = makePivot("PIVOT_Star");
    a.clip->AddChild(last);
    a.animation->GotoFrame(5);
    EXPECT_NEAR(last->FindChildByPath("Star")->GetPosition().x, 50.0f, 1e-3);
}

TEST(AnimationTest, TextKeysAndDiscreteValuesComeFromTheKeyBefore)
{
    FakeFont font;
    auto text = std::make_shared<TRenderableString2>("", &font);
    Animated a(text);
    TKeyframeAttributes k0 = Key(0), k1 = Key(10);
    k0.mText = "first";
    k1.mText = "second";
    k0.mShow = true;
    k1.mShow = false;
    a.Keys({k0, k1});
    a.animation->GotoFrame(5);
    EXPECT_EQ(text->GetText(), L"first");
    EXPECT_TRUE(a.pivot->IsVisible());
    a.animation->GotoFrame(10);
    EXPECT_EQ(text->GetText(), L"second");
    EXPECT_FALSE(a.pivot->IsVisible());
}

}  // namespace
