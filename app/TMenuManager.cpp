/*
 * Keeps the stack of open screens and dialogs. SwitchTo replaces screens by cutting the stack back
 * to a place to return to, and ShowDialog pushes or pops dialogs on top. New entries come from
 * their registry row's factory and join the application's screens; removed entries leave them.
 * Update walks the stack from the top and decides which screens the application shows.
 */
#include "app/TMenuManager.h"

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/Log.h"

TMenuManager::~TMenuManager() = default;

TMenuManager::CutsceneSetterFn& TMenuManager::CutsceneSetter()
{
    // One setter shared by every manager; until SetCutsceneSetter is called it is empty and
    // cut-scene requests do nothing.
    static CutsceneSetterFn setter;
    return setter;
}

void TMenuManager::SetCutsceneSetter(CutsceneSetterFn setter)
{
    CutsceneSetter() = std::move(setter);
}

void TMenuManager::SetCutsceneOf(const std::shared_ptr<TMenuBase>& screen, const std::string& list, int mode)
{
    if (CutsceneSetter() && screen)
        CutsceneSetter()(screen, list, mode);
}

std::shared_ptr<TMenuManager> CreateMenuManager(const std::shared_ptr<TApplication>& app, int firstMenu)
{
    auto manager = std::make_shared<TMenuManager>();
    // Start needs the shared pointer the manager was made with, so the manager is created first,
    // then started, which opens the first menu.
    manager->Start(app, manager, firstMenu);
    return manager;
}

void TMenuManager::Start(const std::shared_ptr<TApplication>& app, const std::shared_ptr<TMenuManager>& self,
                         int firstMenu)
{
    mApplication = app;
    mSelf = self;
    mEscapeKeyEnabled = true;
    SwitchTo(firstMenu);
}

bool TMenuManager::IndexOfId(const std::string& id, int& index)
{
    if (const TMenuEntry* row = FindMenuEntryById(id)) {
        index = row->mIndex;
        return true;
    }
    static const struct {
        const char* id;
        int index;
    } kSpecial[] = {{"ID_BACK", -2}, {"ID_NONE", -1}, {"ID_NEXT", -3}, {"ID_CLOSE", -4}};
    for (const auto& special : kSpecial) {
        if (id == special.id) {
            index = special.index;
            return true;
        }
    }
    return false;
}

void TMenuManager::SwitchToById(const std::string& id, OnCreated onCreated)
{
    int index = 0;
    if (!IndexOfId(id, index))
        return;
    // A negative special index drops the creation callback, since no screen is made for it.
    SwitchTo(index, index >= 0 ? std::move(onCreated) : nullptr);
}

void TMenuManager::ShowDialogById(const std::string& id, const std::string& layoutPath, OnCreated onCreated)
{
    int index = 0;
    if (!IndexOfId(id, index))
        return;
    ShowDialog(index, layoutPath, index >= 0 ? std::move(onCreated) : nullptr);
}

void TMenuManager::LogEvent(const std::string& id, const char* action, bool dialog)
{
    // For a dialog with id ID_EXIT_DIALOG opening, the text is
    // "id=ID_EXIT_DIALOG;action=enter;kind=dialog".
    std::string text = "id=" + id + ";action=" + action;
    if (dialog)
        text += ";kind=dialog";
    Engine::LogAnalyticsEvent("MENU", text);
    MV_LOG(Engine::ELogLevel::Debug, "MENU %s", text.c_str());
}

std::shared_ptr<TMenuBase> TMenuManager::CreateMenu(TMenuEntry& row, const std::string& layoutPath)
{
    std::shared_ptr<TApplication> app = mApplication.lock();
    if (!row.mFactory) {
        MV_LOG(Engine::ELogLevel::Warning, "No screen is registered for %s", row.mId.c_str());
        return nullptr;
    }
    // A copy: a factory may look rows up, which must not move this one under it.
    TMenuBase::Factory factory = row.mFactory;
    std::shared_ptr<TMenuBase> menu = factory(app, layoutPath.empty() ? row.mLayoutPath : layoutPath);
    if (menu && app) {
        if (std::shared_ptr<Engine::Widget> widget = menu->SharedFromThisAs<Engine::Widget>())
            app->PushScreen(widget, false);
    }
    return menu;
}

void TMenuManager::RemoveFromScreens(const std::shared_ptr<TMenuBase>& menu)
{
    std::shared_ptr<TApplication> app = mApplication.lock();
    if (app && menu)
        app->RemoveScreen(menu.get());
}

bool TMenuManager::ResolveNextOrClose(int& index)
{
    std::shared_ptr<TApplication> app = mApplication.lock();
    // ID_NEXT becomes the application's stored next menu, or ID_NONE without an application;
    // ID_CLOSE asks the application to exit and stops the switch.
    if (index == -3)
        index = app ? app->GetNextMenu() : -1;
    if (index == -4) {
        if (app)
            app->RequestExit();
        return false;
    }
    return true;
}

void TMenuManager::SwitchTo(int index, OnCreated onCreated)
{
    if (!ResolveNextOrClose(index))
        return;
    std::shared_ptr<TApplication> app = mApplication.lock();
    if (!mStack.empty() && mStack.back().mIsDialog) {
        // Dialogs close one by one, each with its own leave event; ID_BACK stops there.
        ShowDialog(-2);
        // The recursion repeats until no dialog is on top, then the switch runs on the screens
        // below.
        if (index != -2)
            SwitchTo(index, std::move(onCreated));
        return;
    }
    TMenuEntry* row = index >= 0 ? FindMenuEntry(index) : nullptr;
    if (index >= 0 && row == nullptr)
        return;

    std::size_t cut = mStack.size();
    bool returning = false;
    if (index == -2) {
        if (mStack.empty())
            return;
        cut = mStack.size() - 1;
    } else {
        // Example: with stack [MAIN, SELECT_LEVEL, CREDITS], switching to SELECT_LEVEL finds it at
        // 1. It is not transient, so cut is 2 and only CREDITS goes. A transient match sets cut to
        // its own position, so it is dropped and made again.
        for (std::size_t i = 0; i < mStack.size(); ++i) {
            if (mStack[i].mIndex != index)
                continue;
            if (IsTransientMenu(mStack[i].mIndex)) {
                cut = i;
            } else {
                returning = true;
                cut = i + 1;
            }
            break;
        }
    }
    // Down to the nearest entry below the cut that is a place to come back to.
    while (cut > 0 && IsTransientMenu(mStack[cut - 1].mIndex))
        --cut;
    // The top's id is read before the erase so the leave event names the screen being left.
    const TMenuEntry* previousRow = mStack.empty() ? nullptr : FindMenuEntry(mStack.back().mIndex);
    const std::string previousId = previousRow != nullptr ? previousRow->mId : std::string();
    for (std::size_t i = cut; i < mStack.size(); ++i)
        RemoveFromScreens(mStack[i].mMenu);
    mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(cut), mStack.end());

    // Returning reuses the screen already on the stack: only the events are logged, and onCreated
    // is not called.
    if (returning) {
        if (previousRow != nullptr)
            LogEvent(previousId, "leave", false);
        LogEvent(row->mId, "enter", false);
        return;
    }
    if (app && index >= 0) {
        const std::string cutscene = app->GetCutscenePath();
        // A game screen with a pending, unfinished cut-scene is delayed. Its index becomes the
        // next menu and the cut-scene screen opens instead, so a later ID_NEXT reaches the game.
        // Both an id ending in _GAME and the game flag are needed.
        if (!cutscene.empty() && !app->IsCutsceneDone() && !IsDebugBuild() && IsGameMenu(index) && row->mIsGame) {
            app->SetNextMenu(index);
            SwitchTo(11);
            if (CutsceneSetter() && GetTopMenu())
                CutsceneSetter()(GetTopMenu(), cutscene, 1);
            return;
        }
    }
    // ID_BACK and ID_NONE stop here, having only trimmed the stack.
    if (index < 0)
        return;
    if (previousRow != nullptr)
        LogEvent(previousId, "leave", false);
    LogEvent(row->mId, "enter", false);
    std::shared_ptr<TMenuBase> menu = CreateMenu(*row, std::string());
    if (!menu)
        return;
    // Pushed only when the factory gave a screen, so a missing factory leaves the stack cut with
    // nothing new on top.
    mStack.push_back(TStackEntry{index, false, menu});
    if (onCreated)
        onCreated(menu);
}

void TMenuManager::ShowDialog(int index, const std::string& layoutPath, OnCreated onCreated)
{
    if (!ResolveNextOrClose(index))
        return;
    if (index == -2) {
        if (mStack.empty())
            return;
        // Going back with a plain screen on top is a screen switch, not a dialog close.
        if (!mStack.back().mIsDialog) {
            SwitchTo(-2);
            return;
        }
    }
    TMenuEntry* row = index >= 0 ? FindMenuEntry(index) : nullptr;
    if (index >= 0 && row == nullptr)
        return;
    // Opening the dialog already on top does nothing. Stack indexes are never negative, so this
    // never blocks ID_BACK.
    if (!mStack.empty() && mStack.back().mIndex == index)
        return;
    if (index == -2) {
        const TMenuEntry* top = FindMenuEntry(mStack.back().mIndex);
        if (top != nullptr)
            LogEvent(top->mId, "leave", true);
        // Kept until it is off the stack: the dialog may be closing from its own handler.
        std::shared_ptr<TMenuBase> closing = mStack.back().mMenu;
        RemoveFromScreens(closing);
        mStack.pop_back();
        return;
    }
    if (index < 0)
        return;
    LogEvent(row->mId, "enter", true);
    std::shared_ptr<TMenuBase> menu = CreateMenu(*row, layoutPath);
    if (!menu)
        return;
    mStack.push_back(TStackEntry{index, true, menu});
    if (onCreated)
        onCreated(menu);
}

std::shared_ptr<TMenuBase> TMenuManager::GetTopMenu() const
{
    return mStack.empty() ? nullptr : mStack.back().mMenu;
}

int TMenuManager::GetFirstEnabledMenuIndex() const
{
    for (const TStackEntry& entry : mStack) {
        // The first entry from the bottom whose screen is not disabled; -1 when all are disabled
        // or the stack is empty.
        if (entry.mMenu && !entry.mMenu->IsDisabled())
            return entry.mIndex;
    }
    return -1;
}

void TMenuManager::Update(float)
{
    std::shared_ptr<TApplication> app = mApplication.lock();
    if (!app)
        return;
    // Walking down from the top, the top is shown. An entry stays visible only while everything
    // above it is a dialog and none above covers what is below. Example: [MAIN, SELECT_LEVEL,
    // SETTINGS dialog] shows SETTINGS and SELECT_LEVEL, then hides MAIN and stops, leaving any
    // deeper entries as they were.
    bool visible = true;
    bool covered = false;
    // A copy: showing a screen may run code that opens or closes menus.
    std::vector<TStackEntry> stack = mStack;
    for (std::size_t i = stack.size(); i-- > 0;) {
        const TStackEntry& entry = stack[i];
        const bool wasVisible = visible;
        if (entry.mMenu)
            app->SetScreenVisible(entry.mMenu->SharedFromThisAs<Engine::Widget>(), visible && !covered);
        if (!wasVisible)
            break;
        const TMenuEntry* row = FindMenuEntry(entry.mIndex);
        if (row != nullptr && row->mCoversBelow)
            covered = true;
        visible = entry.mIsDialog;
    }
}
