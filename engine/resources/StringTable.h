#pragma once
// The string table: texts keyed by narrow identifiers ("COMMON_TITLE" ...), filled
// from the property spreadsheets (PropertiesParser). The application owns one and
// registers it for the text services (SetStringTable), through which "$(name)"
// references inside a text are expanded, once, at the text's first lookup.

#include <cstddef>
#include <map>
#include <string>

#include "engine/app/core/TextUtils.h"

namespace Engine {

class StringTable : public IStringTable {
public:
    // Stores the text unresolved; an existing key gets the new text and is
    // expanded again at its next lookup.
    void SetString(const std::string& key, const std::wstring& value);
    // A defined key: its text (expanded at the first lookup), true. An undefined
    // key: the key itself as wide text, false. An empty key: false, `out` untouched.
    // The main loop's platform hook is offered every lookup first.
    bool LookupString(const std::string& key, std::wstring& out) override;
    // The text of the key; the key itself when undefined; empty for an empty key.
    std::wstring GetString(const std::string& key) override;
    std::size_t GetCount() const { return mEntries.size(); }

private:
    struct Entry {
        bool mResolved = false;
        std::wstring mValue;
    };
    std::map<std::string, Entry> mEntries;
};

}  // namespace Engine
