#pragma once
// The engine's free string functions: UTF-8 <-> wide conversion, case folding,
// trimming and tokens, printf-style formatting, text escapes, value parsing, a
// C-string comparator for maps and byte swapping.
//
// Narrow strings hold UTF-8; wide strings hold whole code points (wchar_t is 32
// bits here). Conversions never throw: a byte that does not begin a well-formed
// UTF-8 sequence (stray continuation byte, bad lead byte, truncated, overlong or
// surrogate sequence, value above U+10FFFF) is taken by itself as the code point of
// its own value; a wide value that is no Unicode scalar value (a lone surrogate,
// anything above U+10FFFF) is written as U+FFFD. A surrogate pair in a wide string
// is joined into its code point.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define MV_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define MV_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

namespace Engine {

// ---- Conversion and case -------------------------------------------------------

std::wstring Utf8ToWide(const std::string& text);
std::wstring Utf8ToWide(const char* text);  // null gives an empty string
std::wstring Utf8ToWide(const char* bytes, std::size_t length);

std::string WideToUtf8(const std::wstring& text);
std::string WideToUtf8(const wchar_t* units, std::size_t length);

// Each byte taken as ISO 8859-2.
std::string Latin2ToUtf8(const char* text);  // null gives an empty string
std::string Latin2ToUtf8(const char* bytes, std::size_t length);
std::wstring Latin2ToWide(const char* text);
std::wstring Latin2ToWide(const char* bytes, std::size_t length);

// Lower-cases A-Z; everything else is decoded and encoded again as by
// Utf8ToWide/WideToUtf8 (so malformed input comes back as valid UTF-8).
std::string StringToLowerUtf8(const std::string& text);

// ---- Trimming and tokens -------------------------------------------------------

// Remove the characters of `set` from the end, the start or both ends.
std::string TrimRight(const std::string& text, const std::string& set);
std::string TrimLeft(const std::string& text, const std::string& set);
std::string Trim(const std::string& text, const std::string& set);
std::wstring TrimRightW(const std::wstring& text, const std::wstring& set);
std::wstring TrimLeftW(const std::wstring& text, const std::wstring& set);
std::wstring TrimW(const std::wstring& text, const std::wstring& set);

// Takes the text before the first delimiter out of `text` (with that delimiter);
// with no delimiter the whole text. With `trim`, the token and the rest are
// trimmed of " \t\r\n".
std::string PopToken(std::string& text, const std::string& delimiters, bool trim);

// Cuts the text at every delimiter character into `out` (cleared first). An empty
// text (after trimming, with `trim`) gives nothing; 'a;b;' gives 'a', 'b', ''.
void Split(const std::string& text, std::vector<std::string>& out, const std::string& delimiters,
           bool trim);

// Substring; an offset past the end gives an empty string.
std::wstring WStringSubstr(const std::wstring& text, std::size_t offset, std::size_t count);

// ---- Formatting and escapes ----------------------------------------------------

// printf rules into 2048 bytes: a longer result is cut to 2047 bytes.
std::string StrFormat(const char* format, ...) MV_PRINTF_FORMAT(1, 2);
void StrFormat(std::string* out, const char* format, ...) MV_PRINTF_FORMAT(2, 3);
std::string VStrFormat(const char* format, va_list args);

// The same with 2048 wide characters. Wide formats follow the C library here: %ls
// for a wide string, %s for a narrow one.
std::wstring WStrFormat(const wchar_t* format, ...);
std::wstring VWStrFormat(const wchar_t* format, va_list args);

// In place: a doubled backslash becomes one, a backslash before 'n' or 'N' a line
// feed, and two spaces one space. A character produced by a replacement does not
// pair with the next one.
void ProcessTextEscapes(std::wstring& text);

// ---- Values and comparison -----------------------------------------------------

// "true" or "1" give true, "false" or "0" false, compared case-insensitively over
// at most `length` characters (so 't' and '' read as true). No match: false, *out
// unchanged.
bool StringToBool(const char* text, int length, bool* out);

// "0x"/"0X" and hexadecimal digits (length above 2; wraps at 32 bits), otherwise
// the C library's decimal conversion ('12abc' gives 12, 'abc' 0); fails on a bad
// hexadecimal digit or a decimal value outside the int range. Reads at most
// `length` characters. On failure *out is unchanged.
bool StringToInt(const char* text, int length, int* out);

// The C library's float conversion in the "C" locale; text that is not a number
// reads as 0. Fails only when the value overflows or underflows a float.
bool StringToFloat(const char* text, float* out);
bool StringToFloat(const char* text, int length, float* out);

// The whole text must be a decimal int; false (out unchanged) otherwise.
bool TryParseInt(int& out, const std::string& text);

// Less-than for maps keyed by C strings: case-insensitive (ASCII) by default, else
// by unsigned byte values.
struct CStringLess {
    bool mIgnoreCase = true;

    CStringLess() = default;
    explicit CStringLess(bool ignoreCase) : mIgnoreCase(ignoreCase) {}
    bool operator()(const char* a, const char* b) const;
};

bool IsLittleEndian();
void ByteSwap16(std::uint16_t* value);
void ByteSwap32(std::uint32_t* value);
void ByteSwap64(std::uint64_t* value);

}  // namespace Engine
