#pragma once
// The boarding-house tests' fixture: the gameplay fixture (application, widget
// manager, temporary profile folder, seeded CRand, frames of 1/60 s) with a
// boarding-house screen entered on a level file of the test's choice.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "boardinghouse/TBoardingHouseGame.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace BoardingHouseTest {

// The mode's screen recording the sounds it plays and the particle effects it starts
// by name.
class RecordingHouseScreen : public TBoardingHouseGame {
public:
    using TGameBase::AddParticleEffect;

    void PlaySound(const std::string& id) override { mSounds.push_back(id); }
    void AddParticleEffect(const std::string& name, float x, float y) override
    {
        mEffects.push_back({name, x, y});
    }

    struct Effect {
        std::string mName;
        float mX = 0.0f;
        float mY = 0.0f;
    };
    std::vector<std::string> mSounds;
    std::vector<Effect> mEffects;
};

class HouseFixture : public GameplayTest::GameplayFixture {
protected:
    // The text of a file of tests/boardinghouse/data.
    static std::string ReadData(const std::string& name)
    {
        std::ifstream in(std::string(MV_GAMEPLAY_DATA_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Enters the mode on the level text (written as the mode's level file, in front of
    // the sample data); the sample level when the text is empty.
    void Enter(const std::string& levelText = ReadData("House.xml"))
    {
        // Archive names are looked up in lower case first.
        if (!levelText.empty())
            WriteFile("properties/level/boardinghouse.xml", levelText);
        CloseScreen();
        mHouseScreen = std::dynamic_pointer_cast<RecordingHouseScreen>(
            TMenuBase::Create<RecordingHouseScreen>(mApp, ""));
        ASSERT_TRUE(mHouseScreen);
        mScreen = mHouseScreen;
        mWidgets->AddWidget(mScreen.get());
        mHouse = std::dynamic_pointer_cast<TBoardingHouseImpl>(mHouseScreen->GetBoardingHouse());
        ASSERT_TRUE(mHouse);
    }

    void Leave()
    {
        mHouse.reset();
        mHouseScreen.reset();
        CloseScreen();
    }

    void TearDown() override
    {
        Leave();
        GameplayFixture::TearDown();
    }

    std::shared_ptr<TGameProfile> Profile() const
    {
        return std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile());
    }

    // The item of the level file's struct name ("ItemA"), by its position in the shop.
    std::shared_ptr<TBoardingHouseItemConfig> ItemAt(int index) const
    {
        return mHouse->GetItems().at(static_cast<std::size_t>(index))->mConfig;
    }

    void SetLevels(std::initializer_list<int> levels)
    {
        int i = 0;
        for (int level : levels)
            ItemAt(i++)->SetLevel(level);
    }

    std::shared_ptr<RecordingHouseScreen> mHouseScreen;
    std::shared_ptr<TBoardingHouseImpl> mHouse;
};

}  // namespace BoardingHouseTest
