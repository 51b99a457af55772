// The hotel building of the packed Game.pak as the first level loads it: the walking
// graph keeps no player trapped (shaft nodes name an elevator and a floor it stops at,
// every stage's rooms and reception places reach one another both ways, the entrance
// is on the ground floor) and gives the intruders and sleepwalkers their nodes, and
// the rooms, the player, the intruders, the trap and the ten guest kinds have what the
// game reads of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/EDirection.h"
#include "Common/TCharacter.h"
#include "Common/TPatience.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "app/THotelCustomerConfig.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

using NodeHandle = TGraph::NodeHandle;

const std::vector<std::string> kGuestKinds = {"Vampire",  "Werewolf",     "Zombie",    "Wizard",    "Headless",
                                              "Dracula",  "Frankenstein", "Scientist", "Invisible", "Devil"};

// A look of parts played one after another: no picture of its own, every child a
// picture itself.
bool IsLookOfParts(const std::shared_ptr<Engine::Clip>& look)
{
    const auto& children = look->GetChildren();
    return !Engine::GetClipImage(look) && !children.empty() &&
           std::all_of(children.begin(), children.end(),
                       [](const auto& child) { return Engine::GetClipImage(child) != nullptr; });
}

// The figures a look of a figure shows: its picture, or one per child that holds one
// (a guest taking two places is two figures side by side); a look of parts is one.
int FigureCount(const std::shared_ptr<Engine::Clip>& look)
{
    if (!look)
        return 0;
    if (Engine::GetClipImage(look) || IsLookOfParts(look))
        return 1;
    int count = 0;
    for (const auto& child : look->GetChildren())
        count += Engine::FindImageClip(child, false) ? 1 : 0;
    return count;
}

// The draw masks of a level's stages: 1 << stage for stages 0-9, 1024 for endless play.
std::vector<int> StageMasks()
{
    std::vector<int> masks;
    for (int stage = 0; stage <= 10; ++stage)
        masks.push_back(1 << stage);
    return masks;
}

class HotelBuildingDataTest : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(LoadSampleResources({"Init", "CommonGame", "CommonGameBackgrounds", "CharacterAnimation", "Level_00"}));
        ASSERT_TRUE(OpenSampleLevel()) << Log();
        ASSERT_FALSE(Scene()->GetGraphs().empty());
    }

    TGraph& Graph() { return Scene()->GetGraphs().front(); }

    // The names of the scene's "ElevatorShaft" variables in name order: an elevator's
    // index among them is the shaft number its nodes carry.
    std::vector<std::string> ShaftVariables()
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : Scene()->GetVariables())
            if (name.compare(0, 13, "ElevatorShaft") == 0)
                names.push_back(name);
        return names;
    }

    // The room definitions of the stage drawn with the mask: "RoomNNDef" variables
    // whose "group" (when they have one) shares a bit with it.
    std::vector<std::string> StageRooms(int mask)
    {
        std::vector<std::string> rooms;
        for (const auto& [name, value] : Scene()->GetVariables()) {
            if (name.size() != 9 || name.compare(0, 4, "Room") != 0 || name.compare(6, 3, "Def") != 0)
                continue;
            std::string group;
            if (value)
                value->GetMemberString("group", &group, "");
            int bits = -1;
            if (!Engine::ParseBitString(group, &bits, -1) || (bits & mask) != 0)
                rooms.push_back(name);
        }
        return rooms;
    }

    // A character on a copy of the library template, as the game makes its figures.
    std::shared_ptr<TCharacter> Figure(const std::string& templateName)
    {
        const auto source = Scene()->FindClip("_library." + templateName);
        if (!source)
            return nullptr;
        auto clip = source->Clone();
        Scene()->GetRoot()->AddChild(clip);
        auto character = std::make_shared<TCharacter>();
        if (!character->Init(character, mGame, clip, nullptr))
            return nullptr;
        return character;
    }
};

TEST_F(HotelBuildingDataTest, ShaftNodesNameAnElevatorAndAFloorItStopsAt)
{
    const std::vector<std::string> shafts = ShaftVariables();
    ASSERT_FALSE(shafts.empty());
    int shaftNodes = 0;
    for (const NodeHandle& node : Graph().GetNodes()) {
        if (node->mId.compare(0, 13, "ElevatorShaft") != 0)
            continue;
        SCOPED_TRACE(node->mName);
        // Anything else beginning with the prefix would be walked on as a plain node.
        ASSERT_TRUE(TCharacter::IsElevatorShaftNode(node)) << node->mId;
        ++shaftNodes;
        const int shaft = TCharacter::GetShaftNumber(node);
        const int floor = TCharacter::GetFloorNumber(node);
        ASSERT_GE(shaft, 0);
        ASSERT_LT(shaft, static_cast<int>(shafts.size()));
        const auto shaftClip = Scene()->GetRoot()->FindChildByPath(shafts[static_cast<std::size_t>(shaft)]);
        ASSERT_TRUE(shaftClip);
        const std::string floorName = "Floor" + std::string(floor < 10 ? "0" : "") + std::to_string(floor);
        const auto floorClip = shaftClip->FindChildByPath(floorName);
        ASSERT_TRUE(floorClip) << "no " << floorName;
        // The node stands where the cabin stops, on its floor.
        EXPECT_FLOAT_EQ(node->mY, floorClip->GetWorldPosition().y);
        EXPECT_EQ(node->mName.compare(0, 7, floorName), 0);
    }
    EXPECT_EQ(shaftNodes, 3);
    EXPECT_EQ(Log().find(":W:"), std::string::npos) << Log();
}

TEST_F(HotelBuildingDataTest, EveryStagesRoomsAndReceptionPlacesReachOneAnotherBothWays)
{
    for (const int mask : StageMasks()) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        std::vector<NodeHandle> places;
        for (const std::string& room : StageRooms(mask)) {
            const TGraph::NodeList found = Graph().FindNodes(room, mask);
            ASSERT_EQ(found.size(), 1u) << room;
            places.push_back(found.front());
        }
        EXPECT_GE(places.size(), 2u);
        // Desk 0's places as the stage finds them.
        Scene()->SetDrawMask(mask);
        const auto desk = TReception::Create(0, mGame);
        ASSERT_TRUE(desk);
        EXPECT_EQ(desk->GetSlots().size(), 4u);
        for (const auto& slot : desk->GetSlots())
            places.push_back(slot->mNode);
        EXPECT_FALSE(TReception::Create(1, mGame)) << "one desk only";
        for (const NodeHandle& from : places) {
            for (const NodeHandle& to : places) {
                if (from != to) {
                    EXPECT_FALSE(Graph().FindPath(from, to, mask).empty()) << from->mName << " -> " << to->mName;
                }
            }
        }
    }
    // A room is drawn in exactly the stages that build it.
    for (const int mask : StageMasks()) {
        const std::vector<std::string> rooms = StageRooms(mask);
        for (int room = 1; room <= 6; ++room) {
            const std::string name = "Room0" + std::to_string(room);
            const auto clip = Scene()->GetRoot()->FindChildByPath(name);
            ASSERT_TRUE(clip) << name;
            const bool built = std::find(rooms.begin(), rooms.end(), name + "Def") != rooms.end();
            EXPECT_EQ((clip->GetMask() & mask) != 0, built) << name << ", mask " << mask;
        }
    }
}

TEST_F(HotelBuildingDataTest, EveryStepLeadsToANodeThatStepsBack)
{
    EXPECT_EQ(Graph().mName, "HotelGraph");
    for (const NodeHandle& node : Graph().GetNodes()) {
        for (const auto& step : node->mNeighbours) {
            const NodeHandle other = Graph().FindNode(step->mName);
            ASSERT_TRUE(other) << node->mName << " -> " << step->mName;
            bool back = false;
            for (const auto& returning : other->mNeighbours)
                back = back || returning->mName == node->mName;
            EXPECT_TRUE(back) << step->mName << " does not lead back to " << node->mName;
        }
    }
    // The luggage shelf's four places are walking nodes of the ground floor.
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Graph().FindNodes("LuggageSlot0" + std::to_string(slot), -1).size(), 1u) << slot;
    }
}

TEST_F(HotelBuildingDataTest, TheEntranceIsOnTheGroundFloor)
{
    const TGraph::NodeList entrances = Graph().FindNodes("Entrance", -1);
    ASSERT_EQ(entrances.size(), 1u);
    const auto ground = Scene()->GetRoot()->FindChildByPath("ElevatorShaft00.Floor00");
    ASSERT_TRUE(ground);
    EXPECT_FLOAT_EQ(entrances.front()->mY, ground->GetWorldPosition().y);
    EXPECT_EQ(entrances.front()->mName.compare(0, 7, "Floor00"), 0);
}

TEST_F(HotelBuildingDataTest, RoomsOpenWithTheirDoorStrip)
{
    for (int room = 1; room <= 6; ++room) {
        const std::string name = "Room0" + std::to_string(room);
        SCOPED_TRACE(name);
        const auto clip = Scene()->GetRoot()->FindChildByPath(name);
        ASSERT_TRUE(clip);
        const auto door = Engine::GetClipImage(clip->FindChildByPath("Image"));
        ASSERT_TRUE(door);
        EXPECT_EQ(door->GetImageId(), "IMAGE_MV_ROOM_DOOR");
        EXPECT_EQ(door->GetFrameCount(), 6);
        // The room's walking node is under the middle of its facade.
        const TGraph::NodeList nodes = Graph().FindNodes(name + "Def", -1);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_FLOAT_EQ(nodes.front()->mX, clip->GetWorldPosition().x + 90.0f);
        EXPECT_FLOAT_EQ(nodes.front()->mY, clip->GetWorldPosition().y + 170.0f);
    }
}

// Each figure (guests, the player, Igor, the intruders and the guests' cat) shows a
// picture for standing and for walking either way, and each guest carries a patience
// meter of five hearts.
TEST_F(HotelBuildingDataTest, FiguresStandAndWalkAndGuestsCarryFiveHearts)
{
    ASSERT_TRUE(Scene()->GetRoot()->FindChildByPath("Characters.Player"));
    ASSERT_TRUE(Scene()->GetRoot()->FindChildByPath("Characters.Igor"));
    std::vector<std::string> figures = kGuestKinds;
    for (const char* other : {"PlayerTemplate", "IgorTemplate", "GrannyTemplate", "HucksterTemplate", "Cat"})
        figures.push_back(other);
    for (const std::string& name : figures) {
        SCOPED_TRACE(name);
        const auto figure = Figure(name);
        ASSERT_TRUE(figure);
        for (const auto& [direction, expected] : std::map<int, std::string>{
                 {EDirection::Right, "AnimWalkRight"}, {EDirection::Left, "AnimWalkLeft"}}) {
            figure->SetAnimation(EAnimationState::Walk, direction, EAnimationState::None);
            ASSERT_TRUE(figure->GetAnimationClip());
            EXPECT_EQ(figure->GetAnimationClip()->GetName(), expected);
            EXPECT_TRUE(Engine::FindImageClip(figure->GetAnimationClip(), false));
        }
        figure->SetAnimation(EAnimationState::Idle, EDirection::Right, EAnimationState::None);
        ASSERT_TRUE(figure->GetAnimationClip());
        EXPECT_EQ(figure->GetAnimationClip()->GetName(), "AnimIdle");
        if (std::find(kGuestKinds.begin(), kGuestKinds.end(), name) == kGuestKinds.end())
            continue;
        // Guests walk to their rooms at a pace (a record without "Speed" crawls at 1).
        ASSERT_TRUE(Config()->GetCustomerConfig("Client" + name));
        EXPECT_GE(Config()->GetCustomerConfig("Client" + name)->mSpeed, 60.0f);
        // One idle per mood; only the calm one shows until the guest's patience says.
        for (const char* mood : {"Normal", "Irritated", "Angry"}) {
            const auto clip = figure->GetAnimationClip()->FindChildByPath(mood);
            ASSERT_TRUE(clip) << mood;
            EXPECT_TRUE(Engine::FindImageClip(clip, false)) << mood;
            EXPECT_EQ(clip->IsVisible(), std::string(mood) == "Normal") << mood;
        }
        const auto meter = TPatience::Create(mGame, figure->GetClip()->FindChildByPath("Health"));
        ASSERT_TRUE(meter);
        EXPECT_EQ(meter->GetIconCount(), 5);
        meter->SetLevel(4);
        EXPECT_FALSE(figure->GetClip()->FindChildByPath("Health.H4.Icon")->IsVisible());
        EXPECT_TRUE(figure->GetClip()->FindChildByPath("Health.H4.Particle"));
    }
    EXPECT_EQ(Log().find(":W:"), std::string::npos) << Log();
}

}  // namespace

// Igor's chores, the player's ring and the granny's knock have pictures of their own,
// four cels each: the game waits for the end of the first ones (the request handled,
// the rung job queued).
TEST_F(HotelBuildingDataTest, IgorsChoresAndThePlayersRingAndCombHaveTheirPictures)
{
    const struct {
        const char* figure;
        int state;
        const char* clip;
    } cases[] = {
        {"IgorTemplate", EAnimationState::Clean, "AnimClean"},
        {"IgorTemplate", EAnimationState::Wash, "AnimWash"},
        {"IgorTemplate", EAnimationState::GetOut, "AnimGetOut"},
        {"PlayerTemplate", EAnimationState::Ring, "AnimRing"},
        {"PlayerTemplate", EAnimationState::Special, "AnimSpecial"},
        {"GrannyTemplate", EAnimationState::Hit, "AnimHit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        const auto figure = Figure(c.figure);
        ASSERT_TRUE(figure);
        figure->SetAnimationState(c.state, EAnimationState::None);
        ASSERT_TRUE(figure->GetAnimationClip());
        EXPECT_EQ(figure->GetAnimationClip()->GetName(), c.clip);
        const auto image = Engine::GetClipImage(Engine::FindImageClip(figure->GetAnimationClip(), false));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFrameCount(), 4);
    }
}

// Each guest kind has every look its stay shows, in each of them as many figures as the
// places it takes (its hit map is made of them), a look of its own act per mood, a
// sleepwalking one where its record asks to sleepwalk, a particle spot, and luggage
// whose every item has its shelf icons and its bubble's plate; a guest with a cat
// finds the cat's template. The parts of a look played one after another are all drawn.
TEST_F(HotelBuildingDataTest, GuestsHaveTheLooksOfTheirStayAndTheirWishes)
{
    int joysOfParts = 0;
    for (const std::string& kind : kGuestKinds) {
        SCOPED_TRACE(kind);
        const auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(Config()->GetCustomerConfig("Client" + kind));
        ASSERT_TRUE(config);
        const auto guest = Scene()->FindClip("_library." + kind);
        ASSERT_TRUE(guest);
        EXPECT_TRUE(guest->FindChildByPath("Particle"));
        for (const char* name :
             {"AnimIdle", "AnimWalkRight", "AnimWalkLeft", "AnimPick", "AnimJoy", "AnimSorrow", "AnimSpecial"}) {
            const auto look = guest->FindChildByPath(name);
            ASSERT_TRUE(look) << name;
            bool moods = false;
            for (const char* mood : {"Normal", "Irritated", "Angry"}) {
                if (const auto variant = look->FindChildByPath(mood)) {
                    moods = true;
                    EXPECT_EQ(FigureCount(variant), config->mOccupancy) << name << "." << mood;
                    EXPECT_EQ(variant->IsVisible(), std::string(mood) == "Normal") << name << "." << mood;
                }
            }
            if (!moods)
                EXPECT_EQ(FigureCount(look), config->mOccupancy) << name;
            // Each part is drawn: a part switched off would never end, and what waits
            // for the look to be over would wait for good.
            if (IsLookOfParts(look)) {
                joysOfParts += std::string(name) == "AnimJoy" ? 1 : 0;
                for (const auto& part : look->GetChildren())
                    EXPECT_TRUE(Engine::GetClipImage(part)->IsVisible()) << name << "." << part->GetName();
            }
        }
        const bool sleepwalks = std::any_of(config->mRequests.begin(), config->mRequests.end(),
                                            [](const TRequestConfig& request) { return request.mKind == 24; });
        const auto sleepwalk = guest->FindChildByPath("AnimSpecial.Sleepwalk");
        EXPECT_EQ(static_cast<bool>(sleepwalk), sleepwalks);
        if (sleepwalk) {
            EXPECT_FALSE(sleepwalk->IsVisible());
            EXPECT_TRUE(Engine::FindImageClip(sleepwalk, false));
        }

        const auto items = guest->FindChildByPath("Luggage.Items");
        ASSERT_TRUE(items);
        ASSERT_GE(items->GetChildCount(), 1);
        for (int item = 0; item < items->GetChildCount(); ++item) {
            const std::string number = Engine::StrFormat("%02d", item);
            EXPECT_TRUE(items->FindChildByPath("Item" + number)) << number;
            for (const char* look : {"Normal", "Highlight"})
                EXPECT_TRUE(Engine::FindImageClip(
                    guest->FindChildByPath("Luggage.Icon." + std::string(look) + ".Icon" + number), false))
                    << look << number;
            EXPECT_TRUE(guest->FindChildByPath("Luggage.Requests.Item" + number + ".Request.Plate")) << number;
        }
        if (!config->mCatTemplate.empty()) {
            const auto cat = Figure(config->mCatTemplate);
            ASSERT_TRUE(cat) << config->mCatTemplate;
            cat->SetAnimation(EAnimationState::Pick, EDirection::Right, EAnimationState::None);
            ASSERT_TRUE(cat->GetAnimationClip());
            EXPECT_EQ(cat->GetAnimationClip()->GetName(), "AnimPick");
        }
    }
    // Some kinds show their joy in parts, so that play shows a look of parts.
    EXPECT_GE(joysOfParts, 2);
}

// What the intruders and the sleepwalkers walk on: each room floor has an "Offscreen"
// node at both of its ends, between which the granny's visit runs without leaving the
// floor, two trap spots and the floor's empty trap layer for the traps laid there, and
// two sleepwalk nodes; under every stage's mask at least three room definition nodes
// are there for a wandering cat to choose from.
TEST_F(HotelBuildingDataTest, IntrudersAndSleepwalkersFindTheirNodes)
{
    for (const int floor : {1, 2}) {
        const std::string label = Engine::StrFormat("Floor%02d", floor);
        SCOPED_TRACE(label);
        float left = 1e9f;
        float right = -1e9f;
        for (const NodeHandle& node : Graph().GetNodes()) {
            if (node->mName.compare(0, 7, label) == 0 && !TCharacter::IsElevatorShaftNode(node)) {
                left = std::min(left, node->mX);
                right = std::max(right, node->mX);
            }
        }
        const TGraph::NodeList ends = Graph().FindNodes("Offscreen", -1);
        std::vector<NodeHandle> onFloor;
        std::copy_if(ends.begin(), ends.end(), std::back_inserter(onFloor),
                     [&label](const NodeHandle& node) { return node->mName.compare(0, 7, label) == 0; });
        ASSERT_EQ(onFloor.size(), 2u);
        EXPECT_EQ(std::min(onFloor[0]->mX, onFloor[1]->mX), left);
        EXPECT_EQ(std::max(onFloor[0]->mX, onFloor[1]->mX), right);
        const TGraph::NodeList visit = Graph().FindPath(onFloor[0], onFloor[1], -1);
        ASSERT_FALSE(visit.empty());
        for (const NodeHandle& node : visit)
            EXPECT_EQ(node->mName.compare(0, 7, label), 0) << node->mName;

        int traps = 0;
        for (const NodeHandle& node : Graph().FindNodes("Trap", -1))
            traps += node->mName.compare(0, 7, label) == 0 ? 1 : 0;
        EXPECT_EQ(traps, 2);
        const auto layer = Scene()->GetRoot()->FindChildByPath(label + "Trap");
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetChildCount(), 0);

        const TGraph::NodeList sleepwalk = Graph().FindNodes(label + "Sleepwalk", -1);
        EXPECT_EQ(sleepwalk.size(), 2u);
        for (const NodeHandle& node : sleepwalk)
            EXPECT_EQ(node->mName.compare(0, 7, label), 0) << node->mName;
    }
    for (const int mask : StageMasks()) {
        int rooms = 0;
        for (const NodeHandle& node : Graph().GetNodes()) {
            const std::string& id = node->mId;
            rooms += id.size() == 9 && id.compare(0, 4, "Room") == 0 && id.compare(6, 3, "Def") == 0 &&
                             (node->mMask & mask) != 0
                         ? 1
                         : 0;
        }
        EXPECT_GE(rooms, 3) << "mask " << mask;
    }
}

// The huckster's trap: "Start", "Run" and "Stop" animate, so the trap can wait for
// their ends, "Pick" too; the run look's picture (one cel) is the trap's hit area.
TEST_F(HotelBuildingDataTest, TheTrapHasItsFourLooks)
{
    const auto trap = Scene()->FindClip("_library.HucksterTrap");
    ASSERT_TRUE(trap);
    for (const char* name : {"Start", "Run", "Stop", "Pick"}) {
        const auto look = trap->FindChildByPath(name);
        ASSERT_TRUE(look) << name;
        EXPECT_TRUE(Engine::IsClipAnimating(look)) << name;
    }
    float width = 0.0f;
    float height = 0.0f;
    ASSERT_TRUE(Engine::GetClipPictureSize(trap->FindChildByPath("Run"), &width, &height));
    EXPECT_GT(width, 0.0f);
    EXPECT_GT(height, 0.0f);
}
