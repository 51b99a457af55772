// Playing the hotel with the pointer: hovering marks the waiting guest in front, a
// press drags it (with or without the level's "Key" clip), the rooms show whether they
// can take it, and the release drops it into a free room under the pointer, with the
// flower and colour-run bonuses, or sends it back. A press on a huckster arms his trap,
// a held cat cannot be taken again, a trap is walked to only when the release is on it.
// A drag never outlives its end: a release, a new press, a lost guest or the end of
// play puts the guest back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "app/TColorTag.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Picture;
using HotelTest::Level;
using Vec = Engine::Vector2;

// Two fast guests at once; rooms 1 and 2 (red) above the desk, each a 100 x 100 drop
// area, with their signs, flowers and three colour-run steps.
const std::string kRecords = R"(
    <struct name="Level00Cfg" Time="100" GoalPoints="5000" ExpertPoints="9000" Customers="0,ClientP,0,ClientP"/>
    <struct name="ClientPCfg" Template="Vampire" Speed="400" Patience="60" Requests="1,Drink"/>
    <struct name="HotelRoom01Cfg" Color="red"/>
    <struct name="HotelRoom02Cfg" Color="red"/>)";

// Builds the record for one square drop area, anchored on the clip `clip` and `size` wide and
// high. The default of 100 gives the 100 x 100 areas the tests aim at. For example,
// Area("Room03Def", "Room03", 200) gives a 200 x 200 area on Room03.
std::string Area(const std::string& name, const std::string& clip, int size = 100)
{
    return "<struct name=\"" + name + "\" clip=\"" + clip + "\" width=\"" + std::to_string(size) + "\" height=\"" +
           std::to_string(size) + "\"/>";
}

// Builds a room clip at (x, y) with its hidden sign, request, trap-deny and flower children and
// three colour-run steps, M0 to M2. The name is "Room0" followed by the number, so only numbers 1
// to 9 give the "Room0N" names that the records and areas refer to.
std::string RoomClip(int number, int x, int y)
{
    return "<clip name=\"Room0" + std::to_string(number) + "\" transx=\"" + std::to_string(x) + "\" transy=\"" +
           std::to_string(y) +
           "\"><clip name=\"Request\" visible=\"false\"/><clip name=\"SignDnd\" visible=\"false\"/>"
           "<clip name=\"TrapDeny\" visible=\"false\"/><clip name=\"Flowers\" visible=\"false\"/>"
           "<clip name=\"Multipliers\"><clip name=\"M0\"/><clip name=\"M1\"/><clip name=\"M2\"/></clip></clip>";
}

// Besides the three rooms, the stage holds the "DraggedCustomer" clip, which holds a guest during
// a drag and must be empty afterwards. It also holds a trap clip with Start, Run and Stop
// children, and the "Floor00Trap" clip that the trap node is named after.
const std::string kRooms = RoomClip(1, 100, 100) + RoomClip(2, 300, 100) + RoomClip(3, 250, 500) +
                           "<clip name=\"DraggedCustomer\"/><clip name=\"Traps\"><clip name=\"TrapA\"><clip name=\"Start\"/>"
                           "<clip name=\"Run\"/><clip name=\"Stop\"/></clip></clip><clip name=\"Floor00Trap\"/>";

// The rooms' nodes beside the desk; the guests walk in from there.
const std::string kNodes = R"(
      <node name="Floor00Room01" id="Room01Def" transx="200" transy="600">
        <neighbour name="Floor00Desk0" weight="1"/></node>
      <node name="Floor00Room02" id="Room02Def" transx="420" transy="600">
        <neighbour name="Floor00Desk1" weight="1"/></node>
      <node name="Floor00Room03" id="Room03Def" transx="460" transy="600">
        <neighbour name="Floor00Room02" weight="1"/></node>
      <node name="Floor00Trap" id="TrapSpot" transx="700" transy="400"/>)";

class HotelPointerTest : public HotelFixture {
public:
    using HotelFixture::Frame;
    using HotelFixture::Hotel;

    // The stage with the rooms' drop areas (`areas`, by default rooms 1 and 2) and with
    // or without the "Key" clip; play runs once both guests stand at the desk, each
    // with a 30 x 50 body to point at.
    void Play(bool key, const std::string& areas = Area("Room01Def", "Room01") + Area("Room02Def", "Room02"),
              const std::string& records = "", const std::string& extra = "")
    {
        // The level is built from the fixed records plus the test's areas and records, the room
        // clips plus `extra`, the two character clips and kNodes as the path graph.
        std::string level = Level(kRecords + areas + records, kRooms + extra,
                                  "<clip name=\"Player\"/><clip name=\"Igor\"/>", true, kNodes);
        // The guests get a patience meter of five icons.
        const std::string plain = "<clip name=\"Vampire\"/>";
        // Each of the five H children gets an Icon and a HalfIcon. The Flowers test expects a
        // patience level of 5 after the bonus, which matches this meter.
        std::string health = "<clip name=\"Vampire\"><clip name=\"Health\">";
        for (int i = 0; i < 5; ++i)
            health += "<clip name=\"H" + std::to_string(i) + "\"><clip name=\"Icon\"/><clip name=\"HalfIcon\"/></clip>";
        // The level must contain the plain Vampire clip. Otherwise find yields npos and
        // std::string::replace throws std::out_of_range.
        level.replace(level.find(plain), plain.size(), health + "</clip></clip>");
        if (!key) {
            const std::string keyClip = "<clip name=\"Key\"/>";
            // Without this clip the dragged guest itself follows the pointer. Erasing needs the
            // clip to be present in the level, just as the replace above does.
            level.erase(level.find(keyClip), keyClip.size());
        }
        // The desk places must gain their neighbours in the text before the hotel is opened from
        // it.
        LinkDesks(level);
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        // A non-zero mSlot1Y moves the second desk place before the first frame, so that guest
        // comes to stand at that height. Zero leaves the place where the level puts it.
        if (mSlot1Y != 0.0f)
            Hotel()->FindDefinition("Reception00Slot01")->mY = mSlot1Y;
        // The first frame shows the briefing. Closing it starts play.
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        // Both guests must have stopped walking and hold a desk place before any pointer event.
        // Otherwise hovering or pressing would meet a guest still on its way in.
        ASSERT_TRUE(FramesUntil([&] {
            const auto& guests = Hotel()->GetCustomers();
            return guests.size() == 2 && !guests[0]->IsWalking() && !guests[1]->IsWalking() &&
                   guests[0]->GetReceptionSlot() && guests[1]->GetReceptionSlot();
        })) << Log();
        // Each body is replaced so that hit tests run against a known 30 x 50 picture rather than
        // whatever the template carried.
        for (const auto& guest : Hotel()->GetCustomers())
            SetBody(guest, 30, 50);
    }

    // A stage with the rooms' drop areas (`areas`) whose tutorial runs `steps` after
    // its first guest's arrival; play runs once that guest stands at the desk with a
    // 30 x 50 body.
    void PlayTutorial(const std::string& areas, const std::string& steps)
    {
        // Records for the tutorial's Next and Skip buttons, 80 x 40 each, hosted on the NextHost
        // and SkipHost clips added below.
        const std::string records = R"(
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
        // The tutorial's first step, Arrive, spawns the one guest. The caller's `steps` follow it
        // in order.
        const std::string tutorial = R"(
    <clip name="Tutorial">
      <clip name="Arrive"><clip name="Action"><clip name="SpawnCustomer"/></clip></clip>)" +
                                     steps + R"(
    </clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>)";
        // The tutorial flags are set on the current profile before the level opens, and the test
        // then asserts that the tutorial is running.
        UseProfile();
        std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile())
            ->SetAllTutorialFlags(false, true);
        std::string level = Level(kRecords + areas + records, kRooms + tutorial,
                                  "<clip name=\"Player\"/><clip name=\"Igor\"/>", true, kNodes);
        LinkDesks(level);
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        // PlayFromBriefing takes the place of Play's frame and dialog-closing steps.
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
        ASSERT_TRUE(Hotel()->GetTutorial() && Hotel()->GetTutorial()->IsRunning());
        // Only one guest is expected here, because guests come from the tutorial's spawn step
        // rather than from the level's timetable.
        ASSERT_TRUE(FramesUntil([&] {
            return Hotel()->GetCustomers().size() == 1 && !Guest(0)->IsWalking() && Guest(0)->GetReceptionSlot();
        })) << Log();
        SetBody(Guest(0), 30, 50);
    }

    // The desk's places lead to rooms 1 and 2.
    static void LinkDesks(std::string& level)
    {
        // The search keys include the desk nodes' exact transx and transy text. If Level writes
        // those nodes any other way, find fails and the ASSERT_NE stops this helper. Desk 0 leads
        // to room 1 and desk 1 to room 2.
        for (const auto& [desk, room] : {std::pair{"Reception00Slot00\" transx=\"300\" transy=\"600\">", "Room01"},
                                         std::pair{"Reception00Slot01\" transx=\"340\" transy=\"600\">", "Room02"}}) {
            const std::size_t at = level.find(desk);
            ASSERT_NE(at, std::string::npos);
            // The insert lands right after the node's opening tag, so the neighbour becomes that
            // node's first child.
            level.insert(at + std::string(desk).size(),
                         std::string("<neighbour name=\"Floor00") + room + "\" weight=\"1\"/>");
        }
    }

    // Any earlier Body is removed first, so a guest never carries two. The new w x h picture is
    // then made the guest's hit clip, and the helper asserts that this was accepted.
    void SetBody(const std::shared_ptr<THotelCustomer>& guest, int w, int h)
    {
        std::shared_ptr<Engine::Clip> body = guest->GetClip()->FindChildByPath("Body");
        if (body)
            guest->GetClip()->RemoveChild(body);
        body = guest->GetClip()->CreateChild(Picture(w, h), "Body");
        ASSERT_TRUE(guest->SetHitClip(body));
    }

    // Both lookups use at(), so a missing guest index or room number throws instead of yielding
    // null. Room takes the room number as its key, not a position.
    std::shared_ptr<THotelCustomer> Guest(int index) const { return Hotel()->GetCustomers().at(index); }
    std::shared_ptr<THotelRoom> Room(int number) const { return Hotel()->GetRooms().at(number); }
    // Looks up a clip from the scene root by dotted path, for example "Huckster.AnimIdle". It
    // returns null when there is no such clip, which ExpectBack relies on for "Key".
    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    static Vec At(const std::shared_ptr<Engine::Clip>& clip) { return clip->GetWorldPosition(); }
    // A point on the guest's body.
    static Vec On(const std::shared_ptr<THotelCustomer>& guest) { return At(guest->GetClip()) + Vec(0.0f, -10.0f); }

    // The casts truncate toward zero, so a point such as 150.9 reaches the hotel as 150.
    void Move(const Vec& at) { Hotel()->MouseMove(static_cast<int>(at.x), static_cast<int>(at.y)); }
    void Down(const Vec& at) { Hotel()->MouseDown(static_cast<int>(at.x), static_cast<int>(at.y), 0); }
    void Up(const Vec& at) { Hotel()->MouseUp(static_cast<int>(at.x), static_cast<int>(at.y), 0); }
    // Hover, press and move: the guest is dragged to `to`.
    void Drag(const std::shared_ptr<THotelCustomer>& guest, const Vec& to)
    {
        Move(On(guest));
        Down(On(guest));
        ASSERT_EQ(Hotel()->GetDraggedCustomer(), guest);
        Move(to);
    }

    // The guest stands where it stood, free and no longer anyone's drag.
    void ExpectBack(const std::shared_ptr<THotelCustomer>& guest, const Vec& start)
    {
        // Positions are compared exactly, so the guest must stand precisely at `start`, not merely
        // near it.
        EXPECT_FALSE(Hotel()->GetDraggedCustomer());
        EXPECT_FALSE(guest->IsWaiting());
        EXPECT_FALSE(guest->GetRoom());
        EXPECT_EQ(guest->GetClip()->GetParent(), Clip("Characters"));
        EXPECT_EQ(Clip("DraggedCustomer")->GetChildCount(), 0);
        EXPECT_EQ(At(guest->GetClip()).x, start.x);
        EXPECT_EQ(At(guest->GetClip()).y, start.y);
        for (const auto& [number, room] : Hotel()->GetRooms())
            EXPECT_FALSE(room->IsDoNotDisturbShown()) << number;
        // When Play erased the Key clip, Clip returns null and this check is skipped.
        if (std::shared_ptr<Engine::Clip> key = Clip("Key")) {
            EXPECT_FALSE(key->IsVisible());
        }
    }

    // A caption template of four lines and the texts of the captions' lines.
    void UseCaptions()
    {
        // The caption template lives in the scene's library as "PointEffect". Each of its four
        // lines gets a Text string drawn with mFont, and the captions shown during play are
        // gathered under the root's "PointEffects" clip.
        std::shared_ptr<Engine::Clip> caption = mHotelScreen->GetScene()->GetLibrary()->CreateChild(nullptr,
                                                                                                      "PointEffect");
        for (const char* line : {"Line00", "Line01", "Line02", "Line03"})
            caption->CreateChild(nullptr, line)
                ->CreateChild(std::make_shared<Engine::TRenderableString2>("", &mFont), "Text");
        mHotelScreen->GetScene()->GetRoot()->CreateChild(nullptr, "PointEffects");
        // These two strings are the labels that the flower and colour-run captions are expected to
        // show.
        mApp->SetString("COMMON_GIFT_POINTS", L"Flowers");
        mApp->SetString("COMMON_COLOR_MACHING_POINTS", L"Colour");
    }
    std::vector<std::vector<std::wstring>> Captions() const
    {
        std::vector<std::vector<std::wstring>> captions;
        // Each child of PointEffects is one caption. Empty or missing line texts are skipped, so a
        // caption with two filled lines yields a list of two.
        for (const auto& caption : Clip("PointEffects")->GetChildren()) {
            std::vector<std::wstring> lines;
            for (int line = 0; line < 4; ++line) {
                const auto text =
                    Engine::GetClipString(caption->FindChildByPath("Line0" + std::to_string(line) + ".Text"));
                if (text && !text->GetText().empty())
                    lines.push_back(text->GetText());
            }
            captions.push_back(lines);
        }
        return captions;
    }

    // Zero leaves the second desk place where the level puts it. Only the overlap test sets it.
    float mSlot1Y = 0.0f;
    // A fake font, so that caption strings can be created without loading a real one.
    SceneTest::FakeFont mFont;
};

// ---- Dragging into a room -------------------------------------------------------------------

TEST_F(HotelPointerTest, ADraggedGuestFollowsThePointerOrTheKeyAndWalksIntoTheFreeRoomItIsDroppedOn)
{
    // Play rebuilds the whole level on each pass, so the Key and no-Key runs start from the same
    // fresh state.
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "Key clip" : "no Key clip");
        ASSERT_NO_FATAL_FAILURE(Play(key));
        const auto guest = Guest(0);
        const auto other = Guest(1);
        // Room 2 is taken.
        other->AssignRoom(Room(2));
        Room(2)->SetGuest(other);
        const Vec start = At(guest->GetClip());
        const Vec press = On(guest);

        // Hovering marks only the guest under the pointer, here guest 0.
        Move(press);
        EXPECT_TRUE(guest->IsPicked());
        EXPECT_FALSE(other->IsPicked());
        // The press moves the guest's clip under DraggedCustomer. Occupied room 2 then shows its
        // do-not-disturb sign, while free room 1 does not.
        Down(press);
        ASSERT_EQ(Hotel()->GetDraggedCustomer(), guest);
        EXPECT_TRUE(guest->IsWaiting());
        EXPECT_EQ(guest->GetClip()->GetParent(), Clip("DraggedCustomer"));
        EXPECT_TRUE(Room(2)->IsDoNotDisturbShown());
        EXPECT_FALSE(Room(1)->IsDoNotDisturbShown());

        // Room 1's area spans 100 to 200 on both axes from its clip at (100, 100), so (150, 150)
        // lies inside it.
        const Vec target(150.0f, 150.0f);
        Move(target);
        Frame();
        if (key) {
            // The Key clip follows the pointer; the guest waits where it stood.
            EXPECT_TRUE(Clip("Key")->IsVisible());
            EXPECT_EQ(At(Clip("Key")).x, target.x);
            EXPECT_EQ(At(Clip("Key")).y, target.y);
            EXPECT_EQ(At(guest->GetClip()).y, start.y);
        } else {
            // The guest keeps its distance to the pointer, also over a frame.
            EXPECT_EQ(At(guest->GetClip()).x, target.x + (start.x - press.x));
            EXPECT_EQ(At(guest->GetClip()).y, target.y + (start.y - press.y));
        }
        // Hovering over a free room during a drag starts its doors opening, or has already opened
        // them.
        EXPECT_TRUE(Room(1)->IsOpenPending() || Room(1)->AreDoorsOpen());

        // A release inside a free room's area assigns the guest and hands its clip back to
        // Characters.
        Up(target);
        EXPECT_FALSE(Hotel()->GetDraggedCustomer());
        EXPECT_EQ(guest->GetRoom(), Room(1));
        EXPECT_EQ(Room(1)->GetGuest(), guest);
        EXPECT_FALSE(guest->IsWaiting());
        EXPECT_EQ(guest->GetClip()->GetParent(), Clip("Characters"));
        EXPECT_EQ(Clip("DraggedCustomer")->GetChildCount(), 0);
        EXPECT_FALSE(Room(2)->IsDoNotDisturbShown());
        if (key) {
            EXPECT_FALSE(Clip("Key")->IsVisible());
        }
        // After the drop the guest still has to walk in, so the test waits frames until it is in
        // its room.
        EXPECT_TRUE(FramesUntil([&] { return guest->GetState() == ECustomerState::InRoom; })) << Log();
    }
}

TEST_F(HotelPointerTest, DropsThatFindNoRoomSendTheGuestBack)
{
    const struct {
        const char* label;
        bool key;
        Vec target;
        bool trapDeny;
        bool occupied;
    } cases[] = {
        {"outside every area", false, {700.0f, 300.0f}, false, false},
        {"a room showing its trap sign", false, {150.0f, 150.0f}, true, false},
        {"an occupied room", true, {350.0f, 150.0f}, false, true},
        // Both edges of an area count as inside, so one past it is out.
        {"just past the area's edge", false, {201.0f, 150.0f}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Play(c.key));
        const auto guest = Guest(0);
        // The trap sign makes room 1 refuse a drop that lands inside its area.
        if (c.trapDeny)
            Room(1)->ShowTrapDeny(true);
        if (c.occupied) {
            Guest(1)->AssignRoom(Room(2));
            Room(2)->SetGuest(Guest(1));
        }
        const Vec start = At(guest->GetClip());
        Drag(guest, c.target);
        Up(c.target);
        ExpectBack(guest, start);
        // A refused drop into occupied room 2 leaves its earlier guest in place.
        EXPECT_EQ(Room(2)->GetGuest(), c.occupied ? Guest(1) : nullptr);
        EXPECT_FALSE(Room(1)->GetGuest());
    }
}

TEST_F(HotelPointerTest, AClickWithoutMovingDropsOnlyWhenTheKeyClipStandsAtThePointer)
{
    // Room 3's area covers the desk.
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "Key clip" : "no Key clip");
        // With its clip at (250, 500) and a size of 200, room 3's area reaches (450, 700). That
        // takes in the desk places at (300, 600) and (340, 600).
        ASSERT_NO_FATAL_FAILURE(Play(key, Area("Room03Def", "Room03", 200)));
        const auto guest = Guest(0);
        const Vec start = At(guest->GetClip());
        Move(On(guest));
        Down(On(guest));
        Up(On(guest));
        // With the Key clip, a press and release on the same spot drop the guest into room 3.
        // Without it, the guest goes back to the desk.
        if (key) {
            EXPECT_EQ(guest->GetRoom(), Room(3));
        } else {
            ExpectBack(guest, start);
            EXPECT_FALSE(Room(3)->GetGuest());
        }
    }
}

TEST_F(HotelPointerTest, OfTwoOverlappingGuestsTheOneInFrontIsMarkedAndDragged)
{
    // The second desk place is moved to 610, so the guest standing there is lower on screen and
    // counts as in front.
    mSlot1Y = 610.0f;
    ASSERT_NO_FATAL_FAILURE(Play(true));
    // Whichever guest stands above 605 is the one behind.
    const auto behind = Guest(0)->GetClip()->GetWorldPosition().y < 605.0f ? Guest(0) : Guest(1);
    const auto front = behind == Guest(0) ? Guest(1) : Guest(0);
    ASSERT_EQ(At(front->GetClip()).y, 610.0f);
    // The front guest's body reaches over the other's.
    SetBody(front, 100, 50);
    const Vec both = At(behind->GetClip()) + Vec(0.0f, -10.0f);
    ASSERT_TRUE(front->HitTest(static_cast<int>(both.x), static_cast<int>(both.y)));

    Move(both);
    EXPECT_TRUE(front->IsPicked());
    EXPECT_FALSE(behind->IsPicked());
    Down(both);
    EXPECT_EQ(Hotel()->GetDraggedCustomer(), front);
    // While the Key clip shows the drag, the marks stay.
    Move(Vec(900.0f, 100.0f));
    EXPECT_TRUE(front->IsPicked());
    // After the release, the next move over empty space clears the mark, because nothing is under
    // the pointer.
    Up(Vec(900.0f, 100.0f));
    Move(Vec(900.0f, 100.0f));
    EXPECT_FALSE(front->IsPicked());
}

// ---- Points for the drop --------------------------------------------------------------------

TEST_F(HotelPointerTest, FlowersAndAColourRunPayOnOneCaption)
{
    const struct {
        const char* label;
        bool flowers;
        int run;  // the room's colour run with the dropped guest
        int points;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"no bonus", false, 0, 0, {}},
        {"a run of 1", false, 1, 20, {L"+20", L"Colour"}},
        {"flowers and a run of 2", true, 2, 50, {L"+10", L"Flowers", L"+40", L"Colour x 2"}},
        {"a run of 3", false, 3, 60, {L"+60", L"Colour x 3"}},
        {"flowers alone", true, 0, 10, {L"+10", L"Flowers"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Play(false));
        UseCaptions();
        const auto guest = Guest(0);
        const TColorTag red = Room(1)->GetColorTag();
        // Earlier guests of the room's colour; one of another colour starts the run anew.
        for (int i = 1; i < c.run; ++i) {
            Guest(1)->SetColorTag(red);
            Room(1)->SetGuest(Guest(1));
            Room(1)->SetGuest(nullptr);
        }
        // For run 0 the guest gets the tag built by Set(4). The expected multiplier of 0 shows
        // that this tag does not match the room.
        guest->SetColorTag(c.run > 0 ? red : TColorTag().Set(4));
        if (c.flowers) {
            // Patience is lowered to 1 so that the flower bonus can be seen raising it back to 5.
            Room(1)->ShowFlowers(true);
            guest->GetPatience()->SetLevel(1);
        }
        Drag(guest, Vec(150.0f, 150.0f));
        Up(Vec(150.0f, 150.0f));
        ASSERT_EQ(guest->GetRoom(), Room(1));
        EXPECT_EQ(Room(1)->GetMultiplier(), c.run);
        EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints(), c.points);
        const auto captions = Captions();
        if (c.lines.empty()) {
            EXPECT_TRUE(captions.empty());
        } else {
            // All bonuses of one drop share a single caption.
            ASSERT_EQ(captions.size(), 1u);
            EXPECT_EQ(captions[0], c.lines);
        }
        if (c.flowers) {
            EXPECT_EQ(guest->GetPatience()->GetLevel(), 5);
            EXPECT_TRUE(Room(1)->HasFlowers());
        }
    }
}

// ---- What a press picks -----------------------------------------------------------------------

TEST_F(HotelPointerTest, APressOnAHucksterArmsHisTrapAndFallsThroughToTheGuestBehind)
{
    // Passing no areas leaves the stage without drop areas, so only the press is tested here.
    ASSERT_NO_FATAL_FAILURE(Play(true, "", "", "<clip name=\"Huckster\"><clip name=\"AnimIdle\"/></clip>"));
    Clip("Huckster.AnimIdle")->SetContent(Picture(40, 40));
    const auto guest = Guest(0);
    // The huckster stands on the guest's spot with a 40 x 40 picture, so the guest's press point
    // also hits him.
    Clip("Huckster")->SetWorldPosition(At(guest->GetClip()).x, At(guest->GetClip()).y);
    const auto huckster = THotelHucksterIntruder::Create(Hotel(), Clip("Huckster"));
    ASSERT_TRUE(huckster);
    huckster->SetTargetNode(Hotel()->FindDefinition("StartDef"));
    Hotel()->AddIntruder(huckster);
    ASSERT_TRUE(huckster->HitTest(static_cast<int>(On(guest).x), static_cast<int>(On(guest).y)));

    Move(On(guest));
    Down(On(guest));
    // The same press that arms the trap goes on to start the drag of the guest behind him.
    EXPECT_TRUE(huckster->IsTrapArmed());
    EXPECT_FALSE(huckster->IsTargeted());
    EXPECT_EQ(Hotel()->GetDraggedCustomer(), guest);
}

TEST_F(HotelPointerTest, OnlyAFreeCatIsPicked)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "free");
        // A fresh level is built for each pass, so each pass creates a new cat.
        ASSERT_NO_FATAL_FAILURE(Play(true, "", "", "<clip name=\"Cat\" transx=\"800\" transy=\"300\">"
                                                   "<clip name=\"AnimIdle\"/></clip>"));
        // The 40 x 40 idle picture makes (800, 290), 10 above the cat's clip, a hit.
        Clip("Cat.AnimIdle")->SetContent(Picture(40, 40));
        const auto cat = THotelCatIntruder::Create(Hotel(), Clip("Cat"), nullptr);
        ASSERT_TRUE(cat);
        Hotel()->AddIntruder(cat);
        // A new cat waits with its owner until let go.
        EXPECT_FALSE(Hotel()->PickAt(800, 290));
        // Release makes the cat pickable, and a following Hold makes it unpickable again.
        cat->Release();
        if (held)
            cat->Hold();
        EXPECT_EQ(Hotel()->PickAt(800, 290), !held);
        // Picked, it is held.
        EXPECT_FALSE(cat->IsReleased());
    }
}

TEST_F(HotelPointerTest, ATrapIsWalkedToOnlyWhenTheReleaseIsOnIt)
{
    for (const bool onIt : {true, false}) {
        SCOPED_TRACE(onIt ? "released on the trap" : "released beside it");
        ASSERT_NO_FATAL_FAILURE(Play(true));
        // The 40 x 20 Run picture, standing on (700, 400), covers x 680 to 720 and y 380 to 400.
        Clip("Traps.TrapA.Run")->SetContent(Picture(40, 20));
        const auto trap = THotelTrap::Create(Hotel(), Hotel()->FindDefinition("TrapSpot"), Clip("Traps.TrapA"));
        ASSERT_TRUE(trap);
        Hotel()->AddTrap(trap);
        ASSERT_TRUE(trap->IsAnimating());
        // The picture stands on the clip's bottom centre (700, 400).
        Down(Vec(700.0f, 390.0f));
        // A press on the trap queues nothing by itself. Only the release decides.
        EXPECT_TRUE(Hotel()->GetActions()->empty());
        // (710, 385) lies inside the picture and (700, 420) lies below it.
        Up(onIt ? Vec(710.0f, 385.0f) : Vec(700.0f, 420.0f));
        std::vector<std::string> names;
        for (const auto& action : *Hotel()->GetActions())
            names.push_back(action->mName);
        // The queued action is named after the trap's node, "Floor00Trap".
        EXPECT_EQ(names, onIt ? std::vector<std::string>{"TrapAtFloor00Trap"} : std::vector<std::string>{});
    }
}

TEST_F(HotelPointerTest, ASleepwalkerOrAGrannyIsWalkedToOnlyWhenTheReleaseIsOnIt)
{
    const struct {
        const char* label;
        bool granny;
        bool onIt;
        const char* queued;
    } cases[] = {
        {"sleepwalker, released on it", false, true, "CustomerAtFloor00Desk0"},
        {"sleepwalker, released beside it", false, false, nullptr},
        {"granny, released on her", true, true, "IntruderAtFloor00Start"},
        {"granny, released beside her", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Play(true, "", "<struct name=\"GrannyCfg\" MinTime=\"1000\" MaxTime=\"1000\"/>",
                                     "<clip name=\"Granny\" transx=\"800\" transy=\"300\">"
                                                   "<clip name=\"AnimIdle\"/></clip>"));
        Vec at;
        if (c.granny) {
            Clip("Granny.AnimIdle")->SetContent(Picture(40, 40));
            const auto granny = THotelGrannyIntruder::Create(Hotel(), Clip("Granny"));
            ASSERT_TRUE(granny);
            granny->SetTargetNode(Hotel()->FindDefinition("StartDef"));
            Hotel()->AddIntruder(granny);
            // 10 above the granny's clip at (800, 300) falls inside her 40 x 40 picture.
            at = Vec(800.0f, 290.0f);
        } else {
            // The guest standing at desk place 0 is chosen, which matches the queued
            // "CustomerAtFloor00Desk0".
            const auto guest = Hotel()->GetCustomers().front()->GetReceptionSlot()->mIndex == 0 ? Guest(0) : Guest(1);
            // In the Special state a guest is not dragged. A press on it only leads to a walk if
            // the release lands on it too.
            guest->SetState(ECustomerState::Special);
            at = On(guest);
        }
        Move(at);
        Down(at);
        EXPECT_FALSE(Hotel()->GetDraggedCustomer());
        EXPECT_TRUE(Hotel()->GetActions()->empty());
        // (900, 100) lies away from both the guests and the granny.
        Up(c.onIt ? at : Vec(900.0f, 100.0f));
        std::vector<std::string> names;
        for (const auto& action : *Hotel()->GetActions())
            names.push_back(action->mName);
        EXPECT_EQ(names, c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{});
    }
}

// ---- Rooms during a drag --------------------------------------------------------------------

TEST_F(HotelPointerTest, ARoomFreedDuringADragInvitesAndTakesTheGuest)
{
    ASSERT_NO_FATAL_FAILURE(Play(false));
    const auto guest = Guest(0);
    // Room 1 is taken before the drag, so hovering over it shows the sign and leaves its doors
    // shut.
    Guest(1)->AssignRoom(Room(1));
    Room(1)->SetGuest(Guest(1));
    Drag(guest, Vec(150.0f, 150.0f));
    EXPECT_TRUE(Room(1)->IsDoNotDisturbShown());
    EXPECT_FALSE(Room(1)->IsOpenPending() || Room(1)->AreDoorsOpen());

    // Freeing the room alone does not change its sign. The next pointer move re-checks the room,
    // and the doors then need up to 120 frames to open.
    Room(1)->SetGuest(nullptr);
    Move(Vec(151.0f, 150.0f));
    EXPECT_FALSE(Room(1)->IsDoNotDisturbShown());
    ASSERT_TRUE(FramesUntil([&] { return Room(1)->AreDoorsOpen(); }, 120)) << Log();
    // The pointer is moved back inside before the release, so the drop lands on (150, 150).
    Move(Vec(150.0f, 150.0f));
    Up(Vec(150.0f, 150.0f));
    EXPECT_EQ(guest->GetRoom(), Room(1));
}

// ---- The drag always ends -------------------------------------------------------------------

TEST_F(HotelPointerTest, ADragEndsOnEveryWayOutAndLeavesNoGuestHeld)
{
    const struct {
        const char* label;
        // Each case ends the drag its own way. The lambdas capture nothing, so they convert to
        // this plain function pointer.
        void (*end)(HotelPointerTest&, const std::shared_ptr<THotelCustomer>&);
    } cases[] = {
        {"the guest is lost, then the pointer moves",
         [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>& g) {
             // Changing state while held loses the guest. The next pointer move must end the drag.
             g->SetState(ECustomerState::Leaving);
             t.Move(Vec(160.0f, 150.0f));
         }},
        {"the guest is lost while the pointer rests",
         [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>& g) {
             g->SetState(ECustomerState::Leaving);
             t.Frame();
         }},
        {"a release while the guest is in another state",
         [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>& g) {
             g->SetState(ECustomerState::Special);
             t.Up(Vec(150.0f, 150.0f));
         }},
        {"a second press (the release was lost)",
         [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>&) {
             // A second press away from any guest stands for a release that never arrived.
             t.Move(Vec(900.0f, 100.0f));
             t.Down(Vec(900.0f, 100.0f));
         }},
        {"the in-game menu", [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>&) {
             t.Hotel()->OpenInGameMenu();
             t.Frame(2);
         }},
        {"the summary", [](HotelPointerTest& t, const std::shared_ptr<THotelCustomer>&) {
             t.Hotel()->SetState(EHotelState::Summary);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Play(false));
        const auto guest = Guest(0);
        const Vec start = At(guest->GetClip());
        Drag(guest, Vec(150.0f, 150.0f));
        c.end(*this, guest);
        EXPECT_FALSE(Hotel()->GetDraggedCustomer());
        EXPECT_FALSE(guest->IsWaiting());
        EXPECT_FALSE(guest->GetRoom());
        EXPECT_FALSE(Room(1)->GetGuest());
        EXPECT_EQ(Clip("DraggedCustomer")->GetChildCount(), 0);
        EXPECT_EQ(guest->GetClip()->GetParent(), Clip("Characters"));
        // A guest that was sent on its way may walk off, so its height is checked only if it is
        // still at the reception.
        if (guest->GetState() == ECustomerState::Reception) {
            EXPECT_EQ(At(guest->GetClip()).y, start.y);
        }
    }
}

TEST_F(HotelPointerTest, OnlyAGuestWaitingAtTheReceptionIsDragged)
{
    ASSERT_NO_FATAL_FAILURE(Play(false));
    const auto guest = Guest(0);
    Move(On(guest));
    ASSERT_TRUE(guest->IsPicked());
    // Marked, then called away before the press.
    guest->SetState(ECustomerState::OutsideRoom);
    EXPECT_FALSE(Hotel()->PickAt(static_cast<int>(On(guest).x), static_cast<int>(On(guest).y)));
    EXPECT_FALSE(Hotel()->GetDraggedCustomer());
    EXPECT_FALSE(guest->IsWaiting());
}

// ---- Drop areas -----------------------------------------------------------------------------

TEST_F(HotelPointerTest, ABrokenDropAreaIsSkippedAndTheRoomsAfterItStillTakeGuests)
{
    const struct {
        const char* label;
        std::string broken;
    } cases[] = {
        // Room 1's anchor clip is missing (so the stage has no room 1 either).
        {"an area without its anchor clip", "<struct name=\"Room01Def\" clip=\"Nowhere\" width=\"100\" height=\"100\"/>"},
        // "/;" would read as room 1 if taken for digits; its area lies over room 2's.
        {"an area without a decimal number", "<struct name=\"Room01Def\" clip=\"Room01\" width=\"100\" height=\"100\"/>"
                                             "<struct name=\"Room/;Def\" clip=\"Room02\" width=\"100\" height=\"100\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Room 2's area follows the broken record, so these cases check that a bad record does not
        // stop the records after it from being read.
        ASSERT_NO_FATAL_FAILURE(Play(false, c.broken + Area("Room02Def", "Room02")));
        const auto guest = Guest(0);
        // (350, 150) lies inside room 2's area.
        Drag(guest, Vec(350.0f, 150.0f));
        Up(Vec(350.0f, 150.0f));
        EXPECT_EQ(guest->GetRoom(), Room(2)) << Log();
        // In the first case there is no room 1 at all, hence the count check before Room(1).
        EXPECT_TRUE(Hotel()->GetRooms().count(1) == 0 || !Room(1)->GetGuest());
    }
}

TEST_F(HotelPointerTest, ATutorialDragStepAcceptsOnlyItsRoom)
{
    ASSERT_NO_FATAL_FAILURE(PlayTutorial(Area("Room01Def", "Room01") + Area("Room02Def", "Room02"), R"(
      <clip name="Drag"><clip name="Action"><clip name="CustomerToRoom02Def"/></clip></clip>
      <clip name="Done"><clip name="Action"><clip name="DrinkDef"/></clip></clip>)"));
    const auto tutorialRun = Hotel()->GetTutorial();
    // The tutorial step waits for a guest to go to room 2.
    ASSERT_EQ(tutorialRun->GetCurrentAction(), "CustomerToRoom02Def");
    const auto guest = Guest(0);

    // Room 1 refuses the guest; room 2 takes it and the tutorial moves on.
    Drag(guest, Vec(150.0f, 150.0f));
    Up(Vec(150.0f, 150.0f));
    EXPECT_FALSE(guest->GetRoom());
    Drag(guest, Vec(350.0f, 150.0f));
    Up(Vec(350.0f, 150.0f));
    EXPECT_EQ(guest->GetRoom(), Room(2));
    EXPECT_EQ(tutorialRun->GetCurrentAction(), "DrinkDef");
}

TEST_F(HotelPointerTest, ATutorialStepWaitingForAnotherActionMarksNoGuest)
{
    ASSERT_NO_FATAL_FAILURE(PlayTutorial(Area("Room01Def", "Room01"), R"(
      <clip name="Serve"><clip name="Action"><clip name="DrinkDef"/></clip></clip>)"));
    ASSERT_EQ(Hotel()->GetTutorial()->GetCurrentAction(), "DrinkDef");
    // While the step waits for the drink, the guest is neither marked on hover nor dragged on a
    // press.
    Move(On(Guest(0)));
    EXPECT_FALSE(Guest(0)->IsPicked());
    Down(On(Guest(0)));
    EXPECT_FALSE(Hotel()->GetDraggedCustomer());
}

}  // namespace
