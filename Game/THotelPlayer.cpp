#include "Game/THotelPlayer.h"

#include "Common/EAnimationState.h"
#include "app/IGame.h"
#include "app/TConfig.h"

std::shared_ptr<THotelPlayer> THotelPlayer::Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip)
{
    auto player = std::make_shared<THotelPlayer>();
    if (!player->Setup(player, level, clip))
        return nullptr;
    return player;
}

int THotelPlayer::GetElevatorRequestTag() const
{
    return 5;
}

bool THotelPlayer::Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                         const ClipHandle& clip)
{
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    if (!TPlayerCharacter::Init(self, level, clip, config ? config->GetCharacterConfig("Player") : nullptr))
        return false;
    SetAnimationState(EAnimationState::Idle, 0);
    return true;
}
