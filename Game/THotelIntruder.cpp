#include "Game/THotelIntruder.h"

#include <cmath>

#include "Common/EAnimationState.h"
#include "app/IGame.h"
#include "app/TConfig.h"
#include "app/THotelIntruderConfig.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"

float THotelIntruder::GetSpeed() const
{
    return kSpeed;
}

bool THotelIntruder::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                          const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    std::shared_ptr<TCharacterConfig> record = config;
    if (!record && clip) {
        std::shared_ptr<TConfig> configs = owner ? owner->GetConfig() : nullptr;
        record = std::dynamic_pointer_cast<THotelIntruderConfig>(configs ? configs->GetCharacterConfig(clip->GetName())
                                                                         : nullptr);
    }
    if (!TCharacter::Init(self, owner, clip, record))
        return false;
    mTargeted = false;
    mHovered = false;
    SetAnimationState(EAnimationState::Idle, 0);
    // The idle picture is the pointer region; its rectangle is enough to pick an
    // intruder, so no pixel data is read (a renderer that keeps none still gets it).
    SetRectHitTest(true);
    SetHitClip(GetAnimationClip());
    return true;
}

void THotelIntruder::UpdateIntruder(float dt, float)
{
    TCharacter::Update(dt);
    const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    const Engine::Vector2 mouse = zoom ? zoom->GetGameMousePos() : Engine::Vector2(0.0f, 0.0f);
    // A position no int holds (a pointer far off, or none) is over nothing.
    const bool inRange = std::fabs(mouse.x) < 1.0e9f && std::fabs(mouse.y) < 1.0e9f;
    SetHovered(inRange && HitTest(static_cast<int>(mouse.x), static_cast<int>(mouse.y)));
    OnHoverChanged();
}

TCharacter::NodeHandle THotelIntruder::GetTargetNode() const
{
    return mTargetNode;
}

void THotelIntruder::Hold()
{
    mTargeted = true;
}

void THotelIntruder::SetHovered(bool hovered)
{
    if (hovered == mHovered)
        return;
    mHovered = hovered;
    OnHoverChanged();
}
