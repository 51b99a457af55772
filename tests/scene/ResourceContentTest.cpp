// Contents that take their images and sounds from the resource manager by id: image
// and frame contents, image and sound keys of timelines, sound clips.

#include "engine/scene/RectContent.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/resman/ResmanTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using namespace Engine;
using SceneTest::RecordingInstance;
using SceneTest::RecordingSounds;

class ResourceContentTest : public ResmanTest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        system.mSoundManager = recording;
        ASSERT_TRUE(Group("G", "<Image path=\"sheet\" id=\"IMAGE_SHEET\" W=\"64\" H=\"32\" cols=\"4\" rows=\"2\" "
                               "anim=\"loop\" framedelay=\"10\"/>"
                               "<Image path=\"other\" id=\"IMAGE_OTHER\" W=\"16\" H=\"16\"/>"
                               "<Image path=\"border\" id=\"IMAGE_BORDER\" W=\"16\" H=\"4\"/>"
                               "<Image path=\"corner\" id=\"IMAGE_CORNER\" W=\"4\" H=\"4\"/>"
                               "<Sound path=\"click\" id=\"SOUND_CLICK\"/><Sound path=\"bell\" id=\"SOUND_BELL\"/>"));
        ASSERT_TRUE(manager->LoadResources("G"));
    }

    // The instance handed out n-th.
    RecordingInstance& Instance(size_t n) { return *recording->handedOut.at(n).second; }

    std::shared_ptr<RecordingSounds> recording = std::make_shared<RecordingSounds>();
};

TEST_F(ResourceContentTest, ImagesByIdTakeTheirCelGridAndComeBack)
{
    TImageExRenderable content("IMAGE_SHEET");
    EXPECT_EQ(content.GetImageId(), "IMAGE_SHEET");
    EXPECT_EQ(content.GetColumns(), 4);
    EXPECT_EQ(content.GetRows(), 2);
    EXPECT_EQ(content.GetFrameCount(), 8);
    EXPECT_EQ(content.GetCelWidth(), 16);
    EXPECT_EQ(content.GetSourceRect(), FRect(0, 0, 16, 16));

    // Switching the image keeps frames and flags, takes the new grid.
    content.ResetAnimation();
    content.SetImageById("IMAGE_OTHER");
    EXPECT_EQ(content.GetColumns(), 1);
    EXPECT_EQ(content.GetFrameCount(), 1);
    EXPECT_TRUE(content.IsAnimating());

    // An image let go by its group is fetched again by its id.
    ASSERT_TRUE(content.GetImage());
    manager->DeleteResources("G");
    EXPECT_TRUE(content.GetImage());

    TImageExRenderable missing("");
    EXPECT_FALSE(missing.GetImage());
    EXPECT_EQ(missing.GetCelWidth(), 0);
}

TEST_F(ResourceContentTest, FramesTakeTheirImagesById)
{
    TFrameRenderable frame(100, 50, "IMAGE_BORDER", "IMAGE_CORNER");
    EXPECT_TRUE(frame.GetBorderImage());
    EXPECT_TRUE(frame.GetCornerImage());
    Graphics g;
    Matrix3 identity;
    frame.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.size(), 9u);
}

TEST_F(ResourceContentTest, ImageKeysApplyTheIdOfTheKeyBefore)
{
    // The image handler belongs to the key after: key j's id shows from its frame on
    // only when the next key also carries an id, or when key j is the last.
    Clip::Handle clip = Clip::Create("Animation");
    Clip::Handle pivot = clip->CreateChild(nullptr, "PIVOT_Star");
    auto image = std::make_shared<TImageExRenderable>("IMAGE_OTHER");
    pivot->CreateChild(image, "Star");
    auto animation = std::make_shared<TTimeAnimation>();
    animation->SetClip(clip);
    clip->AttachContent(animation);
    TTimeline timeline;
    timeline.mId = "Star";
    timeline.mKeys.resize(3);
    timeline.mKeys[0].mFrame = 0;
    timeline.mKeys[0].mImageId = "IMAGE_SHEET";
    timeline.mKeys[1].mFrame = 10;
    timeline.mKeys[2].mFrame = 20;
    timeline.mKeys[2].mImageId = "IMAGE_BORDER";
    animation->AddTimeline(timeline);

    animation->GotoFrame(5);
    EXPECT_EQ(image->GetImageId(), "IMAGE_OTHER");  // the key after has no id
    animation->GotoFrame(15);
    EXPECT_EQ(image->GetImageId(), "IMAGE_OTHER");  // the key before has no id
    animation->GotoFrame(20);
    EXPECT_EQ(image->GetImageId(), "IMAGE_BORDER");  // the last key
}

TEST_F(ResourceContentTest, SoundClipsHoldOneInstance)
{
    {
        TSoundXAudio sound("SOUND_CLICK");
        ASSERT_EQ(recording->handedOut.size(), 1u);
        EXPECT_EQ(recording->handedOut[0].first, "click");
        EXPECT_EQ(sound.GetSound(), "SOUND_CLICK");
        sound.Play();
        EXPECT_TRUE(sound.IsPlaying());
        sound.SetVolume(0.25f);
        sound.Stop();
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_EQ(Instance(0).calls, (std::vector<std::string>{"Play(once,auto)", "Stop"}));
        EXPECT_EQ(Instance(0).volume, 0.25f);

        sound.SetSound("SOUND_CLICK");  // the same: nothing
        EXPECT_EQ(recording->handedOut.size(), 1u);
        sound.SetSound("SOUND_BELL");
        EXPECT_EQ(Instance(0).releases, 1);
        ASSERT_EQ(recording->handedOut.size(), 2u);
        EXPECT_EQ(sound.GetSound(), "SOUND_BELL");

        // A copy shares the instance; every holder releases it when it goes.
        auto copy = std::dynamic_pointer_cast<TSoundXAudio>(sound.CloneContent());
        EXPECT_EQ(copy->GetInstance(), sound.GetInstance());
        copy.reset();
        EXPECT_EQ(Instance(1).releases, 1);
    }
    EXPECT_EQ(Instance(1).releases, 2);

    // No sound manager: no instance, no id, and nothing to play.
    system.mSoundManager.reset();
    TSoundXAudio silent("SOUND_CLICK");
    EXPECT_EQ(silent.GetSound(), "");
    silent.Play();
    EXPECT_FALSE(silent.IsPlaying());
}

TEST_F(ResourceContentTest, SoundKeysSwitchPlayAndFade)
{
    Clip::Handle clip = Clip::Create("Animation");
    Clip::Handle pivot = clip->CreateChild(nullptr, "PIVOT_Voice");
    auto sound = std::make_shared<TSoundXAudio>("SOUND_CLICK");
    pivot->CreateChild(sound, "Voice");
    auto animation = std::make_shared<TTimeAnimation>();
    animation->SetClip(clip);
    clip->AttachContent(animation);
    TTimeline timeline;
    timeline.mId = "Voice";
    timeline.mKeys.resize(2);
    timeline.mKeys[0].mFrame = 0;
    timeline.mKeys[0].mSoundFile = "SOUND_BELL";
    timeline.mKeys[0].mSoundState = true;
    timeline.mKeys[0].mVolume = 1.0f;
    timeline.mKeys[1].mFrame = 10;
    timeline.mKeys[1].mVolume = 0.0f;
    timeline.mKeys[1].mSoundState = false;
    animation->AddTimeline(timeline);

    animation->Advance(6);  // frames 0 to 5: the switch and play on frame 0 only
    ASSERT_EQ(recording->handedOut.size(), 2u);
    EXPECT_EQ(sound->GetSound(), "SOUND_BELL");
    EXPECT_EQ(Instance(1).calls, (std::vector<std::string>{"Play(once,auto)"}));
    // Intermediate ticks apply only key frames: the fade shows after a full update.
    animation->Update(TTimeAnimation::kTickLength * 1.01f);  // frame 6
    EXPECT_NEAR(Instance(1).volume, 1.0f - 6.0f / 9.0f, 1e-5);
    animation->GotoFrame(10);
    EXPECT_EQ(Instance(1).calls.back(), "Stop");
}

}  // namespace
