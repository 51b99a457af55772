// One frame of the hotel: the packed sample level (Level_00.xml from Game.pak, its
// pictures loaded as the null renderer's images) with ten guests, one of each kind,
// and the player walking between the three floors, riding the elevator of
// "ElevatorShaft00" whose floor doors play their strips, and the six rooms opening
// and closing their animated doors in turn. A frame is what the level runs each
// 1/60 s: the scene's clip update, the elevator, the rooms, every figure's walk, the
// level's commands and the drawing of the whole scene on the null renderer.
//
// The figures walk for ten seconds of game time before the timing starts, so that the
// queue at the elevator and the doors are under way; each then walks on for ever
// (a figure that arrives sets off for its next place). The target is absolute: below
// 1 ms a frame on one core. The level's particle clips (the patience hearts' puffs,
// paused until a heart goes out) are left out: the scene runs without a particle
// manager.
//
// The busy play frame: the game itself, headless on the null renderer and the packed
// archives (the scripted player's run), in Level_00 stage 1 after its tutorial, with
// ten guests, one of each kind, in the rooms asking for things and at the desks (as
// many as the desk and the luggage store take), the real intruders at work (a cat
// wandering between the rooms, the granny walking her floor, the huckster with a trap
// looping on floor 1), the player's queue kept at twenty actions with their markers
// (so he walks and rides the elevator between the stations), and captions and star
// flights running. A frame is the real loop's whole frame: input, the screens' update
// (the level's play frame), the drawing. Same target: below 1 ms a frame.
//
// The boarding house's frame: the packed house (BoardingHouse.xml) with four more
// visitor records beside its three, in the mode's own screen on a widget manager. The
// lamp is bought and its kinds are open in the shop with the pointer over the first,
// so the kind's hint, its try-on and its pulsing glow run every frame; the visitors
// stroll (at most five at once) and are re-placed among the depth bands after each
// update. The visitors get twenty seconds before the timing starts, the longest first
// wait. Same target: below 1 ms a frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Common/EAnimationState.h"
#include "Common/TAnimatedDoor.h"
#include "Common/TCharacter.h"
#include "Common/TCustomer.h"
#include "Common/TElevator.h"
#include "Common/TPlayerCharacter.h"
#include "Common/TPointEffect.h"
#include "Common/TRoomBase.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelImpl.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TGameBase.h"
#include "app/THotelConfig.h"
#include "boardinghouse/TBoardingHouseGame.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "boardinghouse/TBoardingHouseVisitor.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/StubGame.h"
#include "tests/bench/BenchRenderHost.h"
#include "tests/bot/Bot.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kKinds[] = {"Vampire", "Werewolf", "Zombie",    "Wizard",    "Headless",
                              "Dracula", "Frankenstein", "Scientist", "Invisible", "Devil"};

// The services the level's readers reach through the system object: the null
// renderer and the resource manager. Installed while it lives.
class BenchSystem : public Engine::System {
public:
    BenchSystem()
    {
        mPrevious = Engine::TheSystem;
        Engine::TheSystem = this;
        mRenderer = std::make_shared<Engine::NullRenderer>();
        mResourceManager = std::make_shared<Engine::ResourceManager>();
        // As the program's system does: levels with particle clips (the boarding
        // house's fountain) make their systems from the loaded particle files.
        Particles::RegisterParticleTemplates(*mResourceManager);
    }
    ~BenchSystem() override
    {
        mResourceManager.reset();
        Engine::TheSystem = mPrevious;
    }
    void CreatePlatformServices() override {}
    std::shared_ptr<Engine::ResourceManager> Resources() const { return mResourceManager; }

private:
    Engine::System* mPrevious = nullptr;
};

using BenchHost = BenchRenderHost;

// The hotel's elevator stand-in: an animated door on each floor's "Door".
class HotelElevator : public TElevator {
public:
    std::shared_ptr<TDoorBase> CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip) override
    {
        const std::shared_ptr<Engine::Clip> clip = floorClip->FindChildByPath("Door");
        return clip ? TAnimatedDoor::Create(clip, mOwner, TDoorBase::EDoorState::Closed) : nullptr;
    }
    std::shared_ptr<TDoorBase> CreateRightDoor(const std::shared_ptr<Engine::Clip>&) override { return nullptr; }
};

// A figure and the round it walks: on arriving it sets off for the next node.
struct Round {
    std::shared_ptr<TCharacter> figure;
    std::vector<TGraph::NodeHandle> stops;
    std::size_t next = 0;
    int arrivals = 0;
};

void WalkOn(const std::shared_ptr<Round>& round)
{
    round->next = (round->next + 1) % round->stops.size();
    std::weak_ptr<Round> weak = round;
    round->figure->WalkTo(round->stops[round->next], [weak] {
        if (std::shared_ptr<Round> r = weak.lock()) {
            ++r->arrivals;
            WalkOn(r);
        }
    });
}

class Hotel {
public:
    bool Open(std::string& error)
    {
        Engine::PakInit(nullptr);
        if (!Engine::PakMount(MV_GAME_DIR "/Game.pak", nullptr, false)) {
            error = "Game.pak does not mount";
            return false;
        }
        const auto resources = mSystem.Resources();
        if (!resources->LoadManifest("properties/ResourceManifest.xml")) {
            error = "no resource manifest";
            return false;
        }
        for (const char* group : {"CommonGame", "CommonGameBackgrounds", "CharacterAnimation"}) {
            if (!resources->LoadResources(group)) {
                error = std::string("group ") + group + " does not load";
                return false;
            }
        }
        mScreen = std::dynamic_pointer_cast<TGameBase>(TGameBase::Create(nullptr, ""));
        if (!mScreen || !mScreen->GetScene()->Load("properties/level/Level_00.xml")) {
            error = "Level_00.xml does not load";
            return false;
        }
        mScene = mScreen->GetScene();
        mGame->mScreen = mScreen;
        mGame->mConfig = THotelConfig::Create(*mScene, false, 0);

        mElevator = std::make_shared<HotelElevator>();
        mElevator->Init(mElevator, "ElevatorShaft00", mGame);
        mGame->mElevators.push_back(mElevator);

        for (int number = 1; number <= 6; ++number) {
            const std::string name = "Room0" + std::to_string(number);
            auto room = std::make_shared<TRoomBase>();
            room->Init(room, mGame, mScene->GetRoot()->FindChildByPath(name), nullptr);
            room->AddDoor(TAnimatedDoor::Create(room->GetClip(), mGame, TDoorBase::EDoorState::Closed), 0);
            mRooms.push_back(room);
        }

        TGraph& graph = mScene->GetGraphs().front();
        const auto node = [&graph](const char* name) { return graph.FindNode(name); };
        const auto characters = mScene->GetRoot()->FindChildByPath("Characters");
        // The ten guests: from a reception place to a room upstairs and back to the
        // luggage shelf, each on its own round.
        const char* const desks[] = {"Floor00Desk00", "Floor00Desk01", "Floor00Desk02", "Floor00Desk03"};
        const char* const rooms[] = {"Floor01Room01", "Floor02Room04", "Floor01Room02",
                                     "Floor02Room05", "Floor01Room03", "Floor02Room06"};
        for (int i = 0; i < 10; ++i) {
            const auto clip = mScene->FindClip(std::string("_library.") + kKinds[i])->Clone();
            clip->SetName(kKinds[i]);
            characters->AddChild(clip);
            auto guest = std::make_shared<TCustomer>();
            if (!guest->SetUp(guest, mGame, clip, mGame->mConfig->GetCustomerConfig(std::string("Client") + kKinds[i]))) {
                error = std::string("guest ") + kKinds[i];
                return false;
            }
            auto round = std::make_shared<Round>();
            round->figure = guest;
            round->stops = {node(desks[i % 4]), node(rooms[i % 6]), node("Floor00Luggage00")};
            mRounds.push_back(round);
        }
        // The player: all three floors in turn.
        auto player = std::make_shared<TPlayerCharacter>();
        player->Init(player, mGame, characters->FindChildByPath("Player"), mGame->mConfig->GetCharacterConfig("Player"));
        auto round = std::make_shared<Round>();
        round->figure = player;
        round->stops = {node("Floor00Start"), node("Floor02Room06"), node("Floor01Room01"), node("Floor00Trash")};
        mRounds.push_back(round);

        for (const auto& r : mRounds) {
            for (const auto& stop : r->stops) {
                if (!stop) {
                    error = "a stop of a round is not in the graph";
                    return false;
                }
            }
            r->figure->PlaceAt(r->stops.front());
            r->figure->SetAnimationState(EAnimationState::Idle, EAnimationState::None);
            WalkOn(r);
        }
        return true;
    }

    void Frame()
    {
        ++mFrames;
        // Every two seconds the rooms take turns: one opens, the one before closes.
        if (mFrames % 120 == 0) {
            const std::size_t turn = static_cast<std::size_t>(mFrames / 120);
            mRooms[turn % mRooms.size()]->OpenDoors(nullptr);
            mRooms[(turn + mRooms.size() - 1) % mRooms.size()]->CloseDoors(nullptr);
        }
        mScene->Update(kFrame);
        mElevator->Update(kFrame);
        for (const auto& room : mRooms)
            room->Update(kFrame);
        for (const auto& round : mRounds)
            round->figure->Update(kFrame);
        mGame->mCommands->Update(kFrame);
        mScene->Draw(&mGraphics);
    }

    // Figures that have gone anywhere but a number.
    int Lost() const
    {
        int lost = 0;
        for (const auto& round : mRounds) {
            const Engine::Vector2 at = round->figure->GetClip()->GetWorldPosition();
            lost += std::isfinite(at.x) && std::isfinite(at.y) ? 0 : 1;
        }
        return lost;
    }
    // Figures at the elevator (waiting or riding) and figures walking on foot.
    int AtElevator() const
    {
        int count = 0;
        for (const auto& round : mRounds)
            count += round->figure->IsInElevator() || round->figure->IsWaitingForElevator() ? 1 : 0;
        return count;
    }
    int OnFoot() const
    {
        int count = 0;
        for (const auto& round : mRounds)
            count += round->figure->IsWalking() ? 1 : 0;
        return count - AtElevator();
    }
    int Arrivals() const
    {
        int count = 0;
        for (const auto& round : mRounds)
            count += round->arrivals;
        return count;
    }

private:
    BenchSystem mSystem;
    BenchHost mHost{Engine::System::GetRenderer()};
    Engine::Graphics mGraphics;
    std::shared_ptr<GameplayTest::StubGame> mGame = std::make_shared<GameplayTest::StubGame>();
    std::shared_ptr<TGameBase> mScreen;
    std::shared_ptr<Engine::Scene> mScene;
    std::shared_ptr<TElevator> mElevator;
    std::vector<std::shared_ptr<TRoomBase>> mRooms;
    std::vector<std::shared_ptr<Round>> mRounds;
    int mFrames = 0;
};

void BM_HotelFrame(benchmark::State& state)
{
    Hotel hotel;
    std::string error;
    if (!hotel.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 600; ++i)
        hotel.Frame();
    for (auto _ : state) {
        hotel.Frame();
        benchmark::ClobberMemory();
    }
    if (hotel.Lost() != 0)
        state.SkipWithError("a figure's position is not a number");
    // The state of the last frame, and the stops reached over the whole run.
    state.counters["at_elevator"] = hotel.AtElevator();
    state.counters["on_foot"] = hotel.OnFoot();
    state.counters["arrivals"] = hotel.Arrivals();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HotelFrame)->Name("HotelFrame/10guests+player")->Unit(benchmark::kMicrosecond);

// Fills the stage and keeps it busy while the frames are timed: guests of the ten
// kinds sent to the rooms (each walks in and asks for things) and more at the desks,
// as many as the desk and the luggage store take (the counters say how many), a cat,
// the granny and the huckster with his trap, the player's queue refilled to twenty
// actions between the stations, a caption now and then and a room's stars flying to
// the star count.
class BusyStage {
public:
    explicit BusyStage(THotelImpl& hotel) : mHotel(hotel) {}

    void Fill(Bot::Player& bot)
    {
        int index = 100;
        for (const auto& [number, room] : mHotel.GetRooms()) {
            std::shared_ptr<THotelCustomer> guest = Arrive(index, kKinds[index % 10]);
            ++index;
            if (!guest)
                continue;
            guest->AssignRoom(room);
            guest->MoveToRoom();
            bot.Step();
        }
        for (int i = 0; i < 4; ++i, ++index)
            Arrive(index, kKinds[index % 10]);

        const std::shared_ptr<IGame> level = bot.App().GetCurrentGame();
        std::shared_ptr<Engine::Scene> scene = bot.TopMenu()->GetScene();
        std::shared_ptr<Engine::Clip> characters = scene->GetRoot()->FindChildByPath("Characters");
        if (!characters)
            return;
        // The intruders of the later stages join: their figures where the sample data
        // has them, else a guest's.
        const auto figure = [&](const char* name, const char* library) {
            std::shared_ptr<Engine::Clip> look = scene->FindClip(std::string("_library.") + library);
            if (!look)
                look = scene->FindClip("_library.Zombie");
            std::shared_ptr<Engine::Clip> clip = look ? characters->AddChildCopy(look) : nullptr;
            if (clip)
                clip->SetName(name);
            return clip;
        };
        // A cat set free from its owner's room (unless the Wizard's came with him).
        bool cat = false;
        for (const std::shared_ptr<THotelIntruder>& intruder : mHotel.GetIntruders())
            cat = cat || std::dynamic_pointer_cast<THotelCatIntruder>(intruder) != nullptr;
        const std::shared_ptr<Engine::TGraphNode> home = mHotel.FindDefinition("Room01Def");
        if (!cat && home) {
            std::shared_ptr<Engine::Clip> clip = figure("BenchCat", "Cat");
            const auto record = mHotel.GetConfig() ? mHotel.GetConfig()->GetCharacterConfig("Cat") : nullptr;
            if (std::shared_ptr<THotelCatIntruder> stray = THotelCatIntruder::Create(level, clip, record)) {
                stray->PlaceAt(home);
                stray->SetHomeNode(home);
                stray->Release();
                mHotel.AddIntruder(stray);
            }
        }
        if (std::shared_ptr<Engine::Clip> clip = figure("Granny", "GrannyTemplate"))
            mHotel.AddIntruder(THotelGrannyIntruder::Create(level, clip));
        std::shared_ptr<THotelHucksterIntruder> huckster;
        if (std::shared_ptr<Engine::Clip> clip = figure("Huckster", "HucksterTemplate"))
            huckster = THotelHucksterIntruder::Create(level, clip);
        if (!huckster)
            return;
        mHotel.AddIntruder(huckster);
        // His trap on floor 1, its looks from the library (a guest's idle picture for
        // each where the sample data has none).
        std::shared_ptr<Engine::Clip> looks = scene->FindClip("_library.HucksterTrap");
        if (!looks) {
            looks = Engine::Clip::Create("BenchTrap");
            std::shared_ptr<Engine::Clip> idle = scene->FindClip("_library.Zombie.AnimIdle");
            for (const char* name : {"Start", "Run", "Stop", "Pick"}) {
                std::shared_ptr<Engine::Clip> look = idle ? looks->AddChildCopy(idle) : nullptr;
                if (look)
                    look->SetName(name);
                else
                    looks->CreateChild(nullptr, name);
            }
        }
        if (!scene->GetRoot()->FindChildByPath("Floor01Trap"))
            scene->GetRoot()->InsertChildBefore(characters, Engine::Clip::CreateForScene("Floor01Trap", scene));
        if (std::shared_ptr<THotelTrap> trap =
                THotelTrap::Create(level, mHotel.FindNodeByName("Floor01TrapA"), looks)) {
            mHotel.AddTrap(trap);
            huckster->SetTrap(trap);
        }
    }

    void Keep()
    {
        // Fetch a good, throw it away: the hands never fill, so nothing is denied.
        static const char* const kStations[] = {"DrinkDef", "TrashDef", "FoodDef", "TrashDef", "BookDef", "TrashDef"};
        const std::shared_ptr<THotelImpl::ActionQueue>& actions = mHotel.GetActions();
        for (int guard = 0; actions && actions->size() < 20 && guard < 20; ++guard)
            mHotel.QueueAction(kStations[mNext++ % 6], std::weak_ptr<Engine::TButton>(), nullptr);
        ++mFrames;
        if (mFrames % 20 == 0) {
            if (std::shared_ptr<TPointEffect> effect = mHotel.AddPointEffect(300.0f + mFrames % 400, 500.0f))
                effect->AddPointsLine(10, Engine::Color(255, 255, 255, 255));
        }
        if (mFrames % 60 == 0 && !mHotel.GetRooms().empty()) {
            auto room = mHotel.GetRooms().begin();
            std::advance(room, (mFrames / 60) % mHotel.GetRooms().size());
            mHotel.AddStarEffect(room->second->GetVisibleStars());
        }
    }

private:
    std::shared_ptr<THotelCustomer> Arrive(int index, const std::string& kind)
    {
        auto info = std::make_shared<THotelImpl::TCustomerInfo>();
        info->mIndex = index;
        info->mName = "Client" + kind;
        info->mTemplate = kind;
        const std::size_t before = mHotel.GetCustomers().size();
        mHotel.ArriveCustomer(info);
        return mHotel.GetCustomers().size() > before ? mHotel.GetCustomers().back() : nullptr;
    }

    THotelImpl& mHotel;
    int mNext = 0;
    int mFrames = 0;
};

void BM_HotelPlayFrame(benchmark::State& state)
{
    Bot::Options options;
    options.prepare = Bot::PrepareStageOneProfile;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            const std::shared_ptr<THotelImpl> hotel = Bot::ToStageOnePlay(bot);
            BusyStage busy(*hotel);
            busy.Fill(bot);
            for (int i = 0; i < 120; ++i) {
                busy.Keep();
                bot.Step();
            }
            const double guestsAtStart = static_cast<double>(hotel->GetCustomers().size());
            int inRooms = 0;
            for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers())
                inRooms += guest->GetRoom() ? 1 : 0;
            for (auto _ : state) {
                busy.Keep();
                bot.Step();
            }
            state.counters["guests_at_start"] = guestsAtStart;
            state.counters["in_rooms_at_start"] = inRooms;
            state.counters["queued"] = static_cast<double>(hotel->GetActions()->size());
            state.counters["guests"] = static_cast<double>(hotel->GetCustomers().size());
            state.counters["captions"] = static_cast<double>(hotel->GetPointEffects().size());
            state.counters["intruders"] = static_cast<double>(hotel->GetIntruders().size());
            state.counters["traps"] = static_cast<double>(hotel->GetTraps().size());
        },
        options);
    if (!run.Finished())
        state.SkipWithError(run.failure.c_str());
    state.SetItemsProcessed(state.iterations());
}
// One run of the game per measurement: a fixed number of frames (20 s of play).
BENCHMARK(BM_HotelPlayFrame)->Name("HotelPlayFrame/busy-stage")->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The sample house with visitor records 4 to 7 added, in a folder mounted in front of
// Game.pak.
class BoardingHouse {
public:
    ~BoardingHouse()
    {
        if (mScreen && mWidgets)
            mWidgets->RemoveWidget(mScreen.get());
        mScreen.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    bool Open(std::string& error)
    {
        Engine::PakInit(nullptr);
        if (!Engine::PakMount(MV_GAME_DIR "/Game.pak", nullptr, true)) {
            error = "Game.pak does not mount";
            return false;
        }
        if (!WriteHouse(error))
            return false;
        // In front of the archive.
        if (!Engine::PakMount(mFolder.c_str(), nullptr, false)) {
            error = "the house's folder does not mount";
            return false;
        }
        const auto resources = mSystem.Resources();
        if (!resources->LoadManifest("properties/ResourceManifest.xml") ||
            !resources->LoadManifest("properties/ResourceManifest_fonts.xml")) {
            error = "no resource manifest";
            return false;
        }
        for (const char* group : {"Init", "BoardingHouseFullVersion", "BoardingHouse", "GardenCharacterAnimation"}) {
            if (!resources->LoadResources(group)) {
                error = std::string("group ") + group + " does not load";
                return false;
            }
        }
        mWidgets = std::make_shared<Engine::WidgetManager>(nullptr);
        const Engine::TRect<int> area(0, 0, BenchHost::kWidth, BenchHost::kHeight);
        mWidgets->Resize(area, area);
        mScreen = std::dynamic_pointer_cast<TBoardingHouseGame>(TMenuBase::Create<TBoardingHouseGame>(nullptr, ""));
        mWidgets->AddWidget(mScreen.get());
        mHouse = std::dynamic_pointer_cast<TBoardingHouseImpl>(mScreen->GetBoardingHouse());
        if (!mHouse || mHouse->GetItems().empty()) {
            error = "the house is not set up";
            return false;
        }
        if (mHouse->GetVisitors().size() != 7) {
            error = "the house has " + std::to_string(mHouse->GetVisitors().size()) + " visitors, not 7";
            return false;
        }
        // The lamp bought, its kinds open, the pointer on the first.
        mHouse->GetItems().front()->mConfig->SetLevel(0);
        mHouse->UpdateSceneMask();
        mHouse->UpdateItemSlots();
        mHouse->OnButtonClick(mScreen->FindButton("ItemLampButton"));
        Frame();
        const auto kind = mScreen->FindButton("ItemLampKind00Button");
        if (mHouse->GetState() != 3 || !kind || !kind->GetWidget()) {
            error = "the lamp's kinds do not open";
            return false;
        }
        const Engine::TPoint<int> at = kind->GetWidget()->GetAbsPos();
        mWidgets->MouseMove(at.mX + kind->GetWidget()->GetWidth() / 2, at.mY + kind->GetWidget()->GetHeight() / 2);
        Frame();
        if (mHouse->GetHighlightClips().empty()) {
            error = "the hovered kind does not glow";
            return false;
        }
        return true;
    }

    void Frame()
    {
        mWidgets->UpdateFrame();
        mWidgets->UpdateFrameF(kFrame);
        mWidgets->DrawScreen();
    }

    int Busy() const
    {
        int busy = 0;
        for (const auto& visitor : mHouse->GetVisitors())
            busy += visitor->IsFree() ? 0 : 1;
        return busy;
    }
    int Walking() const
    {
        int walking = 0;
        for (const auto& visitor : mHouse->GetVisitors())
            walking += visitor->IsWalking() ? 1 : 0;
        return walking;
    }
    int Glowing() const { return static_cast<int>(mHouse->GetHighlightClips().size()); }

private:
    bool WriteHouse(std::string& error)
    {
        std::string text;
        if (!ReadPacked(TBoardingHouseGame::GetLevelPath("BoardingHouse"), text)) {
            error = "BoardingHouse.xml is not in Game.pak";
            return false;
        }
        std::string extra;
        const char* const templates[] = {"VisitorBat", "VisitorGhost", "VisitorPumpkin", "VisitorBat"};
        for (int i = 0; i < 4; ++i)
            extra += "    <struct name=\"VisitorExtra" + std::to_string(i) + "Cfg\" Template=\"" + templates[i] +
                     "\" Speed=\"60\"/>\n";
        const std::size_t at = text.find("  </variables>");
        if (at == std::string::npos) {
            error = "BoardingHouse.xml has no variables";
            return false;
        }
        text.insert(at, extra);
        mFolder = std::filesystem::temp_directory_path() / ("mv-bench-house-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder / "properties" / "level");
        std::ofstream(mFolder / "properties" / "level" / "boardinghouse.xml") << text;
        return true;
    }

    static bool ReadPacked(const std::string& path, std::string& text)
    {
        Engine::PakFile file = Engine::PakOpen(path.c_str());
        if (!file)
            return false;
        char buffer[4096];
        for (;;) {
            const int64_t read = Engine::PakRead(buffer, 1, sizeof buffer, file);
            if (read <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(read));
        }
        Engine::PakClose(file);
        return !text.empty();
    }

    BenchSystem mSystem;
    BenchHost mHost{Engine::System::GetRenderer()};
    std::filesystem::path mFolder;
    std::shared_ptr<Engine::WidgetManager> mWidgets;
    std::shared_ptr<TBoardingHouseGame> mScreen;
    std::shared_ptr<TBoardingHouseImpl> mHouse;
};

void BM_BoardingHouseFrame(benchmark::State& state)
{
    BoardingHouse house;
    std::string error;
    if (!house.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 1200; ++i)
        house.Frame();
    for (auto _ : state) {
        house.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["busy"] = house.Busy();
    state.counters["walking"] = house.Walking();
    state.counters["glowing"] = house.Glowing();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardingHouseFrame)->Name("BoardingHouseFrame/7visitors+hover")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
