/*
 * Checks the engine's string helpers from the outside: UTF-8 and Latin-2 conversion to and from
 * wide strings, ASCII lower-casing, trimming, tokenising and splitting, bounded formatting, escape
 * processing, numeric and boolean parsing, C-string ordering and byte swapping. Most tests put
 * their cases in a local struct array and loop over it. A failing case names its input through
 * SCOPED_TRACE or a streamed value. The UTF-8 tests fix a bytewise fallback: each malformed byte
 * becomes one wide unit of the same value. Converting those units back must then give valid UTF-8,
 * as checked by the utf8 library, so no input byte is lost or swallowed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

#include <utf8.h>

#include "engine/app/core/StringUtils.h"

using namespace Engine;

namespace {

// Builds a wide string from raw code units so that expected values can hold lone surrogates or
// code points above 0xFFFF, which a wide literal cannot state directly. Each value is narrowed to
// wchar_t, so the single-unit expectations for 0x1F600 and similar values assume a wchar_t wide
// enough to hold them.
std::wstring Units(std::initializer_list<unsigned> units)
{
    std::wstring s;
    for (unsigned u : units) {
        s.push_back(static_cast<wchar_t>(u));
    }
    return s;
}

}  // namespace

TEST(StringUtils, Utf8RoundTripKeepsWholeCodePoints)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e-acute, euro, U+1F600
    // The four-byte sequence decodes to one wide unit, not a surrogate pair, so four code points
    // give exactly four units.
    const std::wstring wide = Utf8ToWide(text);
    EXPECT_EQ(wide, Units({'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(WideToUtf8(wide), text);
    // The test requires a null pointer to give an empty string.
    EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr)), L"");
    // The length overload reads only the first byte of "ab", so the explicit count takes
    // precedence over the terminator.
    EXPECT_EQ(Utf8ToWide("ab", 1), L"a");
}

// Every byte that does not begin a well-formed sequence stands for itself; nothing
// after it is swallowed, and overlong forms never pass as ASCII.
TEST(StringUtils, MalformedUtf8DecodesBytewise)
{
    struct Case {
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"\xED\xA0\x80", Units({0xED, 0xA0, 0x80})},            // surrogate
        {"\xC0\xAF", Units({0xC0, 0xAF})},                      // overlong '/'
        {"\xE0\x80\xAE", Units({0xE0, 0x80, 0xAE})},            // overlong '.'
        {"x\xE2\x82", Units({'x', 0xE2, 0x82})},                // truncated at the end
        {"\xF4\x90\x80\x80", Units({0xF4, 0x90, 0x80, 0x80})},  // above U+10FFFF
        {"\x80z", Units({0x80, 'z'})},                          // stray continuation
        {"\xC3" "A;", Units({0xC3, 'A', ';'})},                 // lead without continuation
        {"\xFF", Units({0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Each byte that cannot start a sequence becomes the wide unit of the same value, which is
        // why the expected strings repeat the input bytes.
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
        // Those units are re-encoded as well-formed multi-byte sequences, so the round trip does
        // not give back the original bytes; each case must still yield valid UTF-8.
        const std::string back = WideToUtf8(Utf8ToWide(c.bytes));
        EXPECT_TRUE(utf8::is_valid(back.begin(), back.end()));
    }
}

TEST(StringUtils, WideToUtf8ReplacesNonCharactersAndJoinsPairs)
{
    // A lone high surrogate cannot be encoded, so it becomes the three-byte replacement sequence.
    EXPECT_EQ(WideToUtf8(Units({0xD800})), "\xEF\xBF\xBD");
    // A low surrogate with no high surrogate before it is replaced as well, and its neighbours 'a'
    // and 'b' are kept.
    EXPECT_EQ(WideToUtf8(Units({'a', 0xDC00, 'b'})), "a\xEF\xBF\xBD" "b");
    // Values past the Unicode range, including the all-ones unit, are replaced rather than written
    // as longer forms.
    EXPECT_EQ(WideToUtf8(Units({0x110000})), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(Units({0xFFFFFFFFu})), "\xEF\xBF\xBD");
    // A high surrogate followed by a low one joins into one four-byte sequence, the same bytes as
    // the last code point in the first test.
    EXPECT_EQ(WideToUtf8(Units({0xD83D, 0xDE00})), "\xF0\x9F\x98\x80");
}

TEST(StringUtils, StringToLowerUtf8)
{
    EXPECT_EQ(StringToLowerUtf8("ABC xyz \xC3\x84"), "abc xyz \xC3\x84");  // only A-Z change
    // Malformed input gives the same defined, valid result as a round trip.
    for (const std::string bad : {"\xED\xA0\x80", "Q\xC0\xAF", "\xF7\xBF\xBF\xBF", "\xE2\x82"}) {
        std::string lowered;
        // Lowering must not throw on malformed input.
        ASSERT_NO_THROW(lowered = StringToLowerUtf8(bad));
        // Its output must match lowering the bytewise round trip, which fixes exactly which bytes
        // come out.
        EXPECT_EQ(lowered, StringToLowerUtf8(WideToUtf8(Utf8ToWide(bad))));
        EXPECT_TRUE(utf8::is_valid(lowered.begin(), lowered.end()));
    }
    // Worked case: each of the three bytes becomes a wide unit of the same value and is re-encoded
    // as two bytes, giving six bytes, none of them A-Z, so nothing is lowered.
    EXPECT_EQ(StringToLowerUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");
}

TEST(StringUtils, Latin2)
{
    // The array keeps its terminating zero, so the pointer-only overloads stop there.
    const char bytes[] = "A\x80\xA1\xB1\xC8\xFF";
    const std::wstring wide = Units({'A', 0x80, 0x104, 0x105, 0x10C, 0x2D9});
    // 'A' and 0x80 keep their values, while the higher bytes map to other units.
    EXPECT_EQ(Latin2ToWide(bytes), wide);
    // Converting straight to UTF-8 must equal converting to wide and then to UTF-8.
    EXPECT_EQ(Latin2ToUtf8(bytes), WideToUtf8(wide));
    // With a count of 1, only the 'A' is read.
    EXPECT_EQ(Latin2ToUtf8(bytes, 1), "A");
    EXPECT_EQ(Latin2ToUtf8(static_cast<const char*>(nullptr)), "");
}

TEST(StringUtils, Trim)
{
    const std::string blanks = " \t\r\n";
    // The second argument is a set of characters: any mix and repeat of them, in any order, is
    // removed, and a string made only of them trims to empty.
    EXPECT_EQ(Trim(" \t\r\n \n", blanks), "");
    EXPECT_EQ(Trim("  a b\t", blanks), "a b");
    // TrimLeft and TrimRight each strip only their own end.
    EXPECT_EQ(TrimLeft("xxaxx", "x"), "axx");
    EXPECT_EQ(TrimRight("xxaxx", "x"), "xxa");
    EXPECT_EQ(TrimRight("xxx", "x"), "");
    EXPECT_EQ(TrimW(L" a b ", L" "), L"a b");
    EXPECT_EQ(TrimLeftW(L"   ", L" "), L"");
}

TEST(StringUtils, PopToken)
{
    std::string text = "a;b;c";
    // The token before the first delimiter is returned, and both the token and that delimiter are
    // removed from text.
    EXPECT_EQ(PopToken(text, ";", false), "a");
    EXPECT_EQ(text, "b;c");
    text = "abc";
    // With no delimiter, the whole text is the token and text becomes empty.
    EXPECT_EQ(PopToken(text, ";", false), "abc");
    EXPECT_EQ(text, "");
    text = " a ; b ";
    // With trim set, the blanks around the token and around the remaining text are both removed.
    EXPECT_EQ(PopToken(text, ";", true), "a");
    EXPECT_EQ(text, "b");
}

TEST(StringUtils, Split)
{
    struct Case {
        std::string text;
        std::string delimiters;
        bool trim;
        std::vector<std::string> parts;
    } cases[] = {
        {"a;b;", ";", false, {"a", "b", ""}},
        {"abc", ";", false, {"abc"}},
        {" a ; b ", ";", true, {"a", "b"}},
        {"", ";", false, {}},
        {" \t ", ";", true, {}},
        {"a,b;c", ",", false, {"a", "b;c"}},
        {"a/b\\c", "\\/", false, {"a", "b", "c"}},
    };
    // The cases show the following rules. A trailing delimiter gives an empty last part when trim
    // is off. An empty input gives no parts, and so does a blank-only input when trim is on. Each
    // character of the delimiters string splits on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The vector starts with a stale entry, so each case also checks that Split clears it
        // before filling it.
        std::vector<std::string> out = {"stale"};
        Split(c.text, out, c.delimiters, c.trim);
        EXPECT_EQ(out, c.parts);
    }
}

TEST(StringUtils, WStringSubstr)
{
    EXPECT_EQ(WStringSubstr(L"hello", 1, 3), L"ell");
    // A count that runs past the end is cut to the characters that remain.
    EXPECT_EQ(WStringSubstr(L"hello", 3, 100), L"lo");
    // A start past the end gives an empty string, where std::wstring::substr would throw
    // out_of_range.
    EXPECT_EQ(WStringSubstr(L"hello", 9, 1), L"");
}

TEST(StringUtils, StrFormat)
{
    EXPECT_EQ(StrFormat("%d-%s-%02d", 7, "x", 3), "7-x-03");
    std::string out;
    // The pointer overload writes the result into the given string.
    StrFormat(&out, "%s=%d", "k", 5);
    EXPECT_EQ(out, "k=5");
    const std::string longText(5000, 'z');
    // A 5000-character argument comes out as 2047 characters, so the output has a fixed cap
    // whatever the length of the argument.
    EXPECT_EQ(StrFormat("%s", longText.c_str()), std::string(2047, 'z'));

    // %ls takes a wide-string argument, and the wide version has the same 2047-character cap.
    EXPECT_EQ(WStrFormat(L"%d %ls", 12, L"\u00e9t\u00e9"), L"12 \u00e9t\u00e9");
    const std::wstring longWide(5000, L'w');
    EXPECT_EQ(WStrFormat(L"%ls", longWide.c_str()), std::wstring(2047, L'w'));
}

TEST(StringUtils, ProcessTextEscapes)
{
    struct Case {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"a\\\\b", L"a\\b"},  {L"a\\nb", L"a\nb"},    {L"\\N", L"\n"},
        {L"a\\xb", L"a\\xb"},  {L"a  b", L"a b"},      {L"a   b", L"a  b"},
        {L"    ", L"  "},      {L"\\\\n", L"\\n"},     {L"\\", L"\\"},
    };
    // The cases show these rules. A doubled backslash gives one backslash. \n and \N give a
    // newline. An unknown escape such as \x is kept as written, and so is a lone trailing
    // backslash. Each pair of spaces becomes one space, so 2, 3 and 4 spaces become 1, 2 and 2. In
    // "\\\\n" the backslash produced by the first escape does not start a second escape.
    for (Case& c : cases) {
        std::wstring text = c.in;
        ProcessTextEscapes(text);
        EXPECT_EQ(text, c.out) << WideToUtf8(c.in);
    }
}

TEST(StringUtils, StringToBool)
{
    struct Case {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {
        {"true", true, true}, {"t", true, true},     {"TRU", true, true},    {"1", true, true},
        {"", true, true},     {"f", true, false},    {"fa", true, false},    {"FALSE", true, false},
        {"0", true, false},   {"yes", false, false}, {"true1", false, false}, {"2", false, false},
    };
    // The cases accept any case-insensitive prefix of "true" or "false", plus "1" and "0". The
    // empty string counts as true. Other words, extra characters and other digits fail.
    for (const Case& c : cases) {
        // value starts opposite to the expected result, so a success that writes nothing is
        // caught; on failure value must keep its old value.
        bool value = !c.value;
        const bool before = value;
        EXPECT_EQ(StringToBool(c.text, static_cast<int>(std::strlen(c.text)), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : before) << c.text;
    }
}

TEST(StringUtils, StringToInt)
{
    struct Case {
        std::string text;
        bool ok;
        int value;
    } cases[] = {
        {"0x1F", true, 31},        {"0X1f", true, 31},  {"0x1G", false, 0}, {"0x", true, 0},
        {"-12", true, -12},        {" 42", true, 42},   {"12abc", true, 12}, {"abc", true, 0},
        {"99999999999", false, 0}, {"-2147483648", true, INT32_MIN},        {"0xFFFFFFFF", true, -1},
        {"0x123456789", true, 0x23456789},
    };
    // The cases show these rules. 0x or 0X starts hex, and a bad hex digit fails. Leading blanks
    // are skipped. Decimal parsing stops at the first non-digit and still succeeds: "12abc" gives
    // 12 and "abc" gives 0. A decimal value out of int range fails. Hex keeps only the low 32
    // bits, so 0xFFFFFFFF gives -1 and 0x123456789 loses its top digit.
    for (const Case& c : cases) {
        // 777 marks an output that was left untouched in the failing cases.
        int value = 777;
        EXPECT_EQ(StringToInt(c.text.c_str(), static_cast<int>(c.text.size()), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 777) << c.text;
    }
    // Only `length` characters are read, even without a terminator behind them.
    const char unterminated[4] = {'1', '2', '3', '4'};
    int value = 0;
    EXPECT_TRUE(StringToInt(unterminated, 3, &value));
    EXPECT_EQ(value, 123);
}

TEST(StringUtils, StringToFloatAndTryParseInt)
{
    float f = -1.0f;
    EXPECT_TRUE(StringToFloat("0.70", &f));
    EXPECT_FLOAT_EQ(f, 0.7f);
    // Text with no number still succeeds and writes zero.
    EXPECT_TRUE(StringToFloat("abc", &f));
    EXPECT_EQ(f, 0.0f);
    f = 5.0f;
    // Values that overflow or underflow float fail and leave f unchanged.
    EXPECT_FALSE(StringToFloat("1e50", &f));
    EXPECT_FALSE(StringToFloat("1e-50", &f));
    EXPECT_EQ(f, 5.0f);
    // With a length of 4, only "-2.5" is read.
    EXPECT_TRUE(StringToFloat("-2.5xyz", 4, &f));
    EXPECT_FLOAT_EQ(f, -2.5f);

    int n = 9;
    EXPECT_TRUE(TryParseInt(n, "-7"));
    EXPECT_EQ(n, -7);
    // Unlike StringToInt, TryParseInt needs the whole string to be one number. Empty input, an
    // inner blank, trailing letters and overflow all fail and leave n at -7.
    for (const char* bad : {"", "4 2", "12abc", "99999999999"}) {
        EXPECT_FALSE(TryParseInt(n, bad)) << bad;
    }
    EXPECT_EQ(n, -7);
}

TEST(StringUtils, CStringLessAndByteOrder)
{
    // A default-constructed comparer ignores case; passing false makes it case-sensitive.
    const CStringLess noCase;
    const CStringLess withCase(false);
    EXPECT_TRUE(noCase("abc", "ABD"));
    // Strings that differ only in case are neither less nor greater, so an ordered container
    // treats them as one key.
    EXPECT_FALSE(noCase("ABC", "abc"));
    EXPECT_FALSE(noCase("abc", "ABC"));
    // Case-sensitive order is byte order, and 'B' (0x42) comes before 'a' (0x61).
    EXPECT_TRUE(withCase("B", "a"));
    EXPECT_TRUE(withCase("a", "\x80"));  // unsigned bytes
    // A proper prefix sorts first.
    EXPECT_TRUE(noCase("ab", "abc"));

    // The test requires a little-endian host.
    EXPECT_TRUE(IsLittleEndian());
    std::uint16_t a = 0x1234;
    std::uint32_t b = 0x12345678u;
    std::uint64_t c = 0x0102030405060708ull;
    // Each swap reverses the bytes of its integer in place through the pointer.
    ByteSwap16(&a);
    ByteSwap32(&b);
    ByteSwap64(&c);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(c, 0x0807060504030201ull);
}
