// Writes the sample pictures of the game data, drawn here by code, into a folder:
//
//   mv_sample_images <output folder> [scale] [set] [--font <file.ttf>]
//
// The set says which pictures: "Game" (the default) the loose pictures of the main
// archive, "Game_en" those of the English archive, "atlases" the atlas textures with
// their descriptions (properties/atlases/<Atlas>.xml and
// properties/atlases/textures/<Atlas>.png), and an empty description for every other
// group the screens read an atlas by. The build runs it once per set with the
// folder that it packs into that archive; each file's name is its entry name there. A
// scale above 1 renders every loose picture that many times larger, to look at it
// closely (the build never passes one; atlases keep their size). The font is the
// lettering of the pictures that carry words (the English title logo).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/tools/AtlasPacker.h"
#include "data/tools/Lettering.h"
#include "data/tools/SampleImages.h"

namespace {

// One loose picture. mDraw is a plain function pointer, so only functions and lambdas without
// captures fit it. That is why the macros above wrap each call with fixed arguments in a
// captureless lambda.
struct SampleImage {
    // Matched by plain string comparison with the set argument. No entry has the set "atlases", so
    // an atlases run writes no loose picture.
    const char* mSet;
    // A path relative to the output folder, with forward slashes. Write creates its folders as
    // needed.
    const char* mFileName;
    // This is the size at scale 1 and also the canvas's design size at every scale. At scale 3, a
    // 64 × 64 entry gives a 192 × 192 picture drawn in the same 64 × 64 units.
    int mWidth;
    int mHeight;
    // Draws onto a canvas already sized for the picture; the writer saves whatever it draws.
    void (*mDraw)(SampleData::Canvas&);
};

// An item kind's two pictures, images/items/item_<file>.png and req_<file>.png.
#define MV_ITEM_PICTURES(kind, file)                                                                         \
    {"Game", "images/items/item_" file ".png", 40, 40,                                                     \
     [](SampleData::Canvas& c) { SampleData::DrawItemPicture(c, SampleData::ItemPicture::kind); }},        \
        {"Game", "images/items/req_" file ".png", 32, 32,                                                  \
         [](SampleData::Canvas& c) { SampleData::DrawRequestPicture(c, SampleData::ItemPicture::kind); }}

// A cut-scene slide's picture, images/cutscene/<file>.png.
#define MV_CUTSCENE_PICTURE(file, picture)                                                                  \
    {"Game", "images/cutscene/" file ".png", 640, 384,                                                     \
     [](SampleData::Canvas& c) { SampleData::DrawCutscenePicture(c, SampleData::CutscenePicture::picture); }}
// A figure's strip, images/characters/<file>.png: 2 idle, 3 cheering or 4 walking cels
// of 64 x 96.
#define MV_FIGURE(figure, file, pose, mood)                                                                   \
    {"Game", "images/characters/" file ".png", SampleData::FigureStripWidth(SampleData::Pose::pose), 96,        \
     [](SampleData::Canvas& c) {                                                                             \
         SampleData::DrawFigure(c, SampleData::Figure::figure, SampleData::Pose::pose, SampleData::Mood::mood); \
     }}
// A guest kind's strips: idle in each mood and walking.
#define MV_GUEST_FIGURES(figure, file)                                  \
    MV_FIGURE(figure, file "_idle", Idle, Normal),                      \
        MV_FIGURE(figure, file "_idle_irritated", Idle, Irritated),     \
        MV_FIGURE(figure, file "_idle_angry", Idle, Angry), MV_FIGURE(figure, file "_walk", Walk, Normal)

// A boarding-house kind's button, images/boardinghouse/<file>_<kind>.png, its greyed
// twin <file>_<kind>_disabled.png, and its piece in the garden <file>_<kind>_garden.png.
#define MV_BH_KIND(item, kind, file)                                                                          \
    {"Game", "images/boardinghouse/" file "_" #kind ".png", 64, 64,                                          \
     [](SampleData::Canvas& c) { SampleData::DrawBhKindIcon(c, SampleData::BhItem::item, kind, false); }},    \
        {"Game", "images/boardinghouse/" file "_" #kind "_disabled.png", 64, 64,                             \
         [](SampleData::Canvas& c) { SampleData::DrawBhKindIcon(c, SampleData::BhItem::item, kind, true); }}, \
        {"Game", "images/boardinghouse/" file "_" #kind "_garden.png", 96, 96,                               \
         [](SampleData::Canvas& c) { SampleData::DrawBhGardenPiece(c, SampleData::BhItem::item, kind); }}
// A level's wallpaper and briefing card.
#define MV_LEVEL_PICTURES(n)                                                                               \
    {"Game", "images/levels/wallpaper_0" #n ".png", 1024, 768,                                            \
     [](SampleData::Canvas& c) { SampleData::DrawWallpaper(c, n); }},                                     \
        {"Game", "images/levels/briefing_l0" #n ".png", 256, 160,                                         \
         [](SampleData::Canvas& c) { SampleData::DrawBriefingCard(c, n); }}
// A service station, plain and lit, images/hotel/station_<file>(_over).png.
#define MV_STATION(kind, file)                                                                             \
    {"Game", "images/hotel/station_" file ".png", 56, SampleData::kStationHeight,                         \
     [](SampleData::Canvas& c) { SampleData::DrawStation(c, SampleData::Station::kind, false); }},    \
        {"Game", "images/hotel/station_" file "_over.png", 56, SampleData::kStationHeight,                \
         [](SampleData::Canvas& c) { SampleData::DrawStation(c, SampleData::Station::kind, true); }}

// Every loose picture: its set, its entry name, its size in pixels (= design units) and
// its drawing. Images are declared in properties/ResourceManifest.xml by their path
// without extension.
const SampleImage kImages[] = {
    // The window icon, found by the engine under this name at the archive's root.
    {"Game", "idi_main_icon.png", 64, 64, SampleData::DrawMainIcon},
    // The first screen's pictures.
    {"Game", "images/test_card.png", 256, 192, SampleData::DrawTestCard},
    {"Game", "images/sprite.png", 64, 64, SampleData::DrawSprite},
    {"Game", "images/sprite_sheet.png", 256, 128, SampleData::DrawSpriteSheet},
    {"Game", "images/tile.png", 64, 64, SampleData::DrawTileTexture},
    {"Game", "images/ui/frame_border.png", 32, 12, SampleData::DrawFrameBorder},
    {"Game", "images/ui/frame_corner.png", 16, 16, SampleData::DrawFrameCorner},
    {"Game", "images/cursors/game_cursor.png", 32, 32, SampleData::DrawGameCursor},
    {"Game", "images/cursors/hand_cursor.png", 32, 32, SampleData::DrawHandCursor},
    // The menus' controls.
    {"Game", "images/ui/button_normal.png", 256, 56, SampleData::DrawButtonNormal},
    {"Game", "images/ui/button_over.png", 256, 56, SampleData::DrawButtonOver},
    {"Game", "images/ui/button_push.png", 256, 56, SampleData::DrawButtonPush},
    {"Game", "images/ui/button_disabled.png", 256, 56, SampleData::DrawButtonDisabled},
    {"Game", "images/ui/small_button.png", 144, 40, SampleData::DrawSmallButton},
    {"Game", "images/ui/small_button_over.png", 144, 40, SampleData::DrawSmallButtonOver},
    {"Game", "images/ui/check_off.png", 40, 40, SampleData::DrawCheckOff},
    {"Game", "images/ui/check_on.png", 40, 40, SampleData::DrawCheckOn},
    {"Game", "images/ui/slider_track.png", 232, 16, SampleData::DrawSliderTrack},
    {"Game", "images/ui/slider_knob.png", 32, 40, SampleData::DrawSliderKnob},
    {"Game", "images/ui/panel.png", 512, 384, SampleData::DrawPanel},
    {"Game", "images/menu/background.png", 1024, 768, SampleData::DrawMenuBackground},
    {"Game", "images/menu/clouds.png", 1024, 128, SampleData::DrawMenuClouds},
    {"Game", "images/menu/slot.png", 520, 44, SampleData::DrawSlot},
    {"Game", "images/menu/slot_selected.png", 520, 44, SampleData::DrawSlotSelected},
    // The level map's.
    {"Game", "images/map/background.png", 1024, 768, SampleData::DrawMapBackground},
    {"Game", "images/map/level.png", 72, 72, SampleData::DrawMapLevel},
    {"Game", "images/map/level_checked.png", 72, 72, SampleData::DrawMapLevelChecked},
    {"Game", "images/map/level_disabled.png", 72, 72, SampleData::DrawMapLevelDisabled},
    {"Game", "images/map/stage.png", 80, 72, SampleData::DrawMapStage},
    {"Game", "images/map/stage_checked.png", 80, 72, SampleData::DrawMapStageChecked},
    {"Game", "images/map/stage_disabled.png", 80, 72, SampleData::DrawMapStageDisabled},
    {"Game", "images/map/stage_expert.png", 80, 72, SampleData::DrawMapStageExpert},
    {"Game", "images/map/stage_expert_checked.png", 80, 72, SampleData::DrawMapStageExpertChecked},
    {"Game", "images/map/arrow_on.png", 56, 24, SampleData::DrawMapArrowOn},
    {"Game", "images/map/arrow_off.png", 56, 24, SampleData::DrawMapArrowOff},
    {"Game", "images/map/badge.png", 32, 32, SampleData::DrawMapBadge},
    {"Game", "images/map/dot.png", 12, 12, SampleData::DrawMapDot},
    {"Game", "images/loading/background.png", 1024, 768, SampleData::DrawLoadingBackground},
    {"Game", "images/loading/spinner.png", 512, 64, SampleData::DrawLoadingSpinner},
    {"Game", "images/common/lift_door.png", 384, 100, SampleData::DrawLiftDoor},
    {"Game", "images/common/cabin.png", 72, 104, SampleData::DrawCabin},
    {"Game", "images/backgrounds/lift_shaft.png", 80, 600, SampleData::DrawLiftShaft},
    {"Game", "images/common/plant.png", 144, 128, SampleData::DrawPlant},
    {"Game", "images/common/star.png", 32, 32, SampleData::DrawStar},
    {"Game", "images/common/heart.png", 32, 32, SampleData::DrawHeart},
    {"Game", "images/common/heart_half.png", 32, 32, SampleData::DrawHeartHalf},
    {"Game", "images/common/room_door.png", 384, 112, SampleData::DrawRoomDoor},
    {"Game", "images/common/bubble.png", 64, 56, SampleData::DrawBubble},
    {"Game", "images/common/upgrade.png", 168, 96, SampleData::DrawUpgrade},
    {"Game", "images/common/upgrade_locked.png", 168, 96, SampleData::DrawUpgradeLocked},
    {"Game", "images/backgrounds/hotel.png", 1024, 768, SampleData::DrawHotelBackground},
    // The item kinds' pictures.
    MV_ITEM_PICTURES(Drink, "drink"),
    MV_ITEM_PICTURES(Food, "food"),
    MV_ITEM_PICTURES(Book, "book"),
    MV_ITEM_PICTURES(Potion, "potion"),
    MV_ITEM_PICTURES(Gift, "gift"),
    MV_ITEM_PICTURES(Cash, "cash"),
    MV_ITEM_PICTURES(WakeUp, "wakeup"),
    MV_ITEM_PICTURES(Elvis, "elvis"),
    MV_ITEM_PICTURES(Flasher, "flasher"),
    MV_ITEM_PICTURES(Laundry, "laundry"),
    MV_ITEM_PICTURES(IgorMess, "igormess"),
    MV_ITEM_PICTURES(IgorPool, "igorpool"),
    MV_ITEM_PICTURES(Cat, "cat"),
    MV_ITEM_PICTURES(Granny, "granny"),
    MV_ITEM_PICTURES(GrannyAnnoy, "grannyannoy"),
    MV_ITEM_PICTURES(ElvisAnnoy, "elvisannoy"),
    MV_ITEM_PICTURES(DevilAnnoy, "devilannoy"),
    MV_ITEM_PICTURES(Trap, "trap"),
    MV_ITEM_PICTURES(Sleepwalk, "sleepwalk"),
    MV_ITEM_PICTURES(Luggage, "luggage"),
    MV_ITEM_PICTURES(Perfume, "perfume"),
    MV_ITEM_PICTURES(Charm, "charm"),
    MV_ITEM_PICTURES(LaundrySpecial, "laundryspecial"),
    MV_ITEM_PICTURES(Yeti, "yeti"),
    // The cut-scenes'.
    {"Game", "images/cutscene/frame.png", 704, 448, SampleData::DrawCutsceneFrame},
    MV_CUTSCENE_PICTURE("intro_00", IntroMoonrise),
    MV_CUTSCENE_PICTURE("intro_01", IntroGuest),
    MV_CUTSCENE_PICTURE("intro_02", IntroBell),
    MV_CUTSCENE_PICTURE("intro_03", IntroOpen),
    MV_CUTSCENE_PICTURE("outro_00", OutroDawn),
    MV_CUTSCENE_PICTURE("end_00", EndFireworks),
    MV_CUTSCENE_PICTURE("end_01", EndStar),
    // The hotel stage's building, lobby, stations, rooms' fittings and HUD.
    MV_LEVEL_PICTURES(0),
    MV_LEVEL_PICTURES(1),
    MV_LEVEL_PICTURES(2),
    MV_LEVEL_PICTURES(3),
    MV_LEVEL_PICTURES(4),
    {"Game", "images/hotel/building.png", 1024, 768, SampleData::DrawBuilding},
    {"Game", "images/hotel/desk.png", 200, 80, SampleData::DrawDesk},
    {"Game", "images/hotel/shelf.png", 160, 40, SampleData::DrawShelf},
    {"Game", "images/hotel/sofa.png", 120, 60, SampleData::DrawSofa},
    {"Game", "images/hotel/bell.png", 32, 32, SampleData::DrawBell},
    MV_STATION(Drink, "drink"),
    MV_STATION(Food, "food"),
    MV_STATION(Book, "book"),
    MV_STATION(Potion, "potion"),
    MV_STATION(Gift, "gift"),
    MV_STATION(Laundry, "laundry"),
    MV_STATION(Trash, "trash"),
    MV_STATION(Perfume, "perfume"),
    MV_STATION(Charm, "charm"),
    {"Game", "images/hotel/door_frame.png", 80, 120, SampleData::DrawDoorFrame},
    {"Game", "images/hotel/plate.png", 44, 24, SampleData::DrawPlate},
    {"Game", "images/hotel/sign_dnd.png", 32, 32, SampleData::DrawSignDnd},
    {"Game", "images/hotel/sign_trapdeny.png", 32, 32, SampleData::DrawSignTrapDeny},
    {"Game", "images/hotel/flowers.png", 32, 32, SampleData::DrawFlowers},
    {"Game", "images/hud/bar.png", 1024, 68, [](SampleData::Canvas& c) { SampleData::DrawHudBar(c, false); }},
    {"Game", "images/hud/bar_endless.png", 1024, 68, [](SampleData::Canvas& c) { SampleData::DrawHudBar(c, true); }},
    {"Game", "images/hud/goal_fill.png", 200, 16, [](SampleData::Canvas& c) { SampleData::DrawGoalFill(c, false); }},
    {"Game", "images/hud/expert_fill.png", 200, 16, [](SampleData::Canvas& c) { SampleData::DrawGoalFill(c, true); }},
    {"Game", "images/hud/goblet.png", 32, 32, [](SampleData::Canvas& c) { SampleData::DrawGoblet(c, false); }},
    {"Game", "images/hud/goblet_gold.png", 32, 32, [](SampleData::Canvas& c) { SampleData::DrawGoblet(c, true); }},
    {"Game", "images/hud/watch.png", 576, 48, SampleData::DrawWatch},
    {"Game", "images/hud/btn_pause.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawPauseButton(c, false); }},
    {"Game", "images/hud/btn_pause_over.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawPauseButton(c, true); }},
    {"Game", "images/hud/btn_retry.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawRetryButton(c, false); }},
    {"Game", "images/hud/btn_retry_over.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawRetryButton(c, true); }},
    {"Game", "images/hud/btn_shop.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawShopButton(c, 0); }},
    {"Game", "images/hud/btn_shop_over.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawShopButton(c, 1); }},
    {"Game", "images/hud/btn_shop_disabled.png", 48, 48, [](SampleData::Canvas& c) { SampleData::DrawShopButton(c, 2); }},
    {"Game", "images/hud/brief_panel.png", 400, 100, SampleData::DrawBriefPanel},
    {"Game", "images/hud/queue_marker.png", 32, 32, SampleData::DrawQueueMarker},
    {"Game", "images/hud/queue_checked.png", 16, 16, SampleData::DrawQueueChecked},
    {"Game", "images/hud/queue_canceled.png", 16, 16, SampleData::DrawQueueCanceled},
    // The figures: guests by kind, then the player and Igor.
    MV_GUEST_FIGURES(Vampire, "vampire"),
    MV_FIGURE(Vampire, "vampire_joy", Cheer, Normal),
    MV_GUEST_FIGURES(Werewolf, "werewolf"),
    MV_FIGURE(Werewolf, "werewolf_joy", Cheer, Normal),
    MV_GUEST_FIGURES(Zombie, "zombie"),
    MV_GUEST_FIGURES(Wizard, "wizard"),
    MV_GUEST_FIGURES(Headless, "headless"),
    MV_GUEST_FIGURES(Dracula, "dracula"),
    MV_GUEST_FIGURES(Frankenstein, "frankenstein"),
    MV_GUEST_FIGURES(Scientist, "scientist"),
    MV_GUEST_FIGURES(Invisible, "invisible"),
    MV_GUEST_FIGURES(Devil, "devil"),
    MV_GUEST_FIGURES(Yeti, "yeti"),
    MV_FIGURE(Player, "player_idle", Idle, Normal),
    MV_FIGURE(Player, "player_walk", Walk, Normal),
    MV_FIGURE(Player, "player_ring", Ring, Normal),
    MV_FIGURE(Player, "player_comb", Comb, Normal),
    // The boarding house's.
    {"Game", "images/boardinghouse/garden.png", 1024, 768, SampleData::DrawBhBackground},
    {"Game", "images/boardinghouse/lock.png", 64, 64, SampleData::DrawBhIconLock},
    {"Game", "images/boardinghouse/hint_panel.png", 280, 140, SampleData::DrawBhHintPanel},
    {"Game", "images/boardinghouse/hint_arrow.png", 24, 16, SampleData::DrawBhHintArrow},
    {"Game", "images/boardinghouse/progress_bar.png", 320, 20, SampleData::DrawBhProgressBar},
    {"Game", "images/boardinghouse/fountain.png", 128, 64, SampleData::DrawBhFountain},
    MV_BH_KIND(Lamp, 0, "lamp"), MV_BH_KIND(Lamp, 1, "lamp"), MV_BH_KIND(Lamp, 2, "lamp"),
    MV_BH_KIND(Bench, 0, "bench"), MV_BH_KIND(Bench, 1, "bench"),
    MV_BH_KIND(Bed, 0, "bed"), MV_BH_KIND(Bed, 1, "bed"), MV_BH_KIND(Bed, 2, "bed"),
    MV_BH_KIND(Rug, 0, "rug"), MV_BH_KIND(Rug, 1, "rug"),
    MV_BH_KIND(Clock, 0, "clock"), MV_BH_KIND(Clock, 1, "clock"),
    MV_BH_KIND(Organ, 0, "organ"), MV_BH_KIND(Organ, 1, "organ"), MV_BH_KIND(Organ, 2, "organ"),
    MV_FIGURE(Igor, "igor_idle", Idle, Normal),
    MV_FIGURE(Igor, "igor_idle_b", Idle, Irritated),
    MV_FIGURE(Igor, "igor_walk", Walk, Normal),
    MV_FIGURE(Igor, "igor_clean", Clean, Normal),
    MV_FIGURE(Igor, "igor_wash", Wash, Normal),
    MV_FIGURE(Igor, "igor_getout", GetOut, Normal),
    // The intruders: the granny, the huckster, the guest's cat and the huckster's trap.
    MV_FIGURE(Granny, "granny_idle", Idle, Normal),
    MV_FIGURE(Granny, "granny_walk", Walk, Normal),
    MV_FIGURE(Granny, "granny_hit", Hit, Angry),
    MV_FIGURE(Huckster, "huckster_idle", Idle, Normal),
    MV_FIGURE(Huckster, "huckster_walk", Walk, Normal),
    {"Game", "images/characters/cat_idle.png", 96, 40,
     [](SampleData::Canvas& c) { SampleData::DrawCat(c, SampleData::CatPose::Idle); }},
    {"Game", "images/characters/cat_walk.png", 192, 40,
     [](SampleData::Canvas& c) { SampleData::DrawCat(c, SampleData::CatPose::Walk); }},
    {"Game", "images/characters/cat_pick.png", 96, 40,
     [](SampleData::Canvas& c) { SampleData::DrawCat(c, SampleData::CatPose::Pick); }},
    {"Game", "images/hotel/trap_start.png", 224, 40,
     [](SampleData::Canvas& c) { SampleData::DrawTrap(c, SampleData::TrapPose::Start); }},
    {"Game", "images/hotel/trap_run.png", 224, 40,
     [](SampleData::Canvas& c) { SampleData::DrawTrap(c, SampleData::TrapPose::Run); }},
    {"Game", "images/hotel/trap_stop.png", 224, 40,
     [](SampleData::Canvas& c) { SampleData::DrawTrap(c, SampleData::TrapPose::Stop); }},
    {"Game", "images/hotel/trap_pick.png", 112, 40,
     [](SampleData::Canvas& c) { SampleData::DrawTrap(c, SampleData::TrapPose::Pick); }},
    {"Game", "images/hotel/zzz.png", 96, 32, SampleData::DrawZzz},
    // Found by the particle files beside them (their texture names are relative).
    {"Game", "properties/particles/spark.png", 32, 32, SampleData::DrawSpark},
    {"Game", "properties/particles/dot.png", 16, 16, SampleData::DrawDot},
    {"Game_en", "images/en/title_logo.png", 512, 256, SampleData::DrawTitleLogo},
};

// One picture inside an atlas texture. mWidth and mHeight are its upright size: the size of the
// canvas it is drawn on and the W and H written to the description, even when mRotated asks the
// packer and Put to turn it.
struct AtlasPicture {
    const char* mAtlas;
    // Written as the Image element's path attribute.
    const char* mPath;  // the image records' path
    // Written as the id of the Image element's ID child.
    const char* mId;
    int mWidth;
    int mHeight;
    bool mRotated;
    void (*mDraw)(SampleData::Canvas&);
};

// Every atlas picture, by atlas.
const AtlasPicture kAtlasPictures[] = {
    {"TitleScreen", "images/intro/studio", "IMAGE_INTRO_STUDIO", 384, 192, false, SampleData::DrawIntroStudio},
    {"TitleScreen", "images/intro/engine", "IMAGE_INTRO_ENGINE", 384, 192, false, SampleData::DrawIntroEngine},
    {"TitleScreen", "images/intro/moon", "IMAGE_INTRO_MOON", 160, 224, true, SampleData::DrawIntroMoon},
};

// The other names the screens read atlases by: each resource group they load. Their
// pictures are loose files, so each gets a description that places none, and no
// screen looks for an atlas the data lacks.
const char* const kLooseAtlases[] = {
    "Init", "Loading", "TitleScreenLocalized", "CommonGame", "CommonGameLocalized", "CommonGameBackgrounds",
    "CharacterAnimationHighQuality", "CharacterAnimation", "CharacterAnimationFullVerion", "Menu",
    "MainMenuBackground", "MainMenuLocalized", "MenuSelectLevel", "MenuSelectLevelLocalized", "MenuSimpleButtons",
    "Cutscene", "CutsceneIntro", "CutsceneIntroHQ", "MainMenuBackgroundForCutscene", "CutsceneOutro",
    "BoardingHouseFullVersion", "BoardingHouse", "GardenCharacterAnimation",
};

// No atlas texture is larger on a side: every renderer takes that.
constexpr int kMaxAtlasSide = 4096;

// Saves a canvas as a PNG at file, making its parent folders first. When WritePng fails, its
// message goes to stderr after the program name and false is returned.
bool Write(const SampleData::Canvas& canvas, const std::filesystem::path& file, const char* program)
{
    std::error_code error;
    // Any error from making the folders is not acted on here; the write that follows meets it.
    std::filesystem::create_directories(file.parent_path(), error);
    std::string message;
    if (!canvas.WritePng(file.string(), message)) {
        std::fprintf(stderr, "%s: %s\n", program, message.c_str());
        return false;
    }
    return true;
}

// Draws and writes each entry of the chosen set in table order. It stops at the first file that
// cannot be written; files written before that stay on disk.
bool WriteLoosePictures(const std::filesystem::path& folder, const std::string& set, int scale, const char* program)
{
    // Entries of other sets are skipped, so with set Game_en only the title logo is drawn.
    for (const SampleImage& image : kImages) {
        if (set != image.mSet)
            continue;
        // The pixel size is the entry's size times scale and the design size is the entry's own,
        // so the drawing code needs no knowledge of the scale.
        SampleData::Canvas canvas(image.mWidth * scale, image.mHeight * scale, static_cast<float>(image.mWidth),
                                  static_cast<float>(image.mHeight));
        image.mDraw(canvas);
        if (!Write(canvas, folder / image.mFileName, program))
            return false;
    }
    return true;
}

bool WriteDescription(const std::filesystem::path& folder, const std::string& name, const std::string& xml,
                      const char* program)
{
    // Descriptions go to properties/atlases/<name>.xml, beside the textures folder that
    // WriteAtlases fills.
    const std::filesystem::path description = folder / "properties" / "atlases" / (name + ".xml");
    std::error_code error;
    // Folder errors are not acted on here. If the folder is missing, the open below fails and the
    // flush check reports it.
    std::filesystem::create_directories(description.parent_path(), error);
    std::ofstream out(description, std::ios::binary);
    out << xml;
    // A stream that failed to open is already in a failed state, so this one check covers both
    // opening and writing. flush makes it cover data still buffered too.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, description.c_str());
        return false;
    }
    return true;
}

// Writes each packed atlas's texture and description, then an empty description for each loose
// group name, stopping at the first failure. It takes no scale, so atlas textures always keep
// their size.
bool WriteAtlases(const std::filesystem::path& folder, const char* program)
{
    // A std::map orders the atlases by name, so they are written in the same order on every run.
    // Within an atlas, the pictures keep their order in kAtlasPictures.
    std::map<std::string, std::vector<const AtlasPicture*>> atlases;
    // The pointers refer into the constant table, so they stay valid for the whole run.
    for (const AtlasPicture& picture : kAtlasPictures)
        atlases[picture.mAtlas].push_back(&picture);
    for (const auto& [name, pictures] : atlases) {
        std::vector<SampleData::AtlasSlot> slots;
        for (const AtlasPicture* picture : pictures)
            slots.push_back({picture->mWidth, picture->mHeight, picture->mRotated});
        int width = 0;
        int height = 0;
        // Either the slots fit within kMaxAtlasSide on each side, with width and height giving the
        // texture's size, or the whole run fails naming the atlas.
        if (!SampleData::PackAtlas(slots, kMaxAtlasSide, width, height)) {
            std::fprintf(stderr, "%s: the pictures of atlas %s do not fit\n", program, name.c_str());
            return false;
        }
        // The texture's design size equals its pixel size, so slot positions are counted in
        // pixels.
        SampleData::Canvas texture(width, height, static_cast<float>(width), static_cast<float>(height));
        // Starts the description with the texture's packed width and height on the Atlas element.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AtlasSet>\n  <Atlas width=\"" +
                          std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n";
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const AtlasPicture& picture = *pictures[i];
            // Each picture is drawn at its own size onto its own canvas and then copied in, so the
            // drawing code does not depend on where the packer placed it.
            SampleData::Canvas canvas(picture.mWidth, picture.mHeight, static_cast<float>(picture.mWidth),
                                      static_cast<float>(picture.mHeight));
            picture.mDraw(canvas);
            // Put receives the rotation flag along with the slot's corner, and the description
            // records the same flag as rot.
            texture.Put(canvas, slots[i].mX, slots[i].mY, picture.mRotated);
            // Writes one Image element per picture. For example: path images/intro/studio, its
            // slot's X and Y, W 384, H 192, rot false, and ID IMAGE_INTRO_STUDIO.
            xml += "    <Image path=\"" + std::string(picture.mPath) + "\" X=\"" + std::to_string(slots[i].mX) +
                   "\" Y=\"" + std::to_string(slots[i].mY) + "\" W=\"" + std::to_string(picture.mWidth) +
                   "\" H=\"" + std::to_string(picture.mHeight) + "\" rot=\"" +
                   (picture.mRotated ? "true" : "false") + "\">\n      <ID id=\"" + picture.mId +
                   "\"/>\n    </Image>\n";
        }
        // Closes the Atlas and AtlasSet elements opened above; each atlas gets a file of its own
        // holding one Atlas element.
        xml += "  </Atlas>\n</AtlasSet>\n";
        // The texture goes to properties/atlases/textures/<name>.png. It is written before the
        // description, so when the texture fails, this run writes no description for it.
        if (!Write(texture, folder / "properties" / "atlases" / "textures" / (name + ".png"), program))
            return false;
        if (!WriteDescription(folder, name, xml, program))
            return false;
    }
    for (const char* name : kLooseAtlases) {
        // A name both packed and loose would have its packed description overwritten by the empty
        // one at the same path, so the run fails instead.
        if (atlases.count(name) != 0) {
            std::fprintf(stderr, "%s: atlas %s is packed and listed as loose\n", program, name);
            return false;
        }
        // An AtlasSet with no Atlas element: the group is described but places no picture.
        if (!WriteDescription(folder, name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AtlasSet>\n</AtlasSet>\n",
                              program))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the folder, then up to four more arguments in any order: a scale, a set, and --font
    // with its file.
    if (argc < 2 || argc > 6) {
        std::fprintf(stderr, "usage: %s <output folder> [scale] [Game|Game_en|atlases] [--font <file.ttf>]\n",
                     argv[0]);
        return 2;
    }
    // The folder is taken as given, relative to the working directory when it is not absolute.
    const std::filesystem::path folder = argv[1];
    int scale = 1;
    std::string set = "Game";
    // Later arguments override earlier ones: "2 atlases Game" ends with scale 2 and set Game.
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // --font takes the next argument as its file and skips it. As the last argument, with no
        // file after it, --font falls through and is rejected as an unknown set.
        if (argument == "--font" && i + 1 < argc) {
            // The font is set before anything is drawn, since every picture is drawn after this
            // loop.
            SampleData::SetLetteringFont(argv[++i]);
        } else if (argument.find_first_not_of("0123456789") == std::string::npos) {
            scale = std::atoi(argument.c_str());
            // A scale of 0 would make every picture zero pixels wide. The upper bound keeps a 1024
            // × 768 picture at 32768 × 24576 pixels at most.
            if (scale < 1 || scale > 32) {
                std::fprintf(stderr, "%s: the scale must be 1 to 32\n", argv[0]);
                return 2;
            }
        } else if (argument == "Game" || argument == "Game_en" || argument == "atlases") {
            // Set names are matched exactly, case included, so "game" is an unknown set.
            set = argument;
        } else {
            // Anything that is not a scale, a set or --font with a file ends here, including stray
            // text after the font file.
            std::fprintf(stderr, "%s: unknown set %s\n", argv[0], argument.c_str());
            return 2;
        }
    }
    std::error_code error;
    // Failing to make the output folder itself stops the run with status 1, before anything is
    // drawn.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], folder.c_str(), error.message().c_str());
        return 1;
    }
    try {
        // An atlases run ignores the scale; the other sets go through WriteLoosePictures with it.
        const bool written =
            set == "atlases" ? WriteAtlases(folder, argv[0]) : WriteLoosePictures(folder, set, scale, argv[0]);
        // Returns 0 when every file was written, 1 when one was not, and 2 (above) for a bad
        // command line.
        return written ? 0 : 1;
    } catch (const std::exception& failure) {
        // A picture that cannot be drawn (its lettering font missing) fails the build.
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
}
