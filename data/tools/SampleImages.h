#pragma once
// The sample pictures that the image generator writes. Each picture is one drawing
// function; add a picture by writing its function (in a file of its own) and adding a
// row to a table in SampleImages.cpp: loose pictures by archive, atlas pictures by
// atlas.

#include "data/tools/Canvas.h"

namespace SampleData {

// The main window's icon: a little hotel at night with a bat across the moon. Drawn
// in 64 x 64 design units.
void DrawMainIcon(Canvas& canvas);

// The test card, 256 x 192: transparent 16 x 16 corners; a grey (0x404040) ground;
// eight 32-pixel colour bars in rows 16-111 (white, yellow, cyan, green, magenta,
// red, blue, black from the left); white at alpha 128 in rows 128-159; a one-pixel
// white frame on the outer rows and columns between the corners.
void DrawTestCard(Canvas& canvas);

// A sprite, 64 x 64: a white disc with a soft alpha edge.
void DrawSprite(Canvas& canvas);

// The game's cursor, 32 x 32, its tip at (2, 2).
void DrawGameCursor(Canvas& canvas);

// The loading screen: its background (1024 x 768) and its spinner, eight 64 x 64
// cels side by side.
void DrawLoadingBackground(Canvas& canvas);
void DrawLoadingSpinner(Canvas& canvas);

// The intro's cards, packed into the title screen's atlas: the studio's and the
// engine's (384 x 192 each) and the moon (160 x 224, packed turned).
void DrawIntroStudio(Canvas& canvas);
void DrawIntroEngine(Canvas& canvas);
void DrawIntroMoon(Canvas& canvas);

// The title logo, 512 x 256, in the English archive.
void DrawTitleLogo(Canvas& canvas);

// Pictures of the game screen: a swaying plant (3 x 2 cels of 48 x 64), a star and a
// heart (32 x 32), a request bubble (64 x 56), and the hotel's background (1024 x 768).
void DrawPlant(Canvas& canvas);
void DrawStar(Canvas& canvas);
void DrawHeart(Canvas& canvas);
// The half heart of a patience meter (32 x 32): the left half red, the right grey.
void DrawHeartHalf(Canvas& canvas);
// A guest room's door: six 64 x 112 cels, closed to open.
void DrawRoomDoor(Canvas& canvas);
void DrawBubble(Canvas& canvas);
void DrawHotelBackground(Canvas& canvas);
// The elevator: its floor door (six 64 x 100 cels, closed to open), its cabin (72 x
// 104) and the shaft behind it (80 x 600).
void DrawLiftDoor(Canvas& canvas);
void DrawCabin(Canvas& canvas);
void DrawLiftShaft(Canvas& canvas);

// Textures of the sample particle effects, beside their particle files: a spark (a
// soft four-pointed star, 32 x 32) and a dot (a soft disc, 16 x 16), both white.
void DrawSpark(Canvas& canvas);
void DrawDot(Canvas& canvas);
// The first screen's clips: a spinning star on a grid of 4 x 2 cels of 64 x 64; a
// frame's border strip (32 x 12, its top row outside) and its corner (16 x 16, the
// top-right one); a 64 x 64 texture that tiles without a seam.
void DrawSpriteSheet(Canvas& canvas);
void DrawFrameBorder(Canvas& canvas);
void DrawFrameCorner(Canvas& canvas);
void DrawTileTexture(Canvas& canvas);

// The menus' controls: push buttons (256 x 56) normal, over, push and disabled, with
// transparent rounded corners; small buttons (144 x 40) normal and over; check boxes
// (40 x 40) off and on; a slider track (232 x 16, for a knob travelling 200 units) and
// its knob (32 x 40); the dialogs' panel (512 x 384).
void DrawButtonNormal(Canvas& canvas);
void DrawButtonOver(Canvas& canvas);
void DrawButtonPush(Canvas& canvas);
void DrawButtonDisabled(Canvas& canvas);
void DrawSmallButton(Canvas& canvas);
void DrawSmallButtonOver(Canvas& canvas);
void DrawCheckOff(Canvas& canvas);
void DrawCheckOn(Canvas& canvas);
// The upgrade shop's button, 168 x 96, and its locked twin (nothing left to buy or too dear).
void DrawUpgrade(Canvas& canvas);
void DrawUpgradeLocked(Canvas& canvas);
void DrawSliderTrack(Canvas& canvas);
void DrawSliderKnob(Canvas& canvas);
void DrawPanel(Canvas& canvas);

// The menus' background (1024 x 768) and the profile chooser's slots (520 x 44),
// plain and chosen.
void DrawMenuBackground(Canvas& canvas);
void DrawSlot(Canvas& canvas);
void DrawSlotSelected(Canvas& canvas);

// The level map: its background (1024 x 768), level medallions (72 x 72) open, chosen
// and closed, stage tiles (48 x 48) likewise and their expert twins, arrows (56 x 24)
// lit and dark, the expert badge (32 x 32) and the paths' dot (12 x 12).
void DrawMapBackground(Canvas& canvas);
void DrawMapLevel(Canvas& canvas);
void DrawMapLevelChecked(Canvas& canvas);
void DrawMapLevelDisabled(Canvas& canvas);
void DrawMapStage(Canvas& canvas);
void DrawMapStageChecked(Canvas& canvas);
void DrawMapStageDisabled(Canvas& canvas);
void DrawMapStageExpert(Canvas& canvas);
void DrawMapStageExpertChecked(Canvas& canvas);
void DrawMapArrowOn(Canvas& canvas);
void DrawMapArrowOff(Canvas& canvas);
void DrawMapBadge(Canvas& canvas);
void DrawMapDot(Canvas& canvas);

// The item kinds' pictures: the item as carried (40 x 40) and as a guest's request
// bubble shows it (32 x 32).
enum class ItemPicture {
    Drink, Food, Book, Potion, Gift, Cash, WakeUp, Elvis, Flasher, Laundry, IgorMess, IgorPool, Cat, Granny,
    GrannyAnnoy, ElvisAnnoy, DevilAnnoy, Trap, Sleepwalk, Luggage, Perfume, Charm, LaundrySpecial, Yeti
};
void DrawItemPicture(Canvas& canvas, ItemPicture kind);
void DrawRequestPicture(Canvas& canvas, ItemPicture kind);

// The hotel stage: each level's wallpaper (1024 x 768) and briefing card (256 x 160);
// the building's floor slabs over the wallpaper (1024 x 768); the lobby's desk (200 x
// 80), shelf (160 x 40), sofa (120 x 60) and bell (32 x 32); a service station (56 x
// 104: a clear band of 32 over the 72 of the station) handing out an item kind, plain
// and lit; the room door's white frame (80 x 120), number plate (44 x 24),
// do-not-disturb and no-trap signs and flowers (32 x 32); the HUD strip (1024 x 68)
// normal and endless, the goal bars' fills (200 x 16), goblets (32 x 32) silver and
// gold, the watch (12 cels of 48 x 48), the pause and shop buttons (48 x 48; shop 0
// normal, 1 over, 2 disabled) and a banner panel (400 x 100).
void DrawWallpaper(Canvas& canvas, int level);
void DrawBriefingCard(Canvas& canvas, int level);
void DrawBuilding(Canvas& canvas);
void DrawDesk(Canvas& canvas);
void DrawShelf(Canvas& canvas);
void DrawSofa(Canvas& canvas);
void DrawBell(Canvas& canvas);
enum class Station { Drink, Food, Book, Potion, Gift, Laundry, Trash, Perfume, Charm };
constexpr int kStationBand = 32;
constexpr int kStationHeight = 104;
void DrawStation(Canvas& canvas, Station station, bool over);
void DrawDoorFrame(Canvas& canvas);
void DrawPlate(Canvas& canvas);
void DrawSignDnd(Canvas& canvas);
void DrawSignTrapDeny(Canvas& canvas);
void DrawFlowers(Canvas& canvas);
void DrawHudBar(Canvas& canvas, bool endless);
void DrawGoalFill(Canvas& canvas, bool expert);
void DrawGoblet(Canvas& canvas, bool gold);
void DrawWatch(Canvas& canvas);
void DrawPauseButton(Canvas& canvas, bool over);
// The stage's own retry button (48 x 48): a round arrow, plain and lit.
void DrawRetryButton(Canvas& canvas, bool over);
void DrawShopButton(Canvas& canvas, int look);
void DrawBriefPanel(Canvas& canvas);
// The numbered marker of a queued action: its badge, the active tick and the cross
// of a cancelled action.
void DrawQueueMarker(Canvas& canvas);
void DrawQueueChecked(Canvas& canvas);
void DrawQueueCanceled(Canvas& canvas);

// The walking figures, in cels of 64 x 96 facing right, feet on the bottom edge: the
// ten guest kinds and the yeti (white fur, a blue face, big), the player, Igor (hunched, with a hump), the granny (grey bun,
// dress) and the huckster (checked suit, bowler hat). Idle is two cels (standing,
// breathing), Walk four (a whole step); the mood gives the face. The chores are four
// cels of the standing figure at work: Clean sweeps a broom, Wash splashes a bucket,
// GetOut heaves a sack over the head, Ring shakes a hand bell, Hit swings a handbag
// at a door, Comb strokes a big comb down in front of the figure. Cheer is three
// cels of a happy guest with hearts rising beside it.
enum class Figure {
    Vampire, Werewolf, Zombie, Wizard, Headless, Dracula, Frankenstein, Scientist, Invisible, Devil, Player, Igor,
    Granny, Huckster, Yeti
};
enum class Pose { Idle, Walk, Clean, Wash, GetOut, Ring, Hit, Comb, Cheer };
enum class Mood { Normal, Irritated, Angry };
void DrawFigure(Canvas& canvas, Figure figure, Pose pose, Mood mood);
// The width of a pose's strip: 64 a cel.
constexpr int FigureStripWidth(Pose pose)
{
    return pose == Pose::Idle ? 128 : pose == Pose::Cheer ? 192 : 256;
}

// The guest's cat, in cels of 48 x 40 facing right, feet on the bottom edge, drawn
// light so that its owner's colour tints it: Idle two cels (the tail sways), Walk
// four, Pick two (sitting up, ringed by a glow: it can be caught).
enum class CatPose { Idle, Walk, Pick };
void DrawCat(Canvas& canvas, CatPose pose);

// The huckster's trap, a spring trap in cels of 56 x 40 standing on the bottom edge:
// Start four cels (it springs open), Run four (open, its teeth glinting), Stop four
// (it snaps shut and sinks), Pick two (open, ringed by a glow).
enum class TrapPose { Start, Run, Stop, Pick };
void DrawTrap(Canvas& canvas, TrapPose pose);

// A sleeping guest's sign: three cels of 32 x 32, small "z" shapes rising.
void DrawZzz(Canvas& canvas);

// The hand cursor over buttons, 32 x 32, its fingertip at (10, 2).
void DrawHandCursor(Canvas& canvas);

// The cut-scenes: the frame around a slide (704 x 448, open in the middle) and the
// slide pictures (640 x 384): the intro's three and the hotel lit up that the bell's
// slide turns to, the first level's outro, the ending's two.
enum class CutscenePicture { IntroMoonrise, IntroGuest, IntroBell, OutroDawn, EndFireworks, EndStar, IntroOpen };
void DrawCutsceneFrame(Canvas& canvas);
void DrawCutscenePicture(Canvas& canvas, CutscenePicture picture);

// The boarding house: the garden (1024 x 768), a kind's button (64 x 64; greyed when
// the player cannot afford it) by item and kind index, the lock of a closed item (64 x
// 64), the hint panels' backdrop (280 x 140) and arrow (24 x 16, tip at the bottom
// middle), and the progress bar (320 x 20, drawn from its left end).
enum class BhItem { Lamp, Bench, Bed, Rug, Clock, Organ };
void DrawBhKindIcon(Canvas& canvas, BhItem item, int kind, bool greyed);
// A bought kind's piece in the garden (96 x 96), standing on the picture's bottom edge.
void DrawBhGardenPiece(Canvas& canvas, BhItem item, int kind);
void DrawBhIconLock(Canvas& canvas);
void DrawBhBackground(Canvas& canvas);
void DrawBhHintPanel(Canvas& canvas);
void DrawBhHintArrow(Canvas& canvas);
void DrawBhProgressBar(Canvas& canvas);
// The garden's fountain basin (128 x 64): a round stone bowl on a foot, water in it;
// the fountain's spray is a particle effect over it.
void DrawBhFountain(Canvas& canvas);

// The clouds that drift over the menus' night sky: 1024 x 128, soft grey clouds on
// transparency whose left and right edges meet, so that the strip scrolls without a seam.
void DrawMenuClouds(Canvas& canvas);

}  // namespace SampleData
