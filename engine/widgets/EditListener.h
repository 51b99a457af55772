#pragma once
// What an edit box asks before it takes keys, characters and whole texts, and what it
// tells when Enter is pressed. Every operation has a default that accepts.

#include <string>

namespace Engine {

class EditListener {
public:
    virtual ~EditListener() = default;

    // Enter was pressed.
    virtual void EditWidgetText(int id, const std::wstring& text) {}
    virtual bool AllowKey(int id, int key) { return true; }
    virtual bool AllowChar(int id, wchar_t character) { return true; }
    // A false answer undoes the key that produced the text.
    virtual bool AllowText(int id, std::wstring& text, bool& flag)
    {
        flag = true;
        return true;
    }
};

}  // namespace Engine
