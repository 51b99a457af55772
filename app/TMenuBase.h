#pragma once
// The base of every screen and dialog of the game and of the game screens: a widget
// that owns the scene loaded from the screen's layout file. Screens are made only by
// the factories of the menu registry and of the game modes, which construct the
// object, wrap it in a shared pointer and run Init.

#include <functional>
#include <memory>
#include <string>

#include "engine/widgets/Widget.h"

class TApplication;

namespace Engine {
class Scene;
class WidgetManager;
}  // namespace Engine

class TMenuBase : public Engine::Widget {
public:
    // The screen's own factory bound to its layout path.
    using Recreate = std::function<std::shared_ptr<TMenuBase>(std::shared_ptr<TApplication>)>;
    // A screen factory: (application, layout path) -> an initialised screen.
    using Factory = std::function<std::shared_ptr<TMenuBase>(std::shared_ptr<TApplication>, const std::string&)>;

    TMenuBase();
    ~TMenuBase() override;

    // The one-time set-up on the first attachment: loads the layout scene (nothing to
    // load for an empty path).
    void SetUp() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void UpdateF(float seconds) override;
    // The widget, then the scene's root clip while the screen is visible.
    void Draw(Engine::Graphics* g) override;
    void SetVisible(bool on) override;
    void KeyDown(int key) override { OnKey(key); }
    void KeyUp(int key) override { OnKeyUp(key); }
    bool HasOwnView() override { return true; }

    std::shared_ptr<TApplication> GetApplication() const { return mApplication.lock(); }
    std::shared_ptr<Engine::Scene> GetScene() const { return mScene; }
    virtual void Show();
    virtual void Hide();
    virtual void Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
                      const std::string& layoutPath, Recreate recreate);
    void SetLayoutPath(const std::string& path) { mLayoutPath = path; }
    const std::string& GetLayoutPath() const { return mLayoutPath; }
    // Key handlers; empty here. Dialogs and game screens react to Escape (27).
    virtual void OnKey(int key) {}
    virtual void OnKeyUp(int key) {}

    // Whether the layout loaded (true without a layout); false before the set-up.
    bool IsLayoutLoaded() const { return mLayoutLoaded; }
    void SetSetUpCallback(std::function<void()> callback) { mOnSetUp = std::move(callback); }
    // The screen's own reference cast to T; empty when it is no T.
    template <class T>
    std::shared_ptr<T> SharedFromThisAs()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

    // The factory of a screen class T, bound as the registry rows take it.
    template <class T>
    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
    {
        Recreate recreate = [layoutPath](std::shared_ptr<TApplication> a) { return Create<T>(std::move(a), layoutPath); };
        std::shared_ptr<T> menu = std::make_shared<T>();
        menu->Init(menu, app, layoutPath, std::move(recreate));
        return menu;
    }

protected:
    std::weak_ptr<TApplication> mApplication;
    std::shared_ptr<Engine::Scene> mScene;
    Recreate mRecreate;
    std::string mLayoutPath;
    std::function<void()> mOnSetUp;
    bool mLayoutLoaded = false;
};
