#pragma once
// The fixture of the hotel stage tests: the gameplay fixture's application and
// archives (tests/hotel/ in place of the gameplay fixtures, Game.pak behind it),
// the hotel game screen opened through its registry row, and plain screens for the
// dialogs the level opens (briefing, summary, shop, in-game menu), each counted.
//
// A frame runs the engine's queued screen changes, the widget manager's updates and
// drawing. A covered screen is not updated by the widget manager: while a dialog
// covers the hotel screen the frame updates the screen itself, as the game's
// briefing, summary and shop dialogs do.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelGame.h"
#include "Game/THotelImpl.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/scene/ImageContent.h"
#include "tests/gameplay/support/GameplayTestSupport.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/Wait.h"

namespace HotelTest {

// The level the tests play, in a file of the private folder: a number the packed
// archive has no level of.
constexpr int kLevel = 7;
inline const char* const kLevelFile = "properties/level/Level_07.xml";

// A stage with a player, Igor, the HUD's buttons and health, the end-of-shift clip,
// one reception desk with two places and the guest template "Vampire". Igor's post,
// the desk's places and the entrance "StartDef" stand on one walkable floor.
// `records` goes into the variables, `extra` into the root.
// characters "-": no "Characters" clip; health false: no "HUD.Health" (else a meter of
// two hearts); `nodes` go into the walking graph.
// A chest of two slots, and a player carrying it.
inline const char* const kChestOfTwo =
    R"(<clip name="Inventory"><clip name="Chest0"><clip name="Idle"><clip name="Slots">)"
    R"(<clip name="Slot00"/><clip name="Slot01"/></clip></clip></clip></clip>)";
inline const std::string kPlayer = std::string(R"(<clip name="Player">)") + kChestOfTwo + "</clip>";
inline std::string Level(const std::string& records = "", const std::string& extra = "",
                         const std::string& characters = kPlayer + "<clip name=\"Igor\"/>",
                         bool health = true, const std::string& nodes = "")
{
    const std::string layer =
        characters == "-" ? std::string() : "<clip name=\"Characters\">" + characters + "</clip>";
    const std::string meter =
        health ? "<clip name=\"Health\"><clip name=\"Icon00\"><clip name=\"Icon\"/></clip>"
                 "<clip name=\"Icon01\"><clip name=\"Icon\"/></clip></clip>"
               : "";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <variables>
    <struct name="ClientACfg" Template="Vampire" Requests="1,Drink"/>
    <struct name="PauseButton" clip="HUD.Buttons.Pause" width="60" height="40"/>
    <struct name="ShopButton" clip="HUD.Buttons.Shop" width="60" height="40"/>
    <struct name="RetryButton" clip="HUD.Buttons.Retry" width="60" height="40"/>
)" + records + R"(
  </variables>
  <root>
    )" + layer + R"(
    <clip name="HUD">
      )" + meter + R"(
      <clip name="Buttons">
        <clip name="Pause" transx="900" transy="20"/>
        <clip name="Shop" transx="960" transy="20"/>
        <clip name="Retry" transx="840" transy="20"/>
      </clip>
    </clip>
    <clip name="EndOfShift"/>
    <clip name="Key"/>
)" + extra + R"(
    <graph name="Hotel">
      <node name="Floor00Start" id="StartDef" transx="500" transy="600">
        <neighbour name="Floor00Desk1" weight="1"/></node>
      <node name="Floor00Igor" id="IgorDef" transx="100" transy="600">
        <neighbour name="Floor00Desk0" weight="1"/></node>
      <node name="Floor00Desk0" id="Reception00Slot00" transx="300" transy="600">
        <neighbour name="Floor00Igor" weight="1"/><neighbour name="Floor00Desk1" weight="1"/></node>
      <node name="Floor00Desk1" id="Reception00Slot01" transx="340" transy="600">
        <neighbour name="Floor00Desk0" weight="1"/><neighbour name="Floor00Start" weight="1"/></node>
)" + nodes + R"(
    </graph>
  </root>
  <library>
    <clip name="Vampire"/>
  </library>
</scene>)";
}

// The stage record of stage 0: 10 s, goals 50 and 90, one guest.
inline const char* const kStage0 =
    R"(<struct name="Level00Cfg" Time="10" GoalPoints="50" ExpertPoints="90" Customers="1,ClientA,2,ClientNone"/>)";
// An upgrade owned from the start whose next step costs 100.
inline const char* const kUpgrade =
    R"x(<struct name="Elevator00Cfg" Upgrades="-1,(value=1),100,(value=1.5,clip=Lobby.Sofa)"/>)x";
inline const char* const kLobby = R"(<clip name="Lobby"><clip name="Sofa"/></clip>)";

// A guest's patience meter of `icons` places ("H0" ...), each with "Icon" and "HalfIcon".
inline std::string HealthPlaces(int icons)
{
    std::string health = "<clip name=\"Health\">";
    for (int i = 0; i < icons; ++i)
        health += "<clip name=\"H" + std::to_string(i) + "\"><clip name=\"Icon\"/><clip name=\"HalfIcon\"/></clip>";
    return health + "</clip>";
}

// The library's "Items" with an "Item" and a "Request" picture for each kind named.
inline std::string ItemPictures(std::initializer_list<const char*> kinds)
{
    std::string items = "<clip name=\"Items\">";
    for (const char* kind : kinds)
        items += std::string("<clip name=\"") + kind + "\"><clip name=\"Item\"/><clip name=\"Request\"/></clip>";
    return items + "</clip>";
}

// An opaque picture; clips hold their images weakly, so they live as long as the test
// program. Without `pixels` its pixels cannot be read back, as under a renderer that
// keeps none.
inline std::shared_ptr<Engine::TImageExRenderable> Picture(int w, int h, bool pixels = true)
{
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(w, h);
    if (pixels)
        image->pixels.assign(static_cast<std::size_t>(w * h), 0xFF000000u);
    kept.push_back(image);
    return std::make_shared<Engine::TImageExRenderable>(image);
}

class HotelFixture : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        if (HasFatalFailure())
            return;
        THotelImpl::sStateDelayFrames = 5;
        // Every row opens a plain, counted screen; the hotel row its game screen.
        for (TMenuEntry& row : GetMenuRegistry()) {
            const std::string id = row.mId;
            row.mFactory = [this, id](std::shared_ptr<TApplication> app, const std::string&) {
                ++mOpened[id];
                return TMenuBase::Create<TMenuBase>(std::move(app), "");
            };
        }
        THotelGame::RegisterGameMode();
        mMenus = mApp->GetMenuManager();
        ASSERT_TRUE(mMenus);
    }

    void TearDown() override
    {
        mHotelScreen.reset();
        mMenus.reset();
        GameplayFixture::TearDown();
    }

    // Writes the level file and opens the hotel screen on it (level kLevel, the stage
    // given) through the menu registry; the screen is set up after one frame.
    void OpenHotel(const std::string& level, int stage = 0, bool endless = false)
    {
        WriteFile(kLevelFile, level);
        OpenLevel(kLevel, stage, endless);
    }

    // Opens the hotel screen on the level file of that number through the menu
    // registry.
    void OpenLevel(int number, int stage, bool endless)
    {
        mApp->SetCurrentLevel(number);
        mApp->SetCurrentStage(stage);
        mApp->SetEndless(endless);
        mMenus->SwitchTo(THotelGame::kGameModeCode);
        mHotelScreen = std::dynamic_pointer_cast<THotelGame>(mMenus->GetTopMenu());
        ASSERT_TRUE(mHotelScreen);
        mApp->ProcessScreenOperations();
    }

    // Opens the packed sample data's Level_00 at the stage given and runs frames until
    // its stage is built (once the screen's resources are in, loaded in the background).
    void OpenSampleStage(int stage)
    {
        ASSERT_TRUE(LoadSampleResources({"Init", "CommonGame", "CommonGameBackgrounds", "CharacterAnimation", "Level_00"}));
        OpenLevel(0, stage, false);
        if (HasFatalFailure())
            return;
        FramesUntil([this] { return Hotel() != nullptr; });
        ASSERT_TRUE(Hotel()) << Log();
    }

    // Runs frames until `done` holds, at most `limit` (frames while the background
    // loader works aside: those are bounded by wall-clock time); false when it never
    // did.
    template <class Done>
    bool FramesUntil(Done done, int limit = 1200)
    {
        return TestWait::Frames(done, [] { return Engine::IsResourceLoaderBusy(); }, [this] { Frame(); }, limit) ==
               TestWait::FramesEnd::Done;
    }

    std::shared_ptr<THotelImpl> Hotel() const
    {
        return mHotelScreen ? std::static_pointer_cast<THotelImpl>(mHotelScreen->GetHotel()) : nullptr;
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            mApp->ProcessScreenOperations();
            mWidgets->UpdateFrame();
            mWidgets->UpdateFrameF(GameplayTest::kFrame);
            if (mHotelScreen && mHotelScreen->IsDisabled())
                mHotelScreen->UpdateF(GameplayTest::kFrame);
            mWidgets->DrawScreen();
        }
    }

    // From the opened stage's briefing, closed as its back button would, into play.
    void PlayFromBriefing()
    {
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        Frame(6);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    }

    // Closes the top dialog.
    void CloseDialog()
    {
        mMenus->ShowDialog(EMenuId::ID_BACK);
        mApp->ProcessScreenOperations();
    }

    // The id of the top menu, or "".
    std::string Top() const
    {
        const auto& stack = mMenus->GetStack();
        if (stack.empty())
            return "";
        const TMenuEntry* row = FindMenuEntry(stack.back().mIndex);
        return row ? row->mId : "?";
    }

    std::shared_ptr<TMenuManager> mMenus;
    std::shared_ptr<THotelGame> mHotelScreen;
    std::map<std::string, int> mOpened;
};

}  // namespace HotelTest
