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

// The sets the scanners stop at: their class bit for the byte-wise loop and, where
// the processor has SSE2, a test of 16 bytes at a time.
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

struct NameEndSet {
    static constexpr uint16_t kClass = kNameEnd;
    MV_BLOCK_TEST(_mm_or_si128(_mm_or_si128(_mm_or_si128(Equal(v, '/'), Equal(v, '>')), Equal(v, ' ')),
                               _mm_or_si128(_mm_or_si128(Equal(v, '\t'), Equal(v, '\r')), Equal(v, '\n'))))
};
struct TagEndSet {
    static constexpr uint16_t kClass = kTagEnd;
    MV_BLOCK_TEST(_mm_or_si128(Equal(v, '/'), Equal(v, '>')))
};
struct AttributeNameEndSet {
    static constexpr uint16_t kClass = kAttributeNameEnd;
    MV_BLOCK_TEST(_mm_or_si128(_mm_or_si128(Equal(v, '='), Equal(v, ' ')), _mm_or_si128(Equal(v, '\r'), Equal(v, '\n'))))
};
struct Utf8TextStopSet {
    static constexpr uint16_t kClass = kUtf8TextStop;
    MV_BLOCK_TEST(_mm_or_si128(v, _mm_or_si128(Equal(v, '<'), Equal(v, '&'))))
};
struct ByteTextStopSet {
    static constexpr uint16_t kClass = kByteTextStop;
    MV_BLOCK_TEST(_mm_or_si128(Equal(v, '<'), Equal(v, '&')))
};
struct Utf8EntityStopSet {
    static constexpr uint16_t kClass = kUtf8EntityStop;
    MV_BLOCK_TEST(_mm_or_si128(v, _mm_or_si128(Equal(v, ';'), Equal(v, '<'))))
};
struct ByteEntityStopSet {
    static constexpr uint16_t kClass = kByteEntityStop;
    MV_BLOCK_TEST(_mm_or_si128(Equal(v, ';'), Equal(v, '<')))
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

template <class Set>
int XMLParser::ScanTo() const
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(mData);
    int p = mPos;
#if defined(__SSE2__)
    for (; p + 16 <= mSize; p += 16) {
        const unsigned hits = Set::Test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p)));
        if (hits)
            return p + __builtin_ctz(hits);
    }
#endif
    for (;;) {
        // The zero byte after the data stops every scan; zero bytes inside it are
        // stepped over.
        while (!(kByteClasses[data[p]] & (Set::kClass | kZero)))
            ++p;
        if ((kByteClasses[data[p]] & Set::kClass) || p >= mSize)
            return p;
        ++p;
    }
}

template <class Set>
bool XMLParser::FindOneOf(char& c)
{
    const int p = ScanTo<Set>();
    if (p >= mSize) {
        mPos = mSize;
        return false;
    }
    c = mData[p];
    mPos = p + 1;
    return true;
}

bool XMLParser::SkipOneOf(unsigned set, char& c)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(mData);
    int p = mPos;
    // No set holds the zero byte, so the one after the data ends the loop.
    while (kByteClasses[data[p]] & set)
        ++p;
    if (p >= mSize) {
        mPos = mSize;
        c = 0;
        return false;
    }
    c = mData[p];
    mPos = p + 1;
    return true;
}

bool XMLParser::SkipToByte(char byte)
{
    int p = mPos;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; p + 16 <= mSize; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mData + p));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (hits) {
            mPos = p + __builtin_ctz(hits) + 1;
            return true;
        }
    }
#endif
    for (; p < mSize; ++p) {
        if (mData[p] == byte) {
            mPos = p + 1;
            return true;
        }
    }
    mPos = mSize;
    return false;
}

inline void XMLParser::Terminate()
{
    const int position = mPos - 1;
    if (position < 0 || position >= mSize)
        return;
    if (mData[position] == '\n')
        NoteZeroedLineFeed(position);
    mData[position] = 0;
}

inline void XMLParser::TerminateFound(char delimiter)
{
    if (delimiter == '\n')
        NoteZeroedLineFeed(mPos - 1);
    mData[mPos - 1] = 0;
}

void XMLParser::NoteZeroedLineFeed(int position)
{
    mZeroedLineFeeds.push_back(position);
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
        result = ReadEndTag(element);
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

bool XMLParser::ReadTag(XMLElement& element)
{
    if (mReader.IsAtStart()) {
        // The very first read skips a byte-order mark: the reader's own step.
        mReader.SetPosition(mPos);
        const bool found = mReader.SkipToByte('<');
        mPos = mReader.GetPosition();
        if (!found)
            return false;
    } else if (!SkipToByte('<')) {
        return false;  // no further markup: the end of the document
    }
    for (;;) {
        // Every cut-off construct below is a truncated file: an error.
        if (mPos >= mSize)
            return Fail();
        const char c = mData[mPos++];
        if (c == '?') {
            // Processing instructions and the XML declaration are ignored.
            if (!SkipToByte('>'))
                return Fail();
        } else if (c == '!') {
            // Every "<!" construct (comments, DOCTYPE, CDATA) ends at the next "-->".
            mReader.SetPosition(mPos);
            const bool closed = mReader.SkipPast(kCommentEnd);
            mPos = mReader.GetPosition();
            if (!closed)
                return Fail();
        } else if (c == '/') {
            return ReadEndTag(element);
        } else {
            return ReadStartTag(element);
        }
        if (!SkipToByte('<'))
            return false;
    }
}

bool XMLParser::ReadStartTag(XMLElement& element)
{
    element.mType = XMLElement::kStartTag;
    element.mName = mData + mPos - 1;
    char delimiter;
    if (!FindOneOf<NameEndSet>(delimiter))
        return Fail();
    TerminateFound(delimiter);
    if (delimiter == '>') {
        mState = kAfterStartTag;
        return true;
    }
    bool selfClosing = delimiter == '/';
    if (!selfClosing && mIgnoreAttributes) {
        for (;;) {
            if (!FindOneOf<TagEndSet>(delimiter))
                return Fail();
            if (delimiter == '>') {
                mState = kAfterStartTag;
                return true;
            }
            if (mPos >= mSize)
                return Fail();
            if (mData[mPos++] == '>') {
                --mPos;
                selfClosing = true;
                break;
            }
        }
    }
    while (!selfClosing) {
        char next;
        if (!SkipOneOf(kBlank, next))
            return Fail();
        if (next == '>') {
            mState = kAfterStartTag;
            return true;
        }
        if (next == '/') {
            selfClosing = true;
            break;
        }
        --mPos;
        if (!ReadAttribute(element))
            return Fail();
    }
    // "/>": the matching end tag comes with the next call.
    mSelfClosingName = element.mName;
    mState = kImpliedEndTag;
    return true;
}

bool XMLParser::ReadAttribute(XMLElement& element)
{
    const char* name = mData + mPos;
    char delimiter;
    if (!FindOneOf<AttributeNameEndSet>(delimiter))
        return false;
    TerminateFound(delimiter);
    if (delimiter != '=') {
        char next;
        if (!SkipOneOf(kAttributeBlank, next) || next != '=')
            return false;
    }
    char quote;
    if (!SkipOneOf(kAttributeBlank, quote) || (quote != '"' && quote != '\''))
        return false;
    const char* value = mData + mPos;
    // A value without its closing quote fails the tag; nothing past the buffer
    // is touched.
    if (!SkipToByte(quote))
        return false;
    TerminateFound(quote);
    if (!mIgnoreAttributes)
        element.AddAttribute(name, value);
    return true;
}

bool XMLParser::ReadEndTag(XMLElement& element)
{
    const char* name = mData + mPos;
    if (!SkipToByte('>'))
        return Fail();
    TerminateFound('>');
    element.mType = XMLElement::kEndTag;
    mState = kExpectMarkup;
    element.mName = (*name == 0 && mSelfClosingName) ? mSelfClosingName : name;
    return true;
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

// The one text loop of every encoding. UTF-8 and single-byte text take ASCII bytes
// (every byte, for single bytes) straight from the buffer, runs of them at once, and
// leave anything else to the reader; text in UTF-16 (or an unknown encoding, which
// fails at once) goes character by character through the reader. The data ending
// before the next '<' means the file was cut short: an error.
template <int kScan>
bool XMLParser::ReadTextAs(XMLElement& element)
{
    constexpr bool buffered = kScan != kScanDecoded;
    constexpr bool utf8 = kScan == kScanUtf8;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(mData);
    const auto nextChar = [&](wchar_t& c) {
        if (buffered && mPos < mSize && (!utf8 || data[mPos] < 0x80)) {
            c = WidenByte(data[mPos++]);
            return true;
        }
        return ReadCharThroughReader(c);
    };
    // The '<' just read is read again as markup.
    const auto backToMarkup = [&] {
        mPos = std::max(mPos - 1, 0);
        mState = kExpectMarkup;
    };

    wchar_t c = 0;
    do {
        if constexpr (buffered) {
            while (kByteClasses[data[mPos]] & kBlank)
                ++mPos;
        }
        if (!nextChar(c))
            return Fail();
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
                entity = mData + mPos;
            } else if constexpr (buffered) {
                // The character and the run of plain bytes after it.
                const int start = mPos;
                const int end = utf8 ? ScanTo<Utf8TextStopSet>() : ScanTo<ByteTextStopSet>();
                const std::size_t old = text.size();
                text.resize(old + 1 + static_cast<std::size_t>(end - start));
                wchar_t* out = text.data() + old;
                *out++ = c;
                for (int i = start; i < end; ++i)
                    *out++ = WidenByte(data[i]);
                mPos = end;
            } else {
                text.push_back(c);
            }
        } else if (c == L';') {
            Terminate();
            AppendEntity(entity, text);
            entity = nullptr;
        } else if constexpr (buffered) {
            // The rest of an entity's name is only passed over.
            mPos = utf8 ? ScanTo<Utf8EntityStopSet>() : ScanTo<ByteEntityStopSet>();
        }
        if (!nextChar(c))
            return Fail();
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
