#include "app/TMenuBase.h"

#include "engine/app/core/Log.h"
#include "engine/scene/Scene.h"

TMenuBase::TMenuBase() = default;

TMenuBase::~TMenuBase()
{
    mScene.reset();
}

void TMenuBase::Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
                     const std::string& layoutPath, Recreate recreate)
{
    if (!SetWeakSelf(self))
        return;
    mApplication = app;
    mRecreate = std::move(recreate);
    mScene = Engine::Scene::Create();
    mLayoutPath = layoutPath;
}

void TMenuBase::SetUp()
{
    if (mLayoutPath.empty()) {
        mLayoutLoaded = true;
        return;
    }
    mLayoutLoaded = mScene && mScene->Load(mLayoutPath);
    if (!mLayoutLoaded)
        MV_LOG(Engine::ELogLevel::Warning, "The screen layout %s did not load", mLayoutPath.c_str());
}

void TMenuBase::AddedToManager(Engine::WidgetManager* manager)
{
    if (manager == nullptr)
        return;
    const bool wasSetUp = IsSetUp();
    Widget::AddedToManager(manager);
    if (!wasSetUp && IsSetUp() && mOnSetUp)
        mOnSetUp();
}

void TMenuBase::RemovedFromManager(Engine::WidgetManager* manager)
{
    if (manager == nullptr)
        return;
    Widget::RemovedFromManager(manager);
}

void TMenuBase::UpdateF(float seconds)
{
    if (mScene)
        mScene->Update(seconds);
    MarkDirty();
}

void TMenuBase::Draw(Engine::Graphics* g)
{
    Widget::Draw(g);
    if (IsVisible() && mScene && mScene->GetRoot())
        mScene->Draw(g);
}

void TMenuBase::SetVisible(bool on)
{
    if (on)
        Show();
    else
        Hide();
}

void TMenuBase::Show()
{
    Widget::SetVisible(true);
}

void TMenuBase::Hide()
{
    Widget::SetVisible(false);
}
