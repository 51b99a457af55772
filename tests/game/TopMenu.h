#pragma once
// The id of the screen or dialog on top of the running application's menu stack ("" when
// the stack is empty), as the program tests follow a run from screen to screen.

#include <memory>
#include <string>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"

inline std::string TopMenuId(TApplication& app)
{
    std::shared_ptr<TMenuManager> menus = app.GetMenuManager();
    if (!menus || menus->GetStack().empty())
        return "";
    const TMenuEntry* row = FindMenuEntry(menus->GetStack().back().mIndex);
    return row ? row->mId : "?";
}
