#include "engine/resources/XMLParser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

// Byte classes of the markup and text scanners: one table lookup per byte.
enum : uint16_t {
    kNameEnd = 1 << 0,           // "/> \t\r\n": ends an element name
    kBlank = 1 << 1,             // " \t\r\n": between attributes, before text
    kAttributeNameEnd = 1 << 2,  // "= \r\n": ends an attribute name (a tab does not)
    kAttributeBlank = 1 << 3,    // " \r\n": around '='
    kTagEnd = 1 << 4,            // "/>": ends a tag whose attributes are ignored
    kUtf8TextStop = 1 << 5,      // '<', '&' and every byte that needs decoding
    kByteTextStop = 1 << 6,      // '<', '&'
    kUtf8EntityStop = 1 << 7,    // ';', '<' and every byte that needs decoding
    kByteEntityStop = 1 << 8,    // ';', '<'
    kZero = 1 << 9,              // the zero byte that follows the data
};

constexpr std::array<uint16_t, 256> MakeByteClasses()
{
    std::array<uint16_t, 256> classes{};
    auto add = [&classes](const char* bytes, uint16_t bit) {
        for (; *bytes; ++bytes)
            classes[static_cast<unsigned char>(*bytes)] |= bit;
    };
    add("/> \t\r\n", kNameEnd);
    add(" \t\r\n", kBlank);
    add("= \r\n", kAttributeNameEnd);
    add(" \r\n", kAttributeBlank);
    add("/>", kTagEnd);
    add("<&", kUtf8TextStop | kByteTextStop);
    add(";<", kUtf8EntityStop | kByteEntityStop);
    for (int b = 0x80; b < 0x100; ++b)
        classes[b] |= kUtf8TextStop | kUtf8EntityStop;
    classes[0] |= kZero;
    return classes;
}

constexpr std::array<uint16_t, 256> kByteClasses = MakeByteClasses();

// The sets that the block-wise scanners stop at: their class bit for the byte-wise
// loop and, where the processor has SSE2, a test of 16 bytes at a time. Names (of
// elements, attributes and entities) are short, and are scanned byte by byte on
// their class alone: setting up a block test costs more than it saves there.
#if defined(__SSE2__)
__m128i Equal(__m128i block, char byte)
{
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte));
}
#define MV_BLOCK_TEST(expression) \
    static unsigned Test(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(expression)); }
#else
#define MV_BLOCK_TEST(expression)
#endif

struct TagEndSet {
    static constexpr uint16_t kClass = kTagEnd;
    MV_BLOCK_TEST(_mm_or_si128(Equal(v, '/'), Equal(v, '>')))
};
struct Utf8TextStopSet {
    static constexpr uint16_t kClass = kUtf8TextStop;
    MV_BLOCK_TEST(_mm_or_si128(v, _mm_or_si128(Equal(v, '<'), Equal(v, '&'))))
};
struct ByteTextStopSet {
    static constexpr uint16_t kClass = kByteTextStop;
    MV_BLOCK_TEST(_mm_or_si128(Equal(v, '<'), Equal(v, '&')))
};
#undef MV_BLOCK_TEST

const std::string kCommentEnd = "-->";

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\n' || c == L'\t' || c == L'\r';
}

// A byte as the reader's character: ASCII as it is, single bytes above 0x7F
// widened by sign extension into 0xFF80-0xFFFF.
wchar_t WidenByte(unsigned char b)
{
    return static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(b))));
}

}  // namespace

// ---------------------------------------------------------------------------
// XMLElement

XMLElement::XMLElement() : mAttributes(CStringLess(true)) {}

XMLElement::XMLElement(bool ignoreCase) : mAttributes(CStringLess(ignoreCase)) {}

bool XMLElement::HasName(const char* name) const
{
    return mName && name && std::strcmp(mName, name) == 0;
}

bool XMLElement::GetAttribute(const char* name, const char** value) const
{
    if (!name)
        return false;
    const auto it = mAttributes.find(name);
    if (it == mAttributes.end())
        return false;
    if (value)
        *value = it->second;
    return true;
}

bool XMLElement::GetAttribute(const char* name, std::string* value) const
{
    const char* text = nullptr;
    if (!GetAttribute(name, &text))
        return false;
    if (value)
        *value = text ? text : "";
    return true;
}

void XMLElement::SetAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    mAttributes.insert_or_assign(name, value);
}

// ---------------------------------------------------------------------------
// XMLParser

XMLParser::XMLParser() = default;

XMLParser::~XMLParser()
{
    if (mFile)
        PakClose(mFile);
    mReader.Close();
}

bool XMLParser::OpenFile(const std::string& path, int encoding, bool force)
{
    if (mFile) {
        PakClose(mFile);
        mFile = nullptr;
    }
    mReader.Close();
    mFileName.clear();
    mSelfClosingName = nullptr;
    mZeroedLineFeeds.clear();
    mState = kExpectMarkup;

    const std::wstring widePath = Utf8ToWide(path);
    mFile = PakOpenW(widePath.c_str(), L"rb");
    if (!mFile)
        return Fail();
    mReader.Open(mFile, encoding);
    if (force)
        mReader.SetEncoding(encoding);
    mFileName = path;
    // A file that cannot be read whole (a damaged archive entry) is an error, not
    // a shorter document.
    if (!mReader.ReadAll())
        return Fail();
    mFailed = false;
    return true;
}

bool XMLParser::Fail()
{
    mFailed = true;
    return false;
}

namespace {

// The scanners work on a cursor over the reader's buffer, whose data ends at `end`
// with a zero byte after it. The hot steps keep the cursor in a local pointer and
// write the parser's position back once, when the node is done: every zero
// written into the buffer would otherwise force the compiler to store and reload
// the position around it.

// The first byte at or after p whose class is in `set`; `end` when none. Zero bytes
// inside the data are stepped over. Byte by byte, for short runs.
inline char* ScanShort(char* p, char* end, uint16_t set)
{
    for (;;) {
        while (!(kByteClasses[static_cast<unsigned char>(*p)] & (set | kZero)))
            ++p;
        if ((kByteClasses[static_cast<unsigned char>(*p)] & set) || p >= end)
            return p;
        ++p;
    }
}

// The same for a set with a block test, 16 bytes at a time, for long runs.
template <class Set>
inline char* ScanLong(char* p, char* end)
{
#if defined(__SSE2__)
    while (end - p >= 16) {
        const unsigned hits = Set::Test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (hits)
            return p + __builtin_ctz(hits);
        p += 16;
    }
#endif
    return ScanShort(p, end, Set::kClass);
}

// The first byte at or after p equal to `byte` (never zero); `end` when none. Byte
// by byte, for short runs.
inline char* FindShort(char* p, char* end, char byte)
{
    for (;;) {
        while (*p != byte && *p != 0)
            ++p;
        if (*p == byte || p >= end)
            return p;
        ++p;
    }
}

// The same, 16 bytes at a time, for long runs.
inline char* FindLong(char* p, char* end, char byte)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (hits)
            return p + __builtin_ctz(hits);
        p += 16;
    }
#endif
    return FindShort(p, end, byte);
}

// The same for runs that are mostly short (the white space between tags): the
// first 16 bytes one by one, the rest block-wise.
inline char* FindMostlyShort(char* p, char* end, char byte)
{
    for (char* const stop = p + std::min<std::ptrdiff_t>(end - p, 16); p < stop; ++p) {
        if (*p == byte)
            return p;
    }
    return FindLong(p, end, byte);
}

// Past the bytes of the class; the zero byte after the data belongs to none.
inline char* SkipClass(char* p, uint16_t set)
{
    while (kByteClasses[static_cast<unsigned char>(*p)] & set)
        ++p;
    return p;
}

// A two- or three-byte UTF-8 character that decodes to a character other than
// U+FEFF, decoded in place: its length (0 when the reader must decide).
inline int DecodeUtf8(const unsigned char* p, const unsigned char* end, wchar_t& c)
{
    const unsigned lead = p[0];
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (end - p < 2 || (p[1] & 0xC0) != 0x80)
            return 0;
        c = static_cast<wchar_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (lead == 0xE0 && p[1] < 0xA0))
            return 0;
        const unsigned value = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        if ((value >= 0xD800 && value <= 0xDFFF) || value >= 0xFFFE || value == 0xFEFF)
            return 0;
        c = static_cast<wchar_t>(value);
        return 3;
    }
    return 0;
}

}  // namespace

void XMLParser::NoteZeroedLineFeed(int position)
{
    mZeroedLineFeeds.push_back(position);
}

inline void XMLParser::Terminate(char* delimiter)
{
    if (*delimiter == '\n')
        NoteZeroedLineFeed(static_cast<int>(delimiter - mData));
    *delimiter = 0;
}

int XMLParser::GetCurrentLineNum() const
{
    const char* buffer = mReader.GetBuffer();
    int line = 1;
    if (!buffer)
        return line;
    const int position = mReader.GetPosition();
    const char* end = buffer + position;
    for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
        ++line;
    line += static_cast<int>(std::lower_bound(mZeroedLineFeeds.begin(), mZeroedLineFeeds.end(), position) -
                             mZeroedLineFeeds.begin());
    return line;
}

bool XMLParser::NextElement(XMLElement& element)
{
    element.Reset();
    mData = mReader.GetBuffer();
    if (!mData) {
        // Nothing was loaded: there is no markup, and a node that was due is cut off.
        return mState == kImpliedEndTag || mState == kAfterStartTag ? Fail() : false;
    }
    mSize = mReader.GetSize();
    mPos = mReader.GetPosition();
    bool result = false;
    switch (mState) {
    case kExpectMarkup:
        result = ReadTag(element);
        break;
    case kImpliedEndTag:
        result = ReadEndTag(element, mData + mPos);
        break;
    case kAfterStartTag:
        result = ReadText(element);
        break;
    default:
        break;
    }
    mReader.SetPosition(mPos);
    return result;
}

bool XMLParser::SkipElement(const XMLElement& element)
{
    XMLElement node(false);
    while (NextElement(node)) {
        if (node.mType == XMLElement::kEndTag && element.mName && std::strcmp(node.mName, element.mName) == 0)
            return true;
    }
    return false;
}

bool XMLParser::Stop(char* p, bool result)
{
    mPos = static_cast<int>(p - mData);
    return result ? true : Fail();
}

bool XMLParser::ReadTag(XMLElement& element)
{
    char* const end = mData + mSize;
    char* p;
    if (mReader.IsAtStart()) {
        // The very first read skips a byte-order mark: the reader's own step.
        mReader.SetPosition(mPos);
        const bool found = mReader.SkipToByte('<');
        p = mData + mReader.GetPosition();
        if (!found) {
            mPos = static_cast<int>(p - mData);
            return false;
        }
    } else {
        p = FindMostlyShort(mData + mPos, end, '<');
        if (p == end) {
            mPos = mSize;
            return false;  // no further markup: the end of the document
        }
        ++p;
    }
    for (;;) {
        // Every cut-off construct below is a truncated file: an error.
        if (p >= end)
            return Stop(p, false);
        const char c = *p++;
        if (c == '?') {
            // Processing instructions and the XML declaration are ignored.
            p = FindLong(p, end, '>');
            if (p == end)
                return Stop(p, false);
            ++p;
        } else if (c == '!') {
            // Every "<!" construct (comments, DOCTYPE, CDATA) ends at the next "-->".
            mReader.SetPosition(static_cast<int>(p - mData));
            const bool closed = mReader.SkipPast(kCommentEnd);
            p = mData + mReader.GetPosition();
            if (!closed)
                return Stop(p, false);
        } else if (c == '/') {
            return ReadEndTag(element, p);
        } else {
            return ReadStartTag(element, p);
        }
        p = FindMostlyShort(p, end, '<');
        if (p == end) {
            mPos = mSize;
            return false;
        }
        ++p;
    }
}

// `p` stands just after the name's first byte.
bool XMLParser::ReadStartTag(XMLElement& element, char* p)
{
    char* const end = mData + mSize;
    char* const name = p - 1;
    element.mType = XMLElement::kStartTag;
    element.mName = name;
    p = ScanShort(p, end, kNameEnd);
    if (p >= end)
        return Stop(end, false);
    char delimiter = *p;
    Terminate(p++);
    if (delimiter == '>') {
        mState = kAfterStartTag;
        return Stop(p, true);
    }
    bool selfClosing = delimiter == '/';
    if (!selfClosing && mIgnoreAttributes) {
        for (;;) {
            p = ScanLong<TagEndSet>(p, end);
            if (p >= end)
                return Stop(end, false);
            if (*p++ == '>') {
                mState = kAfterStartTag;
                return Stop(p, true);
            }
            if (p >= end)
                return Stop(p, false);
            if (*p++ == '>') {
                --p;
                selfClosing = true;
                break;
            }
        }
    }
    while (!selfClosing) {
        p = SkipClass(p, kBlank);
        if (p >= end)
            return Stop(end, false);
        const char next = *p;
        if (next == '>') {
            mState = kAfterStartTag;
            return Stop(p + 1, true);
        }
        if (next == '/') {
            ++p;
            break;
        }
        // An attribute: name, '=' (white space around it allowed, but no tab),
        // a value between quotes of one kind taken as raw bytes.
        char* const attributeName = p;
        p = ScanShort(p, end, kAttributeNameEnd);
        if (p >= end)
            return Stop(end, false);
        delimiter = *p;
        Terminate(p++);
        if (delimiter != '=') {
            p = SkipClass(p, kAttributeBlank);
            if (p >= end)
                return Stop(end, false);
            if (*p++ != '=')
                return Stop(p, false);
        }
        p = SkipClass(p, kAttributeBlank);
        if (p >= end)
            return Stop(end, false);
        const char quote = *p++;
        if (quote != '"' && quote != '\'')
            return Stop(p, false);
        char* const value = p;
        // A value without its closing quote fails the tag; nothing past the buffer
        // is touched.
        p = FindLong(p, end, quote);
        if (p == end)
            return Stop(end, false);
        *p++ = 0;
        element.AddAttribute(attributeName, value);
    }
    // "/>": the matching end tag comes with the next call.
    mSelfClosingName = name;
    mState = kImpliedEndTag;
    return Stop(p, true);
}

// `p` stands at the first byte of the name (after "</", or on the '>' of "/>").
bool XMLParser::ReadEndTag(XMLElement& element, char* p)
{
    char* const end = mData + mSize;
    char* const name = p;
    p = FindShort(p, end, '>');
    if (p == end)
        return Stop(end, false);
    *p++ = 0;
    element.mType = XMLElement::kEndTag;
    mState = kExpectMarkup;
    element.mName = (*name == 0 && mSelfClosingName) ? mSelfClosingName : name;
    return Stop(p, true);
}

bool XMLParser::ReadCharThroughReader(wchar_t& c)
{
    mReader.SetPosition(mPos);
    bool read;
    for (;;) {
        // An unknown encoding fails every read without a word: invalid stays clear.
        bool invalid = false;
        read = mReader.ReadChar(c, invalid);
        // Characters that do not decode are skipped (they have been consumed).
        if (read || !invalid)
            break;
    }
    mPos = mReader.GetPosition();
    return read;
}

bool XMLParser::ReadText(XMLElement& element)
{
    const int encoding = mReader.GetEncoding();
    if (encoding == UTFReader::kUtf8 || encoding == UTFReader::kUtf8Bom)
        return ReadTextAs<kScanUtf8>(element);
    if (encoding == UTFReader::kSingleByte)
        return ReadTextAs<kScanBytes>(element);
    return ReadTextAs<kScanDecoded>(element);
}

// The one text loop of every encoding. UTF-8 and single-byte text are taken straight
// from the buffer: ASCII bytes (every byte, for single bytes) are the characters
// themselves, runs of them at once, and the common two- and three-byte UTF-8
// characters are decoded in place; anything else is left to the reader. Text in
// UTF-16 (or an unknown encoding, which fails at once) goes character by character
// through the reader. The data ending before the next '<' means the file was cut
// short: an error.
template <int kScan>
bool XMLParser::ReadTextAs(XMLElement& element)
{
    constexpr bool buffered = kScan != kScanDecoded;
    constexpr bool utf8 = kScan == kScanUtf8;
    char* const end = mData + mSize;
    char* p = mData + mPos;
    // The next character and the cursor past it; false at the end of the data.
    const auto nextChar = [&](wchar_t& c) {
        if constexpr (buffered) {
            if (p < end) {
                const unsigned char b = static_cast<unsigned char>(*p);
                if (!utf8 || b < 0x80) {
                    c = WidenByte(b);
                    ++p;
                    return true;
                }
                const auto* bytes = reinterpret_cast<const unsigned char*>(p);
                if (const int length = DecodeUtf8(bytes, reinterpret_cast<const unsigned char*>(end), c)) {
                    p += length;
                    return true;
                }
            }
        }
        mPos = static_cast<int>(p - mData);
        const bool read = ReadCharThroughReader(c);
        p = mData + mPos;
        return read;
    };
    // The '<' just read is read again as markup.
    const auto backToMarkup = [&] {
        mPos = std::max(static_cast<int>(p - mData) - 1, 0);
        mState = kExpectMarkup;
    };

    wchar_t c = 0;
    do {
        if constexpr (buffered)
            p = SkipClass(p, kBlank);
        if (!nextChar(c))
            return Stop(p, false);
    } while (IsBlank(c));
    if (c == L'<') {
        // White space alone never makes a text node.
        backToMarkup();
        return ReadTag(element);
    }

    element.mType = XMLElement::kText;
    std::wstring& text = element.mText;
    const char* entity = nullptr;
    while (c != L'<') {
        if (!entity) {
            if (c == L'&') {
                entity = p;
            } else if constexpr (buffered) {
                // The character and the run of plain bytes after it.
                char* const start = p;
                p = utf8 ? ScanLong<Utf8TextStopSet>(p, end) : ScanLong<ByteTextStopSet>(p, end);
                const std::size_t old = text.size();
                text.resize(old + 1 + static_cast<std::size_t>(p - start));
                wchar_t* out = text.data() + old;
                *out++ = c;
                for (const char* in = start; in < p; ++in)
                    *out++ = WidenByte(static_cast<unsigned char>(*in));
            } else {
                text.push_back(c);
            }
        } else if (c == L';') {
            // The ';' ends just before the cursor.
            if (p > mData)
                Terminate(p - 1);
            AppendEntity(entity, text);
            entity = nullptr;
        } else if constexpr (buffered) {
            // The rest of an entity's name is only passed over.
            p = ScanShort(p, end, utf8 ? kUtf8EntityStop : kByteEntityStop);
        }
        if (!nextChar(c))
            return Stop(p, false);
    }
    // An entity still open at '<' is dropped.
    backToMarkup();
    return true;
}

namespace {

// The character of a named entity; 0 for a name that is none of them.
wchar_t NamedEntity(const char* n)
{
    switch (n[0]) {
    case 'q':
        return n[1] == 'u' && n[2] == 'o' && n[3] == 't' && !n[4] ? L'"' : 0;
    case 'a':
        if (n[1] == 'p')
            return n[2] == 'o' && n[3] == 's' && !n[4] ? L'\'' : 0;
        return n[1] == 'm' && n[2] == 'p' && !n[3] ? L'&' : 0;
    case 'l':
        return n[1] == 't' && !n[2] ? L'<' : 0;
    case 'g':
        return n[1] == 't' && !n[2] ? L'>' : 0;
    case 'n':
        return n[1] == 'b' && n[2] == 's' && n[3] == 'p' && !n[4] ? L' ' : 0;
    case 'c':
        return n[1] == 'r' && !n[2] ? L'\n' : 0;
    default:
        return 0;
    }
}

}  // namespace

void XMLParser::AppendEntity(const char* name, std::wstring& text)
{
    if (const wchar_t c = NamedEntity(name)) {
        text.push_back(c);
        return;
    }
    if (name[0] == '#') {
        int value = 0;
        const char* digits = name + 1;
        if (!StringToInt(digits, static_cast<int>(std::strlen(digits)), &value))
            return;
        // Wide strings hold whole code points: anything that is not one is dropped.
        if (value < 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return;
        text.push_back(static_cast<wchar_t>(value));
    }
}

}  // namespace Engine
