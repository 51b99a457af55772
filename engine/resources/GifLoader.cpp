// GIF files (87a and 89a): the first image of the file, with its local or the global
// colour table, the transparent index of a graphic control block and interlacing. Pixels
// are written as they come off the LZW decoder's stack.
//
// Damaged data is handled without reading outside any table: colour indices beyond the
// table in use give transparent black, a minimum code size above 11 (whose clear code
// would not fit the 4096-entry tables) refuses the file, and a code chain that would
// overflow the pixel stack (a corrupt, self-referencing table) ends decoding like any
// other corrupt data: the pixels decoded so far are kept, the rest stay transparent.

#include <cstring>
#include <string>

#include "engine/resources/ImageLib.h"
#include "engine/resources/ImageLibInternal.h"

namespace ImageLib {

using Internal::ReadExact;
using Internal::ReadLe16;

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kStackSize = kMaxCodes + 1;
constexpr int kMaxMinCodeSize = 11;

bool ReadByte(ImageSource& source, unsigned& value) {
    unsigned char b;
    if (!ReadExact(source, &b, 1)) return false;
    value = b;
    return true;
}

// Reads 2^((flags & 7) + 1) table entries of red, green, blue into opaque pixels. The
// entries after them stay as they are (zero: transparent black).
bool ReadColourTable(ImageSource& source, unsigned flags, std::uint32_t (&table)[256]) {
    const int entries = 1 << ((flags & 7) + 1);
    unsigned char rgb[256 * 3];
    if (!ReadExact(source, rgb, std::size_t(entries) * 3)) return false;
    for (int i = 0; i < entries; ++i)
        table[i] = 0xFF000000u | (std::uint32_t(rgb[i * 3]) << 16) | (std::uint32_t(rgb[i * 3 + 1]) << 8) |
                   rgb[i * 3 + 2];
    return true;
}

// Skips data sub-blocks up to the terminating empty one. With firstBlock, the first
// sub-block's bytes are kept there and its length stored in firstLength.
bool SkipSubBlocks(ImageSource& source, unsigned char* firstBlock = nullptr, unsigned* firstLength = nullptr) {
    unsigned char data[255];
    bool first = true;
    for (;;) {
        unsigned length;
        if (!ReadByte(source, length)) return false;
        if (length == 0) return true;
        if (!ReadExact(source, data, length)) return false;
        if (first && firstBlock) {
            std::memcpy(firstBlock, data, length);
            *firstLength = length;
        }
        first = false;
    }
}

// Codes of the image data, least significant bit first, across the data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(ImageSource& source) : mSource(source) {}

    // The next code of the given width, or -1 when the data ends (an empty sub-block or
    // the end of the file).
    int Read(int width) {
        while (mBitCount < width) {
            if (mBlockPos >= mBlockLength) {
                if (mEnded || !NextBlock()) {
                    mEnded = true;
                    return -1;
                }
            }
            mBits |= std::uint32_t(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        const int code = int(mBits & ((1u << width) - 1));
        mBits >>= width;
        mBitCount -= width;
        return code;
    }

private:
    bool NextBlock() {
        unsigned length;
        if (!ReadByte(mSource, length) || length == 0) return false;
        const std::int64_t got = mSource.Read(mBlock, 1, length);
        if (got <= 0) return false;
        mBlockLength = int(got);
        mBlockPos = 0;
        return true;
    }

    ImageSource& mSource;
    unsigned char mBlock[256];
    int mBlockLength = 0;
    int mBlockPos = 0;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    bool mEnded = false;
};

class LzwDecoder {
public:
    LzwDecoder(ImageSource& source, int minCodeSize) : mCodes(source), mMinCodeSize(minCodeSize) {
        mClear = 1 << minCodeSize;
        mEnd = mClear + 1;
        Reset();
        std::memset(mPrefix, 0, sizeof mPrefix);
        std::memset(mSuffix, 0, sizeof mSuffix);
        for (int j = 0; j < mClear; ++j) mSuffix[j] = static_cast<unsigned char>(j);
    }

    // The next colour index, or -1 when decoding has stopped.
    int Next() {
        if (mStackSize == 0 && !Refill()) return -1;
        return mStack[--mStackSize];
    }

private:
    void Reset() {
        mWidth = mMinCodeSize + 1;
        mMask = (1 << mWidth) - 1;
        mNextFree = mClear + 2;
        mPrevious = -1;
    }

    // Reads codes until one puts pixels on the stack; false when decoding stops.
    bool Refill() {
        if (mStopped) return false;
        for (;;) {
            int code = mCodes.Read(mWidth);
            if (code < 0 || code > mNextFree || code == mEnd) return Stop();
            if (code == mClear) {
                Reset();
                continue;
            }
            if (mPrevious < 0) {
                Push(mSuffix[code]);
                mPrevious = mFirst = code;
                return true;
            }
            const int incoming = code;
            if (code == mNextFree) {
                Push(static_cast<unsigned char>(mFirst));
                code = mPrevious;
            }
            while (code >= mClear) {
                // Valid data never chains this deep; a corrupt table might loop for ever.
                if (mStackSize >= kStackSize - 1) return Stop();
                Push(mSuffix[code]);
                code = mPrefix[code];
            }
            mFirst = mSuffix[code];
            if (mNextFree >= kMaxCodes) return Stop();
            Push(static_cast<unsigned char>(mFirst));
            mPrefix[mNextFree] = static_cast<std::uint16_t>(mPrevious);
            mSuffix[mNextFree] = static_cast<unsigned char>(mFirst);
            ++mNextFree;
            if ((mNextFree & mMask) == 0 && mNextFree < kMaxCodes) {
                ++mWidth;
                mMask += mNextFree;
            }
            mPrevious = incoming;
            return true;
        }
    }

    bool Stop() {
        mStopped = true;
        mStackSize = 0;
        return false;
    }

    void Push(unsigned char value) { mStack[mStackSize++] = value; }

    CodeReader mCodes;
    int mMinCodeSize;
    int mClear = 0;
    int mEnd = 0;
    int mWidth = 0;
    int mMask = 0;
    int mNextFree = 0;
    int mPrevious = -1;
    int mFirst = 0;
    bool mStopped = false;
    std::uint16_t mPrefix[kMaxCodes];
    unsigned char mSuffix[kMaxCodes];
    unsigned char mStack[kStackSize];
    int mStackSize = 0;
};

}  // namespace

std::unique_ptr<Image> DecodeGif(ImageSource& source) {
    unsigned char signature[6];
    if (!ReadExact(source, signature, sizeof signature)) return nullptr;
    if (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0) return nullptr;

    unsigned char screen[7];
    if (!ReadExact(source, screen, sizeof screen)) return nullptr;
    std::uint32_t globalTable[256] = {};
    if ((screen[4] & 0x80) && !ReadColourTable(source, screen[4], globalTable)) return nullptr;

    int transparent = -1;
    for (;;) {
        unsigned introducer;
        if (!ReadByte(source, introducer) || introducer == 0x3B) return nullptr;
        if (introducer == 0x2C) break;
        if (introducer != 0x21) continue;
        unsigned label;
        if (!ReadByte(source, label)) return nullptr;
        unsigned char first[255];
        unsigned firstLength = 0;
        if (label == 0xF9) {
            if (!SkipSubBlocks(source, first, &firstLength)) return nullptr;
            if (firstLength >= 4 && (first[0] & 1)) transparent = first[3];
        } else if (!SkipSubBlocks(source)) {
            return nullptr;
        }
    }

    unsigned char descriptor[9];
    if (!ReadExact(source, descriptor, sizeof descriptor)) return nullptr;
    const unsigned width = ReadLe16(descriptor + 4);
    const unsigned height = ReadLe16(descriptor + 6);
    const unsigned flags = descriptor[8];
    if (!IsSaneImageSize(width, height)) return nullptr;
    const bool interlaced = (flags & 0x40) != 0;
    std::uint32_t localTable[256] = {};
    const std::uint32_t* table = globalTable;
    if (flags & 0x80) {
        if (!ReadColourTable(source, flags, localTable)) return nullptr;
        table = localTable;
    }

    unsigned minCodeSize;
    if (!ReadByte(source, minCodeSize) || minCodeSize > kMaxMinCodeSize) return nullptr;

    // Pixels that the data does not reach stay transparent black.
    auto image = Internal::AllocateImage(width, height, true);
    if (!image) return nullptr;
    auto decoder = std::make_unique<LzwDecoder>(source, int(minCodeSize));

    static const unsigned passStart[4] = {0, 4, 2, 1};
    static const unsigned passStep[4] = {8, 8, 4, 2};
    unsigned row = 0;
    int pass = 0;
    bool stopped = false;
    for (unsigned produced = 0; produced < height && !stopped && row < height; ++produced) {
        std::uint32_t* out = image->mPixels + std::size_t(row) * width;
        for (unsigned x = 0; x < width; ++x) {
            const int c = decoder->Next();
            if (c < 0) {
                stopped = true;
                break;
            }
            out[x] = c == transparent ? 0u : table[c];
        }
        if (!interlaced) {
            ++row;
        } else {
            row += passStep[pass];
            while (row >= height && pass < 3) row = passStart[++pass];
        }
    }
    return image;
}

std::unique_ptr<Image> DecodeGif(const std::string& name) {
    return Internal::DecodeNamed(
        name, [](ImageSource& source, std::string&) { return DecodeGif(source); }, "it is damaged or not a GIF picture");
}

}  // namespace ImageLib
