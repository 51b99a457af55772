/*
 * Reads text from an archive file, either straight through the Pak calls or from a copy of the
 * whole file that ReadAll loads into mBuffer. After ReadAll, mFile is null and every read, seek
 * and search works on the buffer. Open takes a default encoding, lets a byte-order mark at offset
 * 0 replace it, and records whether reading starts at the file's beginning so that the first read
 * can step over that mark. Characters are decoded as single bytes, UTF-8 or UTF-16 according to
 * mEncoding, and the search helpers consume input up to the character or byte they look for.
 */
#include "engine/resources/UTFReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Engine {

namespace {

uint16_t Swap16(uint16_t v)
{
    return static_cast<uint16_t>((v << 8) | (v >> 8));
}

}  // namespace

UTFReader::UTFReader() = default;

UTFReader::UTFReader(PakFile file, int defaultEncoding)
{
    Open(file, defaultEncoding);
}

UTFReader::~UTFReader()
{
    delete[] mBuffer;
}

// Any earlier buffer is freed, so a reopened reader starts unbuffered at the new file's position.
void UTFReader::Open(PakFile file, int defaultEncoding)
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mSize = 0;
    mByteSwap = false;
    mFile = file;
    mPosition = 0;
    if (file) {
        mEncoding = defaultEncoding;
        // Only a file positioned at offset 0 gets its first bytes treated as a possible byte-order
        // mark.
        mAtStart = PakTell(file) == 0;
        DetectByteOrderMark();
    } else {
        mAtStart = true;
    }
}

// True when the buffer already exists or there is no file. Otherwise the length comes from seeking
// to the end (origin 2), and a seek counts as successful only when PakSeek returns 1.
bool UTFReader::ReadAll()
{
    bool whole = true;
    if (mFile && !mBuffer) {
        whole = false;
        if (PakSeek(mFile, 0, 2) == 1) {
            const int64_t length = PakTell(mFile);
            // The size is a 32-bit position; a damaged archive may claim anything.
            const int64_t limit = std::min<int64_t>(kPakMaxLoadSize, INT32_MAX - 1);
            // The length must fit below INT32_MAX because mSize and mPosition are 32-bit and one
            // spare byte is added.
            if (length >= 0 && length <= limit && PakSeek(mFile, 0, 0) == 1) {
                // One spare byte keeps a zero after the data, so that a C string
                // cut out of the buffer always ends inside it.
                char* buffer = new (std::nothrow) char[static_cast<std::size_t>(length) + 1];
                if (buffer) {
                    int64_t read = PakRead(buffer, 1, static_cast<uint64_t>(length), mFile);
                    if (read < 0)
                        read = 0;
                    // Only the bytes that arrived are ever parsed.
                    buffer[read] = 0;
                    mBuffer = buffer;
                    mSize = static_cast<int32_t>(read);
                    // A short read keeps the bytes that arrived but reports false.
                    whole = read == length;
                }
            }
        }
    }
    // Whether or not loading worked, the file is rewound and dropped, so later reads see only the
    // buffer.
    if (mFile)
        PakSeek(mFile, 0, 0);
    mPosition = 0;
    mFile = nullptr;
    return whole;
}

void UTFReader::Close()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mSize = 0;
    mPosition = 0;
    mFile = nullptr;
    mByteSwap = false;
}

// Returns bytes copied, not elements: elementSize 2 and count 3 ask for 6 bytes, and a short
// buffer can stop in the middle of an element.
int UTFReader::Read(void* destination, int elementSize, int count)
{
    if (elementSize <= 0 || count <= 0 || !destination)
        return 0;
    const int64_t wanted = int64_t(elementSize) * count;
    if (mBuffer) {
        const int64_t n = std::min<int64_t>(wanted, mSize - mPosition);
        if (n <= 0)
            return 0;
        std::memcpy(destination, mBuffer + mPosition, static_cast<std::size_t>(n));
        mPosition += static_cast<int32_t>(n);
        return static_cast<int>(n);
    }
    if (!mFile)
        return 0;
    const int64_t read = PakRead(destination, 1, static_cast<uint64_t>(wanted), mFile);
    return read < 0 ? 0 : static_cast<int>(read);
}

int UTFReader::Tell() const
{
    if (mBuffer || !mFile)
        return mPosition;
    return static_cast<int>(PakTell(mFile));
}

// Origins 0, 1 and 2 are start, current and end. In the buffer, origin 2 ignores the offset, the
// result is clamped to [0, mSize] and 0 is returned; unbuffered, PakSeek's own result comes back.
int UTFReader::Seek(int32_t offset, int origin)
{
    if (!mBuffer)
        return PakSeek(mFile, offset, origin);
    int64_t position = mPosition;
    if (origin == 0)
        position = offset;
    else if (origin == 1)
        position += offset;
    else if (origin == 2)
        position = mSize;
    mPosition = static_cast<int32_t>(std::clamp<int64_t>(position, 0, mSize));
    return 0;
}

void UTFReader::Step(int delta)
{
    if (mBuffer)
        mPosition = static_cast<int32_t>(std::clamp<int64_t>(int64_t(mPosition) + delta, 0, mSize));
    else if (mFile)
        PakSeek(mFile, delta, 1);
}

// Reads the first three bytes from offset 0 and restores the previous position afterwards; with no
// recognised mark the encoding stays as it was.
void UTFReader::DetectByteOrderMark()
{
    if (!mFile)
        return;
    const int64_t saved = PakTell(mFile);
    PakSeek(mFile, 0, 0);
    unsigned char b[3];
    if (PakRead(b, 1, 3, mFile) == 3) {
        if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            mEncoding = kUtf8Bom;
        else if (b[0] == 0xFE && b[1] == 0xFF)
            mEncoding = kUtf16BeBom;
        else if (b[0] == 0xFF && b[1] == 0xFE)
            mEncoding = kUtf16LeBom;
    }
    PakSeek(mFile, saved < 0 ? 0 : saved, 0);
}

// The three-byte UTF-8 mark is consumed whole. A two-byte UTF-16 mark is found in three bytes, so
// the reader steps back one and ends up just past the mark. Anything else is put back.
void UTFReader::SkipByteOrderMark()
{
    unsigned char b[3];
    const int n = Read(b, 1, 3);
    if (n == 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return;
    if (n == 3 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
        Step(-1);
        return;
    }
    Step(-n);
}

void UTFReader::PrepareByteRead()
{
    // Runs only before the first read from the start of the file, since mAtStart is then cleared.
    if (mAtStart) {
        SkipByteOrderMark();
        mAtStart = false;
    }
}

bool UTFReader::RawByte(unsigned char& b)
{
    if (mBuffer) {
        if (mPosition >= mSize)
            return false;
        b = static_cast<unsigned char>(mBuffer[mPosition++]);
        return true;
    }
    return Read(&b, 1, 1) == 1;
}

bool UTFReader::ReadByteSlow(char& byte, bool& invalid)
{
    byte = 0;
    invalid = false;
    PrepareByteRead();
    unsigned char b;
    if (!RawByte(b))
        return false;
    byte = static_cast<char>(b);
    return true;
}

// Single bytes are sign-extended and cut to 16 bits, so 0x41 stays 0x41 but 0xE9 becomes 0xFFE9.
// An unknown encoding returns false and leaves c untouched.
bool UTFReader::ReadCharSlow(wchar_t& c, bool& invalid)
{
    bool ok = false;
    switch (mEncoding) {
    case kSingleByte: {
        char b;
        ok = ReadByte(b, invalid);
        if (ok)
            c = static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(b))));
        break;
    }
    case kUtf16LeBom:
    case kUtf16:
    case kUtf16BeBom:
        ok = ReadUTF16Char(c, invalid);
        break;
    case kUtf8:
    case kUtf8Bom:
        ok = ReadUTF8Char(c, invalid);
        break;
    default:
        return false;
    }
    if (ok)
        mAtStart = false;
    return ok;
}

// kLead holds the masks of lead bytes; length counts continuation bytes. For lead 0xC3, 0xC3 &
// 0xC0 is not 0x80 but 0xC3 & 0xE0 is 0xC0, so length is 1 and value starts as 0x03. A following
// 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
bool UTFReader::ReadUTF8Char(wchar_t& c, bool& invalid)
{
    static const unsigned char kLead[5] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    for (;;) {
        // invalid is set before each attempt, so every early return below means a malformed
        // sequence, and its bytes stay consumed; only the end of input resets it.
        invalid = true;
        unsigned char lead;
        if (!RawByte(lead)) {
            invalid = false;
            return false;
        }
        uint32_t value = lead;
        if (lead >= 0x80) {
            if ((lead & 0xC0) != 0xC0)
                return false;
            int length = 0;
            while (length < 5 && (lead & kLead[length]) != ((kLead[length] << 1) & kLead[length]))
                ++length;
            if (length == 5)
                return false;
            value = lead & static_cast<unsigned char>(~kLead[length]);
            unsigned char first = 0;
            for (int i = 0; i < length; ++i) {
                unsigned char next;
                if (!RawByte(next) || (next & 0xC0) != 0x80)
                    return false;
                if (i == 0)
                    first = next;
                value = (value << 6) | (next & 0x3F);
            }
            // These reject overlong forms: C0 and C1 leads, and E0, F0 or F8 leads whose first
            // continuation byte lacks the bits a shorter form could not hold.
            if ((length == 1 && (lead & 0x3E) == 0) ||
                (length == 2 && lead == 0xE0 && (first & 0x20) == 0) ||
                (length == 3 && lead == 0xF0 && (first & 0x30) == 0) ||
                (length == 4 && lead == 0xF8 && (first & 0x38) == 0))
                return false;
            // Surrogates, the two non-characters and anything beyond the last code
            // point are not characters.
            if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF ||
                value > 0x10FFFF)
                return false;
        }
        // A 0xFEFF at the start is a byte-order mark and is skipped instead of returned.
        if (value == 0xFEFF && mAtStart) {
            mAtStart = false;
            continue;
        }
        c = static_cast<wchar_t>(value);
        invalid = false;
        return true;
    }
}

bool UTFReader::ReadUTF16Unit(uint16_t& unit)
{
    unsigned char b[2];
    if (Read(b, 1, 2) != 2)
        return false;
    // Units are assembled little-endian; Swap16 is applied afterwards when a mark at the start
    // showed big-endian order.
    unit = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool UTFReader::ReadUTF16Char(wchar_t& c, bool& invalid)
{
    for (;;) {
        invalid = false;
        uint16_t unit;
        const int before = Tell();
        if (!ReadUTF16Unit(unit)) {
            // A lone trailing byte is consumed with nothing to show for it.
            if (Tell() != before)
                invalid = true;
            return false;
        }
        if (mAtStart) {
            mAtStart = false;
            // Read little-endian, FEFF means little-endian data and FFFE means the file's bytes
            // were FE FF, big-endian. Without either mark, units are taken as little-endian.
            if (unit == 0xFEFF) {
                mByteSwap = false;
                continue;
            }
            if (unit == 0xFFFE) {
                mByteSwap = true;
                continue;
            }
        }
        if (mByteSwap)
            unit = Swap16(unit);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            invalid = true;
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Wide characters hold whole code points: join the pair.
            uint16_t low;
            if (!ReadUTF16Unit(low)) {
                invalid = true;
                return false;
            }
            if (mByteSwap)
                low = Swap16(low);
            if (low < 0xDC00 || low > 0xDFFF) {
                // The unit after a high surrogate that is not a low one is put back so that it is
                // read next.
                Step(-2);
                invalid = true;
                return false;
            }
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            return true;
        }
        c = static_cast<wchar_t>(unit);
        return true;
    }
}

// On success the position is just past the byte; on failure it is at the end of the buffer.
bool UTFReader::SkipToByte(char byte)
{
    PrepareByteRead();
    if (mBuffer) {
        const void* found = mPosition < mSize
                                ? std::memchr(mBuffer + mPosition, static_cast<unsigned char>(byte),
                                              static_cast<std::size_t>(mSize - mPosition))
                                : nullptr;
        if (!found) {
            mPosition = mSize;
            return false;
        }
        mPosition = static_cast<int32_t>(static_cast<const char*>(found) - mBuffer) + 1;
        return true;
    }
    unsigned char b;
    while (RawByte(b)) {
        if (b == static_cast<unsigned char>(byte))
            return true;
    }
    return false;
}

bool UTFReader::SkipToChar(wchar_t c)
{
    wchar_t ch;
    bool invalid;
    while (ReadChar(ch, invalid)) {
        if (ch == c)
            return true;
    }
    return false;
}

// Consumes up to and including the first character in the set; c is set only when one is found.
bool UTFReader::FindOneOf(const std::wstring& set, wchar_t& c)
{
    wchar_t ch;
    bool invalid;
    while (ReadChar(ch, invalid)) {
        if (set.find(ch) != std::wstring::npos) {
            c = ch;
            return true;
        }
    }
    return false;
}

bool UTFReader::FindOneOf(const std::string& set, char& c)
{
    return FindOneOf(ByteSet(set), c);
}

bool UTFReader::FindOneOfSlow(const ByteSet& set, char& c)
{
    PrepareByteRead();
    if (mBuffer)
        return FindOneOf(set, c);
    unsigned char b;
    while (RawByte(b)) {
        if (set.Has(b)) {
            c = static_cast<char>(b);
            return true;
        }
    }
    return false;
}

// Returns, consumed, the first character that is not in the set; c is left untouched when the
// input runs out.
bool UTFReader::SkipOneOf(const std::wstring& set, wchar_t& c)
{
    wchar_t ch;
    bool invalid;
    while (ReadChar(ch, invalid)) {
        if (set.find(ch) == std::wstring::npos) {
            c = ch;
            return true;
        }
    }
    return false;
}

bool UTFReader::SkipOneOf(const std::string& set, char& c)
{
    return SkipOneOf(ByteSet(set), c);
}

bool UTFReader::SkipOneOfSlow(const ByteSet& set, char& c)
{
    PrepareByteRead();
    if (mBuffer)
        return SkipOneOf(set, c);
    unsigned char b;
    while (RawByte(b)) {
        if (!set.Has(b)) {
            c = static_cast<char>(b);
            return true;
        }
    }
    // The byte variant sets c to 0 when the input runs out.
    c = 0;
    return false;
}

// Appends to out without clearing it; the delimiter is consumed but not appended.
bool UTFReader::ReadUntilOneOf(std::wstring& out, wchar_t& c, const std::wstring& set)
{
    wchar_t ch;
    bool invalid;
    while (ReadChar(ch, invalid)) {
        if (set.find(ch) != std::wstring::npos) {
            c = ch;
            return true;
        }
        out.push_back(ch);
    }
    return false;
}

bool UTFReader::SkipPast(const std::wstring& text)
{
    std::size_t matched = 0;
    // An empty text counts as found without reading anything.
    if (text.empty())
        return true;
    wchar_t ch;
    bool invalid;
    while (ReadChar(ch, invalid)) {
        if (ch == text[matched]) {
            if (++matched == text.size())
                return true;
        } else {
            matched = 0;
        }
    }
    return false;
}

bool UTFReader::SkipPast(const std::string& text)
{
    PrepareByteRead();
    if (text.empty())
        return true;
    std::size_t matched = 0;
    unsigned char b;
    for (;;) {
        // In the buffer, memchr jumps to the next copy of the text's first byte, which SkipToByte
        // has already consumed, so b is set to it here and the match count starts at 1.
        if (matched == 0 && mBuffer) {
            // Nothing matched yet: only the first byte of the text can start a match.
            if (!SkipToByte(text[0]))
                return false;
            b = static_cast<unsigned char>(text[0]);
        } else if (!RawByte(b)) {
            return false;
        }
        if (b == static_cast<unsigned char>(text[matched])) {
            if (++matched == text.size())
                return true;
        } else {
            matched = 0;
        }
    }
}

}  // namespace Engine
