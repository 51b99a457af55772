/*
 * Implements the screen base. Init makes the scene and the button controller and binds the
 * controller's callbacks through a weak link back to the screen. SetUp then loads the layout into
 * the scene and sets the controller up on it. Life-cycle calls are passed on to the controller
 * and, for timed updates and drawing, to the scene.
 */
#include "app/TMenuBase.h"

#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"

TMenuBase::TMenuBase() = default;

TMenuBase::~TMenuBase()
{
    mButtonController.reset();
    mScene.reset();
}

void TMenuBase::Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<Application>& app,
                     const std::string& layoutPath, Recreate recreate)
{
    // When SetWeakSelf fails nothing below runs: no scene, no controller and no layout path.
    if (!SetWeakSelf(self))
        return;
    mApplication = app;
    mRecreate = std::move(recreate);
    mScene = Engine::Scene::Create();
    mButtonController = Engine::TButtonController::Create(this);

    // The callbacks hold the screen weakly: the screen owns the controller.
    std::weak_ptr<TMenuBase> weak = self;
    // bind turns a member handler into a callback that locks the weak screen first. A callback
    // arriving after the screen is gone does nothing, and the call through the member pointer
    // reaches a subclass's override.
    auto bind = [weak](void (TMenuBase::*handler)(ButtonPtr)) {
        return [weak, handler](ButtonPtr button) {
            if (std::shared_ptr<TMenuBase> screen = weak.lock())
                ((*screen).*handler)(std::move(button));
        };
    };
    mButtonController->SetOnClick(bind(&TMenuBase::OnButtonClick));
    mButtonController->SetOnCheck(bind(&TMenuBase::OnButtonCheck));
    mButtonController->SetOnSlideBegin(bind(&TMenuBase::OnSlideBegin));
    mButtonController->SetOnSlide(bind(&TMenuBase::OnSlide));
    mButtonController->SetOnSlideEnd(bind(&TMenuBase::OnSlideEnd));
    mButtonController->SetOnMouseEnter(bind(&TMenuBase::OnButtonMouseEnter));
    mButtonController->SetOnMouseLeave(bind(&TMenuBase::OnButtonMouseLeave));
    // Next and dialog go to the menu manager with the id stored on the button; a missing screen,
    // application, manager or button drops the request.
    mButtonController->SetOnNext([weak](ButtonPtr button) {
        std::shared_ptr<TMenuBase> screen = weak.lock();
        std::shared_ptr<Application> application = screen ? screen->GetApplication() : nullptr;
        std::shared_ptr<TMenuManager> menus = application ? application->GetMenuManager() : nullptr;
        if (menus && button)
            menus->SwitchToById(button->GetNext());
    });
    mButtonController->SetOnDialog([weak](ButtonPtr button) {
        std::shared_ptr<TMenuBase> screen = weak.lock();
        std::shared_ptr<Application> application = screen ? screen->GetApplication() : nullptr;
        std::shared_ptr<TMenuManager> menus = application ? application->GetMenuManager() : nullptr;
        if (menus && button)
            menus->ShowDialogById(button->GetDialog());
    });
    // The path is only stored here; loading waits for SetUp.
    mLayoutPath = layoutPath;
}

void TMenuBase::SetUp()
{
    // Not set up: the next attachment tries again.
    if (!SetUpLayout())
        mSetUp = false;
}

bool TMenuBase::SetUpLayout()
{
    // With no layout path, as for a game screen, there is nothing to load and the set-up counts as
    // done.
    if (mLayoutPath.empty())
        return true;
    if (!mScene || !mScene->Load(mLayoutPath))
        return false;
    if (mButtonController)
        mButtonController->SetUp(mScene, false);
    return true;
}

void TMenuBase::AddedToManager(Engine::WidgetManager* manager)
{
    if (manager == nullptr)
        return;
    // Reading the flag before and after the base call singles out the attachment that completed
    // the set-up, so the callback runs once even when the screen is attached again.
    const bool wasSetUp = IsSetUp();
    Engine::Widget::AddedToManager(manager);
    if (!wasSetUp && IsSetUp() && mOnSetUp) {
        // Copied before it runs, so the callback survives if it replaces mOnSetUp through
        // SetSetUpCallback.
        const std::function<void()> callback = mOnSetUp;
        callback();
    }
    if (mButtonController)
        mButtonController->AddedToManager(manager);
}

void TMenuBase::RemovedFromManager(Engine::WidgetManager* manager)
{
    // A null manager is ignored: neither the base nor the controller is told.
    if (manager == nullptr)
        return;
    Engine::Widget::RemovedFromManager(manager);
    if (mButtonController)
        mButtonController->RemovedFromManager(manager);
}

void TMenuBase::Update()
{
    if (mButtonController)
        mButtonController->Update();
    Engine::Widget::Update();
}

void TMenuBase::UpdateF(float dt)
{
    if (mButtonController)
        mButtonController->Update(dt);
    if (mScene)
        mScene->Update(dt);
    MarkDirty();
}

void TMenuBase::Draw(Engine::Graphics* g)
{
    Engine::Widget::Draw(g);
    if (mVisible && mScene && mScene->GetRoot())
        mScene->Draw(g);
}

void TMenuBase::SetVisible(bool on)
{
    // SetVisible goes through Show and Hide, so a subclass overriding those also sees visibility
    // changes made through the widget interface.
    if (on)
        Show();
    else
        Hide();
}

void TMenuBase::Show()
{
    // The controller is told too, keeping its buttons in step with the screen.
    Engine::Widget::SetVisible(true);
    if (mButtonController)
        mButtonController->SetVisible(true);
}

void TMenuBase::Hide()
{
    Engine::Widget::SetVisible(false);
    if (mButtonController)
        mButtonController->SetVisible(false);
}

TMenuBase::ButtonPtr TMenuBase::CreateButtonFromDescription(const std::string& name, int widthHint, int heightHint,
                                                            std::shared_ptr<Engine::Variable> description,
                                                            bool replace)
{
    // This and the other button operations below use the controller without a check, so they need
    // Init to have succeeded first.
    return mButtonController->CreateButtonFromDescription(name, widthHint, heightHint, std::move(description),
                                                          replace);
}

TMenuBase::ButtonPtr TMenuBase::CreateButton(std::shared_ptr<Engine::Variable> description, bool replace)
{
    return mButtonController->CreateButton(std::move(description), replace);
}

TMenuBase::ButtonPtr TMenuBase::CreateButton(const std::string& name, int widthHint, int heightHint, bool replace)
{
    return mButtonController->CreateButton(name, widthHint, heightHint, replace);
}

TMenuBase::ButtonPtr TMenuBase::CreateButton(const std::string& name, bool replace)
{
    return mButtonController->CreateButton(name, replace);
}

void TMenuBase::RemoveButton(ButtonPtr button)
{
    mButtonController->RemoveButton(std::move(button));
}

void TMenuBase::RemoveButton(const std::string& name)
{
    mButtonController->RemoveButton(name);
}

int TMenuBase::GetButtonId(const std::string& name)
{
    return mButtonController->GetButtonId(name);
}

TMenuBase::ButtonPtr TMenuBase::FindButton(int id)
{
    return mButtonController->FindButton(id);
}

TMenuBase::ButtonPtr TMenuBase::FindButton(const std::string& name)
{
    return mButtonController->FindButton(name);
}

Engine::TButtonController::ButtonList* TMenuBase::GetButtons()
{
    return mButtonController->GetButtons();
}
