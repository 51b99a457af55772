// Hotel rooms: the rooms a stage builds from its room variables, what a room shows
// and answers, the colour run of its guests, the level's room and disturbance
// services, leaving for the level selection, and a guest walking from the desk into
// its room.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TReception.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelDoor.h"
#include "Game/THotelProgressBar.h"
#include "Game/THotelRoom.h"
#include "app/TApplication.h"
#include "app/TConfig.h"
#include "app/THotelCustomerConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using EDoorState = TDoorBase::EDoorState;
using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

// Stage 2's record, like stage 0's.
const std::string kStage2 =
    R"(<struct name="Level02Cfg" Time="10" GoalPoints="50" ExpertPoints="90" Customers="1,ClientA"/>)";

// Builds a room variable record whose clip attribute is the name's first six characters:
// "Room07Def" asks for clip "Room07", "Room7Def" for "Room7D" and "Room05Deff" for "Room05". The
// group attribute is written only when a group is given.
std::string RoomVariable(const std::string& name, const std::string& group = "")
{
    // A name shorter than six characters gives all of itself to the clip attribute, because substr
    // stops at the end of the string.
    return "<struct name=\"" + name + "\" clip=\"" + name.substr(0, 6) + "\"" +
           (group.empty() ? std::string() : " group=\"" + group + "\"") + "/>";
}

// Wraps the given child clips in a clip of that name; with no parts it is an empty clip.
std::string RoomClip(const std::string& name, const std::string& parts = "")
{
    return "<clip name=\"" + name + "\">" + parts + "</clip>";
}

// A room's definition node on a floor (the floor's two digits begin its name).
std::string RoomNode(int floor, int room, const std::string& links = "")
{
    // Pads to two digits, so room 7 becomes "07" and room 12 stays "12"; the floor is padded the
    // same way.
    const std::string number = (room < 10 ? "0" : "") + std::to_string(room);
    const std::string level = (floor < 10 ? "0" : "") + std::to_string(floor);
    // For floor 1 and room 7 this gives name "Floor01Room07", id "Room07Def", transx 680 and
    // transy 400: rooms step 40 to the right and floors 200 upwards.
    return "<node name=\"Floor" + level + "Room" + number + "\" id=\"Room" + number + "Def\" transx=\"" +
           std::to_string(400 + 40 * room) + "\" transy=\"" + std::to_string(600 - 200 * floor) + "\">" + links +
           "</node>";
}

// A strip of six cels played once, a tenth of a second each. Clips hold their images
// weakly: the strips live as long as the test program.
std::shared_ptr<SceneTest::TestImage> Strip()
{
    // Function-local static, so every strip made in any test stays referenced until the program
    // ends.
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(60, 10);
    image->Animate(6, 1, 10, Engine::ImageAnimInfo::kOnce);
    kept.push_back(image);
    return image;
}

// The four components, for comparing colours.
std::vector<int> Rgba(const Engine::Color& color)
{
    // Returned as a vector so that one EXPECT_EQ compares all four components and prints them on
    // failure.
    return {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
}

// Guest that records, in call order, the clip name of every source that disturbs it; a null
// source, or one without a clip, is recorded as "?". The payload is ignored.
class RecordingGuest : public THotelCustomer {
public:
    void OnDisturbed(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>&) override
    {
        mDisturbedBy.push_back(source && source->GetClip() ? source->GetClip()->GetName() : "?");
    }
    // Read by the disturbance test to check who was heard and how many times.
    std::vector<std::string> mDisturbedBy;
};

// Fixture adding helpers that open a hotel level and look up its rooms, clips and new guests.
class HotelRoomTest : public HotelFixture {
protected:
    // Opens the level built from the given records, extra clips and graph nodes at the given
    // stage. The "Player" and "Igor" clips are always added to the extra clips.
    void Open(const std::string& records, const std::string& extra, const std::string& nodes = "", int stage = 0,
              bool endless = false)
    {
        OpenHotel(Level(records, extra, "<clip name=\"Player\"/><clip name=\"Igor\"/>", true, nodes), stage,
                  endless);
        // Fails with the collected log when no hotel was built.
        ASSERT_TRUE(Hotel()) << Log();
    }

    // Room numbers in the order GetRooms iterates them; the expectations below list them
    // ascending.
    std::vector<int> RoomNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& [number, room] : Hotel()->GetRooms())
            numbers.push_back(number);
        return numbers;
    }

    // Returns null for a room that was not built, so that tests can assert on it instead of
    // throwing as at() would.
    std::shared_ptr<THotelRoom> Room(int number) const
    {
        const auto& rooms = Hotel()->GetRooms();
        const auto room = rooms.find(number);
        return room == rooms.end() ? nullptr : room->second;
    }

    // Looks a clip up by dotted path from the scene root, e.g. "Room01.Request.Drink".
    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }

    // A guest of record ClientA on a new clip below "Characters", not at any desk.
    std::shared_ptr<RecordingGuest> Guest(const std::string& name)
    {
        // The cast gives null if the "ClientA" record is not a customer record.
        auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(Hotel()->GetConfig()->GetConfig("ClientA"));
        auto guest = std::make_shared<RecordingGuest>();
        // Init gets the guest's own shared pointer, the hotel, a fresh clip named after the guest
        // under "Characters", and the record.
        const bool made = guest->Init(guest, Hotel(), Clip("Characters")->CreateChild(nullptr, name), config);
        // EXPECT rather than ASSERT because the helper returns a value; on failure it returns
        // null, which the caller's ASSERT_TRUE then catches.
        EXPECT_TRUE(made);
        return made ? guest : nullptr;
    }

};

TEST_F(HotelRoomTest, TheStageBuildsTheRoomsItsDrawMaskSelects)
{
    // Read as a binary mask, group "0100" is 4, bit 2, so only stage 2 draws room 7; the
    // eleven-character "10000000000" is bit 10, drawn only in endless play. "Room7Def" and
    // "Room05Deff" appear in no expected list.
    const std::string records = kStage0 + kStage2 + RoomVariable("Room01Def") + RoomVariable("Room07Def", "0100") +
                                RoomVariable("Room03Def", "10000000000") + RoomVariable("Room04Def", "x1") +
                                RoomVariable("Room7Def") + RoomVariable("Room0xDef") + RoomVariable("Room05Deff");
    // Every variable gets a clip, so a room can only be left out for its name or group, never for
    // a missing clip.
    const std::string clips = RoomClip("Room01") + RoomClip("Room07") + RoomClip("Room03") + RoomClip("Room04") +
                              RoomClip("Room0x") + RoomClip("Room7D") + RoomClip("Room05");
    struct Case {
        int stage;
        bool endless;
        std::vector<int> rooms;
    };
    // No group, and a group that does not parse, belong to every stage; endless play
    // draws bit 10.
    for (const Case& c : {Case{0, false, {1, 4}}, Case{2, false, {1, 4, 7}}, Case{0, true, {1, 3, 4}}}) {
        // Traces the stage, plus 100 for endless play: 2 is stage 2 and 100 is endless stage 0.
        SCOPED_TRACE(c.stage + (c.endless ? 100 : 0));
        // Each case opens a fresh hotel, so the rooms and the log belong to that case alone.
        Open(records, clips, "", c.stage, c.endless);
        EXPECT_EQ(RoomNumbers(), c.rooms);
        // Expected in every case, because the unnumbered variable is read whatever the stage.
        EXPECT_NE(Log().find("properties\\level\\Level_07.xml: the room variable Room0xDef has no room number; it "
                             "is left out"),
                  std::string::npos)
            << Log();
    }
}

TEST_F(HotelRoomTest, ARoomVariableWithoutItsClipIsLeftOutWithAWarning)
{
    // Room01Def has no "Room01" clip, so only room 2 is built.
    Open(kStage0 + RoomVariable("Room01Def") + RoomVariable("Room02Def"), RoomClip("Room02"));
    EXPECT_EQ(RoomNumbers(), std::vector<int>{2});
    EXPECT_NE(Log().find("Level_07.xml: the room variable Room01Def has no clip Room01; it is left out"),
              std::string::npos)
        << Log();
}

TEST_F(HotelRoomTest, ARoomReadsItsNumberFloorDefinitionAndRecord)
{
    // Only room 7 has a room record; rooms 2 and 3 fall back to the defaults.
    const std::string records = kStage0 + RoomVariable("Room07Def") + RoomVariable("Room02Def") +
                                RoomVariable("Room03Def") +
                                R"(<struct name="HotelRoom07Cfg" Color="blue" Capacity="2"/>)";
    // Room 7 is defined on floor 1 and room 2 on floor 0. Room 3 has only a node with id
    // "Room03Customer", whose name says floor 1.
    const std::string nodes = RoomNode(1, 7) + RoomNode(0, 2) +
                              R"(<node name="Floor01Room03" id="Room03Customer" transx="700" transy="400"/>)";
    Open(records, RoomClip("Room07") + RoomClip("Room02") + RoomClip("Room03"), nodes);

    const auto seven = Room(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->GetNumber(), 7);
    EXPECT_EQ(seven->GetFloor(), 1);
    ASSERT_TRUE(seven->GetDefinition());
    EXPECT_EQ(seven->GetDefinition()->mId, "Room07Def");
    // With a definition node, the guests' node is that node itself.
    EXPECT_EQ(seven->GetCustomerNode(), seven->GetDefinition());
    EXPECT_EQ(seven->GetCapacity(), 2);
    // "blue" is tag 3; the "red" of the multiplier test is tag 1.
    EXPECT_EQ(seven->GetColorTag().Get(), 3);
    // The room config is looked up by the record name without its "Cfg" suffix.
    EXPECT_EQ(seven->GetConfig(), Hotel()->GetConfig()->GetRoomConfig("HotelRoom07"));

    // Without a record a room takes one guest and has no colour; without a definition
    // node it stands on no floor, and its guests stand at its "Customer" node.
    const auto two = Room(2);
    // Floor 0 comes from the "Floor00" in the node name and is a real floor, unlike -1.
    EXPECT_EQ(two->GetFloor(), 0);
    EXPECT_EQ(two->GetCapacity(), 1);
    EXPECT_EQ(two->GetColorTag().Get(), 0);
    const auto three = Room(3);
    EXPECT_FALSE(three->GetDefinition());
    // The "Floor01" in the customer node's name is not used: the floor comes only from a
    // definition node.
    EXPECT_EQ(three->GetFloor(), -1);
    ASSERT_TRUE(three->GetCustomerNode());
    EXPECT_EQ(three->GetCustomerNode()->mId, "Room03Customer");
    // Each room has its one hotel door on the room clip, closed.
    ASSERT_EQ(seven->GetDoors().size(), 1u);
    // The one door listed is the same object that GetDoor returns.
    EXPECT_EQ(seven->GetDoors()[0].mDoor, seven->GetDoor());
    EXPECT_EQ(seven->GetDoor()->GetState(), EDoorState::Closed);
}

TEST_F(HotelRoomTest, ARoomStartsWithItsSignsAndEmptyBubbleAndCountsItsStars)
{
    // The bubble has a background and two item pictures. Flowers and Star01 start hidden; Star00
    // and Star02 are visible.
    const std::string parts = R"(
        <clip name="Request"><clip name="Background"/><clip name="Drink"/><clip name="Book"/></clip>
        <clip name="SignDnd"/><clip name="TrapDeny"/><clip name="Flowers" visible="false"/>
        <clip name="Star00"/><clip name="Star01" visible="false"/><clip name="Star02"/>)";
    Open(kStage0 + RoomVariable("Room01Def") + RoomVariable("Room02Def"),
         RoomClip("Room01", parts) + RoomClip("Room02", "<clip name=\"Star01\"/>"));
    const auto room = Room(1);
    ASSERT_TRUE(room->GetRequestClip());
    // A new room shows only the bubble's background, none of its item pictures.
    EXPECT_TRUE(Clip("Room01.Request.Background")->IsVisible());
    EXPECT_FALSE(Clip("Room01.Request.Drink")->IsVisible());
    EXPECT_FALSE(Clip("Room01.Request.Book")->IsVisible());

    EXPECT_FALSE(room->IsDoNotDisturbShown());
    EXPECT_FALSE(room->IsTrapDenyShown());
    room->ShowDoNotDisturb(true);
    room->ShowTrapDeny(true);
    EXPECT_TRUE(room->IsDoNotDisturbShown());
    EXPECT_TRUE(room->IsTrapDenyShown());
    EXPECT_FALSE(room->HasFlowers());
    room->ShowFlowers(true);
    EXPECT_TRUE(room->HasFlowers());
    EXPECT_TRUE(Clip("Room01.Flowers")->IsVisible());

    // Counts only visible stars, in clip order: Star00 and Star02.
    EXPECT_EQ(room->CountVisibleStars(), 2);
    EXPECT_EQ(room->GetVisibleStars(),
              (std::vector<std::shared_ptr<Engine::Clip>>{Clip("Room01.Star00"), Clip("Room01.Star02")}));
    // The count reads visibility when asked, so a star shown later counts at once.
    Clip("Room01.Star01")->SetVisible(true);
    EXPECT_EQ(room->CountVisibleStars(), 3);

    // A room without the parts: nothing to show, and asking for it changes nothing.
    const auto bare = Room(2);
    EXPECT_FALSE(bare->GetRequestClip());
    bare->ShowDoNotDisturb(true);
    bare->ShowTrapDeny(true);
    // Room 2 has no particle clip; the call must return without effect.
    bare->PlayColorMatchParticle();
    EXPECT_FALSE(bare->IsDoNotDisturbShown());
    EXPECT_FALSE(bare->IsTrapDenyShown());
    // Room 2's only star, Star01, is visible by default, so the count is 1.
    EXPECT_EQ(bare->CountVisibleStars(), 1);
}

TEST_F(HotelRoomTest, GuestsOfTheRoomsColourInARowClimbTheMultiplierSteps)
{
    // The step clips M0 to M2 mark the multiplier; Frame takes the room's colour and DND is the
    // guest's sign.
    const std::string parts = R"(<clip name="Multipliers"><clip name="M0"/><clip name="M1"/><clip name="M2"/></clip>
        <clip name="Frame"/><clip name="DND"/>)";
    Open(kStage0 + RoomVariable("Room01Def") + R"(<struct name="HotelRoom01Cfg" Color="red"/>)",
         RoomClip("Room01", parts));
    const auto room = Room(1);
    // Visibility of M0, M1 and M2 as a string: "100" means only M0 shows.
    const auto shown = [this] {
        std::string steps;
        for (const char* step : {"M0", "M1", "M2"})
            steps += Clip(std::string("Room01.Multipliers.") + step)->IsVisible() ? '1' : '0';
        return steps;
    };
    EXPECT_EQ(shown(), "100");
    // The red room starts at step 0 and its frame carries tag 1's colour.
    EXPECT_EQ(Rgba(Clip("Room01.Frame")->GetInheritedColor()), Rgba(TColorTag().Set(1).GetColor()));

    // A bare character carrying only a colour tag is enough for SetGuest.
    const auto guestOf = [](int colour) {
        auto guest = std::make_shared<TCharacter>();
        guest->SetColorTag(TColorTag().Set(colour));
        return guest;
    };
    struct Step {
        int colour;
        int count;
        const char* steps;
    };
    // At the top step no step clip shows; another colour turns the room and starts over.
    for (const Step& s : {Step{1, 1, "010"}, Step{1, 2, "001"}, Step{1, 3, "000"}, Step{1, 3, "000"},
                          Step{3, 0, "100"}, Step{3, 1, "010"}}) {
        room->SetGuest(guestOf(s.colour));
        EXPECT_EQ(room->GetMultiplier(), s.count);
        EXPECT_EQ(shown(), s.steps);
        EXPECT_EQ(room->GetColorTag().Get(), s.colour);
        // The sign shows whenever the room has a guest.
        EXPECT_TRUE(Clip("Room01.DND")->IsVisible());
    }
    EXPECT_EQ(Rgba(Clip("Room01.Frame")->GetInheritedColor()), Rgba(TColorTag().Set(3).GetColor()));
    // The guest leaving keeps the run and takes the sign down.
    room->SetGuest(nullptr);
    // Still 1, the count left by the last blue guest: a null guest does not change it.
    EXPECT_EQ(room->GetMultiplier(), 1);
    EXPECT_FALSE(Clip("Room01.DND")->IsVisible());
}

TEST_F(HotelRoomTest, RoomsAreFoundByFloorAndByDefinitionNode)
{
    const std::string records = kStage0 + RoomVariable("Room01Def") + RoomVariable("Room07Def") +
                                RoomVariable("Room02Def") + RoomVariable("Room05Def");
    Open(records, RoomClip("Room01") + RoomClip("Room07") + RoomClip("Room02") + RoomClip("Room05"),
         RoomNode(1, 7) + RoomNode(1, 1) + RoomNode(2, 2) + RoomNode(1, 5));
    const auto numbers = [](const std::vector<std::shared_ptr<THotelRoom>>& rooms) {
        std::vector<int> out;
        for (const auto& room : rooms)
            out.push_back(room->GetNumber());
        return out;
    };
    // Returned by room number, 1, 5, 7, not in the order the nodes were declared.
    EXPECT_EQ(numbers(Hotel()->GetRoomsOnFloor(1)), (std::vector<int>{1, 5, 7}));
    EXPECT_EQ(numbers(Hotel()->GetRoomsOnFloor(2)), std::vector<int>{2});
    EXPECT_TRUE(Hotel()->GetRoomsOnFloor(3).empty());

    struct Case {
        const char* id;
        int room;
    };
    // Only the length and the two digits count.
    for (const Case& c : {Case{"Room07Def", 7}, Case{"Xyzw07abc", 7}, Case{"Room7Def", 0}, Case{"RoomabDef", 0},
                          Case{"Room09Def", 0}, Case{"Room-1Def", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.id);
        auto node = std::make_shared<Engine::TGraphNode>();
        node->mId = c.id;
        const auto room = Hotel()->FindRoomForDefinition(node);
        // 0 stands for no room; no built room has number 0.
        EXPECT_EQ(room ? room->GetNumber() : 0, c.room);
    }
    // A null node finds no room.
    EXPECT_FALSE(Hotel()->FindRoomForDefinition(nullptr));
}

TEST_F(HotelRoomTest, DisturbancesReachOtherGuestsOnTheSameFloorOnly)
{
    const std::string records = kStage0 + RoomVariable("Room01Def") + RoomVariable("Room02Def") +
                                RoomVariable("Room03Def");
    // Rooms 1 and 2 share floor 1; room 3 is alone on floor 2.
    Open(records, RoomClip("Room01") + RoomClip("Room02") + RoomClip("Room03"),
         RoomNode(1, 1) + RoomNode(1, 2) + RoomNode(2, 3));
    auto anna = Guest("Anna");
    auto boris = Guest("Boris");
    auto carla = Guest("Carla");
    auto dora = Guest("Dora");
    ASSERT_TRUE(anna && boris && carla && dora);
    anna->AssignRoom(Room(1));
    boris->AssignRoom(Room(2));
    carla->AssignRoom(Room(3));
    // The payload is shared; RemoveDisturbance below names the disturbance by source and this same
    // pointer.
    auto howl = std::make_shared<int>(1);
    Hotel()->AddFloorDisturbance(anna, howl);
    // Disturbances without a payload are registered too.
    Hotel()->AddFloorDisturbance(boris, nullptr);
    Hotel()->AddFloorDisturbance(carla, nullptr);
    Hotel()->AddFloorDisturbance(dora, nullptr);

    // Anna and Boris each hear the other once. Nobody hears their own disturbance. Carla has no
    // neighbour on floor 2.
    for (const auto& guest : {anna, boris, carla, dora})
        Hotel()->ApplyFloorDisturbances(guest);
    EXPECT_EQ(anna->mDisturbedBy, std::vector<std::string>{"Boris"});
    EXPECT_EQ(boris->mDisturbedBy, std::vector<std::string>{"Anna"});
    EXPECT_TRUE(carla->mDisturbedBy.empty());
    // A guest without a room hears nothing, and a source without one disturbs nobody.
    EXPECT_TRUE(dora->mDisturbedBy.empty());

    // Removes Anna's disturbance by the pair of source and payload it was added with.
    Hotel()->RemoveDisturbance({anna, howl});
    Hotel()->ApplyFloorDisturbances(boris);
    // Boris's list is unchanged: Anna's disturbance is gone, and the earlier entry stays.
    EXPECT_EQ(boris->mDisturbedBy, std::vector<std::string>{"Anna"});
    // A null guest is taken without effect.
    Hotel()->ApplyFloorDisturbances(nullptr);
}

TEST_F(HotelRoomTest, TheNewestRunningRequestOfAGuestIsFoundFirst)
{
    Open(kStage0, "");
    // A request with no hotel, owner or item, and only a start delay.
    const auto request = [](float delay) {
        auto made = std::make_shared<TRequest>();
        made->Init(made, nullptr, nullptr, nullptr, delay);
        return made;
    };
    auto older = request(0.0f);
    auto newer = request(0.0f);
    // A five-second delay keeps this request from running during the test, although it is
    // registered last.
    auto waiting = request(5.0f);
    Hotel()->RegisterRequest("Customer00", older);
    Hotel()->RegisterRequest("Customer00", newer);
    Hotel()->RegisterRequest("Customer00", waiting);
    // Of the two running requests, the later one registered is returned.
    EXPECT_EQ(Hotel()->FindRunningRequest("Customer00"), newer);
    // A handled request stops counting as running, so the older one is found next.
    newer->Handle();
    EXPECT_EQ(Hotel()->FindRunningRequest("Customer00"), older);
    older->Cancel();
    EXPECT_FALSE(Hotel()->FindRunningRequest("Customer00"));
    // A name that was never registered finds nothing.
    EXPECT_FALSE(Hotel()->FindRunningRequest("Customer01"));
}

TEST_F(HotelRoomTest, LeavingForTheLevelSelectionClosesTheDialogAndSwitchesScreens)
{
    Open(kStage0, "");
    // One frame brings the briefing dialog to the top.
    Frame();
    ASSERT_EQ(Top(), "ID_BREIFING");
    ASSERT_FALSE(mApp->GetLevelSelectFlag());
    // Sets the flag and applies the config defaults at once; the screen changes only when the
    // screen operations run.
    Hotel()->LeaveToLevelSelect();
    EXPECT_TRUE(mApp->GetLevelSelectFlag());
    EXPECT_TRUE(Hotel()->GetConfig()->AreDefaultsApplied());
    mApp->ProcessScreenOperations();
    EXPECT_EQ(Top(), "ID_SELECT_LEVEL");
    // The briefing dialog is gone; only the level selection remains on the menu stack.
    EXPECT_EQ(mMenus->GetStack().size(), 1u);
}

TEST_F(HotelRoomTest, AGuestGivenARoomWalksInThroughItsDoorAndStays)
{
    // A guest that would lose patience after a second, at the second desk, whose place
    // leads to room 1's node on the ground floor; its first request in the room comes
    // long after the test.
    const std::string records =
        R"x(<struct name="Level00Cfg" Time="10" GoalPoints="5000" ExpertPoints="9000" Customers="0.5,ClientB(1)"/>
           <struct name="ClientBCfg" Template="Vampire" Requests="100,Drink" Patience="1" Speed="400"/>)x" +
        RoomVariable("Room01Def");
    // The desk node with id "Reception01Slot00" and room 1's node link to each other with weight
    // 1, so the guest has a path.
    const std::string nodes =
        R"(<node name="Floor00DeskB" id="Reception01Slot00" transx="380" transy="600">
             <neighbour name="Floor00Room01" weight="1"/></node>)" +
        RoomNode(0, 1, R"(<neighbour name="Floor00DeskB" weight="1"/>)");
    // The room's "Image" clip gets the door's strip below.
    Open(records, RoomClip("Room01", "<clip name=\"Image\"/><clip name=\"Plate\"/>"), nodes);
    Frame();
    ASSERT_EQ(Top(), "ID_BREIFING");
    // Guests arrive only after the briefing dialog is closed.
    CloseDialog();
    // The door plays a strip, so it takes a few frames to open and to close.
    const auto room = Room(1);
    ASSERT_TRUE(room);
    // The strip is attached after the hotel is open and before the guest arrives.
    Clip("Room01.Image")->AttachContent(std::make_shared<Engine::TImageExRenderable>(Strip()));
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == 1; }));
    const auto guest = Hotel()->GetCustomers().front();
    // Index 1 is the second desk, where this guest stands.
    const auto desk = Hotel()->GetReceptions()[1];
    // The guest's place at the desk is taken.
    EXPECT_FALSE(desk->HasFreePlace());

    // The room is given to the guest and the guest to the room before the walk starts.
    guest->AssignRoom(room);
    room->SetGuest(guest);
    guest->MoveToRoom();
    EXPECT_EQ(guest->GetState(), ECustomerState::GoingToRoom);
    EXPECT_EQ(guest->GetRoom(), room);
    // MoveToRoom frees the desk place at once, before the guest has left it.
    EXPECT_TRUE(desk->HasFreePlace());

    // Records each new door state once, starting from the current state, so the order of changes
    // can be checked.
    std::vector<int> doorStates{room->GetDoor()->GetState()};
    ASSERT_TRUE(FramesUntil([&] {
        if (doorStates.back() != room->GetDoor()->GetState())
            doorStates.push_back(room->GetDoor()->GetState());
        // Waits until the guest is inside and the doors have shut again.
        return guest->GetState() == ECustomerState::InRoom && room->AreDoorsClosed();
    })) << guest->GetState() << " " << doorStates.size() << " " << doorStates.back() << Log();
    EXPECT_EQ(doorStates, (std::vector<int>{EDoorState::Closed, EDoorState::Opening, EDoorState::Open,
                                            EDoorState::Closing, EDoorState::Closed}));
    // The guest ends its walk on the room's definition node.
    EXPECT_EQ(guest->GetCurrentNode(), room->GetDefinition());
    EXPECT_EQ(room->GetGuest(), guest);
    EXPECT_EQ(room->GetMultiplier(), 0);

    // Inside, the guest no longer waits for the desk: its patience does not run out.
    Frame(90);
    EXPECT_EQ(guest->GetState(), ECustomerState::InRoom);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 0);
    const std::string log = Log();
    // These texts must match the log exactly, spelling included.
    for (const char* line : {"Room \"Room01\" assigned", "Moving to room", "Openning doors.", "Room doors are open.",
                             "Entering the room", "Closing doors.", "Room doors are closed."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(HotelRoomTest, AGuestWhoseRoomHasNoDefinitionNodeStaysWithAnError)
{
    // No graph nodes are given, so room 1 has no definition node to walk to.
    Open(R"(<struct name="Level00Cfg" Time="10" GoalPoints="5000" ExpertPoints="9000" Customers="0.5,ClientA"/>)" +
             RoomVariable("Room01Def"),
         RoomClip("Room01"));
    Frame();
    CloseDialog();
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == 1; }));
    const auto guest = Hotel()->GetCustomers().front();
    guest->AssignRoom(Room(1));
    guest->MoveToRoom();
    // MoveToRoom leaves the guest at the desk instead of starting the walk.
    EXPECT_EQ(guest->GetState(), ECustomerState::Reception);
    EXPECT_NE(Log().find("Missing room definition 'Room01Def'."), std::string::npos) << Log();
}

// A room with every display part a guest's wishes use.
const char* const kDisplayParts = R"(
    <clip name="Request" visible="false"><clip name="Background"/></clip>
    <clip name="SecondRequest"/><clip name="Item"/><clip name="ZzzParticle"/>
    <clip name="ProgressBar"><clip name="Progress"><clip name="Bar"/></clip><clip name="Icon"/></clip>)";

TEST_F(HotelRoomTest, AProgressRunFillsTheBarOverItsTimeAndCallsBackOnce)
{
    // A room built with every display part, including the progress bar.
    Open(kStage0 + RoomVariable("Room01Def"), RoomClip("Room01", kDisplayParts));
    const auto room = Room(1);
    const auto bar = room->GetProgressBar();
    ASSERT_TRUE(bar);
    // The bar stays hidden until a run starts.
    EXPECT_FALSE(bar->IsVisible());

    std::vector<int> calls;
    int frame = 0;
    // The callback records the frame on which it fires.
    room->StartProgress(5.0f, [&calls, &frame] { calls.push_back(frame); });
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    int firstPast = -1;
    // 400 frames of 1/60 s: the 300 frames of the run plus 100 more, to show that the callback
    // does not fire again.
    for (frame = 1; frame <= 400; ++frame) {
        room->Update(1.0f / 60.0f);
        // 0.99 of 5 s is 4.95 s, or 297 frames; at exactly 297/300 the progress is not past 0.99,
        // so the first frame past it is about 298.
        if (firstPast < 0 && bar->GetProgress() > 0.99f)
            firstPast = frame;
    }
    // 300 frames of 1/60 s; the sum of the steps may be a frame off in float.
    EXPECT_EQ(calls, std::vector<int>{firstPast});
    EXPECT_NEAR(firstPast, 298, 1);
    // The progress stops at 1 after the run's time.
    EXPECT_EQ(bar->GetProgress(), 1.0f);

    // Stopping hides the bar, resets the progress to 0 and drops the callback.
    room->StopProgress();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    EXPECT_FALSE(bar->GetOnFull());

    // Runs of no time are full at the next update.
    for (const float seconds : {0.0f, 0.005f}) {
        SCOPED_TRACE(seconds);
        int count = 0;
        room->StartProgress(seconds, [&count] { ++count; });
        EXPECT_EQ(bar->GetProgress(), 0.0f);
        room->Update(1.0f / 60.0f);
        EXPECT_EQ(bar->GetProgress(), 1.0f);
        room->Update(1.0f / 60.0f);
        // Over two updates the callback fires exactly once.
        EXPECT_EQ(count, 1);
    }
    // A stopped run never calls back.
    int stopped = 0;
    // Stopped before any update, so the callback never fires.
    room->StartProgress(0.5f, [&stopped] { ++stopped; });
    room->StopProgress();
    for (int i = 0; i < 60; ++i)
        room->Update(1.0f / 60.0f);
    EXPECT_EQ(stopped, 0);
}

TEST_F(HotelRoomTest, RequestsShowCopiesOfTheirPicturesAndLaundryAlsoInTheRoom)
{
    Open(kStage0 + RoomVariable("Room01Def") + RoomVariable("Room02Def"),
         RoomClip("Room01", kDisplayParts) + RoomClip("Room02"));
    const auto room = Room(1);
    // Makes a request around a fresh item that has its own item and bubble clips; the numeric
    // arguments are passed as they stand.
    const auto request = [this](int kind, const std::string& name) {
        auto item = std::make_shared<TItem>();
        const bool made = item->Init(item, Hotel(), nullptr, name, kind, kind == 9 ? 1 : 2, 0,
                                     Engine::Clip::Create(name + "Item"), Engine::Clip::Create(name + "Bubble"));
        // An inactive layer in the item's bubble, used to check that highlighting shows it on the
        // copy.
        item->GetRequestClip()->CreateChild(nullptr, "HiddenLayer")->SetActive(false);
        auto made_request = std::make_shared<TRequest>();
        made_request->Init(made_request, Hotel(), nullptr, item, 0.0f);
        EXPECT_TRUE(made);
        return made_request;
    };
    // Lists a clip's children with "+" for visible and "-" for hidden, e.g. "Background+
    // DrinkBubble+ ".
    const auto children = [this](const std::string& path) {
        std::string names;
        for (const auto& child : Clip(path)->GetChildren())
            names += child->GetName() + (child->IsVisible() ? "+" : "-") + " ";
        return names;
    };

    const auto drink = request(2, "Drink");
    const auto laundry = request(9, "Laundry");
    // Showing the drink shows the room's "Request" clip.
    room->ShowRequest(drink, true);
    EXPECT_TRUE(Clip("Room01.Request")->IsVisible());
    // The item's own pictures stay where they are, for the chest and the queue.
    EXPECT_FALSE(drink->GetItem()->GetRequestClip()->GetParent());
    room->ShowRequest(laundry, false);
    // Laundry, shown with false, adds nothing to the bubble; its item picture goes under "Item"
    // instead.
    EXPECT_EQ(children("Room01.Request"), "Background+ DrinkBubble+ ");
    EXPECT_EQ(children("Room01.Item"), "LaundryItem+ ");

    room->SetRequestHighlight(drink, true);
    // The highlight shows the hidden layer on the room's copy of the bubble.
    EXPECT_TRUE(Clip("Room01.Request.DrinkBubble.HiddenLayer")->IsVisible());
    room->SetRequestHighlight(drink, false);
    EXPECT_FALSE(Clip("Room01.Request.DrinkBubble.HiddenLayer")->IsVisible());

    // The second bubble gets its own copy of the drink's bubble, and hiding it removes that copy.
    room->ShowSecondRequest(drink);
    EXPECT_EQ(children("Room01.SecondRequest"), "DrinkBubble+ ");
    room->HideSecondRequest(drink);
    EXPECT_EQ(children("Room01.SecondRequest"), "");

    room->HideRequest(laundry);
    EXPECT_EQ(children("Room01.Item"), "");
    // The bubble stays up while the drink is still shown.
    EXPECT_TRUE(Clip("Room01.Request")->IsVisible());
    room->HideRequest(drink);
    EXPECT_EQ(children("Room01.Request"), "Background+ ");
    // With no request left, only the background remains and the bubble is hidden.
    EXPECT_FALSE(Clip("Room01.Request")->IsVisible());

    room->ShowZzz(true);
    EXPECT_TRUE(Clip("Room01.ZzzParticle")->IsVisible());
    // A room without the parts takes every call and shows nothing.
    const auto bare = Room(2);
    // Room 2 has none of the display parts; each call below must return without effect.
    bare->ShowRequest(laundry, true);
    bare->SetRequestHighlight(laundry, true);
    bare->ShowSecondRequest(laundry);
    bare->ShowZzz(true);
    // No bar, so the callback must never run, even after a one-second update.
    bare->StartProgress(0.0f, [] { ADD_FAILURE() << "no bar, no call"; });
    bare->Update(1.0f);
    EXPECT_FALSE(bare->GetProgressBar());
    // Without separate clips, the back item clip is the same as the item clip.
    EXPECT_EQ(bare->GetBackItemClip(), bare->GetItemClip());
    // Without a particle clip, particles play on the room clip itself.
    EXPECT_EQ(bare->GetParticleClip(), Clip("Room02"));
}

TEST_F(HotelRoomTest, ARoomNameWithoutItsDigitsHasNoNumberAndSaysSo)
{
    // Only a node for room 7 on floor 1 exists.
    Open(kStage0, "", RoomNode(1, 7));
    struct Case {
        const char* name;
        int number;
    };
    // Only "Room07" has two digits after "Room"; the others get -1 and a log line.
    for (const Case& c : {Case{"Room07", 7}, Case{"Room7", -1}, Case{"Room", -1}, Case{"Roomx7", -1}, Case{"R", -1}}) {
        SCOPED_TRACE(c.name);
        // A room made straight from a clip, with no config.
        const auto room = THotelRoom::Create(Hotel(), Engine::Clip::Create(c.name), nullptr);
        EXPECT_EQ(room->GetNumber(), c.number);
        // Room 7 finds its node and stands on floor 1; a room without a number stands on no floor.
        EXPECT_EQ(room->GetFloor(), c.number < 0 ? -1 : 1);
        // Without a record, capacity is 1.
        EXPECT_EQ(room->GetCapacity(), 1);
        // The "no room number" line is logged exactly for the rooms without a number.
        EXPECT_EQ(Log().find(std::string("Room ") + c.name + ": no room number") != std::string::npos, c.number < 0)
            << Log();
    }
    // A definition node whose name holds no floor: no floor, and an error line.
    Open(kStage0, "", R"(<node name="Lobby" id="Room03Def" transx="10" transy="10"/>)");
    const auto room = THotelRoom::Create(Hotel(), Engine::Clip::Create("Room03"), nullptr);
    // The definition is found by id even though its name has no floor.
    EXPECT_TRUE(room->GetDefinition());
    EXPECT_EQ(room->GetFloor(), -1);
    EXPECT_NE(Log().find("Room Room03: its node \"Lobby\" names no floor"), std::string::npos) << Log();
}

}  // namespace
