/*
 * Tests the text helpers: XML and URL encoding, $(KEY) substitution, localisation through a
 * replaceable global string table, and word wrapping measured by a font. FakeStringTable is a
 * std::map that stands in for the table. The TextServices fixture installs it before each test and
 * clears it afterwards, so the global pointer never outlives the table. MonospaceFont gives every
 * character fixed extents, so wrap points can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/core/Font.h"
#include "tests/core/StubFont.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/TextUtils.h"

using namespace Engine;

namespace {

class FakeStringTable : public IStringTable {
public:
    std::map<std::string, std::wstring> mTexts;

    // On a miss the key itself is widened into out and false is returned, which is why unknown
    // keys come back unchanged in the localisation tests.
    bool LookupString(const std::string& key, std::wstring& out) override
    {
        const auto it = mTexts.find(key);
        if (it == mTexts.end()) {
            out = Utf8ToWide(key);
            return false;
        }
        out = it->second;
        return true;
    }
    std::wstring GetString(const std::string& key) override
    {
        std::wstring out;
        LookupString(key, out);
        return out;
    }
};

class TextServices : public ::testing::Test {
protected:
    void SetUp() override { SetStringTable(&mTable); }
    // Clearing the table in TearDown keeps later code from reaching mTable after the fixture is
    // destroyed.
    void TearDown() override { SetStringTable(nullptr); }
    FakeStringTable mTable;
};

// Every character 10 units wide and 10 apart, except '\t' which has no glyph.
class MonospaceFont : public CoreTest::StubFont {
public:
    // Extents are written only for characters that have a glyph. slot falls behind i after a tab
    // while lefts still record i's position, so a tab leaves the last array entries unwritten.
    void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool) override
    {
        int slot = 0;
        for (int i = 0; i < count; ++i) {
            if (text[i] == L'\t') {
                continue;
            }
            if (lefts) {
                lefts[slot] = 10.0f * static_cast<float>(i);
            }
            if (widths) {
                widths[slot] = 10.0f;
            }
            ++slot;
        }
    }
};

}  // namespace

TEST(TextUtils, XmlEncode)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"<a&\"b\">'", "&lt;a&amp;&quot;b&quot;&gt;&#39;"},
        {"\xC3\xA9", "&#233;"},
        {"x\ny", "x&#10;y"},
        {"\xFF", "?"},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {"a\xED\xA0\x80z", "a?z"},
        {"plain ~text!", "plain ~text!"},
    };
    // The cases show these rules. The markup characters become named entities. The apostrophe and
    // control characters become decimal references. Each non-ASCII code point becomes one decimal
    // reference. An invalid byte or sequence becomes a single '?', as the three surrogate bytes
    // show.
    for (const Case& c : cases) {
        EXPECT_EQ(XmlEncode(c.in.c_str()), c.out) << c.in;
    }
    // The length overload encodes an embedded zero byte instead of stopping at it.
    EXPECT_EQ(XmlEncode("a\0b", 3), "a&#0;b");
    EXPECT_EQ(XmlEncode(static_cast<const char*>(nullptr)), "");
}

TEST(TextUtils, UrlEncode)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a b/c", "a%20b%2Fc"},
        {"\xC3\xA9", "%C3%A9"},
        {"~", "%7E"},
        {"Az09-._!*()\x7F", "Az09-._!*()\x7F"},
        {"$&+,/:;=?@ <>\"'#%{}|\\^~[]`",
         "%24%26%2B%2C%2F%3A%3B%3D%3F%40%20%3C%3E%22%27%23%25%7B%7D%7C%5C%5E%7E%5B%5D%60"},
        {std::string("\x01\n", 2), "%01%0A"},
    };
    // Letters, digits, -._!*() and 0x7F pass through unchanged. '~', the other listed symbols,
    // space, control bytes and each byte of a multibyte character become %XX with upper-case hex.
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
    }
}

TEST_F(TextServices, SubstituteVariables)
{
    mTable.mTexts["A"] = L"1";
    mTable.mTexts["SELF"] = L"<$(SELF)>";
    mTable.mTexts["WIDE"] = L"\u00e9";
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"x $(A) y $(A)", "x 1 y 1"},
        {"x $(B) y", "x $(B) y"},
        {"x $(A", "x $(A"},
        {"$(SELF)$(SELF)", "<$(SELF)><$(SELF)>"},
        {"$(WIDE)", "\xC3\xA9"},
        {"$(A $(A)", "$(A $(A)"},  // the token runs to the first ')': "$(A $(A)"
        {"$()", "$()"},
    };
    // Every case runs through both the narrow and the wide version, and they must agree. Unknown
    // keys, unclosed tokens and an empty name stay as written. A replacement is not scanned again,
    // so SELF does not recurse. The wide text of WIDE comes out as UTF-8 in the narrow version.
    for (const Case& c : cases) {
        EXPECT_EQ(SubstituteVariables(c.in), c.out) << c.in;
        EXPECT_EQ(SubstituteVariablesW(Utf8ToWide(c.in)), Utf8ToWide(c.out)) << c.in;
    }
}

TEST_F(TextServices, LocalizedStrings)
{
    mTable.mTexts["COMMON_TITLE"] = L"Mireveil \u00e9";
    EXPECT_EQ(GetLocalizedString("COMMON_TITLE"), "Mireveil \xC3\xA9");
    // A missing key returns the key itself.
    EXPECT_EQ(GetLocalizedStringUtf8("NOPE"), "NOPE");
    // Only the first 12 characters are read, and "COMMON_TITLE" is exactly 12, so the _X suffix is
    // ignored.
    EXPECT_EQ(GetLocalizedStringByKey("COMMON_TITLE_X", 12), "Mireveil \xC3\xA9");
    SetStringTable(nullptr);
    // With no table installed, a lookup returns the key and substitution leaves the token
    // unchanged.
    EXPECT_EQ(GetLocalizedString("COMMON_TITLE"), "COMMON_TITLE");
    EXPECT_EQ(SubstituteVariables("$(COMMON_TITLE)"), "$(COMMON_TITLE)");
}

TEST(TextUtils, WordWrapLines)
{
    MonospaceFont font;
    struct Case {
        std::wstring text;
        float width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"hello", 100, {L"hello"}},
        {L"hello world", 100, {L"hello", L"world"}},
        {L"ab\ncd", 100, {L"ab", L"cd"}},
        {L"ab\n", 100, {L"ab"}},
        {L"aaaa b", 55, {L"aaaa", L"b"}},      // the last character wraps and is kept
        {L"abc ", 35, {L"abc"}},               // a blank that does not fit ends the line
        {L"xyz", 5, {L"x", L"y", L"z"}},        // each character wider than the width
        {L"abcdefg", 50, {L"abcd", L"efg"}},    // no blank: cut inside the word
        {L"", 100, {}},
    };
    // Character i spans 10*i to 10*i+10. At width 55, "aaaa b" fits up to the blank, which ends at
    // 50, but not 'b', which ends at 60, so the line breaks at the blank and the blank is dropped.
    // When each character is wider than the limit, each still gets a line, so wrapping always
    // makes progress.
    for (const Case& c : cases) {
        // The stale entry checks that the output vector is cleared first.
        std::vector<std::wstring> lines = {L"stale"};
        WordWrapLines(lines, &font, c.text, c.width);
        EXPECT_EQ(lines, c.lines) << WideToUtf8(c.text);
    }
    std::vector<std::wstring> lines = {L"stale"};
    // Without a font no lines are produced, and the stale entry is still cleared.
    WordWrapLines(lines, nullptr, L"text", 100);
    EXPECT_TRUE(lines.empty());
    // A character without a glyph leaves zero entries at the end: no overrun, no loss.
    WordWrapLines(lines, &font, L"a\tb", 100);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"a\tb"});
}

TEST(TextUtils, WordWrap)
{
    MonospaceFont font;
    std::wstring text = L"hello";
    WordWrap(&font, text, 100);
    EXPECT_EQ(text, L"hello");
    text = L"hello world";
    WordWrap(&font, text, 100);
    // Once wrapping happens, every line, the last one included, ends with a newline; text that
    // fits is left as it was, without one.
    EXPECT_EQ(text, L"hello\nworld\n");
    text = L"no font";
    WordWrap(nullptr, text, 10);
    EXPECT_EQ(text, L"no font");
}
