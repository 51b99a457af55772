/*
 * Runs the boarding-house screen for the level named in mLevelName. SetUp loads that level file
 * into the screen's scene and builds the scene's buttons. Only then does it create the level
 * object, which looks those buttons and clips up by name. Frames, button clicks, keys and mouse
 * events reach the level only while mBoardingHouse is set. RemovedFromManager and the destructor
 * both drop it, and the destructor also deletes the resources filed under the level name.
 */
#include "boardinghouse/TBoardingHouseGame.h"

#include "app/TApplication.h"
#include "boardinghouse/TBoardingHouse.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonController.h"

TBoardingHouseGame::TBoardingHouseGame()
{
    mLevelName = "BoardingHouse";
}

TBoardingHouseGame::~TBoardingHouseGame()
{
    // The level object is released first, so it no longer holds anything when the resources named
    // after the level are deleted.
    mBoardingHouse.reset();
    if (const std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager())
        resources->DeleteResources(mLevelName);
    // Whatever the house chose for its play button, a later "next" leads to the hotel.
    if (const std::shared_ptr<TApplication> app = GetApplication())
        app->SetNextMenu(0x10001);
}

std::string TBoardingHouseGame::GetLevelPath(const std::string& levelName)
{
    // With "BoardingHouse" this gives properties\level\BoardingHouse.xml: a relative path, with
    // backslashes as written.
    return "properties\\level\\" + levelName + ".xml";
}

std::shared_ptr<TMenuBase> TBoardingHouseGame::Create(std::shared_ptr<TApplication> app,
                                                      const std::string& layoutPath)
{
    return TMenuBase::Create<TBoardingHouseGame>(std::move(app), layoutPath);
}

void TBoardingHouseGame::SetUp()
{
    TGameBase::SetUp();
    const std::shared_ptr<Engine::Scene> scene = GetScene();
    // A level file that does not load leaves a house without clips or buttons; the
    // level object runs with empty members then.
    if (scene)
        scene->Load(GetLevelPath(mLevelName));
    if (mButtonController && scene)
        mButtonController->SetUp(scene, false);
    // This runs last because the level looks up the buttons mButtonController made from the loaded
    // scene, and the scene's clips.
    mBoardingHouse = TBoardingHouse::Create(SharedFromThisAs<TGameBase>());
}

void TBoardingHouseGame::RemovedFromManager(Engine::WidgetManager* manager)
{
    TGameBase::RemovedFromManager(manager);
    mBoardingHouse.reset();
}

void TBoardingHouseGame::UpdateF(float dt)
{
    TGameBase::UpdateF(dt);
    // The level may let the screen go from inside its update (its play button).
    if (const std::shared_ptr<TBoardingHouse> level = mBoardingHouse)
        level->Update(dt);
}

void TBoardingHouseGame::MouseMove(int x, int y)
{
    if (mBoardingHouse)
        mBoardingHouse->OnMouseMove(x, y);
}

void TBoardingHouseGame::MouseDown(int x, int y, int button, int clickCount)
{
    if (mBoardingHouse)
        mBoardingHouse->OnMouseDown(x, y, button, clickCount);
    // The level sees the press before the base screen does.
    TGameBase::MouseDown(x, y, button, clickCount);
}

void TBoardingHouseGame::MouseUp(int x, int y, int button, int clickCount)
{
    if (mBoardingHouse)
        mBoardingHouse->OnMouseUp(x, y, button, clickCount);
}

void TBoardingHouseGame::MouseDrag(int x, int y)
{
    // A drag reaches the level as a plain move.
    if (mBoardingHouse)
        mBoardingHouse->OnMouseMove(x, y);
}

void TBoardingHouseGame::OnButtonClick(ButtonPtr button)
{
    // The local copy keeps the level alive if the call resets mBoardingHouse, as
    // RemovedFromManager does.
    if (const std::shared_ptr<TBoardingHouse> level = mBoardingHouse)
        level->OnButtonClick(button);
}

void TBoardingHouseGame::OnButtonCheck(ButtonPtr button)
{
    if (const std::shared_ptr<TBoardingHouse> level = mBoardingHouse)
        level->OnButtonToggle(button);
}

void TBoardingHouseGame::OnKey(int key)
{
    // Keys reach the base screen first, unlike mouse presses.
    TGameBase::OnKey(key);
    if (mBoardingHouse)
        mBoardingHouse->OnKey(key);
}

void TBoardingHouseGame::OnKeyUp(int key)
{
    if (mBoardingHouse)
        mBoardingHouse->OnKeyUp(key);
}

void TBoardingHouseGame::GetResourceGroups(NameList& groups, NameList& atlases)
{
    for (const char* group : {"BoardingHouseFullVersion", "BoardingHouse", "GardenCharacterAnimation"}) {
        // Each name is requested both as a resource group and as an atlas.
        groups.push_back(group);
        atlases.push_back(group);
    }
}
