// What the player's arrivals do: serving the requests of the guests in their rooms
// (service chains, the checkout tip, the quick-service bonus), the laundry machine,
// the trash can, the luggage store and the flowers of an empty room. The completions
// are called directly, as the player's queue calls them on arrival.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TRequest.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TItemKind.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

// Item kind numbers as FindItemKind indexes them, so Item and Hands map them to rows of the kinds
// table; kNoRequest is no kind and marks a guest left without any request for the arrival.
enum Kind {
    kLuggage = 0,
    kDrink = 2,
    kFood = 3,
    kCash = 5,
    kGift = 6,
    kLaundry = 9,
    kLaundrySpecial = 10,
    kIgorMess = 13,
    kGranny = 16,
    kWakeUp = 18,
    kYeti = 22,
    kElvis = 19,
    kFlasher = 23,
    kNoRequest = -1
};

// Three rooms on the ground floor, the luggage store with two places, the captions'
// container.
const std::string kRooms = R"(<struct name="Room01Def" clip="Room01"/>
    <struct name="Room02Def" clip="Room02"/><struct name="Room03Def" clip="Room03"/>)";
// Each room clip carries a "Flowers" child for the empty-room gift, the luggage store has two
// shelf clips, and "PointEffects" is the container whose children CaptionCount and CaptionLines
// read as the captions shown.
const std::string kExtra = R"(
    <clip name="Room01" transx="100" transy="200"><clip name="Flowers"/></clip>
    <clip name="Room02" transx="300" transy="200"><clip name="Flowers"/></clip>
    <clip name="Room03" transx="500" transy="200"><clip name="Flowers"/></clip>
    <clip name="LuggageStore"><clip name="Slot00"/><clip name="Slot01"/></clip>
    <clip name="PointEffects"/>)";
// Path nodes on the ground floor: each node's id names one of the room definitions from kRooms or
// one of the two luggage slots, giving the player a place to walk to.
const std::string kNodes = R"(
      <node name="Floor00Room01" id="Room01Def" transx="100" transy="600"/>
      <node name="Floor00Room02" id="Room02Def" transx="140" transy="600"/>
      <node name="Floor00Room03" id="Room03Def" transx="180" transy="600"/>
      <node name="Floor00Luggage0" id="LuggageSlot00" transx="700" transy="600"/>
      <node name="Floor00Luggage1" id="LuggageSlot01" transx="740" transy="600"/>)";

// A player with three hands, and Igor.
const std::string kCharacters = R"(<clip name="Player"><clip name="Inventory"><clip name="Chest0"><clip name="Idle">
      <clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/><clip name="Slot02"/></clip>
    </clip></clip></clip></clip><clip name="Igor"/>)";

// Each test opens a fresh level with Open, builds guests, items and requests by hand, then calls
// the hotel's On...Reached completions directly and measures points, captions, the waiting action
// and the hands.
class HotelCompletionsTest : public HotelFixture {
protected:
    // The stage with `records` added; the guests' template gets a patience meter of
    // five icons and a luggage of two items, the library a caption of four lines.
    void Open(const std::string& records = "")
    {
        // The records are the stage, the three room definitions, then the caller's records, so a
        // row can add a guest record or an upgrade.
        OpenHotel(Level(kStage0 + kRooms + records, kExtra, kCharacters, true, kNodes));
        // An assertion here ends only Open itself; callers must check HasFatalFailure afterwards
        // before going on.
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_TRUE(Hotel()->GetHotelPlayer());
        // The caption template gets four lines, each with a text renderable, so CaptionLines finds
        // at most four lines per caption.
        std::shared_ptr<Engine::Clip> library = mHotelScreen->GetScene()->GetLibrary();
        std::shared_ptr<Engine::Clip> caption = library->CreateChild(nullptr, "PointEffect");
        for (const char* line : {"Line00", "Line01", "Line02", "Line03"})
            caption->CreateChild(nullptr, line)
                ->CreateChild(std::make_shared<Engine::TRenderableString2>("", &mFont), "Text");
        // The guests' template, which Guest names as mTemplate; everything built below hangs off
        // it, so every guest of these tests has the same meter and luggage.
        std::shared_ptr<Engine::Clip> vampire = library->FindChildByPath("Vampire");
        std::shared_ptr<Engine::Clip> health = vampire->CreateChild(nullptr, "Health");
        // Five places with one icon each form the patience meter; the checkout rows expect a tip
        // of 50 from a guest built this way.
        for (int i = 0; i < 5; ++i)
            health->CreateChild(nullptr, "Place" + std::to_string(i))->CreateChild(nullptr, "Icon");
        // A luggage icon with a Normal and a Highlight look of two pieces each, and two item
        // pictures; the luggage test expects GetSlotCount to be 2.
        std::shared_ptr<Engine::Clip> luggage = vampire->CreateChild(nullptr, "Luggage");
        std::shared_ptr<Engine::Clip> icon = luggage->CreateChild(nullptr, "Icon");
        for (const char* look : {"Normal", "Highlight"}) {
            std::shared_ptr<Engine::Clip> pieces = icon->CreateChild(nullptr, look);
            pieces->CreateChild(nullptr, "Icon00");
            pieces->CreateChild(nullptr, "Icon01");
        }
        std::shared_ptr<Engine::Clip> pictures = luggage->CreateChild(nullptr, "Items");
        pictures->CreateChild(nullptr, "Item00");
        pictures->CreateChild(nullptr, "Item01");
        // The caption texts the table compares against; repeated completions append a count, so
        // "Drinks" becomes "Drinks x 2" on the second drink of a chain.
        for (const auto& [key, text] : {std::pair{"COMMON_DRINKS_POINTS", L"Drinks"},
                                        {"COMMON_MEALS_POINTS", L"Meals"},
                                        {"COMMON_CHECKOUT_POINTS", L"Checkout"},
                                        {"COMMON_TIP_POINTS", L"Tip"},
                                        {"COMMON_LAUNDRY_POINTS", L"Laundry"},
                                        {"COMMON_FAST_SERVICE_POINTS", L"Fast"},
                                        {"COMMON_LUGGAGE_POINTS", L"Luggage"},
                                        {"COMMON_WAKINGUP_POINTS", L"Wake"},
                                        {"COMMON_FLASHER_POINTS", L"Flasher"},
                                        {"COMMON_COMBING_POINTS", L"Combing"}})
            mApp->SetString(key, text);
    }

    // at() throws for an unknown room number; the tests use rooms 1 and 2.
    std::shared_ptr<THotelRoom> Room(int number) const { return Hotel()->GetRooms().at(number); }
    std::shared_ptr<THotelPlayer> Player() const { return Hotel()->GetHotelPlayer(); }

    // A guest of the record arrives at the desk (on the "Vampire" clip) and is put in
    // the room.
    std::shared_ptr<THotelCustomer> Guest(int room, const std::string& record = "ClientA")
    {
        // The index is the current customer count, so each guest gets the next free index.
        auto info = std::make_shared<THotelImpl::TCustomerInfo>();
        info->mIndex = static_cast<int>(Hotel()->GetCustomers().size());
        info->mName = record;
        info->mTemplate = "Vampire";
        const std::size_t before = Hotel()->GetCustomers().size();
        // ArriveCustomer must append exactly one customer; when it appends none the helper returns
        // null so the caller's ASSERT_TRUE stops the test.
        Hotel()->ArriveCustomer(info);
        EXPECT_EQ(Hotel()->GetCustomers().size(), before + 1) << Log();
        if (Hotel()->GetCustomers().size() == before)
            return nullptr;
        std::shared_ptr<THotelCustomer> guest = Hotel()->GetCustomers().back();
        // The guest and the room are linked both ways, so a room arrival finds its guest and the
        // guest knows its room.
        guest->AssignRoom(Room(room));
        Room(room)->SetGuest(guest);
        return guest;
    }

    // An unknown kind gets the name "?" and category 0 rather than failing; the item has no source
    // unless one is given.
    std::shared_ptr<TItem> Item(int kind, const std::shared_ptr<TItemSource>& source = nullptr)
    {
        const TItemKind* row = FindItemKind(kind);
        auto item = std::make_shared<TItem>();
        item->Init(item, Hotel(), source, row ? row->mName : "?", kind, row ? row->mCategory : 0, 0, nullptr,
                   nullptr);
        return item;
    }

    // A request of the guest for an item of the kind, active for `elapsed` seconds of
    // its ten.
    std::shared_ptr<TRequest> Request(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<TItem>& item,
                                      float elapsed)
    {
        // The request starts at time zero and is given ten seconds of work.
        auto request = std::make_shared<TRequest>();
        request->Init(request, Hotel(), nullptr, item, 0.0f);
        request->SetWorkTime(10.0f);
        // Two updates, zero seconds then `elapsed`; the checks then require it to be active with
        // exactly `elapsed` of its ten seconds used, e.g. 2.9 leaves 7.1.
        request->Update(0.0f);
        request->Update(elapsed);
        EXPECT_EQ(request->GetState(), ERequestState::Active);
        EXPECT_FLOAT_EQ(request->GetWorkTime() - request->GetWorkRemaining(), elapsed);
        // Registered under the guest clip's name, which is how the guest's room finds this request
        // on arrival.
        Hotel()->RegisterRequest(guest->GetClip()->GetName(), request);
        return request;
    }

    // Each kind is picked up as a new item; a refused pickup fails the test and names the kind.
    void Carry(const std::vector<int>& kinds)
    {
        for (int kind : kinds)
            EXPECT_TRUE(Player()->TryPickUp(Item(kind))) << kind;
    }

    // The kinds in the player's hands, in kind order.
    std::vector<int> Hands() const
    {
        // Kinds 0 to 24 are walked in order and each is repeated by its count, so the result is
        // sorted: a drink and two foods give {2, 3, 3}.
        std::vector<int> kinds;
        for (int kind = 0; kind < 25; ++kind)
            kinds.insert(kinds.end(), static_cast<std::size_t>(Player()->CountKind(kind)), kind);
        return kinds;
    }

    // An action waiting in the player's queue: a denial cancels it.
    std::shared_ptr<THotelImpl::TAction> Waiting()
    {
        auto action = std::make_shared<THotelImpl::TAction>();
        action->mName = "DrinkDef";
        Hotel()->GetActions()->push_back(action);
        return action;
    }
    bool WasDenied(const std::shared_ptr<THotelImpl::TAction>& waiting) const
    {
        // Denied means the action left the queue or was cancelled; the queue is cleared afterwards
        // so the next arrival starts with an empty queue.
        const auto& queue = *Hotel()->GetActions();
        const bool queued = std::find(queue.begin(), queue.end(), waiting) != queue.end();
        const bool denied = !queued || waiting->mCancelled;
        Hotel()->GetActions()->clear();
        return denied;
    }

    // The non-empty lines of the captions made since `from` captions stood.
    std::vector<std::wstring> CaptionLines(int from) const
    {
        // Captions are read from index `from` on, so only those made after the snapshot count;
        // empty lines are skipped, so a two-line caption yields two entries.
        std::vector<std::wstring> lines;
        const auto& captions = mHotelScreen->GetScene()->GetRoot()->FindChildByPath("PointEffects")->GetChildren();
        for (std::size_t i = static_cast<std::size_t>(from); i < captions.size(); ++i) {
            for (int line = 0; line < 4; ++line) {
                const auto text = Engine::GetClipString(
                    captions[i]->FindChildByPath("Line0" + std::to_string(line) + ".Text"));
                if (text && !text->GetText().empty())
                    lines.push_back(text->GetText());
            }
        }
        return lines;
    }
    int CaptionCount() const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath("PointEffects")->GetChildCount();
    }

    // The font passed by address to every caption line's text renderable.
    SceneTest::FakeFont mFont;
};

// ---- One table: serving, checkouts, the laundry, the trash and the empty room ----------

// Shop: the shop empties the hands silently (the trash can, then the laundry machine).
enum class Act { Serve, Station, Laundry, Trash, EmptyRoom, Guest, Shop };

// One call of a completion together with everything it is expected to change.
struct Arrival {
    Act act;
    // Serve: the kind of the guest's request (kNoRequest: none); Station: the
    // station's kind.
    int kind;
    // Put into the player's hands first.
    std::vector<int> carried;
    // Seconds the request has been active.
    float elapsed;
    // Points the player gains.
    int points;
    // The lines of the one caption the arrival shows; empty: no caption.
    std::vector<std::wstring> caption;
    // Whether the waiting action must be found cancelled or gone from the queue.
    bool denied;
    // The kinds in the player's hands afterwards.
    std::vector<int> hands;
};

// One guest in room 1, extra stage records, and arrivals run in order on the same level, so
// service chains carry from one arrival to the next.
struct Row {
    const char* name;
    // The guest's record.
    std::string guest;
    // Further records of the stage.
    std::string records;
    std::vector<Arrival> arrivals;
};

// An upgrade owned from the start whose step carries a tip as its fourth value.
std::string TipUpgrade(const std::string& tip)
{
    // An elevator record owning one upgrade step whose fourth value is the tip bonus; "7.9" is
    // truncated to 7 and the tip becomes 50 + 7 = 57.
    return "<struct name=\"Elevator01Cfg\" Upgrades=\"-1,(value=1,value=1,value=1,value=" + tip + ")\"/>";
}

TEST_F(HotelCompletionsTest, ArrivalsServeCountAndDenyAsTheHandsAndRequestsAllow)
{
    // Within a row the points grow with the chain, e.g. three drinks earn 10, 20 and 30; a request
    // served at 2.9 s also earns the 20-point "Fast" bonus, while at 3.0 s it does not.
    const Row rows[] = {
        {"three drinks in a row, then a food starting a new chain", "ClientA", "",
         {{Act::Serve, kDrink, {kDrink}, 3.0f, 10, {L"+10", L"Drinks"}, false, {}},
          {Act::Serve, kDrink, {kDrink}, 3.0f, 20, {L"+20", L"Drinks x 2"}, false, {}},
          {Act::Serve, kDrink, {kDrink, kFood}, 3.0f, 30, {L"+30", L"Drinks x 3"}, false, {kFood}},
          {Act::Serve, kFood, {}, 3.0f, 10, {L"+10", L"Meals"}, false, {}}}},
        {"a request served within 3 s earns the quick-service bonus", "ClientA", "",
         {{Act::Serve, kDrink, {kDrink}, 2.9f, 30, {L"+10", L"Drinks", L"+20", L"Fast"}, false, {}}}},
        {"checkout of a guest with five patience icons", "ClientA", "",
         {{Act::Serve, kCash, {}, 0.0f, 100, {L"+50", L"Checkout", L"+50", L"Tip"}, false, {}}}},
        {"Dracula tips four times as much", "ClientD", R"(<struct name="ClientDCfg" Template="Dracula" Tag="Dracula" Requests="1,Drink"/>)",
         {{Act::Serve, kCash, {}, 0.0f, 250, {L"+50", L"Checkout", L"+200", L"Tip"}, false, {}}}},
        {"an upgrade's fourth value adds to the tip, truncated", "ClientA", TipUpgrade("7.9"),
         {{Act::Serve, kCash, {}, 0.0f, 107, {L"+50", L"Checkout", L"+57", L"Tip"}, false, {}}}},
        {"an upgrade tip that is no number adds nothing", "ClientA", TipUpgrade("nan"),
         {{Act::Serve, kCash, {}, 0.0f, 100, {L"+50", L"Checkout", L"+50", L"Tip"}, false, {}}}},
        {"an upgrade tip beyond the int range stops at its limit", "ClientA", TipUpgrade("1e12"),
         {{Act::Serve, kCash, {}, 0.0f, INT_MAX, {L"+50", L"Checkout", L"+2147483647", L"Tip"}, false, {}}}},
        {"the fourth checkout in a row earns 200", "ClientA", "",
         {{Act::Serve, kCash, {}, 0.0f, 100, {L"+50", L"Checkout", L"+50", L"Tip"}, false, {}},
          {Act::Serve, kCash, {}, 0.0f, 150, {L"+100", L"Checkout x 2", L"+50", L"Tip"}, false, {}},
          {Act::Serve, kCash, {}, 0.0f, 200, {L"+150", L"Checkout x 3", L"+50", L"Tip"}, false, {}},
          {Act::Serve, kCash, {}, 0.0f, 250, {L"+200", L"Checkout x 4", L"+50", L"Tip"}, false, {}}}},
        {"a wake-up call", "ClientA", "",
         {{Act::Serve, kWakeUp, {}, 0.0f, 20, {L"+20", L"Wake"}, false, {}}}},
        {"the flasher earns 20 and is served when the player has pulled a face", "ClientA", "",
         {{Act::Serve, kFlasher, {}, 0.0f, 20, {L"+20", L"Flasher"}, false, {}}}},
        {"Elvis is served by a face alone", "ClientA", "", {{Act::Serve, kElvis, {}, 0.0f, 0, {}, false, {}}}},
        {"a granny request with no granny hitting the room is served at once", "ClientA", "",
         {{Act::Serve, kGranny, {}, 0.0f, 0, {}, false, {}}}},
        {"a station puts its good into a free hand; full hands deny", "ClientA", "",
         {{Act::Station, kDrink, {kFood}, 0.0f, 0, {}, false, {kDrink, kFood}},
          {Act::Station, kDrink, {kFood}, 0.0f, 0, {}, true, {kDrink, kFood, kFood}}}},
        {"a guest reached who is not sleepwalking denies", "ClientA", "",
         {{Act::Guest, 0, {}, 0.0f, 0, {}, true, {}}}},
        {"three laundry pieces give 10 + 20 + 30 in one caption; the chain goes on", "ClientA", "",
         {{Act::Laundry, 0, {kLaundry, kLaundrySpecial, kLaundry}, 0.0f, 60,
           {L"+10", L"+20", L"+30", L"Laundry x 3"}, false, {}},
          {Act::Laundry, 0, {kLaundry}, 0.0f, 40, {L"+40", L"Laundry x 4"}, false, {}}}},
        {"a gift into an empty room gives flowers and no points", "ClientA", "",
         {{Act::EmptyRoom, 0, {kGift}, 0.0f, 0, {}, false, {}}}},
        {"a gift into a guest's room serves its request", "ClientA", "",
         {{Act::Serve, kGift, {kGift}, 3.0f, 10, {L"+10", L"Luggage"}, false, {}}}},
        {"a guest without a running request denies", "ClientA", "",
         {{Act::Serve, kNoRequest, {kDrink}, 0.0f, 0, {}, true, {kDrink}}}},
        {"a request for a good the hands lack denies", "ClientA", "",
         {{Act::Serve, kDrink, {kFood}, 0.0f, 0, {}, true, {kFood}}}},
        {"the trash can with empty hands denies", "ClientA", "", {{Act::Trash, 0, {}, 0.0f, 0, {}, true, {}}}},
        {"the trash can with laundry only denies", "ClientA", "",
         {{Act::Trash, 0, {kLaundry}, 0.0f, 0, {}, true, {kLaundry}}}},
        {"the trash can takes the goods and leaves the laundry", "ClientA", "",
         {{Act::Trash, 0, {kDrink, kLaundry}, 0.0f, 0, {}, false, {kLaundry}}}},
        {"the shop empties the hands but for luggage without points or denial", "ClientA", "",
         {{Act::Shop, 0, {kDrink, kLaundry, kLuggage}, 0.0f, 0, {}, false, {kLuggage}},
          {Act::Shop, 0, {}, 0.0f, 0, {}, false, {kLuggage}}}},
        {"the laundry machine without laundry denies", "ClientA", "",
         {{Act::Laundry, 0, {kDrink}, 0.0f, 0, {}, true, {kDrink}}}},
    };
    // The upgrades' steps owned come from the profile.
    UseProfile();
    // Every row reopens the hotel, so points, chains, captions and hands start afresh for each
    // row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.records);
        // Open failed an assertion, so there is no level to test.
        if (HasFatalFailure())
            return;
        const auto guest = Guest(1, row.guest);
        ASSERT_TRUE(guest);
        int number = 0;
        for (const Arrival& arrival : row.arrivals) {
            SCOPED_TRACE(++number);
            // The hands are filled before the request is made, so a station or trash arrival works
            // on exactly these kinds.
            Carry(arrival.carried);
            std::shared_ptr<TRequest> request;
            // Only serving makes a request; kNoRequest leaves the guest with none so the room
            // arrival must deny.
            if (arrival.act == Act::Serve && arrival.kind != kNoRequest)
                request = Request(guest, Item(arrival.kind), arrival.elapsed);
            // Snapshots taken before the arrival, so points and captions are measured as
            // differences and the waiting action is fresh.
            const int points = Player()->GetPoints();
            const int captions = CaptionCount();
            const auto waiting = Waiting();
            switch (arrival.act) {
            case Act::Serve:
                Hotel()->OnRoomReached(Room(1));
                break;
            case Act::Station:
                Hotel()->OnItemStationReached(arrival.kind);
                break;
            // The shop is the trash can then the laundry machine, both with the true flag; the
            // table expects no points and no denial, and luggage stays in the hands.
            case Act::Shop:
                Hotel()->OnTrashReached(true);
                Hotel()->OnLaundryReached(true);
                break;
            case Act::Guest:
                Hotel()->OnCustomerReached(guest);
                break;
            case Act::Laundry:
                Hotel()->OnLaundryReached(false);
                break;
            case Act::Trash:
                Hotel()->OnTrashReached(false);
                break;
            // Room 2 has no guest, so a gift brought there leaves flowers instead of serving
            // anything.
            case Act::EmptyRoom:
                Hotel()->OnRoomReached(Room(2));
                EXPECT_TRUE(Room(2)->HasFlowers());
                break;
            }
            // Widened so the difference stays exact when the row expects INT_MAX points.
            EXPECT_EQ(static_cast<long long>(Player()->GetPoints()) - points, arrival.points);
            // An arrival shows at most one caption, holding all its lines.
            EXPECT_EQ(CaptionCount() - captions, arrival.caption.empty() ? 0 : 1);
            EXPECT_EQ(CaptionLines(captions), arrival.caption);
            // WasDenied also empties the queue, so it is called once per arrival.
            EXPECT_EQ(WasDenied(waiting), arrival.denied);
            EXPECT_EQ(Hands(), arrival.hands);
            // A denied arrival leaves the request running; any other serves it.
            if (request)
                EXPECT_EQ(request->GetState(), arrival.denied ? ERequestState::Active : ERequestState::Handled);
        }
        // Room 1 has a guest in every row, so nothing ever puts flowers there.
        EXPECT_FALSE(Room(1)->HasFlowers());
    }
}

}  // namespace

namespace {

// ---- Luggage: from the store to its guest's room, and back by the trash can -----------

TEST_F(HotelCompletionsTest, LuggageReachesOnlyItsGuestsRoomAndTheTrashCanSendsItBack)
{
    // The owned upgrade steps come from the profile, so it is set up before the level opens.
    UseProfile();
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // Both guests use the same record, Anna in room 1 and Boris in room 2.
    const auto anna = Guest(1);
    const auto boris = Guest(2);
    ASSERT_TRUE(anna && boris);
    const auto luggage = anna->GetLuggage();
    const auto place = anna->GetLuggageSlot();
    ASSERT_TRUE(luggage && place);
    ASSERT_EQ(luggage->GetSlotCount(), 2);
    // The two pieces of Anna's luggage, fetched one per visit to the store.
    const auto first = luggage->GetSlotItem(0);
    const auto second = luggage->GetSlotItem(1);
    // The icon on the shelf, as the store shows it.
    ASSERT_TRUE(place->mClip && luggage->GetIconClip());
    // The icon is put on the shelf as the store shows it; `shown` then tells whether the shelf
    // still holds it.
    place->mClip->AddChild(luggage->GetIconClip());
    const auto shown = [&place] { return place->mClip->GetChildCount() == 1; };

    // Both pieces are fetched; the shelf empties with the second; a third visit finds
    // nothing to take.
    auto waiting = Waiting();
    Hotel()->OnLuggageReached(luggage);
    EXPECT_FALSE(WasDenied(waiting));
    EXPECT_TRUE(Player()->HasItem(first));
    EXPECT_TRUE(shown());
    // The second visit takes the last piece, so both pieces count as requested and the icon leaves
    // the shelf.
    Hotel()->OnLuggageReached(luggage);
    EXPECT_TRUE(Player()->HasItem(second));
    EXPECT_EQ(luggage->CountRequestedItems(), 2);
    EXPECT_FALSE(shown());
    waiting = Waiting();
    // With nothing left to take the third visit is denied and the hands keep two luggage pieces.
    Hotel()->OnLuggageReached(luggage);
    EXPECT_TRUE(WasDenied(waiting));
    EXPECT_EQ(Hands(), (std::vector<int>{kLuggage, kLuggage}));

    // Boris's room is the wrong one: the piece stays in the hands and his request open.
    const auto wrong = Request(boris, first, 0.0f);
    // Boris's room does not match the piece's guest, so the arrival is denied and no points are
    // earned.
    waiting = Waiting();
    Hotel()->OnRoomReached(Room(2));
    EXPECT_TRUE(WasDenied(waiting));
    EXPECT_TRUE(Player()->HasItem(first));
    EXPECT_EQ(wrong->GetState(), ERequestState::Active);
    EXPECT_EQ(Player()->GetPoints(), 0);
    // Cancelled so it no longer waits on Boris for the rest of the test.
    wrong->Cancel();

    // Anna's room takes it.
    const int captions = CaptionCount();
    // Three seconds in, so the delivery earns the plain 10 without the quick-service bonus.
    const auto right = Request(anna, first, 3.0f);
    Hotel()->OnRoomReached(Room(1));
    EXPECT_EQ(right->GetState(), ERequestState::Handled);
    EXPECT_EQ(Player()->GetPoints(), 10);
    EXPECT_EQ(CaptionLines(captions), (std::vector<std::wstring>{L"+10", L"Luggage"}));
    EXPECT_FALSE(Player()->HasItem(first));
    // One of the two pieces is still undelivered, so Anna keeps her place in the store.
    EXPECT_EQ(luggage->CountUnservedItems(), 1);
    EXPECT_EQ(anna->GetLuggageSlot(), place);

    // At the trash can the fetched piece goes back to the shelf with its request
    // withdrawn; luggage of no one's shelf stays in the hands, the drink goes.
    Carry({kLuggage, kDrink});
    waiting = Waiting();
    Hotel()->OnTrashReached(false);
    EXPECT_FALSE(WasDenied(waiting));
    EXPECT_EQ(Hands(), std::vector<int>{kLuggage});
    EXPECT_FALSE(Player()->HasItem(second));
    // The fetched second piece returns to the shelf with its request withdrawn and is again the
    // first piece still to be fetched.
    EXPECT_EQ(luggage->CountRequestedItems(), 0);
    EXPECT_EQ(luggage->GetFirstUnrequestedItem(), second);
    EXPECT_TRUE(shown());
    EXPECT_EQ(Player()->GetPoints(), 10);

    // Fetched again and delivered, the last piece frees Anna's place in the store.
    Hotel()->OnLuggageReached(luggage);
    EXPECT_TRUE(Player()->HasItem(second));
    Request(anna, second, 3.0f);
    Hotel()->OnRoomReached(Room(1));
    EXPECT_EQ(Player()->GetPoints(), 30);
    EXPECT_EQ(luggage->CountUnservedItems(), 0);
    EXPECT_FALSE(anna->GetLuggageSlot());
    EXPECT_FALSE(place->mLuggage);
    EXPECT_FALSE(shown());
}

}  // namespace

namespace {

// A mess request is passed on to Igor: the room calls him and one action joins his queue, while
// the request stays active and the player earns no points or captions.
TEST_F(HotelCompletionsTest, AMessInTheRoomIsHandedToIgor)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const auto guest = Guest(1);
    ASSERT_TRUE(guest);
    const auto request = Request(guest, Item(kIgorMess), 0.0f);
    const auto waiting = Waiting();
    Hotel()->OnRoomReached(Room(1));
    EXPECT_FALSE(WasDenied(waiting));
    EXPECT_TRUE(Room(1)->IsIgorCalled());
    ASSERT_EQ(Hotel()->GetIgorActions()->size(), 1u);
    // Igor serves it when he gets there; the player earns nothing.
    EXPECT_EQ(request->GetState(), ERequestState::Active);
    EXPECT_EQ(Player()->GetPoints(), 0);
    EXPECT_EQ(CaptionCount(), 0);
}

TEST_F(HotelCompletionsTest, CombingIsServedWhenThePlayerHasCombedAtTheRoom)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const auto guest = Guest(1);
    ASSERT_TRUE(guest);
    // The player is put at the room's definition so the combing can run there without walking.
    Player()->PlaceAt(Room(1)->GetDefinition());
    const auto request = Request(guest, Item(kYeti), 0.0f);
    Hotel()->OnRoomReached(Room(1));
    // Up to ten player updates of 0.1 s, stopping once the request is handled.
    for (int i = 0; i < 10 && request->GetState() == ERequestState::Active; ++i)
        Player()->Update(0.1f);
    EXPECT_EQ(request->GetState(), ERequestState::Handled);
    EXPECT_EQ(Player()->GetPoints(), 20);
    // Counted from the first caption: combing is the only thing in this test that makes one.
    EXPECT_EQ(CaptionLines(0), (std::vector<std::wstring>{L"+20", L"Combing"}));
}

}  // namespace
