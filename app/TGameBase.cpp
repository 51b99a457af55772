/*
 * Runs the game screen's particle manager alongside the menu-game base. SetUp creates the manager
 * and hands it to the scene, UpdateF advances it each frame, and Draw defers an overlay in which
 * DrawOverlay renders the particles above the screen. An effect name is looked up first as a scene
 * clip and last as a resource. The static helpers reach a game's screen through GetGameScreen and
 * return empty, or do nothing, when any link in that chain is missing.
 */
#include "app/TGameBase.h"

#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/core/System.h"
#include "engine/app/core/Vector.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace {

// The particle system of a clip whose content is a particle controller; empty
// otherwise.
std::shared_ptr<Particles::ParticleSystem> ParticleSystemOf(const std::shared_ptr<Engine::Clip>& clip)
{
    if (!clip)
        return nullptr;
    // The cast gives an empty pointer when the clip's content is not a particle controller, so
    // non-particle clips yield no system.
    auto controller = std::dynamic_pointer_cast<Engine::TParticleControler>(clip->GetContent());
    return controller ? controller->GetSystem() : nullptr;
}

}  // namespace

TGameBase::~TGameBase()
{
    std::shared_ptr<TApplication> app = GetApplication();
    // The profiles are saved only when both the application and its profile manager are still
    // reachable during teardown.
    if (std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr)
        profiles->Save();
    // Releases the screen's reference; the scene was handed the same manager in SetUp.
    mParticleManager.reset();
}

void TGameBase::SetUp()
{
    TMenuGame::SetUp();
    // Until SetUp runs the manager is empty, so UpdateF, DrawOverlay and AddParticleEffect skip
    // their particle work.
    mParticleManager = std::make_shared<Particles::ParticleManager>();
    if (std::shared_ptr<Engine::Scene> scene = GetScene())
        scene->SetParticleManager(mParticleManager);
}

void TGameBase::UpdateF(float dt)
{
    TMenuGame::UpdateF(dt);
    if (mParticleManager)
        mParticleManager->Update(dt);
    // Marked every frame so that moving particles are redrawn even when nothing else changed.
    MarkDirty();
}

void TGameBase::Draw(Engine::Graphics* g)
{
    TMenuGame::Draw(g);
    DeferOverlay(0);
}

void TGameBase::DrawOverlay(Engine::Graphics* g)
{
    if (mParticleManager)
        mParticleManager->Render(g);
}

void TGameBase::OnKey(int key)
{
    // 27 is the Escape key code; every other key is ignored.
    if (key != 27)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    // Before the menu manager starts there is no stack to open a dialog over; the
    // descriptor's Escape switch still holds after it.
    if (menus && menus->IsStarted() && menus->IsEscapeKeyEnabled())
        menus->ShowDialog(EMenuId::ID_IN_GAME);
}

void TGameBase::PlaySound(const std::string& soundId)
{
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->PlaySound(soundId);
}

void TGameBase::StartParticleClip(std::shared_ptr<Engine::Scene> scene, const std::string& clipPath)
{
    if (!scene)
        return;
    // Nothing starts when the path finds no clip or finds a clip without a particle controller.
    if (std::shared_ptr<Particles::ParticleSystem> system = ParticleSystemOf(scene->FindClip(clipPath)))
        system->Start();
}

void TGameBase::StartParticleClip(const std::string& clipPath)
{
    StartParticleClip(GetScene(), clipPath);
}

void TGameBase::AddParticleEffect(std::shared_ptr<Engine::Scene> scene, const std::string& name, float x, float y)
{
    if (!mParticleManager)
        return;
    std::shared_ptr<Particles::ParticleSystem> effect;
    if (scene) {
        // A root-relative reading is tried first, so a name found both ways ends up with the
        // absolute clip.
        if (std::shared_ptr<Engine::Clip> root = scene->GetRoot())
            effect = ParticleSystemOf(root->FindChildByPath(name));
        // An absolute path names its clip exactly: it wins over a relative reading.
        if (std::shared_ptr<Particles::ParticleSystem> absolute = ParticleSystemOf(scene->FindClip(name)))
            effect = absolute;
    }
    // The resource is used only when no clip matched; a missing resource manager leaves the effect
    // empty.
    if (!effect) {
        if (std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager())
            effect = resources->CreateParticleSystem(name);
    }
    // A name found nowhere adds nothing and raises no error.
    if (effect)
        mParticleManager->AddSystem(effect, x, y);
}

void TGameBase::AddParticleEffect(std::shared_ptr<Engine::Scene> scene, const std::string& name,
                                  const Engine::Vector2& position)
{
    AddParticleEffect(std::move(scene), name, position.x, position.y);
}

void TGameBase::AddParticleEffect(const std::string& name, float x, float y)
{
    AddParticleEffect(GetScene(), name, x, y);
}

void TGameBase::AddParticleEffect(const std::string& name, const Engine::Vector2& position)
{
    AddParticleEffect(GetScene(), name, position.x, position.y);
}

std::shared_ptr<Engine::Scene> TGameBase::GetSceneOf(const std::shared_ptr<IGame>& game)
{
    // Each link in the chain (game, then screen) is checked before it is used.
    std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr;
    return screen ? screen->GetScene() : nullptr;
}

std::shared_ptr<TApplication> TGameBase::GetApplicationOf(const std::shared_ptr<IGame>& game)
{
    std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr;
    return screen ? screen->GetApplication() : nullptr;
}

void TGameBase::PlaySoundOf(const std::shared_ptr<IGame>& game, const std::string& soundId)
{
    if (std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr)
        screen->PlaySound(soundId);
}

std::shared_ptr<TMenuBase> TGameBase::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    // Builds the screen through the menu base's factory with TGameBase as the concrete type.
    return TMenuBase::Create<TGameBase>(std::move(app), layoutPath);
}
