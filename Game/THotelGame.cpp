#include "Game/THotelGame.h"

#include "Game/THotel.h"
#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonController.h"

std::shared_ptr<TMenuBase> THotelGame::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<THotelGame>(std::move(app), layoutPath);
}

void THotelGame::RegisterGameMode()
{
    if (TAppInfo* info = GetCurrentAppInfo()) {
        for (TGameModeInfo& mode : info->mGameModes) {
            if (mode.mIndex == kGameModeCode)
                mode.mFactory = &THotelGame::Create;
        }
    }
    // A registry built before the descriptor had the factory gets it too.
    SetMenuFactory(kGameModeCode, &THotelGame::Create);
}

THotelGame::~THotelGame()
{
    // The level ends its stage while it can still reach itself; this screen is beyond
    // its reach by now.
    if (mHotel)
        mHotel->Teardown();
    mHotel.reset();
    if (std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager())
        resources->DeleteResources(mLevelName);
}

void THotelGame::Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
                      const std::string& layoutPath, Recreate recreate)
{
    TGameBase::Init(self, app, "", std::move(recreate));
    mLevelName = app ? app->GetLevelName(app->GetCurrentLevel()) : TApplication::GetLevelName(0);
}

int THotelGame::GetStageMask(int stage, bool endless)
{
    if (endless)
        return 1024;
    if (stage < -1)
        stage = -1;
    const int shift = ((stage % 32) + 32) % 32;
    return static_cast<int>(1u << shift);
}

std::string THotelGame::GetLevelFile() const
{
    return "properties\\level\\" + mLevelName + ".xml";
}

void THotelGame::SetUp()
{
    TGameBase::SetUp();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::Scene> scene = GetScene();
    if (!scene)
        return;
    // The mask first: the stage build picks this stage's rooms, buttons and characters
    // by it.
    scene->SetDrawMask(app ? GetStageMask(app->GetCurrentStage(), app->IsEndless()) : 1);
    // A level file that does not load is reported by the scene; the stage build then
    // reports what it misses.
    scene->Load(GetLevelFile());
    if (mButtonController)
        mButtonController->SetUp(scene, false);
    mHotel = THotel::Create(SharedFromThisAs<TGameBase>());
}

void THotelGame::RemovedFromManager(Engine::WidgetManager* manager)
{
    TGameBase::RemovedFromManager(manager);
    // The stage ends while this screen and the level still stand: the teardown reaches
    // the screen's buttons and the level's own callbacks.
    if (mHotel)
        mHotel->Teardown();
    mHotel.reset();
}

void THotelGame::UpdateF(float dt)
{
    TGameBase::UpdateF(dt);
    // Held for the frame: a state may leave the screen from inside the update.
    if (std::shared_ptr<THotel> hotel = mHotel)
        hotel->Update(dt);
}

void THotelGame::MouseMove(int x, int y)
{
    if (mHotel)
        mHotel->MouseMove(x, y);
    TGameBase::MouseMove(x, y);
}

void THotelGame::MouseDown(int x, int y, int button, int clickCount)
{
    if (mHotel)
        mHotel->MouseDown(x, y, button);
    TGameBase::MouseDown(x, y, button, clickCount);
}

void THotelGame::MouseUp(int x, int y, int button, int clickCount)
{
    if (mHotel)
        mHotel->MouseUp(x, y, button);
    TGameBase::MouseUp(x, y, button, clickCount);
}

void THotelGame::MouseDrag(int x, int y)
{
    if (mHotel)
        mHotel->MouseMove(x, y);
}

void THotelGame::GetResourceGroups(NameList& groups, NameList& atlases)
{
    groups.push_back(mLevelName);
}

void THotelGame::GetFirstLoadResourceGroups(NameList& groups, NameList& atlases)
{
    groups.push_back(mLevelName);
}

void THotelGame::OnButtonClick(ButtonPtr button)
{
    if (mHotel)
        mHotel->OnButton(button);
}

void THotelGame::OnKey(int key)
{
    TGameBase::OnKey(key);
    if (mHotel)
        mHotel->OnKeyDown(key);
}

void THotelGame::OnKeyUp(int key)
{
    if (mHotel)
        mHotel->OnKeyUp(key);
}
