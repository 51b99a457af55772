#pragma once
// The base of the game's screens and dialogs: a widget that owns the scene loaded
// from the screen's layout file and the button controller that makes the buttons
// described in it. The controller's callbacks go to the screen's overridable button
// handlers, "next" to switching screens and "dialog" to opening one; the widget's
// life cycle (added, removed, shown, hidden, updated, drawn) reaches the scene and the
// controller. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/widgets/ButtonController.h"
#include "engine/widgets/Widget.h"

class TApplication;

namespace Engine {
class Scene;
class TButton;
class Variable;
}  // namespace Engine

class TMenuBase : public Engine::Widget {
public:
    using ButtonPtr = std::shared_ptr<Engine::TButton>;
    using Application = TApplication;
    using Recreate = std::function<std::shared_ptr<TMenuBase>(std::shared_ptr<Application>)>;
    // A screen factory: (application, layout path) -> an initialised screen.
    using Factory = std::function<std::shared_ptr<TMenuBase>(std::shared_ptr<Application>, const std::string&)>;

    TMenuBase();
    // The controller and the scene go first.
    ~TMenuBase() override;

    // Loads the layout and sets the controller up with it, once, at the first
    // attachment; a layout that does not load leaves the screen not set up.
    void SetUp() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void Update() override;
    void UpdateF(float dt) override;
    // The widget, then the scene while the screen is visible.
    void Draw(Engine::Graphics* g) override;
    void SetVisible(bool on) override;
    bool IsVisible() override { return mVisible; }
    void KeyDown(int key) override { OnKey(key); }
    void KeyUp(int key) override { OnKeyUp(key); }
    bool HasOwnView() override { return true; }

    virtual std::shared_ptr<Application> GetApplication() const { return mApplication.lock(); }
    virtual std::shared_ptr<Engine::Scene> GetScene() const { return mScene; }
    virtual void Show();
    virtual void Hide();

    // The controller's button operations.
    virtual ButtonPtr CreateButtonFromDescription(const std::string& name, int widthHint, int heightHint,
                                                  std::shared_ptr<Engine::Variable> description, bool replace);
    virtual ButtonPtr CreateButton(std::shared_ptr<Engine::Variable> description, bool replace);
    virtual ButtonPtr CreateButton(const std::string& name, int widthHint, int heightHint, bool replace);
    virtual ButtonPtr CreateButton(const std::string& name, bool replace);
    virtual void RemoveButton(ButtonPtr button);
    virtual void RemoveButton(const std::string& name);
    virtual int GetButtonId(const std::string& name);
    virtual ButtonPtr FindButton(int id);
    virtual ButtonPtr FindButton(const std::string& name);
    virtual Engine::TButtonController::ButtonList* GetButtons();
    virtual std::shared_ptr<Engine::TButtonController> GetButtonController() const { return mButtonController; }

    // Stores the screen's links, makes the empty scene and the controller and binds
    // the controller's callbacks to this screen.
    virtual void Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<Application>& app,
                      const std::string& layoutPath, Recreate recreate);
    virtual void SetLayoutPath(const std::string& path) { mLayoutPath = path; }
    const std::string& GetLayoutPath() const { return mLayoutPath; }

    // Button handlers, empty here.
    virtual void OnButtonClick(ButtonPtr button) {}
    virtual void OnButtonCheck(ButtonPtr button) {}
    virtual void OnSlideBegin(ButtonPtr button) {}
    virtual void OnSlide(ButtonPtr button) {}
    virtual void OnSlideEnd(ButtonPtr button) {}
    virtual void OnButtonMouseEnter(ButtonPtr button) {}
    virtual void OnButtonMouseLeave(ButtonPtr button) {}
    virtual void OnKey(int key) {}
    virtual void OnKeyUp(int key) {}

    // Called once, right after the one-time set-up ran.
    void SetSetUpCallback(std::function<void()> callback) { mOnSetUp = std::move(callback); }

    template <class T>
    std::shared_ptr<T> SharedFromThisAs()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

    // The factory of a screen class T, as the registry rows take it: constructs the
    // screen, wraps it and runs Init with the factory bound to the path.
    template <class T>
    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<Application> app, const std::string& layoutPath)
    {
        Recreate recreate = [layoutPath](std::shared_ptr<Application> a) { return Create<T>(std::move(a), layoutPath); };
        std::shared_ptr<T> menu = std::make_shared<T>();
        menu->Init(menu, app, layoutPath, std::move(recreate));
        return menu;
    }

protected:
    // The one-time set-up's work: false when the layout does not load.
    virtual bool SetUpLayout();

    std::weak_ptr<Application> mApplication;
    std::shared_ptr<Engine::Scene> mScene;
    std::shared_ptr<Engine::TButtonController> mButtonController;
    Recreate mRecreate;
    std::string mLayoutPath;
    std::function<void()> mOnSetUp;
};
