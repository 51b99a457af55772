#pragma once
// Text services over the string table: XML/HTML and URL escaping, "$(name)"
// substitution, localized texts by key, and word wrapping with a font.

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

class Font;

// The application's string table as the text services reach it. The application
// registers itself with SetStringTable once it can answer and unregisters (null)
// before it goes; without a table every key counts as undefined.
class IStringTable {
public:
    virtual ~IStringTable() = default;
    // The text of a defined key (with its own variables expanded) into `out`: true.
    // An undefined key: false.
    virtual bool LookupString(const std::string& key, std::wstring& out) = 0;
    // The text of the key, the key itself when it is undefined.
    virtual std::wstring GetString(const std::string& key) = 0;
};

void SetStringTable(IStringTable* table);
IStringTable* GetStringTable();

// Invalid UTF-8 becomes '?'; code points below 32 or from 128 up become "&#N;",
// and " & ' < > become "&quot;", "&amp;", "&#39;", "&lt;", "&gt;".
std::string XmlEncode(const char* text);  // null gives ""
std::string XmlEncode(const char* bytes, std::size_t length);

// Bytes 32..127 other than $&+,/:;=?@ <>"'#%{}|\^~[]` pass; everything else is
// written as %XX (upper-case hexadecimal).
std::string UrlEncode(const std::string& text);
std::string UrlEncode(const char* bytes, std::size_t length);

// Replaces every "$(name)" whose name the string table defines by its text;
// undefined names and an unclosed "$(" stay as they are.
std::string SubstituteVariables(const std::string& text);
std::wstring SubstituteVariablesW(const std::wstring& text);

// The string-table text of the key in UTF-8 (the key itself when undefined).
std::string GetLocalizedString(const char* key);
std::string GetLocalizedStringUtf8(const std::string& key);
std::string GetLocalizedStringByKey(const std::string& key);
std::string GetLocalizedStringByKey(const char* key, std::size_t length);

// Breaks the text into lines no wider than `width` for the font: at line feeds,
// after the last blank that fits, or inside a word that has no blank before it.
// Without a font or with an empty text, `out` stays empty.
void WordWrapLines(std::vector<std::wstring>& out, Font* font, const std::wstring& text, float width);

// Rewrites the text as its wrapped lines: two or more lines each end in "\n"; a
// single line is kept without one. Without a font the text is left as it is.
void WordWrap(Font* font, std::wstring& text, float width);

}  // namespace Engine
