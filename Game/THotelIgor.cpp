#include "Game/THotelIgor.h"

#include "Common/EAnimationState.h"
#include "app/IGame.h"
#include "app/TConfig.h"
#include "engine/scene/ClipUtils.h"

std::shared_ptr<THotelIgor> THotelIgor::Create(const std::shared_ptr<IGame>& game, const ClipHandle& clip)
{
    auto igor = std::make_shared<THotelIgor>();
    if (!igor->Init(igor, game, clip))
        return nullptr;
    return igor;
}

bool THotelIgor::Init(const std::shared_ptr<THotelIgor>& self, const std::shared_ptr<IGame>& game,
                      const ClipHandle& clip)
{
    std::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (!TCharacter::Init(self, game, clip, config ? config->GetCharacterConfig("Igor") : nullptr))
        return false;
    SetAnimationState(EAnimationState::Idle, 0);
    // Showing the idle clip shows its first variant; from here they take turns.
    Engine::StartRandomChildAnimations(GetClip());
    return true;
}
