#pragma once
// Reads the characters of one archive file: detects a byte-order mark, decodes
// UTF-8, UTF-16 or single bytes, and offers the scanning steps the hand-written
// text parsers are built from. Normally the whole file is loaded (ReadAll) and
// everything after that works on the in-memory copy.
//
// Characters are wchar_t code points: UTF-8 is decoded whole, UTF-16 surrogate
// pairs are joined. Single bytes are widened by sign extension into 0xFF80-0xFFFF
// for 0x80-0xFF, as the data tools expect.

#include <cstdint>
#include <string>

#include "engine/resources/PakFile.h"

namespace Engine {

class UTFReader {
public:
    // Encoding codes; 0 and 2 are UTF-8, 3 to 5 UTF-16, anything above 5 fails.
    enum EEncoding {
        kUtf8 = 0,
        kSingleByte = 1,
        kUtf8Bom = 2,
        kUtf16LeBom = 3,
        kUtf16 = 4,
        kUtf16BeBom = 5,
    };

    // A set of bytes for the byte-wise scans, built once by its user.
    class ByteSet {
    public:
        explicit ByteSet(const std::string& bytes)
        {
            for (const char c : bytes)
                mIn[static_cast<unsigned char>(c)] = true;
        }
        bool Has(unsigned char b) const { return mIn[b]; }

    private:
        bool mIn[256] = {};
    };

    UTFReader();
    UTFReader(PakFile file, int defaultEncoding);
    ~UTFReader();
    UTFReader(const UTFReader&) = delete;
    UTFReader& operator=(const UTFReader&) = delete;

    // Attaches a file (or none), detecting a byte-order mark; frees any buffer.
    void Open(PakFile file, int defaultEncoding);
    void SetEncoding(int encoding) { mEncoding = encoding; }
    int GetEncoding() const { return mEncoding; }
    // Loads the whole attached file and detaches it (the caller closes it). True
    // when the whole file arrived; otherwise the buffer holds what was read.
    bool ReadAll();
    // Frees the buffer and detaches the file without closing it.
    void Close();

    // Copies up to elementSize * count bytes; the number of bytes copied.
    int Read(void* destination, int elementSize, int count);
    int Tell() const;
    int GetPosition() const { return mPosition; }
    // Moves the read position in the buffer, clamped into 0 .. size (Seek with
    // origin 0, for scanners that keep their own cursor over the buffer).
    void SetPosition(int32_t position) { mPosition = position < 0 ? 0 : (position > mSize ? mSize : position); }
    // True until the first read: a byte-wise read then skips a byte-order mark.
    bool IsAtStart() const { return mAtStart; }
    // Origin 0 start, 1 current, 2 end. In memory the position is clamped into
    // 0 .. size and the result is 0; on a file it is PakSeek's result.
    int Seek(int32_t offset, int origin);
    // Writes a byte into the buffer when the position lies inside it.
    int SetByte(int position, char byte)
    {
        if (mBuffer && position >= 0 && position < mSize)
            mBuffer[position] = byte;
        return position;
    }

    bool ReadByte(char& byte, bool& invalid)
    {
        if (mBuffer && !mAtStart) {
            invalid = false;
            if (mPosition < mSize) {
                byte = mBuffer[mPosition++];
                return true;
            }
            byte = 0;
            return false;
        }
        return ReadByteSlow(byte, invalid);
    }
    // False with invalid clear: end of data; with invalid set: undecodable bytes
    // (consumed).
    bool ReadChar(wchar_t& c, bool& invalid)
    {
        // In memory, plain ASCII in UTF-8 needs no decoding.
        if (mBuffer && (mEncoding == kUtf8 || mEncoding == kUtf8Bom) && mPosition < mSize) {
            const unsigned char b = static_cast<unsigned char>(mBuffer[mPosition]);
            if (b < 0x80) {
                ++mPosition;
                c = static_cast<wchar_t>(b);
                invalid = false;
                mAtStart = false;
                return true;
            }
        }
        return ReadCharSlow(c, invalid);
    }

    bool SkipToByte(char byte);
    bool SkipToChar(wchar_t c);
    // Reads until a member of the set, hands it out (consumed); false at the end.
    bool FindOneOf(const std::wstring& set, wchar_t& c);
    bool FindOneOf(const std::string& set, char& c);
    bool FindOneOf(const ByteSet& set, char& c)
    {
        if (mBuffer && !mAtStart) {
            const unsigned char* data = reinterpret_cast<const unsigned char*>(mBuffer);
            int32_t p = mPosition;
            while (p < mSize && !set.Has(data[p]))
                ++p;
            if (p >= mSize) {
                mPosition = mSize;
                return false;
            }
            c = static_cast<char>(data[p]);
            mPosition = p + 1;
            return true;
        }
        return FindOneOfSlow(set, c);
    }
    // Reads while members of the set come; hands out the first other one
    // (consumed). False at the end of the data (the narrow form then hands out 0).
    bool SkipOneOf(const std::wstring& set, wchar_t& c);
    bool SkipOneOf(const std::string& set, char& c);
    bool SkipOneOf(const ByteSet& set, char& c)
    {
        if (mBuffer && !mAtStart) {
            const unsigned char* data = reinterpret_cast<const unsigned char*>(mBuffer);
            int32_t p = mPosition;
            while (p < mSize && set.Has(data[p]))
                ++p;
            if (p >= mSize) {
                mPosition = mSize;
                c = 0;
                return false;
            }
            c = static_cast<char>(data[p]);
            mPosition = p + 1;
            return true;
        }
        return SkipOneOfSlow(set, c);
    }
    // Appends characters not in the set; true when a member of the set was read
    // (handed out, not appended).
    bool ReadUntilOneOf(std::wstring& out, wchar_t& c, const std::wstring& set);
    bool SkipPast(const std::wstring& text);
    bool SkipPast(const std::string& text);

    // The in-memory copy (null before ReadAll); always followed by a zero byte.
    const char* GetBuffer() const { return mBuffer; }
    char* GetBuffer() { return mBuffer; }
    int GetSize() const { return mSize; }

private:
    void DetectByteOrderMark();
    void SkipByteOrderMark();
    // Runs SkipByteOrderMark once before the first byte-wise read at the start.
    void PrepareByteRead();
    bool RawByte(unsigned char& b);
    bool ReadByteSlow(char& byte, bool& invalid);
    bool FindOneOfSlow(const ByteSet& set, char& c);
    bool SkipOneOfSlow(const ByteSet& set, char& c);
    bool ReadCharSlow(wchar_t& c, bool& invalid);
    bool ReadUTF8Char(wchar_t& c, bool& invalid);
    bool ReadUTF16Char(wchar_t& c, bool& invalid);
    bool ReadUTF16Unit(uint16_t& unit);
    void Step(int delta);

    PakFile mFile = nullptr;
    int32_t mSize = 0;
    char* mBuffer = nullptr;
    int32_t mPosition = 0;
    bool mAtStart = false;
    bool mByteSwap = false;
    int32_t mEncoding = 0;
};

}  // namespace Engine
