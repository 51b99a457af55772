#pragma once
// The ids of the running application's menu stack, as the program tests follow a run
// from screen to screen: the top one ("" when the stack is empty), and the whole stack.

#include <memory>
#include <string>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"

inline std::string MenuIdOf(int index)
{
    const TMenuEntry* row = FindMenuEntry(index);
    return row ? row->mId : "?";
}

inline std::string TopMenuId(TApplication& app)
{
    std::shared_ptr<TMenuManager> menus = app.GetMenuManager();
    if (!menus || menus->GetStack().empty())
        return "";
    return MenuIdOf(menus->GetStack().back().mIndex);
}

// The ids of the stack, bottom first, dialogs marked with a '*'.
inline std::string MenuStackText(const TMenuManager& menus)
{
    std::string out;
    for (const TMenuManager::TStackEntry& entry : menus.GetStack()) {
        if (!out.empty())
            out += ' ';
        out += MenuIdOf(entry.mIndex) + (entry.mIsDialog ? "*" : "");
    }
    return out;
}
