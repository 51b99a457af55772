/*
 * Maps keys to wide texts and expands each text once, replacing the stored text with the result.
 * When a main loop exists, its platform hook is asked about each key before the table's own text
 * is used.
 */
#include "engine/resources/StringTable.h"

#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

bool AskPlatform(const std::string& key, std::wstring& text)
{
    const std::shared_ptr<IMainLoop> loop = System::GetMainLoop();
    return loop && loop->LookupPlatformString(key, text);
}

}  // namespace

void StringTable::SetString(const std::string& key, const std::wstring& value)
{
    // Clearing mResolved makes the next lookup expand the new text.
    Entry& entry = mEntries[key];
    entry.mResolved = false;
    entry.mValue = value;
}

bool StringTable::LookupString(const std::string& key, std::wstring& out)
{
    if (key.empty())
        return false;
    const auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        if (!AskPlatform(key, out))
            out = Utf8ToWide(key);
        // An undefined key returns false even when the platform supplies a text for it.
        return false;
    }
    if (!it->second.mResolved) {
        // Marked first, so that a text that refers to itself is not expanded
        // again while it is being expanded.
        it->second.mResolved = true;
        std::wstring value = it->second.mValue;
        // A text that the platform answers for is stored without $(name) expansion.
        if (!AskPlatform(key, value))
            value = SubstituteVariablesW(value);
        it->second.mValue = value;
    }
    out = it->second.mValue;
    return true;
}

std::wstring StringTable::GetString(const std::string& key)
{
    std::wstring text;
    // The result flag is dropped, so an undefined key yields its own text.
    LookupString(key, text);
    return text;
}

}  // namespace Engine
