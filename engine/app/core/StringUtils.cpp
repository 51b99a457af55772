/*
 * Converts text among UTF-8, wide strings and ISO 8859-2, and provides trimming, tokenising,
 * printf-style formatting, escape processing, value parsing, a C-string ordering and byte-order
 * helpers. Decoding never fails: a byte that does not start a well-formed UTF-8 sequence becomes
 * the code point of its own value, and encoding replaces surrogates and values above U+10FFFF with
 * U+FFFD. Number parsing goes through the "C" locale, and the length-bounded parsers copy at most
 * the given characters before handing them to the C library.
 */
#include "engine/app/core/StringUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <locale.h>

#include <boost/lexical_cast.hpp>
#include <utf8.h>

namespace Engine {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the code point that starts at bytes[i] and returns the number of bytes it
// took. Only a well-formed sequence is decoded as such; any other byte stands for
// the code point of its own value, and decoding goes on with the next byte.
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t length, std::size_t i, char32_t& cp)
{
    // cp starts as the lead byte, so every early return of 1 leaves the byte's own value.
    const unsigned char lead = bytes[i];
    cp = lead;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t count;
    char32_t value;
    char32_t minimum;
    // The lead's high bits give the sequence length and its low bits the first payload bits; e.g.
    // E2 gives count 3 and value 2.
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 1;  // a continuation byte or F8-FF
    }
    // Written as a subtraction so that i + count cannot overflow; callers keep i below length.
    if (count > length - i) {
        return 1;  // runs past the end
    }
    for (std::size_t k = 1; k < count; ++k) {
        const unsigned char next = bytes[i + k];
        if ((next & 0xC0) != 0x80) {
            return 1;
        }
        // Each continuation byte adds six bits: E2 82 AC yields 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms would let e.g. C0 AF pass as '/'; surrogates and values above
    // U+10FFFF are no characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 1;
    }
    cp = value;
    return count;
}

bool IsScalarValue(char32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The wide-string path can pass unpaired surrogates; they become U+FFFD here, so utf8::append
    // only receives scalar values.
    if (!IsScalarValue(cp)) {
        cp = REPLACEMENT_CHARACTER;
    }
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
}

// ISO 8859-2, bytes 0xA0-0xFF.
constexpr char16_t LATIN2_HIGH[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

char32_t Latin2ToCodePoint(unsigned char byte)
{
    // Bytes below 0xA0 map to the same code point; the table covers the other 96.
    return byte < 0xA0 ? byte : LATIN2_HIGH[byte - 0xA0];
}

const char* const BLANKS = " \t\r\n";

constexpr std::size_t FORMAT_BUFFER_SIZE = 2048;

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The "C" locale, whatever the process has set, so that "0.5" always reads as a half.
locale_t CLocale()
{
    // Created once and kept for the process; when newlocale fails, the null result makes
    // ParseFloat fall back to strtof in the current locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool ParseFloat(const char* text, float* out)
{
    // errno is cleared first so that a stale ERANGE from an earlier call is not taken as this
    // parse's overflow.
    errno = 0;
    const locale_t locale = CLocale();
    const float value = locale ? strtof_l(text, nullptr, locale) : std::strtof(text, nullptr);
    if (errno == ERANGE) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

// ---- Conversion and case -------------------------------------------------------

std::wstring Utf8ToWide(const char* bytes, std::size_t length)
{
    std::wstring out;
    if (!bytes) {
        return out;
    }
    // Reserving length units is enough, since each step consumes at least one byte and pushes one
    // unit.
    out.reserve(length);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length;) {
        char32_t cp;
        i += DecodeUtf8(data, length, i, cp);
        // Each code point is stored as a single wchar_t unit; no surrogate pairs are produced.
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text)
{
    return Utf8ToWide(text.data(), text.size());
}

std::wstring Utf8ToWide(const char* text)
{
    return text ? Utf8ToWide(text, std::strlen(text)) : std::wstring();
}

std::string WideToUtf8(const wchar_t* units, std::size_t length)
{
    std::string out;
    if (!units) {
        return out;
    }
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t cp = static_cast<char32_t>(static_cast<std::uint32_t>(units[i]));
        // A high surrogate followed by a low one is joined into one code point; e.g. D83D DE00
        // gives 0x1F600. An unpaired one goes on alone and AppendUtf8 writes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length) {
            const auto low = static_cast<char32_t>(static_cast<std::uint32_t>(units[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low half that was just consumed.
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    return WideToUtf8(text.data(), text.size());
}

std::string Latin2ToUtf8(const char* bytes, std::size_t length)
{
    std::string out;
    if (!bytes) {
        return out;
    }
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        AppendUtf8(out, Latin2ToCodePoint(static_cast<unsigned char>(bytes[i])));
    }
    return out;
}

std::string Latin2ToUtf8(const char* text)
{
    return text ? Latin2ToUtf8(text, std::strlen(text)) : std::string();
}

std::wstring Latin2ToWide(const char* bytes, std::size_t length)
{
    std::wstring out;
    if (!bytes) {
        return out;
    }
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(static_cast<wchar_t>(Latin2ToCodePoint(static_cast<unsigned char>(bytes[i]))));
    }
    return out;
}

std::wstring Latin2ToWide(const char* text)
{
    return text ? Latin2ToWide(text, std::strlen(text)) : std::wstring();
}

std::string StringToLowerUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += DecodeUtf8(data, text.size(), i, cp);
        // Only ASCII A-Z are lowered; other characters pass through, and a stray byte such as 0xC3
        // becomes U+00C3 and is written back as two bytes.
        if (cp >= U'A' && cp <= U'Z') {
            cp += U'a' - U'A';
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// ---- Trimming and tokens -------------------------------------------------------

namespace {

template <typename String>
String TrimRightT(const String& text, const String& set)
{
    const auto last = text.find_last_not_of(set);
    // find_last_not_of gives npos when every character is in the set, so an all-blank or empty
    // text becomes empty.
    return last == String::npos ? String() : text.substr(0, last + 1);
}

template <typename String>
String TrimLeftT(const String& text, const String& set)
{
    const auto first = text.find_first_not_of(set);
    return first == String::npos ? String() : text.substr(first);
}

}  // namespace

std::string TrimRight(const std::string& text, const std::string& set)
{
    return TrimRightT(text, set);
}

std::string TrimLeft(const std::string& text, const std::string& set)
{
    return TrimLeftT(text, set);
}

std::string Trim(const std::string& text, const std::string& set)
{
    return TrimLeft(TrimRight(text, set), set);
}

std::wstring TrimRightW(const std::wstring& text, const std::wstring& set)
{
    return TrimRightT(text, set);
}

std::wstring TrimLeftW(const std::wstring& text, const std::wstring& set)
{
    return TrimLeftT(text, set);
}

std::wstring TrimW(const std::wstring& text, const std::wstring& set)
{
    return TrimLeftW(TrimRightW(text, set), set);
}

std::string PopToken(std::string& text, const std::string& delimiters, bool trim)
{
    std::string token;
    const auto pos = text.find_first_of(delimiters);
    // Without a delimiter the whole text becomes the token and the text is left empty.
    if (pos == std::string::npos) {
        token.swap(text);
        text.clear();
    } else {
        token = text.substr(0, pos);
        // Erasing pos + 1 drops exactly one delimiter, so adjacent delimiters give empty tokens:
        // "a,,b" pops "a", then "", then "b".
        text.erase(0, pos + 1);
    }
    if (trim) {
        token = Trim(token, BLANKS);
        // The rest is trimmed too, so the next token starts at its first non-blank character.
        text = Trim(text, BLANKS);
    }
    return token;
}

void Split(const std::string& text, std::vector<std::string>& out, const std::string& delimiters,
           bool trim)
{
    out.clear();
    std::string rest = trim ? Trim(text, BLANKS) : text;
    if (rest.empty()) {
        return;
    }
    // The remainder after the last delimiter is pushed separately, so a trailing delimiter gives a
    // final empty token: "a," gives "a" and "".
    while (!rest.empty() && rest.find_first_of(delimiters) != std::string::npos) {
        out.push_back(PopToken(rest, delimiters, trim));
    }
    out.push_back(rest);
}

std::wstring WStringSubstr(const std::wstring& text, std::size_t offset, std::size_t count)
{
    // An offset equal to the size already gives an empty string from substr; only a larger offset,
    // which would make substr throw, is caught here.
    return offset > text.size() ? std::wstring() : text.substr(offset, count);
}

// ---- Formatting and escapes ----------------------------------------------------

std::string VStrFormat(const char* format, va_list args)
{
    if (!format) {
        return std::string();
    }
    char buffer[FORMAT_BUFFER_SIZE];
    buffer[0] = '\0';
    // Output longer than 2047 characters is cut; buffer[0] was cleared first, so a call that
    // writes nothing gives an empty string.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    buffer[FORMAT_BUFFER_SIZE - 1] = '\0';
    return std::string(buffer);
}

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VStrFormat(format, args);
    va_end(args);
    return result;
}

void StrFormat(std::string* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VStrFormat(format, args);
    va_end(args);
    // The formatting runs and va_end is called even when out is null; only the store is skipped.
    if (out) {
        *out = std::move(result);
    }
}

std::wstring VWStrFormat(const wchar_t* format, va_list args)
{
    if (!format) {
        return std::wstring();
    }
    wchar_t buffer[FORMAT_BUFFER_SIZE];
    buffer[0] = L'\0';
    // A result that does not fit makes the call fail; what it wrote stays, cut.
    std::vswprintf(buffer, FORMAT_BUFFER_SIZE, format, args);
    buffer[FORMAT_BUFFER_SIZE - 1] = L'\0';
    return std::wstring(buffer);
}

std::wstring WStrFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = VWStrFormat(format, args);
    va_end(args);
    return result;
}

void ProcessTextEscapes(std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    wchar_t previous = 0;  // 0: the previous character was produced by a replacement
    for (const wchar_t c : text) {
        // Pairs are taken left to right and never overlap: backslash, backslash, n keeps one
        // backslash and the n, and three spaces become two.
        if (previous == L'\\' && c == L'\\') {
            previous = 0;  // the backslash already written stands for both
        } else if (previous == L'\\' && (c == L'n' || c == L'N')) {
            // The backslash already in out is overwritten, so a backslash followed by n or N
            // becomes one newline.
            out.back() = L'\n';
            previous = 0;
        } else if (previous == L' ' && c == L' ') {
            previous = 0;
        } else {
            out.push_back(c);
            previous = c;
        }
    }
    text.swap(out);
}

// ---- Values and comparison -----------------------------------------------------

namespace {

// Case-insensitive comparison over at most `length` characters that stops, like
// strnicmp, at the end of either string.
bool MatchesPrefixOfWord(const char* text, int length, const char* word)
{
    // Only text is lowered, so the word must be given in lower case; a length of 0 matches any
    // word.
    for (int i = 0; i < length; ++i) {
        const char a = AsciiLower(text[i]);
        const char b = word[i];
        if (a != b) {
            return false;
        }
        if (a == '\0') {
            return true;
        }
    }
    return true;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return static_cast<unsigned>(c - 'A' + 10);
}

}  // namespace

bool StringToBool(const char* text, int length, bool* out)
{
    if (!text || !out || length < 0) {
        return false;
    }
    // A length-bounded prefix of the word counts: "TR" with length 2 and "True" with length 4 give
    // true, while "truex" with length 5 fails at the word's end.
    if (MatchesPrefixOfWord(text, length, "true") || MatchesPrefixOfWord(text, length, "1")) {
        *out = true;
        return true;
    }
    if (MatchesPrefixOfWord(text, length, "false") || MatchesPrefixOfWord(text, length, "0")) {
        *out = false;
        return true;
    }
    return false;
}

bool StringToInt(const char* text, int length, int* out)
{
    if (!text || !out || length < 0) {
        return false;
    }
    // Hex digits accumulate in unsigned 32-bit arithmetic, so "0xFFFFFFFF" gives -1 and longer
    // inputs keep only the low 32 bits.
    if (length > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        for (int i = 2; i < length; ++i) {
            if (!IsHexDigit(text[i])) {
                return false;
            }
            value = value * 16u + HexValue(text[i]);
        }
        *out = static_cast<int>(value);
        return true;
    }
    // Only the given characters are read, even when the text goes on behind them.
    const std::string bounded(text, strnlen(text, static_cast<std::size_t>(length)));
    errno = 0;
    // strtol reads optional blanks and a sign, then digits, and stops at the first other
    // character: "12ab" gives 12.
    const long value = std::strtol(bounded.c_str(), nullptr, 10);
    // The range check matters where long is wider than int: "3000000000" fits a 64-bit long but is
    // refused here.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool StringToFloat(const char* text, float* out)
{
    if (!text || !out) {
        return false;
    }
    return ParseFloat(text, out);
}

bool StringToFloat(const char* text, int length, float* out)
{
    if (!text || !out || length < 0) {
        return false;
    }
    // As in StringToInt, the copy bounds the parse to length characters or the first NUL,
    // whichever comes first.
    const std::string bounded(text, strnlen(text, static_cast<std::size_t>(length)));
    return ParseFloat(bounded.c_str(), out);
}

bool TryParseInt(int& out, const std::string& text)
{
    try {
        // lexical_cast takes the whole string, so "5x" fails, and on failure out keeps its old
        // value.
        out = boost::lexical_cast<int>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

bool CStringLess::operator()(const char* a, const char* b) const
{
    if (!a || !b) {
        return !a && b;  // a null string sorts first
    }
    // Bytes compare as unsigned, so UTF-8 lead bytes sort after ASCII, and case folding covers
    // ASCII letters only.
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (mIgnoreCase) {
            ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
            cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
        }
        // A string that is a prefix of the other sorts first, since its terminating 0 compares
        // below any byte.
        if (ca != cb) {
            return ca < cb;
        }
        if (ca == 0) {
            return false;
        }
    }
}

bool IsLittleEndian()
{
    const std::uint16_t probe = 1;
    unsigned char first;
    // Copying the first byte of the value 1 reads the lowest-addressed byte without an aliasing
    // cast.
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Reverses the byte order in place with the GCC/Clang builtins; e.g. 0x1234 becomes 0x3412.
void ByteSwap16(std::uint16_t* value)
{
    *value = __builtin_bswap16(*value);
}

void ByteSwap32(std::uint32_t* value)
{
    *value = __builtin_bswap32(*value);
}

void ByteSwap64(std::uint64_t* value)
{
    *value = __builtin_bswap64(*value);
}

}  // namespace Engine
