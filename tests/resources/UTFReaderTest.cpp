/*
 * Tests UTFReader on files written into the fixture's pak. Byte order marks choose the decoding,
 * UTF-8 and UTF-16 decode into wide characters, and bad input is reported through the invalid
 * flag. The scanning helpers, Seek, Tell and SetByte are checked to stay within the loaded buffer.
 * The fixture holds one pak file and one reader, and Open closes both before writing and opening
 * new content. Most tests call ReadAll before reading; the mark test also reads without it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/UTFReader.h"
#include "tests/resources/ArchiveFixtures.h"

using namespace Engine;
using ArchiveFixtures::Bytes;
using ArchiveFixtures::ZipWriter;

namespace {

class UTFReaderTest : public ArchiveFixtures::PakTest {
protected:
    void TearDown() override
    {
        // The reader is closed before the file it was opened on; Open does the same before writing
        // new content.
        mReader.Close();
        if (mFile)
            PakClose(mFile);
        PakTest::TearDown();
    }

    // Opens `content` as a file; loads it whole unless told not to.
    void Open(const std::string& content, int encoding = UTFReader::kUtf8, bool load = true)
    {
        mReader.Close();
        if (mFile)
            PakClose(mFile);
        WriteFile("text.bin", content);
        mFile = PakOpen("text.bin");
        ASSERT_NE(mFile, nullptr);
        // A byte order mark at the start overrides the encoding asked for, as the first test
        // shows.
        mReader.Open(mFile, encoding);
        if (load) {
            ASSERT_TRUE(mReader.ReadAll());
        }
    }

    // Every character up to the end of the data or the first failure.
    std::wstring ReadChars()
    {
        std::wstring out;
        wchar_t c;
        bool invalid;
        // ReadChar returns false both at the end and on bad input, so the loop stops at whichever
        // comes first.
        while (mReader.ReadChar(c, invalid))
            out.push_back(c);
        return out;
    }

    PakFile mFile = nullptr;
    UTFReader mReader;
};

// One character each of one, two, three and four UTF-8 bytes, then a plain one. The fourth needs a
// surrogate pair in UTF-16.
const std::wstring kSample = L"A\u00e9\u20ac\U0001F600z";

// Encodes each code point as one 16-bit unit, or from 0x10000 up as a high and a low surrogate, in
// the byte order asked for.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string out;
    auto put = [&](unsigned unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (wchar_t c : text) {
        const unsigned cp = static_cast<unsigned>(c);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600. Its top ten bits, 0x3D, give 0xD83D, and its low ten
            // bits, 0x200, give 0xDE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

}  // namespace

TEST_F(UTFReaderTest, ByteOrderMarksChooseTheDecoding)
{
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    struct Case {
        const char* label;
        std::string bytes;
        int encoding;
    };
    const Case cases[] = {
        {"utf-8 without mark", utf8, UTFReader::kUtf8},
        {"utf-8 with mark", Bytes({0xEF, 0xBB, 0xBF}) + utf8, UTFReader::kUtf8Bom},
        {"utf-16 le", Bytes({0xFF, 0xFE}) + Utf16(kSample, false), UTFReader::kUtf16LeBom},
        {"utf-16 be", Bytes({0xFE, 0xFF}) + Utf16(kSample, true), UTFReader::kUtf16BeBom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each file is decoded both after ReadAll and without it, with the same characters either
        // way.
        for (const bool load : {true, false}) {
            Open(c.bytes, UTFReader::kUtf8, load);
            EXPECT_EQ(mReader.GetEncoding(), c.encoding);
            EXPECT_EQ(ReadChars(), kSample);
        }
    }
}

TEST_F(UTFReaderTest, UndeclaredUtf16IsLittleEndian)
{
    Open(Utf16(L"hi", false), UTFReader::kUtf16);
    EXPECT_EQ(ReadChars(), L"hi");
}

TEST_F(UTFReaderTest, ByteWiseReadsSkipTheMark)
{
    Open(Bytes({0xEF, 0xBB, 0xBF}) + "<x>");
    char b;
    bool invalid;
    // ReadByte starts after the mark, so the first byte is '<' for the UTF-8 file and the low byte
    // of the first unit for the UTF-16 one.
    ASSERT_TRUE(mReader.ReadByte(b, invalid));
    EXPECT_EQ(b, '<');

    Open(Bytes({0xFF, 0xFE}) + Utf16(L"<", false));
    ASSERT_TRUE(mReader.ReadByte(b, invalid));
    EXPECT_EQ(b, '<');

    Open("ab");
    ASSERT_TRUE(mReader.ReadByte(b, invalid));
    EXPECT_EQ(b, 'a');
}

TEST_F(UTFReaderTest, ShortFilesHaveNoMark)
{
    // None of these is read as a mark, not even FF FE alone, so the single-byte encoding asked for
    // stays.
    for (const std::string& bytes : {Bytes({0xFF}), Bytes({0xFF, 0xFE}), Bytes({0xEF, 0xBB})}) {
        Open(bytes, UTFReader::kSingleByte);
        EXPECT_EQ(mReader.GetEncoding(), UTFReader::kSingleByte);
    }
}

TEST_F(UTFReaderTest, MalformedUtf8FailsWithTheInvalidFlag)
{
    const std::string cases[] = {
        Bytes({0xC0, 0x80}),              // overlong NUL
        Bytes({0xE0, 0x80, 0xAF}),        // overlong
        Bytes({0xED, 0xA0, 0x80}),        // surrogate
        Bytes({0xEF, 0xBF, 0xBE}),        // U+FFFE
        Bytes({0xF4, 0x90, 0x80, 0x80}),  // beyond U+10FFFF
        Bytes({0x80}),                    // stray continuation
        Bytes({0xFE}),                    // no such lead byte
        Bytes({0xE2, 0x82}),              // cut short
        Bytes({0xE2, 0x41, 0x42}),        // continuation missing
    };
    for (const std::string& bytes : cases) {
        Open(bytes);
        wchar_t c = L'?';
        bool invalid = false;
        EXPECT_FALSE(mReader.ReadChar(c, invalid)) << testing::PrintToString(bytes);
        EXPECT_TRUE(invalid) << testing::PrintToString(bytes);
    }
    // An empty file fails without the invalid flag, which tells the end of data apart from bad
    // input.
    Open("");
    wchar_t c;
    bool invalid = true;
    EXPECT_FALSE(mReader.ReadChar(c, invalid));
    EXPECT_FALSE(invalid);
}

TEST_F(UTFReaderTest, LoneSurrogatesInUtf16AreInvalid)
{
    Open(Bytes({0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00}));
    wchar_t c;
    bool invalid;
    EXPECT_FALSE(mReader.ReadChar(c, invalid));
    EXPECT_TRUE(invalid);
    ASSERT_TRUE(mReader.ReadChar(c, invalid));  // the unit after the lone half is kept
    EXPECT_EQ(c, L'A');
}

TEST_F(UTFReaderTest, SingleBytesAreSignExtended)
{
    Open("a\xE9", UTFReader::kSingleByte);
    // 0xE9 is taken as a signed char, so it widens to 0xFFE9.
    EXPECT_EQ(ReadChars(), std::wstring(L"a") + wchar_t(0xFFE9));
    // An encoding code outside the named ones fails ReadChar and leaves c as it was.
    Open("x", 9);
    wchar_t c = L'?';
    bool invalid = false;
    EXPECT_FALSE(mReader.ReadChar(c, invalid));
    EXPECT_EQ(c, L'?');
}

TEST_F(UTFReaderTest, ScanningSteps)
{
    Open("  key = value;rest-- -->tail");
    char b;
    // SkipOneOf passes bytes in its set and returns the first one outside it; FindOneOf stops on
    // the first byte in its set.
    EXPECT_TRUE(mReader.SkipOneOf(std::string(" "), b));
    EXPECT_EQ(b, 'k');
    EXPECT_TRUE(mReader.FindOneOf(std::string("=;"), b));
    EXPECT_EQ(b, '=');
    wchar_t c = 0;
    std::wstring value;
    // The wide SkipOneOf returns 'v' already consumed, so it goes into value before ReadUntilOneOf
    // appends the rest up to ';'.
    EXPECT_TRUE(mReader.SkipOneOf(std::wstring(L" "), c));
    value.push_back(c);
    EXPECT_TRUE(mReader.ReadUntilOneOf(value, c, L";"));
    EXPECT_EQ(value, L"value");
    EXPECT_EQ(c, L';');
    EXPECT_TRUE(mReader.SkipPast(std::string("-->")));
    EXPECT_TRUE(mReader.SkipToChar(L'a'));
    EXPECT_EQ(ReadChars(), L"il");
    EXPECT_FALSE(mReader.SkipToByte('x'));
    EXPECT_FALSE(mReader.SkipOneOf(std::string(" "), b));
    EXPECT_EQ(b, 0);
}

TEST_F(UTFReaderTest, SkipPastDoesNotRestartAMatchOnTheBreakingCharacter)
{
    for (const bool wide : {false, true}) {
        // In ' --->' the third '-' breaks the '--' prefix and is not taken as a fresh start, so no
        // match is found.
        Open("x --->");
        EXPECT_FALSE(wide ? mReader.SkipPast(std::wstring(L"-->")) : mReader.SkipPast(std::string("-->")));
        Open("x -- -->y");
        EXPECT_TRUE(wide ? mReader.SkipPast(std::wstring(L"-->")) : mReader.SkipPast(std::string("-->")));
        EXPECT_EQ(ReadChars(), L"y");
    }
}

TEST_F(UTFReaderTest, SeekAndSetByteStayInsideTheBuffer)
{
    Open("0123456789");
    // Origins 0, 1 and 2 count from the start, the position and the end. Results are clamped to 0
    // through 10, including INT32_MIN from position 4.
    EXPECT_EQ(mReader.Seek(-100000, 1), 0);
    EXPECT_EQ(mReader.Tell(), 0);
    mReader.Seek(INT32_MAX, 1);
    EXPECT_EQ(mReader.Tell(), 10);
    mReader.Seek(4, 0);
    mReader.Seek(INT32_MIN, 1);
    EXPECT_EQ(mReader.Tell(), 0);
    mReader.Seek(0, 2);
    EXPECT_EQ(mReader.GetPosition(), 10);
    // SetByte ignores 10 and -1, so the zero after the data stays, while 0 at 3 changes the buffer
    // in place.
    mReader.SetByte(10, 'x');
    mReader.SetByte(-1, 'x');
    mReader.SetByte(3, 0);
    EXPECT_EQ(std::string(mReader.GetBuffer(), 11), std::string("012") + '\0' + "456789" + '\0');

    char copy[20];
    mReader.Seek(8, 0);
    // From offset 8 two bytes remain, and Read returns 2 for a request of five 4-byte elements.
    EXPECT_EQ(mReader.Read(copy, 4, 5), 2);
}

TEST_F(UTFReaderTest, AShortReadNeverExposesBytesThatWereNotRead)
{
    // The headers claim 1000 bytes; the entry holds 5.
    ZipWriter zip;
    zip.Add("short.txt", "12345", true, 1000);
    ASSERT_TRUE(MountZip(zip));
    PakFile f = PakOpen("short.txt");
    ASSERT_NE(f, nullptr);
    UTFReader reader(f, UTFReader::kUtf8);
    // ReadAll fails, yet the buffer holds at most the 5 bytes that arrived, still followed by a
    // zero, and ReadChar yields only those.
    EXPECT_FALSE(reader.ReadAll());
    EXPECT_LE(reader.GetSize(), 5);
    if (reader.GetBuffer()) {
        EXPECT_EQ(reader.GetBuffer()[reader.GetSize()], 0);
    }
    std::wstring text;
    wchar_t c;
    bool invalid;
    while (reader.ReadChar(c, invalid))
        text.push_back(c);
    EXPECT_EQ(text, std::wstring(L"12345").substr(0, static_cast<std::size_t>(reader.GetSize())));
    reader.Close();
    PakClose(f);
}
