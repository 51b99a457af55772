// The sample game's level files as the packed Game.pak holds them, read through the
// configuration classes, against the rules that keep a player from being trapped
// (those that concern the records; the level scenes' clips and graphs are checked
// where the hotel level reads them).

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ConfigTestSupport.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"
#include "app/THotelConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/THotelGrannyIntruderConfig.h"
#include "app/THotelHucksterIntruderConfig.h"
#include "app/THotelRoomConfig.h"
#include "app/TItemKind.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"

namespace {

constexpr int kLevelCount = 5;
constexpr int kStageCount = 11;  // stages 0-9 and the endless stage 10
constexpr int kEndlessStage = 10;

// The luggage items each guest template carries (its "Luggage" icons).
int LuggageItems(const std::string& guestTemplate)
{
    return guestTemplate == "Headless" || guestTemplate == "Frankenstein" ? 2 : 1;
}

class SampleLevelDataTest : public ConfigTest::ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        ASSERT_TRUE(Engine::PakMount(MV_SAMPLE_ARCHIVE, nullptr, true));
    }

    std::shared_ptr<Engine::Scene> LoadLevel(const std::string& file)
    {
        auto scene = Engine::Scene::Create();
        if (!scene->Load(file))
            return nullptr;
        return scene;
    }

    // The stages whose bit the text's group has; every stage without a group.
    static std::set<int> Stages(const std::shared_ptr<Engine::Variable>& variable)
    {
        std::string text;
        int group = -1;
        if (variable->GetMemberString("group", &text, ""))
            Engine::ParseBitString(text, &group, -1);
        std::set<int> stages;
        for (int stage = 0; stage < kStageCount; ++stage)
            if (group & (1 << stage))
                stages.insert(stage);
        return stages;
    }
};

TEST_F(SampleLevelDataTest, TheArchiveHoldsTheLevelFiles)
{
    for (const char* name : {"properties/level/level_00.xml", "properties/level/level_04.xml",
                             "properties/level/hotelcommon.xml", "properties/level/boardinghouse.xml"})
        EXPECT_TRUE(Engine::PakExists(name)) << name;
}

TEST_F(SampleLevelDataTest, HotelLevels)
{
    // Over all levels' schedules: every guest kind, and with them the cat and the
    // sleepwalker, come to the hotel in at least one stage; so do the wishes that need
    // more than every stage has (perfume, charms, combing).
    std::set<std::string> kinds;
    std::set<std::string> scheduledRequests;
    bool cat = false;
    bool sleepwalker = false;
    for (int level = 0; level < kLevelCount; ++level) {
        const std::string file = Engine::StrFormat("properties/level/Level_%02d.xml", level);
        SCOPED_TRACE(file);
        auto scene = LoadLevel(file);
        ASSERT_TRUE(scene) << Log();
        std::shared_ptr<THotelConfig> config;
        ASSERT_NO_THROW(config = THotelConfig::Create(*scene, false, level));
        EXPECT_EQ(Log().find("Configuration record"), std::string::npos) << Log();
        const auto& variables = scene->GetVariables();

        // Guests: every requested name is a kind the level serves in every stage: the
        // stations every stage has, the services at the room, Igor's, the cat (with
        // the guest's cat) and sleepwalking (two sleepwalk nodes per room floor), the
        // special laundry (the laundry machine); perfume and charms where the level has
        // their stations, combing where every room has its combing node.
        std::set<std::string> servable = {"Drink",    "Food",     "Book", "Potion",    "Gift",          "Cash",
                                          "WakeUp",   "Elvis",    "IgorMess", "IgorPool", "Cat", "Sleepwalk",
                                          "LaundrySpecial"};
        ASSERT_FALSE(scene->GetGraphs().empty());
        const TGraph& graph = scene->GetGraphs().front();
        for (const char* station : {"Perfume", "Charm"}) {
            const std::string def = std::string(station) + "Def";
            if (variables.count(def) && !graph.FindNodes(def, -1).empty())
                servable.insert(station);
        }
        bool combingNodes = true;
        for (int room = 1; room <= 6; ++room)
            combingNodes = combingNodes && !graph.FindNodes(Engine::StrFormat("Room%02dCustomer", room), -1).empty();
        if (combingNodes)
            servable.insert("Yeti");
        std::map<std::string, std::shared_ptr<THotelCustomerConfig>> guests;
        for (const auto& [name, variable] : variables) {
            if (name.rfind("Client", 0) != 0)
                continue;
            SCOPED_TRACE(name);
            const std::string key = name.substr(0, name.size() - 3);
            auto guest = std::dynamic_pointer_cast<THotelCustomerConfig>(config->GetCustomerConfig(key));
            ASSERT_TRUE(guest) << "the record loads";
            guests[key] = guest;
            std::string requests;
            variable->GetMemberString("Requests", &requests, "");
            std::vector<std::string> pieces;
            Engine::Split(requests, pieces, ",", true);
            for (std::size_t i = 1; i < pieces.size(); i += 2) {
                const std::string kind = pieces[i].substr(0, pieces[i].find('('));
                EXPECT_EQ(servable.count(kind), 1u) << kind;
                if (kind == "Cat") {
                    EXPECT_FALSE(guest->mCatTemplate.empty()) << "a cat request needs the guest's cat";
                }
            }
            EXPECT_EQ(guest->mRequests.size(), pieces.size() / 2) << "every request resolves";
            EXPECT_GT(guest->mPatience - 4 * guest->mPatiencePenalty, 0.0f);
            EXPECT_GT(guest->mSpeed, 0.0f);
        }

        // Rooms open in each stage (their definition button's group) and their capacity.
        std::map<int, int> largestRoom;
        for (int room = 1; room <= 6; ++room) {
            const std::string def = Engine::StrFormat("Room%02dDef", room);
            ASSERT_EQ(variables.count(def), 1u) << def;
            auto record =
                std::dynamic_pointer_cast<THotelRoomConfig>(config->GetRoomConfig(Engine::StrFormat("HotelRoom%02d", room)));
            ASSERT_TRUE(record) << room;
            EXPECT_EQ(record->mNumber, room);
            for (int stage : Stages(variables.at(def)))
                largestRoom[stage] = std::max(largestRoom[stage], record->mCapacity);
        }

        for (int stage = 0; stage < kStageCount; ++stage) {
            SCOPED_TRACE(stage);
            auto record = config->GetCurrentLevelConfig(stage);
            ASSERT_TRUE(record) << "every stage record loads";
            const TLevelConfig& s = *record;
            ASSERT_FALSE(s.mCustomerNames.empty());
            ASSERT_EQ(s.mCustomerNames.size() * 2, [&] {
                std::string text;
                variables.at(Engine::StrFormat("Level%02dCfg", stage))->GetMemberString("Customers", &text, "");
                std::vector<std::string> pieces;
                Engine::Split(text, pieces, ",", true);
                return pieces.size();
            }()) << "no schedule pair was left out";
            float points = 0;
            for (std::size_t i = 0; i < s.mCustomerNames.size(); ++i) {
                SCOPED_TRACE(s.mCustomerNames[i]);
                EXPECT_LE(s.mCustomerTimes[i], s.mTime - 30) << "arrives in time to be served";
                EXPECT_EQ(s.mCustomerArgs[i], 0) << "the reception's desk 0";
                ASSERT_EQ(guests.count(s.mCustomerNames[i]), 1u) << "a guest record";
                const THotelCustomerConfig& guest = *guests[s.mCustomerNames[i]];
                kinds.insert(guest.mTag);
                cat = cat || !guest.mCatTemplate.empty();
                for (const TRequestConfig& request : guest.mRequests) {
                    sleepwalker = sleepwalker || (request.mKind == 24 && request.mChance == 1.0f);
                    if (const TItemKind* row = FindItemKind(request.mKind))
                        scheduledRequests.insert(row->mName);
                }
                EXPECT_LE(guest.mOccupancy, largestRoom[stage]) << "a room of the stage fits the guest";
                // 10 per luggage item and for the laundry; each sure request pays its kind.
                points += 10.0f * (LuggageItems(guest.mTemplate) + 1);
                for (const TRequestConfig& request : guest.mRequests)
                    if (request.mChance == 1.0f)
                        points += request.mKind == 5 ? 50.0f : request.mKind == 18 ? 20.0f : 10.0f;
            }
            if (level == 0 && stage == 0) {
                EXPECT_EQ(s.mCustomerNames.front(), "ClientTutorial");
            }
            for (bool expert : {false, true}) {
                EXPECT_LE(s.GetGoalPoints(expert), points / 2) << "reachable goal";
                EXPECT_LE(s.GetExpertPoints(expert), points * 4 / 5) << "reachable expert goal";
            }
        }

        // Speeds, upgrade values, elevators for every shaft.
        for (const auto& [key, character] : config->GetCharacterConfigs())
            EXPECT_GT(character->mSpeed, 0.0f) << key;
        for (const auto& [number, elevator] : config->GetElevatorConfigs()) {
            EXPECT_GT(elevator->mLiftSpeed, 0.0f);
            EXPECT_GT(elevator->mDoorSpeed, 0.0f);
        }
        int shafts = 0;
        for (const auto& [name, variable] : variables)
            if (name.rfind("ElevatorShaft", 0) == 0) {
                EXPECT_EQ(name, Engine::StrFormat("ElevatorShaft%02d", shafts)) << "shafts numbered without gaps";
                EXPECT_TRUE(config->GetElevatorConfig(shafts)) << name;
                ++shafts;
            }
        EXPECT_GE(shafts, 1);
        for (const char* name : {"Player", "Igor"})
            EXPECT_TRUE(config->GetCharacterConfig(name)) << name;
        // The intruders' records, found by their clips' names: the granny walks a room
        // floor (the lobby has no off-screen ends), the huckster lays the library's
        // trap; their waits are drawn from a range that is one.
        const auto granny = std::dynamic_pointer_cast<THotelGrannyIntruderConfig>(config->GetCharacterConfig("Granny"));
        ASSERT_TRUE(granny);
        EXPECT_EQ(granny->mFloor, 1);
        const auto huckster =
            std::dynamic_pointer_cast<THotelHucksterIntruderConfig>(config->GetCharacterConfig("Huckster"));
        ASSERT_TRUE(huckster);
        EXPECT_EQ(huckster->mTrap, "HucksterTrap");
        EXPECT_TRUE(scene->FindClip("_library." + huckster->mTrap));
        for (const auto& intruder : {std::static_pointer_cast<THotelIntruderConfig>(granny),
                                     std::static_pointer_cast<THotelIntruderConfig>(huckster)}) {
            EXPECT_GE(intruder->mMaxTime, intruder->mMinTime);
        }
        EXPECT_TRUE(config->GetCharacterConfig("Cat")) << "the guests' cats";

        // Upgrades: scaling values above 0, a free first step shows nothing of its own,
        // only first steps are free, dependencies lead to records without a cycle.
        for (const auto& [key, record] : config->GetUpgradeConfigs()) {
            SCOPED_TRACE(key);
            for (std::size_t i = 0; i < record->mSteps.size(); ++i) {
                const TUpgrade& step = *record->mSteps[i];
                ASSERT_FALSE(step.GetValues()->mValues.empty());
                EXPECT_GT(step.GetValues()->mValues.front(), 0.0f);
                if (step.mCost < 0) {
                    EXPECT_EQ(i, 0u);
                    EXPECT_TRUE(step.GetClips()->mClipPaths.empty());
                }
                // A room's clips are offered in exactly the stages the room is open.
                for (const std::string& path : step.GetClips()->mClipPaths) {
                    const std::string def = path.substr(0, path.find('.')) + "Def";
                    if (path.rfind("Room", 0) != 0 || !variables.count(def))
                        continue;
                    std::set<int> offered;
                    for (int stage = 0; stage < kStageCount; ++stage)
                        if (step.mGroup & (1 << stage))
                            offered.insert(stage);
                    EXPECT_EQ(offered, Stages(variables.at(def))) << path;
                }
            }
            std::set<std::string> chain = {key};
            for (std::string next = record->mDependency; !next.empty();
                 next = config->GetUpgradeConfigs().at(next)->mDependency) {
                ASSERT_EQ(config->GetUpgradeConfigs().count(next), 1u) << next;
                ASSERT_TRUE(chain.insert(next).second) << "dependency cycle at " << next;
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Vampire", "Werewolf", "Zombie", "Wizard", "Headless", "Dracula",
                                            "Frankenstein", "Scientist", "Invisible", "Devil", "Yeti"}));
    EXPECT_TRUE(cat);
    EXPECT_TRUE(sleepwalker);
    for (const char* request : {"Perfume", "Charm", "LaundrySpecial", "Yeti"})
        EXPECT_EQ(scheduledRequests.count(request), 1u) << request;
}

TEST_F(SampleLevelDataTest, BoardingHouse)
{
    auto scene = LoadLevel("properties/level/BoardingHouse.xml");
    ASSERT_TRUE(scene) << Log();
    std::shared_ptr<TBoardingHouseConfig> config;
    ASSERT_NO_THROW(config = TBoardingHouseConfig::Create(*scene, false, 0));
    EXPECT_EQ(Log().find("Configuration record"), std::string::npos) << Log();

    // Items in shop order: each loads, its kinds cost stars (a first kind may be
    // free), and it depends only on an item before it.
    std::vector<std::string> earlier;
    for (const std::shared_ptr<Engine::Variable>& variable : scene->GetAllVariables()) {
        std::string name;
        variable->GetMemberString("name", &name, "");
        if (name.rfind("Item", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        const std::string key = name.substr(0, name.size() - 3);
        auto item = std::dynamic_pointer_cast<TBoardingHouseItemConfig>(config->GetConfig(key));
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->IsGlobal()) << "a purchase stays whatever the hotel level";
        ASSERT_FALSE(item->mSteps.empty());
        for (std::size_t i = 0; i < item->mSteps.size(); ++i)
            EXPECT_TRUE(item->mSteps[i]->mCost >= 0 || (i == 0 && item->mSteps[i]->mCost == -1)) << i;
        if (!item->mDependency.empty()) {
            EXPECT_NE(std::find(earlier.begin(), earlier.end(), item->mDependency), earlier.end()) << item->mDependency;
        }
        earlier.push_back(key);
    }
    EXPECT_EQ(earlier.size(), 6u);

    for (const char* visitor : {"VisitorBat", "VisitorGhost", "VisitorPumpkin"}) {
        auto record = std::dynamic_pointer_cast<TBoardingHouseVisitorConfig>(config->GetCharacterConfig(visitor));
        ASSERT_TRUE(record) << visitor;
        EXPECT_EQ(record->mTemplate, visitor);
        EXPECT_GT(record->mSpeed, 0.0f);
    }
}

}  // namespace
