#pragma once
// The stack of open screens and dialogs, bottom first. Screens are switched to (the
// stack is cut back to a place to return to, or the new screen goes on top), dialogs
// are opened over the current screen and closed one at a time; a game screen shows its
// stage's cut-scene first. Every change is reported as a "MENU" event (also written to
// the log at debug level), and once a frame the visibility pass shows exactly the
// entries that should be seen. Changes of the stack take effect at once; the engine's
// screen stack follows at the start of the next update.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TApplication;
class TMenuBase;
struct TMenuEntry;

class TMenuManager {
public:
    using OnCreated = std::function<void(std::shared_ptr<TMenuBase>)>;

    struct TStackEntry {
        int mIndex = 0;
        bool mIsDialog = false;
        std::shared_ptr<TMenuBase> mMenu;
    };

    virtual ~TMenuManager();
    // The per-frame visibility pass.
    virtual void Update(float dt);
    virtual void Hook(int) {}
    virtual void Start(const std::shared_ptr<TApplication>& app, const std::shared_ptr<TMenuManager>& self,
                       int firstMenu);

    void SwitchTo(int index, OnCreated onCreated = nullptr);
    void SwitchToById(const std::string& id, OnCreated onCreated = nullptr);
    void ShowDialog(int index, const std::string& layoutPath, OnCreated onCreated = nullptr);
    void ShowDialog(int index, OnCreated onCreated = nullptr) { ShowDialog(index, std::string(), std::move(onCreated)); }
    void ShowDialogById(const std::string& id, const std::string& layoutPath, OnCreated onCreated = nullptr);
    void ShowDialogById(const std::string& id, OnCreated onCreated = nullptr)
    {
        ShowDialogById(id, std::string(), std::move(onCreated));
    }

    std::shared_ptr<TMenuBase> GetTopMenu() const;
    template <class T>
    std::shared_ptr<T> GetTopMenuAs() const
    {
        return std::dynamic_pointer_cast<T>(GetTopMenu());
    }
    // The index of the lowest entry whose screen is not disabled; -1 when none.
    int GetFirstEnabledMenuIndex() const;
    // The same: the registry index of the screen that takes input (a level asks it
    // before it opens the in-game menu).
    int GetActiveMenuIndex() const { return GetFirstEnabledMenuIndex(); }
    bool IsEscapeKeyEnabled() const { return mEscapeKeyEnabled; }
    void SetEscapeKeyEnabled(bool enabled) { mEscapeKeyEnabled = enabled; }
    // Whether Start has run.
    bool IsStarted() const { return !mSelf.expired(); }
    const std::vector<TStackEntry>& GetStack() const { return mStack; }

    // Hands a cut-scene list and its mode to the cut-scene screen just opened; the
    // screen's class (a layer above) sets it when the program starts.
    using CutsceneSetterFn = std::function<void(const std::shared_ptr<TMenuBase>&, const std::string&, int)>;
    static void SetCutsceneSetter(CutsceneSetterFn setter);
    // Hands a cut-scene list and its mode to a cut-scene screen opened by other code
    // (a stage that ends with one); nothing without a setter or a screen.
    static void SetCutsceneOf(const std::shared_ptr<TMenuBase>& screen, const std::string& list, int mode);

private:
    static CutsceneSetterFn& CutsceneSetter();
    // The menu index of an id, the special ids included; false for any other id.
    static bool IndexOfId(const std::string& id, int& index);
    std::shared_ptr<TMenuBase> CreateMenu(TMenuEntry& row, const std::string& layoutPath);
    void RemoveFromScreens(const std::shared_ptr<TMenuBase>& menu);
    // ID_NEXT becomes the application's next menu; ID_CLOSE asks the application to exit
    // (false: nothing more to do).
    bool ResolveNextOrClose(int& index);
    void LogEvent(const std::string& id, const char* action, bool dialog);

    std::weak_ptr<TApplication> mApplication;
    std::weak_ptr<TMenuManager> mSelf;
    std::vector<TStackEntry> mStack;
    bool mEscapeKeyEnabled = false;
};

// Makes the manager and starts it with the first menu (ID_NONE opens nothing).
std::shared_ptr<TMenuManager> CreateMenuManager(const std::shared_ptr<TApplication>& app, int firstMenu);
