// A clip whose children are the steps of one animation plays them one after another,
// and tells its caller when the last step has played.

#include "engine/scene/ClipUtils.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

class ChainAnimationsTest : public SceneFixture {
protected:
    // An animating step: a 2-cel strip, 10 hundredths a cel, played once.
    Clip::Handle Step(const std::string& name)
    {
        auto strip = Keep(MakeImage(32, 16));
        strip->Animate(2, 1, 10, ImageAnimInfo::kOnce);
        Clip::Handle clip = ImageClip(name, strip);
        GetClipImage(clip)->ResetAnimation();
        return clip;
    }
    Clip::Handle Still(const std::string& name) { return ImageClip(name, Keep(MakeImage(8, 8))); }

    // Image contents hold their pictures weakly, as the resource manager owns them.
    std::shared_ptr<TestImage> Keep(std::shared_ptr<TestImage> image)
    {
        mPictures.push_back(image);
        return image;
    }

    Clip::Handle Chain(std::initializer_list<Clip::Handle> steps)
    {
        Clip::Handle chain = Clip::Create("chain");
        for (const Clip::Handle& step : steps)
            chain->AddChild(step);
        return chain;
    }

    // The names of the visible children.
    static std::string Shown(const Clip::Handle& clip)
    {
        std::string names;
        for (const Clip::Handle& child : clip->GetChildren())
            names += child->IsVisible() ? child->GetName() : "";
        return names;
    }

    // One frame of a quarter second: more than a step's length.
    void Frame(const Clip::Handle& clip)
    {
        clip->Update(0.25f);
        clip->Draw(&g);
    }

    Graphics g;
    std::vector<std::shared_ptr<TestImage>> mPictures;
};

TEST_F(ChainAnimationsTest, StepsPlayInOrderAndTheEndComesAfterTheLast)
{
    Clip::Handle chain = Chain({Step("a"), Step("b"), Step("c")});
    int ends = 0;
    ASSERT_TRUE(ChainChildAnimations(chain, [&ends] { ++ends; }));
    EXPECT_EQ(Shown(chain), "a");

    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Frame(chain);
        seen.push_back(Shown(chain) + std::to_string(ends));
    }
    // Each step starts from its beginning, though the hidden ones ran meanwhile; the
    // last one stays and the end is told once.
    EXPECT_EQ(seen, (std::vector<std::string>{"b0", "c0", "c1", "c1", "c1"}));

    // Played again, the chain starts over.
    ChainChildAnimations(chain, [&ends] { ++ends; });
    EXPECT_EQ(Shown(chain), "a");
    for (int i = 0; i < 3; ++i)
        Frame(chain);
    EXPECT_EQ(ends, 2);
}

TEST_F(ChainAnimationsTest, AStepWithoutAnEndEndsTheChainWhereItShows)
{
    Clip::Handle chain = Chain({Step("a"), Still("s"), Step("c")});
    int ends = 0;
    ChainChildAnimations(chain, [&ends] { ++ends; });
    Frame(chain);
    EXPECT_EQ(Shown(chain), "s");
    EXPECT_EQ(ends, 1);
    for (int i = 0; i < 3; ++i)
        Frame(chain);
    EXPECT_EQ(Shown(chain), "s");
    EXPECT_EQ(ends, 1);

    // A still first step: shown, and the end at once.
    Clip::Handle still = Chain({Still("s"), Step("b")});
    ChainChildAnimations(still, [&ends] { ++ends; });
    EXPECT_EQ(Shown(still), "s");
    EXPECT_EQ(ends, 2);

    // A step whose picture is switched off is never drawn, so it never ends either.
    Clip::Handle off = Chain({Step("a"), Step("h"), Step("c")});
    GetClipImage(off->GetChild(1))->SetVisible(false);
    ChainChildAnimations(off, [&ends] { ++ends; });
    Frame(off);
    EXPECT_EQ(Shown(off), "h");
    EXPECT_EQ(ends, 3);
}

TEST_F(ChainAnimationsTest, AStepThatLostItsPictureEndsTheChain)
{
    // While the first step plays, the next one's picture is let go of, or its image
    // content is taken away: the chain ends there, and whoever waits for it goes on.
    for (const bool contentGone : {false, true}) {
        Clip::Handle chain = Chain({Step("a"), Step("b"), Step("c")});
        int ends = 0;
        ChainChildAnimations(chain, [&ends] { ++ends; });
        const Clip::Handle next = chain->GetChild(1);
        if (contentGone) {
            next->SetContent(nullptr);
        } else {
            const Engine::Image* picture = GetClipImage(next)->GetImage();
            for (std::shared_ptr<TestImage>& kept : mPictures)
                if (kept.get() == picture)
                    kept.reset();
        }
        Frame(chain);
        EXPECT_EQ(ends, 1) << "content gone: " << contentGone;
        Frame(chain);
        EXPECT_EQ(ends, 1) << "content gone: " << contentGone;
    }
}

TEST_F(ChainAnimationsTest, OtherClipsAreLeftAsTheyAre)
{
    // A clip with a picture of its own, one with a child that holds no picture itself
    // (pictures wrapped in plain clips are variants or figures side by side), and one
    // without children.
    Clip::Handle own = Step("own");
    own->AddChild(Step("a"));
    own->AddChild(Step("b"));
    Clip::Handle wrapped = Chain({Step("a"), Clip::Create("b")});
    wrapped->GetChild(1)->AddChild(Step("inner"));
    Clip::Handle empty = Clip::Create("empty");
    for (const Clip::Handle& clip : {own, wrapped, empty}) {
        int ends = 0;
        EXPECT_FALSE(ChainChildAnimations(clip, [&ends] { ++ends; })) << clip->GetName();
        EXPECT_EQ(Shown(clip), clip == empty ? "" : "ab") << clip->GetName();
        for (const Clip::Handle& child : clip->GetChildren())
            EXPECT_FALSE(GetClipImage(child) && GetClipImage(child)->HasAnimationEndCallback());
        EXPECT_EQ(ends, 0);
    }
    EXPECT_FALSE(ChainChildAnimations(nullptr));
}

TEST_F(ChainAnimationsTest, AChainWhoseStepsGoAwayStops)
{
    Clip::Handle chain = Chain({Step("a"), Step("b")});
    int ends = 0;
    ChainChildAnimations(chain, [&ends] { ++ends; });
    Clip::Handle first = chain->GetChild(0);
    chain->RemoveChildByName("b");
    Frame(first);
    EXPECT_EQ(ends, 1);  // the step that played was the last one left

    // The chained clip itself gone: its steps' ends do nothing.
    Clip::Handle gone = Chain({Step("a"), Step("b")});
    Clip::Handle step = gone->GetChild(0);
    ChainChildAnimations(gone, [&ends] { ++ends; });
    gone.reset();
    Frame(step);
    EXPECT_EQ(ends, 1);
}

}  // namespace
