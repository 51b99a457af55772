/*
 * Keeps the registered string table in an atomic pointer and builds the text services on it:
 * escaping for XML and URLs, "$(name)" substitution, localized lookups and word wrapping. Each
 * lookup loads the pointer once, so one call works with a single table even if another thread
 * swaps it. Substitution gathers the distinct tokens of the input first, then looks each name up
 * and replaces all its occurrences in a copy. Word wrap gets every character's left edge and width
 * from the font in one call and then walks the text, measuring each line from its own origin.
 */
#include "engine/app/core/TextUtils.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <set>

#include <utf8.h>

#include "engine/app/core/Font.h"
#include "engine/app/core/StringUtils.h"

namespace Engine {

namespace {

std::atomic<IStringTable*> gStringTable{nullptr};

bool LookupVariable(const std::string& name, std::wstring& out)
{
    IStringTable* table = gStringTable.load();
    return table && table->LookupString(name, out);
}

// Every "$(name)" of the text, each once, in sorted order. A "$(" without a ")"
// after it is skipped.
template <typename String>
std::set<String> CollectVariableTokens(const String& text)
{
    using Char = typename String::value_type;
    // Null-terminated so that find takes it as the two-character string "$(".
    const Char open[] = {Char('$'), Char('('), Char(0)};
    std::set<String> tokens;
    for (auto start = text.find(open); start != String::npos;) {
        // Searching from start + 2 skips the "$(" itself; for "x$(ab)y", start is 1 and close 5,
        // giving the token "$(ab)".
        const auto close = text.find(Char(')'), start + 2);
        if (close == String::npos) {
            start = text.find(open, start + 1);
            continue;
        }
        // The set drops repeats, so each name is looked up once however often it occurs.
        tokens.insert(text.substr(start, close - start + 1));
        start = text.find(open, close + 1);
    }
    return tokens;
}

template <typename String>
void ReplaceEvery(String& text, const String& token, const String& value)
{
    // The next search starts behind the inserted value, so a value that contains its own token,
    // such as "[$(a)]" for "$(a)", is not expanded again.
    for (auto pos = text.find(token); pos != String::npos; pos = text.find(token, pos + value.size())) {
        text.replace(pos, token.size(), value);
    }
}

}  // namespace

void SetStringTable(IStringTable* table)
{
    gStringTable.store(table);
}

IStringTable* GetStringTable()
{
    return gStringTable.load();
}

std::string XmlEncode(const char* bytes, std::size_t length)
{
    std::string out;
    if (!bytes) {
        return out;
    }
    std::string valid;
    valid.reserve(length);
    // Every invalid sequence becomes '?', so the unchecked decoding below only meets well-formed
    // UTF-8.
    utf8::replace_invalid(bytes, bytes + length, std::back_inserter(valid), static_cast<std::uint32_t>('?'));
    out.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) {
        const std::uint32_t cp = utf8::unchecked::next(it);
        switch (cp) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // For example U+00E9 is written as "&#233;" and a tab as "&#9;"; 127 passes as it is.
            if (cp < 32 || cp >= 128) {
                out += "&#";
                out += std::to_string(cp);
                out += ';';
            } else {
                out += static_cast<char>(cp);
            }
        }
    }
    return out;
}

std::string XmlEncode(const char* text)
{
    return text ? XmlEncode(text, std::strlen(text)) : std::string();
}

std::string UrlEncode(const char* bytes, std::size_t length)
{
    static const char RESERVED[] = "$&+,/:;=?@ <>\"'#%{}|\\^~[]`";
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    if (!bytes) {
        return out;
    }
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The byte is at least 32 here, so strchr never matches the terminating null of RESERVED.
        if (byte >= 32 && byte < 128 && !std::strchr(RESERVED, byte)) {
            out += static_cast<char>(byte);
        } else {
            out += '%';
            // High nibble, then low nibble: 0xC3 gives "%C3", a space "%20".
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0F];
        }
    }
    return out;
}

std::string UrlEncode(const std::string& text)
{
    return UrlEncode(text.data(), text.size());
}

std::string SubstituteVariables(const std::string& text)
{
    std::string result = text;
    for (const std::string& token : CollectVariableTokens(text)) {
        std::wstring value;
        // Strips "$(" and ")": "$(ab)" has size 5, so substr(2, 2) gives "ab".
        if (LookupVariable(token.substr(2, token.size() - 3), value)) {
            ReplaceEvery(result, token, WideToUtf8(value));
        }
    }
    return result;
}

std::wstring SubstituteVariablesW(const std::wstring& text)
{
    std::wstring result = text;
    for (const std::wstring& token : CollectVariableTokens(text)) {
        std::wstring value;
        // The table is keyed by UTF-8 names, so the wide name is converted before the lookup.
        if (LookupVariable(WideToUtf8(token.substr(2, token.size() - 3)), value)) {
            ReplaceEvery(result, token, value);
        }
    }
    return result;
}

std::string GetLocalizedStringByKey(const std::string& key)
{
    IStringTable* table = gStringTable.load();
    return table ? WideToUtf8(table->GetString(key)) : key;
}

std::string GetLocalizedStringByKey(const char* key, std::size_t length)
{
    // A null key with any length looks up the empty key.
    return GetLocalizedStringByKey(key ? std::string(key, length) : std::string());
}

std::string GetLocalizedStringUtf8(const std::string& key)
{
    return GetLocalizedStringByKey(key);
}

std::string GetLocalizedString(const char* key)
{
    return GetLocalizedStringByKey(key ? std::string(key) : std::string());
}

void WordWrapLines(std::vector<std::wstring>& out, Font* font, const std::wstring& text, float width)
{
    out.clear();
    if (!font || text.empty()) {
        return;
    }
    // GetCharExtents takes an int count, so the measured length is capped at INT_MAX.
    const std::size_t count = std::min<std::size_t>(text.size(), INT_MAX);
    std::vector<float> lefts(count, 0.0f);
    std::vector<float> widths(count, 0.0f);
    font->GetCharExtents(text.data(), static_cast<int>(count), lefts.data(), widths.data(), true);

    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t lineStart = 0;
    float origin = lefts[0];
    std::size_t lastBlank = NONE;
    // Moves the line start to j and, while j lies inside the text, takes the left edge of
    // character j - 1 as the origin that later extents are measured from; every call passes a j of
    // at least 1.
    auto startLine = [&](std::size_t j) {
        lineStart = j;
        if (j < count) {
            origin = lefts[j - 1];
        }
    };

    // Each step either moves on to the next character or ends a line, and a line
    // always ends behind its start, so the walk ends; a character that did not fit
    // is looked at again as part of the next line, so no text is dropped.
    for (std::size_t i = 0; i < count;) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            out.push_back(text.substr(lineStart, i - lineStart));
            startLine(i + 1);
            ++i;
            continue;
        }
        // The right edge of character i relative to the line's origin: with origin 10, left 40 and
        // width 8 the extent is 38.
        const float extent = lefts[i] + widths[i] - origin;
        // Strictly below the width: a character whose extent equals the width goes to the overflow
        // handling.
        if (extent < width) {
            // The last character fits, so the rest of the text is the last line.
            if (i + 1 == count) {
                out.push_back(text.substr(lineStart));
                break;
            }
            if (c == L' ') {
                lastBlank = i;
            }
            ++i;
            continue;
        }
        // An overflowing blank ends the line and is dropped.
        if (c == L' ') {
            out.push_back(text.substr(lineStart, i - lineStart));
            startLine(i + 1);
            ++i;
        } else if (lastBlank != NONE && lastBlank > lineStart) {
            out.push_back(text.substr(lineStart, lastBlank - lineStart));
            startLine(lastBlank + 1);
        } else if (i > lineStart) {
            out.push_back(text.substr(lineStart, i - lineStart));
            startLine(i);
        } else {
            // Wider than the width by itself: a line of its own.
            out.push_back(text.substr(i, 1));
            startLine(i + 1);
            ++i;
        }
    }
}

void WordWrap(Font* font, std::wstring& text, float width)
{
    if (!font) {
        return;
    }
    std::vector<std::wstring> lines;
    WordWrapLines(lines, font, text, width);
    // With exactly one line no line feed is added; zero lines leave an empty result.
    if (lines.size() == 1) {
        text = lines[0];
        return;
    }
    std::wstring result;
    for (const std::wstring& line : lines) {
        result += line;
        result += L'\n';
    }
    text.swap(result);
}

}  // namespace Engine
