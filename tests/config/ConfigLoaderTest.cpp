// The configuration loader on small level scenes: which record class and map each
// "*Cfg" variable reaches, the upgrade levels under their profile keys, and bad data.

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include "ConfigTestSupport.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"
#include "app/THotelCatIntruderConfig.h"
#include "app/THotelConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/THotelGrannyIntruderConfig.h"
#include "app/THotelHucksterIntruderConfig.h"
#include "app/THotelRoomConfig.h"

namespace {

using ConfigTest::ConfigFixture;

// A mode whose character kinds also begin with "Room", so one kind is both.
class RoomCharacterConfig : public TConfig {
public:
    // rfind from position 0 matches only at the start, so this tests for the prefix "RoomMate".
    // RoomMate04Cfg is then read as both a room and a character.
    bool IsCharacterKind(const std::string& kind) override { return kind.rfind("RoomMate", 0) == 0; }
    // Ignores the kind and returns a plain base record, which is enough for the character map to
    // hold an entry.
    std::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& kind) override
    {
        return std::make_shared<TCharacterConfig>();
    }
};

// Adds nothing: the tests use ConfigFixture's Scene, WriteFile and Log as they stand.
class ConfigLoaderTest : public ConfigFixture {};

TEST_F(ConfigLoaderTest, KindsPickTheRecordClassAndTheMap)
{
    auto scene = Scene(R"~(
        <struct name="Elevator01Cfg" LiftSpeed="100"/>
        <struct name="Elevator2Cfg"/>
        <struct name="Elevator123Cfg"/>
        <struct name="Elevator1aCfg"/>
        <struct name="ElevatorCfg"/>
        <struct name="CharacterPlayerCfg" Speed="160"/>
        <struct name="ItemLobbyCfg"/>
        <struct name="Level3Cfg" Time="100" Customers="5,ClientA"/>
        <struct name="Level03Cfg" Time="200" Customers="5,ClientA"/>
        <struct name="LevelCfg" Customers="5,ClientA"/>
        <struct name="LevelXCfg" Customers="5,ClientA"/>
        <struct name="HotelRoom01Cfg" Color="red"/>
        <struct name="Room07Cfg"/>
        <struct name="ClientVampireCfg" Template="Vampire" Requests="1,Drink"/>
        <struct name="CatStrayCfg"/>
        <struct name="GrannyCfg" Floor="2"/>
        <struct name="HucksterCfg"/>
        <struct name="Cfg"/>
        <struct name="PlayerSpeed" Speed="3"/>
        <var name="PlainCfg" value="1"/>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);

    // Elevator numbers come from the digits after "Elevator": 01 gives 1, 2 gives 2, and 123 gives
    // 12 because only two digits are read. Elevator1a and Elevator, with a letter after the digit
    // or no digit at all, are dropped, which leaves three.
    EXPECT_EQ(config->GetElevatorConfig(1)->mLiftSpeed, 100.0f);
    EXPECT_TRUE(config->GetElevatorConfig(2));
    EXPECT_TRUE(config->GetElevatorConfig(12)) << "the third digit is not read";
    EXPECT_EQ(config->GetElevatorConfigs().size(), 3u) << "a letter after the digit, or no digit, drops the record";

    // A character is keyed without "Character"; its own name keeps the prefix.
    ASSERT_TRUE(config->GetCharacterConfig("Player"));
    // The character map key drops the "Character" prefix, but mName keeps the full name without
    // "Cfg". Items are likewise keyed without "Item".
    EXPECT_EQ(config->GetCharacterConfig("Player")->mName, "CharacterPlayer");
    EXPECT_EQ(config->GetCharacterConfig("Player")->mSpeed, 160.0f);
    EXPECT_TRUE(config->GetItemConfig("Lobby"));
    EXPECT_FALSE(config->GetItemConfig("ItemLobby"));

    // "Level3" and "Level03" are both stage 3: the first in name order ("Level03") wins.
    ASSERT_EQ(config->GetLevelConfigs().size(), 1u);
    EXPECT_EQ(config->GetCurrentLevelConfig(3)->mTime, 200.0f);
    // The general map holds the stage under "Level_03", not under either struct name.
    EXPECT_EQ(config->GetConfig("Level_03"), config->GetCurrentLevelConfig(3));

    // A HotelRoom name yields the hotel room subclass, while a bare Room name yields the base room
    // record with number 7 read from its digits.
    EXPECT_TRUE(std::dynamic_pointer_cast<THotelRoomConfig>(config->GetRoomConfig("HotelRoom01")));
    auto plainRoom = config->GetRoomConfig("Room07");
    ASSERT_TRUE(plainRoom);
    EXPECT_FALSE(std::dynamic_pointer_cast<THotelRoomConfig>(plainRoom));
    EXPECT_EQ(plainRoom->mNumber, 7);

    // Client names become customer records. CatStray, Granny and Huckster become intruder
    // characters of their own subclasses, and Granny's Floor is read as an int.
    EXPECT_TRUE(config->GetCustomerConfig("ClientVampire"));
    EXPECT_FALSE(config->GetCustomerConfig("CatStray")) << "not a customer record";
    EXPECT_TRUE(std::dynamic_pointer_cast<THotelCatIntruderConfig>(config->GetCharacterConfig("CatStray")));
    auto granny = std::dynamic_pointer_cast<THotelGrannyIntruderConfig>(config->GetCharacterConfig("Granny"));
    ASSERT_TRUE(granny);
    EXPECT_EQ(granny->mFloor, 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<THotelHucksterIntruderConfig>(config->GetCharacterConfig("Huckster")));

    // "Cfg" alone, names without "Cfg" and plain variables are not records.
    EXPECT_FALSE(config->GetConfig(""));
    EXPECT_FALSE(config->GetConfig("PlayerSpeed"));
    EXPECT_FALSE(config->GetConfig("Plain"));
    // Twelve records: three elevators, the player, the lobby item, one stage, two rooms, the
    // vampire client and three intruders.
    EXPECT_EQ(config->GetLastConfigMap().size(), 12u);
    EXPECT_TRUE(config->GetUpgradeConfigs().empty()) << "no record has an upgrade list";
}

TEST_F(ConfigLoaderTest, AKindThatIsBothRoomAndCharacterMakesTwoRecords)
{
    // "5,(value=2)" is an upgrade list with one level, so the record is also an upgrade record.
    auto scene = Scene(R"~(<struct name="RoomMate04Cfg" Upgrades="5,(value=2)"/>)~");
    ASSERT_TRUE(scene);
    auto config = std::make_shared<RoomCharacterConfig>();
    // Load takes the owning pointer as well as the scene, with the same false and 0 that the
    // Create calls pass.
    config->Load(config, *scene, false, 0);
    auto room = config->GetRoomConfig("RoomMate04");
    auto character = config->GetCharacterConfig("RoomMate04");
    ASSERT_TRUE(room);
    ASSERT_TRUE(character);
    // The room number is 4, read from the digits after "RoomMate".
    EXPECT_EQ(room->mNumber, 4);
    // The maps keep the first: the room.
    EXPECT_EQ(config->GetConfig("RoomMate04"), std::static_pointer_cast<TBaseConfig>(room));
    EXPECT_EQ(config->GetUpgradeConfigs().at("RoomMate04"), std::static_pointer_cast<TUpgradeConfig>(room));
}

TEST_F(ConfigLoaderTest, BoardingHouseItemsAreSpecialAndAlwaysUpgrades)
{
    auto scene = Scene(R"~(
        <struct name="ItemLampCfg" X="10" Y="20" HintAlign="Bottom" GlobalUpgrades="3,(clip=House.Lamp.0)"/>
        <struct name="ItemPlainCfg"/>
        <struct name="VisitorBatCfg" Template="VisitorBat" Speed="60"/>
        <struct name="VisitorNobodyCfg"/>
        <struct name="Elevator00Cfg"/>
        <struct name="Elevator01Cfg" Upgrades="1,(value=2)"/>)~");
    ASSERT_TRUE(scene);
    auto config = TBoardingHouseConfig::Create(*scene, false, 0);
    // In the boarding house mode an Item record is a subclass of its own. It reaches the general
    // map under "ItemLamp" but the item map under neither key.
    auto lamp = std::dynamic_pointer_cast<TBoardingHouseItemConfig>(config->GetConfig("ItemLamp"));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->mX, 10);
    EXPECT_EQ(lamp->mY, 20);
    EXPECT_EQ(lamp->mHintAlign, "Bottom");
    EXPECT_FALSE(config->GetItemConfig("Lamp"));
    EXPECT_FALSE(config->GetItemConfig("ItemLamp"));
    // A special item record counts as an upgrade even with no list. An elevator needs its Upgrades
    // list, so only Elevator01 appears.
    EXPECT_EQ(config->GetUpgradeConfigs().count("ItemPlain"), 1u) << "a special upgrade record without a list";
    EXPECT_EQ(config->GetUpgradeConfigs().count("Elevator00"), 0u) << "another kind without a list";
    EXPECT_EQ(config->GetUpgradeConfigs().count("Elevator01"), 1u);

    // A visitor is kept under its full name, prefix included, and needs a Template, so
    // VisitorNobody is dropped.
    auto bat = std::dynamic_pointer_cast<TBoardingHouseVisitorConfig>(config->GetCharacterConfig("VisitorBat"));
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->mTemplate, "VisitorBat");
    EXPECT_FALSE(config->GetCharacterConfig("VisitorNobody")) << "a visitor needs a template";
}

TEST_F(ConfigLoaderTest, RecordsReadTheirMembersWithDefaults)
{
    auto scene = Scene(R"~(
        <struct name="HotelRoom03Cfg" Color="blue" Capacity="2"/>
        <struct name="HotelRoomWhiteCfg" Color="white"/>
        <struct name="HotelRoom04Cfg"/>
        <struct name="HotelRoom99999999999Cfg" Color="red"/>
        <struct name="HucksterCfg" Trap="HucksterTrap" MinTime="25"/>
        <struct name="Elevator00Cfg" DoorSpeed="150"/>
        <struct name="ClientDraculaCfg" Template="Dracula" Tag="Dracula" Occupancy="2" CatTemplate="Cat"
                Requests="2,Cash" Patience="40" Color="3"/>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);

    auto blue = std::dynamic_pointer_cast<THotelRoomConfig>(config->GetRoomConfig("HotelRoom03"));
    ASSERT_TRUE(blue);
    // "blue" gives 3, the colour tag value. "white" gives 0, and with no digits in the name the
    // number is -1. Capacity defaults to 1.
    EXPECT_EQ(blue->mColor, 3);
    EXPECT_EQ(blue->mCapacity, 2);
    EXPECT_EQ(blue->mNumber, 3);
    auto white = std::dynamic_pointer_cast<THotelRoomConfig>(config->GetRoomConfig("HotelRoomWhite"));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->mColor, 0);
    EXPECT_EQ(white->mCapacity, 1);
    EXPECT_EQ(white->mNumber, -1);
    // HotelRoom04 lacks Color and is dropped. The eleven-digit number cannot fit an int, so that
    // record is dropped too.
    EXPECT_FALSE(config->GetRoomConfig("HotelRoom04")) << "a hotel room needs its colour";
    EXPECT_FALSE(config->GetRoomConfig("HotelRoom99999999999")) << "a number too large for an int";

    auto huckster = std::dynamic_pointer_cast<THotelIntruderConfig>(config->GetCharacterConfig("Huckster"));
    ASSERT_TRUE(huckster);
    EXPECT_EQ(huckster->mTrap, "HucksterTrap");
    // MinTime is read from the record, while MaxTime and TrapDeployTime keep their defaults of 20
    // and 3.
    EXPECT_EQ(huckster->mMinTime, 25.0f);
    EXPECT_EQ(huckster->mMaxTime, 20.0f);
    EXPECT_EQ(huckster->mTrapDeployTime, 3.0f);

    auto elevator = config->GetElevatorConfig(0);
    ASSERT_TRUE(elevator);
    // With no LiftSpeed the scaled lift speed comes out as 280, while the given DoorSpeed of 150
    // comes back as 150.
    EXPECT_EQ(elevator->GetScaledLiftSpeed(), 280.0f);
    EXPECT_EQ(elevator->GetScaledDoorSpeed(), 150.0f);

    auto dracula = std::dynamic_pointer_cast<THotelCustomerConfig>(config->GetCustomerConfig("ClientDracula"));
    ASSERT_TRUE(dracula);
    EXPECT_EQ(dracula->mOccupancy, 2);
    EXPECT_EQ(dracula->mCatTemplate, "Cat");
    EXPECT_EQ(dracula->mTag, "Dracula");
    EXPECT_EQ(dracula->mPatience, 40.0f);
    // PatiencePenalty defaults to 30 and Speed to 1. Color="3" is read as the number 3.
    EXPECT_EQ(dracula->mPatiencePenalty, 30.0f);
    EXPECT_EQ(dracula->mColor, 3);
    EXPECT_EQ(dracula->mSpeed, 1.0f);
}

TEST_F(ConfigLoaderTest, StageSchedules)
{
    // Customers alternates a time and a name. A name may carry an integer argument in parentheses,
    // which is 0 when absent.
    struct Case {
        const char* customers;
        bool loads;
        std::vector<float> times;
        std::vector<std::string> names;
        std::vector<int> args;
    } cases[] = {
        {"5,ClientA,20,ClientB(2)", true, {5, 20}, {"ClientA", "ClientB"}, {0, 2}},
        {" 1.5 , ClientA ", true, {1.5f}, {"ClientA"}, {0}},
        {"x,ClientA,7,ClientB", true, {7}, {"ClientB"}, {0}},
        {"5,ClientA(z),7,ClientB(3)", true, {7}, {"ClientB"}, {3}},
        {"5,ClientA(", true, {}, {}, {}},
        {"5,ClientA(4", true, {}, {}, {}},
        {"x,ClientA", true, {}, {}, {}},
        {"5,ClientA,20", false, {}, {}, {}},
        {"", false, {}, {}, {}},
    };
    // Spaces around entries are trimmed. A pair with a bad time (x) or a bad argument (z) is
    // skipped and the rest are kept. An unclosed parenthesis, or a list with no good pair, loads
    // the stage with an empty schedule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customers);
        auto scene = Scene(std::string("<struct name=\"Level00Cfg\" Customers=\"") + c.customers + "\"/>");
        ASSERT_TRUE(scene);
        auto config = THotelConfig::Create(*scene, false, 0);
        auto stage = config->GetCurrentLevelConfig(0);
        // Only the odd-length list and the empty string keep the stage from loading at all.
        ASSERT_EQ(bool(stage), c.loads);
        if (!stage)
            continue;
        EXPECT_EQ(stage->mCustomerTimes, c.times);
        EXPECT_EQ(stage->mCustomerNames, c.names);
        EXPECT_EQ(stage->mCustomerArgs, c.args);
    }
}

TEST_F(ConfigLoaderTest, StageGoalsByMode)
{
    auto scene = Scene(R"~(
        <struct name="Level00Cfg" Customers="1,A" GoalPoints="100" ExpertPoints="150" Time="90"/>
        <struct name="Level01Cfg" Customers="1,A" GoalPoints="100" HardGoalPoints="300" HardExpertPoints="400"
                HardPatienceModifier="-5"/>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);
    auto plain = config->GetCurrentLevelConfig(0);
    auto hard = config->GetCurrentLevelConfig(1);
    ASSERT_TRUE(plain && hard);
    // Time defaults to 180 when absent.
    EXPECT_EQ(plain->mTime, 90.0f);
    // GetGoalPoints(true) reads the Hard values and falls back to the plain ones when none are
    // given. GetExpertPoints(false) defaults to 7000 without ExpertPoints, and the patience
    // modifier defaults to 0 in both modes.
    EXPECT_EQ(plain->GetGoalPoints(true), 100.0f);
    EXPECT_EQ(plain->GetExpertPoints(true), 150.0f);
    EXPECT_EQ(plain->GetPatienceModifier(true), 0.0f);
    EXPECT_EQ(hard->mTime, 180.0f);
    EXPECT_EQ(hard->GetGoalPoints(false), 100.0f);
    EXPECT_EQ(hard->GetGoalPoints(true), 300.0f);
    EXPECT_EQ(hard->GetExpertPoints(false), 7000.0f);
    EXPECT_EQ(hard->GetExpertPoints(true), 400.0f);
    EXPECT_EQ(hard->GetPatienceModifier(false), 0.0f);
    EXPECT_EQ(hard->GetPatienceModifier(true), -5.0f);
}

TEST_F(ConfigLoaderTest, CustomerRequests)
{
    // Requests alternates a delay and a kind name, with an optional chance in parentheses that
    // defaults to 1. An unknown or wrongly cased name drops its pair.
    struct Case {
        const char* attributes;
        bool loads;
        std::vector<int> kinds;
        std::vector<float> delays;
        std::vector<float> chances;
    } cases[] = {
        {R"~(Template="T" Requests="2,Drink,3,Food(0.5)")~", true, {2, 3}, {2, 3}, {1, 0.5f}},
        {R"~(Template="T" Requests="2,Drink,3,Nectar,1,drink")~", true, {2}, {2}, {1}},
        {R"~(Template="T" Requests="2,Nectar")~", false, {}, {}, {}},
        {R"~(Template="T" Requests="2,Drink,3")~", false, {}, {}, {}},
        {R"~(Requests="2,Drink")~", false, {}, {}, {}},
        {R"~(Template="T")~", false, {}, {}, {}},
    };
    // A record fails when its list has no known kind left, has odd length, or lacks Template or
    // Requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto scene = Scene(std::string("<struct name=\"ClientXCfg\" ") + c.attributes + "/>");
        ASSERT_TRUE(scene);
        auto config = THotelConfig::Create(*scene, false, 0);
        auto customer = config->GetCustomerConfig("ClientX");
        ASSERT_EQ(bool(customer), c.loads);
        if (!customer)
            continue;
        std::vector<int> kinds;
        std::vector<float> delays, chances;
        for (const TRequestConfig& request : customer->mRequests) {
            kinds.push_back(request.mKind);
            delays.push_back(request.mDelay);
            chances.push_back(request.mChance);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(chances, c.chances);
    }
}

TEST_F(ConfigLoaderTest, BadNumbersDropOnlyTheirRecordWithAWarning)
{
    auto scene = Scene(R"~(
        <struct name="CharacterPlayerCfg" Speed="160" GlobalUpgrades="-1,(value=1),300,(value=1.2x)"/>
        <struct name="ClientDelayCfg" Template="T" Requests="2,Drink,soon,Food"/>
        <struct name="ClientChanceCfg" Template="T" Requests="2,Drink,3,Food(half)"/>
        <struct name="HotelRoom01Cfg" Color="red" Upgrades="5,(value=five)"/>
        <struct name="Elevator00Cfg" Upgrades="5,(value=fast)"/>
        <struct name="ClientGoodCfg" Template="T" Requests="2,Drink"/>
        <struct name="CharacterIgorCfg" Speed="150"/>)~");
    ASSERT_TRUE(scene);
    std::shared_ptr<THotelConfig> config;
    // Bad numbers must not escape as exceptions: each one drops only its own record and the rest
    // still load.
    ASSERT_NO_THROW(config = THotelConfig::Create(*scene, false, 0));
    EXPECT_FALSE(config->GetCharacterConfig("Player"));
    EXPECT_FALSE(config->GetCustomerConfig("ClientDelay"));
    EXPECT_FALSE(config->GetCustomerConfig("ClientChance"));
    EXPECT_FALSE(config->GetRoomConfig("HotelRoom01"));
    EXPECT_FALSE(config->GetElevatorConfig(0));
    EXPECT_TRUE(config->GetCustomerConfig("ClientGood"));
    EXPECT_TRUE(config->GetCharacterConfig("Igor"));
    // Two records survive, ClientGood and Igor. The upgrade map is empty because every record with
    // an upgrade list was dropped.
    EXPECT_EQ(config->GetLastConfigMap().size(), 2u);
    EXPECT_TRUE(config->GetUpgradeConfigs().empty());

    // Each dropped record except the elevator is named in a "Configuration record <name> dropped"
    // line of the log.
    const std::string log = Log();
    for (const char* name : {"CharacterPlayerCfg", "ClientDelayCfg", "ClientChanceCfg", "HotelRoom01Cfg"})
        EXPECT_NE(log.find(std::string("Configuration record ") + name + " dropped"), std::string::npos) << name << "\n" << log;
    // The elevator rule drops its own records quietly, as the stage rule does.
    EXPECT_EQ(log.find("Elevator00Cfg"), std::string::npos) << log;
}

TEST_F(ConfigLoaderTest, RecordsComeFromMergedFilesToo)
{
    // The merged file repeats Level00Cfg with a different customer list and adds Igor, found
    // nowhere else.
    WriteFile("common.xml", R"~(<scene><variables>
        <struct name="CharacterIgorCfg" Speed="150"/>
        <struct name="Level00Cfg" Customers="9,ClientB"/>
        </variables><root/></scene>)~");
    // The level's own Level00Cfg comes before the merge tag, and its ClientA schedule is the one
    // kept. Igor, present only in the merged file, still loads.
    auto scene = Scene(R"~(<struct name="Level00Cfg" Customers="1,ClientA"/><merge scene="common.xml"/>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);
    EXPECT_TRUE(config->GetCharacterConfig("Igor"));
    ASSERT_TRUE(config->GetCurrentLevelConfig(0));
    EXPECT_EQ(config->GetCurrentLevelConfig(0)->mCustomerNames, std::vector<std::string>{"ClientA"});
}

}  // namespace
