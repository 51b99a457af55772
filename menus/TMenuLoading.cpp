/*
 * SetUp caches the "ProgressBar" clip once, while the bar animation is looked up again on each
 * update. Every UpdateF asks the application for its progress, first for the scale and then for
 * the frame. Nothing moves without an application.
 */
#include "menus/TMenuLoading.h"

#include "app/TApplication.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"

void TMenuLoading::SetUp()
{
    TMenuBase::SetUp();
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    mProgressBar = root ? root->FindChildByPath("ProgressBar") : nullptr;
}

void TMenuLoading::UpdateF(float dt)
{
    TMenuBase::UpdateF(dt);
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    const float progress = static_cast<float>(app->GetLoadingProgress());
    if (mProgressBar)
        mProgressBar->SetScale(progress, 1.0f);

    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> bar = root ? root->FindChildByPath("Bar.PIVOT_Bar.Bar") : nullptr;
    std::shared_ptr<Engine::TTimeAnimation> animation = bar ? Engine::GetPivotOwnerAnimation(bar) : nullptr;
    if (!animation)
        return;
    // A missing frame counts as -1.
    const int begin = animation->GetNamedFrameTime("Begin", 0);
    const int end = animation->GetNamedFrameTime("End", 0);
    const double now = app->GetLoadingProgress();
    // Example: Begin 10, End 70 and progress 0.5 give 0.5 * 60 + 10 = 40; the cast truncates
    // toward zero.
    animation->GotoFrame(static_cast<int>(now * (end - begin) + begin));
}

std::shared_ptr<TMenuBase> TMenuLoading::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuLoading>(std::move(app), layoutPath);
}
