// The boarding house's progress and fireworks: the progress text, celebrations of
// purchases and complete pages, and the zoom effect.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <cstdio>

#include "Common/TPointEffect.h"
#include "Game/THotelPointEffect.h"
#include "Renderer/Renderer/Color.h"
#include "app/TGameBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"

// ---- Progress and fireworks -----------------------------------------------------------

void TBoardingHouseImpl::RefreshProgress()
{
    // The bar is scaled by the share of items that have a kind. Example: 3 of 12 gives 0.25. The
    // all-bought flag changes only when the bar exists, and with no items it reads true (0 == 0).
    if (const ClipPtr bar = FindRootClip("ProgressBar")) {
        int bought = 0;
        for (const std::shared_ptr<Item>& item : mItems)
            if (HasKind(*item))
                ++bought;
        const float fraction =
            mItems.empty() ? 0.0f : static_cast<float>(bought) / static_cast<float>(mItems.size());
        bar->SetScale(fraction, 1.0f);
        mAllItemsBought = bought == static_cast<int>(mItems.size());
    }
    if (const ClipPtr status = FindRootClip("Status.Text"))
        Engine::SetClipText(status, GetProgressTextKey());
}

std::string TBoardingHouseImpl::GetProgressTextKey() const
{
    // Relies on RefreshProgress having set the flag first.
    if (mAllItemsBought)
        return "BH_PROGRESS_TEXT_FINAL";
    const int pageSize = GetPageSize();
    int page = 0;
    // Without item slots there are no pages: the player works on the first.
    if (pageSize > 0 && !mItems.empty()) {
        page = CountCompletePages();
        page = std::min(page, (static_cast<int>(mItems.size()) - 1) / pageSize);
    }
    char key[32];
    std::snprintf(key, sizeof key, "BH_PROGRESS_TEXT_%02d", page);
    return key;
}

void TBoardingHouseImpl::Fireworks(float x, float y, bool withSound)
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    if (!screen)
        return;
    screen->AddParticleEffect("PARTICLE_H_FIREWORKS", x, y);
    if (withSound)
        screen->PlaySound("SOUND_MV_FIREWORKS");
}

void TBoardingHouseImpl::Celebrate()
{
    if (!mCommandManager)
        return;
    struct Shot {
        float mDelay, mX, mY;
        bool mSound;
    };
    // Five bursts between 1.4 and 3.2 s; only the first plays the sound.
    static constexpr Shot kShots[] = {
        {1.4f, 240, 200, true}, {2.3f, 340, 300, false}, {2.7f, 740, 200, false},
        {3.0f, 240, 400, false}, {3.2f, 640, 400, false}};
    // The commands die with the level's queue, so they may hold the level weakly.
    const std::weak_ptr<TBoardingHouse> weak = mWeakSelf;
    for (const Shot& shot : kShots) {
        mCommandManager->AddCommand(
            [weak, shot] {
                // A burst whose level is gone is skipped.
                if (auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(weak.lock()))
                    level->Fireworks(shot.mX, shot.mY, shot.mSound);
            },
            0.0f, shot.mDelay);
    }
}

void TBoardingHouseImpl::CelebratePage()
{
    // The caption is the progress text of the moment, so it names the page just reached only if
    // progress was refreshed before.
    if (const std::shared_ptr<TPointEffect> effect = CreateZoomEffect(512.0f, 200.0f))
        effect->AddTextLine(GetProgressTextKey(), Engine::Color(255, 154, 10, 255));
    if (mCommandManager) {
        const std::weak_ptr<TBoardingHouse> weak = mWeakSelf;
        mCommandManager->AddCommand(
            [weak] {
                if (auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(weak.lock()))
                    level->Fireworks(240.0f, 200.0f, false);
            },
            0.0f, 0.4f);
    }
    // The right burst with sound goes off at once; the silent left one follows 0.4 s later.
    Fireworks(876.0f, 200.0f, true);
}

std::shared_ptr<TPointEffect> TBoardingHouseImpl::CreateZoomEffect(float x, float y)
{
    // Only a created effect is kept; a failed one returns null and nothing is stored.
    std::shared_ptr<TPointEffect> effect =
        THotelPointEffect::Create(std::static_pointer_cast<IGame>(LockSelf()), x, y, "LargeZoomPointEffect", 1);
    if (effect)
        mEffects.push_back(effect);
    return effect;
}
