// The WAVE and Sun audio readers on hand-built bytes, the mu-law table, and the Ogg
// reader on a sample file with a damaged length.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/sound/SoundTestSupport.h"

namespace {

using namespace SoundTest;
using Engine::TSoundFormat;

TEST(SoundWaveReader, ReadsFormatAndData)
{
    RecordingSink sink;
    std::int32_t size = 0;
    ASSERT_TRUE(ReadWave(Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Samples16({1, -1, 300, -300}))), sink, &size));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(sink.mFormat.mChannels, 2);
    EXPECT_EQ(sink.mFormat.mSampleRate, 44100);
    EXPECT_EQ(sink.mFormat.mBitsPerSample, 16);
    EXPECT_EQ(std::string(sink.mData.begin(), sink.mData.end()), Samples16({1, -1, 300, -300}));
    EXPECT_EQ(sink.mFinished, 1);
}

TEST(SoundWaveReader, ChunkOrderKeyAndDefaults)
{
    // The scramble key may come before the format.
    std::string scrambled = "\x5A\x5B\x5C";
    for (char& c : scrambled)
        c = static_cast<char>(c ^ 0x21);
    RecordingSink keyed;
    ASSERT_TRUE(ReadWave(Riff(Chunk("xor ", "\x21") + Fmt(1, 1, 11025, 8) + Chunk("data", scrambled)), keyed));
    EXPECT_EQ(std::string(keyed.mData.begin(), keyed.mData.end()), "\x5A\x5B\x5C");
    EXPECT_EQ(keyed.mFormat.mBitsPerSample, 8);

    // Data before any format is 16-bit mono 22050 Hz.
    RecordingSink early;
    ASSERT_TRUE(ReadWave(Riff(Chunk("data", Samples16({7, 8})) + Fmt(1, 2, 8000, 8)), early));
    EXPECT_EQ(early.mFormat.mChannels, 1);
    EXPECT_EQ(early.mFormat.mBitsPerSample, 16);
    EXPECT_EQ(early.mFormat.mSampleRate, 22050);

    // An unknown chunk of odd size is skipped by exactly its size (no padding byte).
    RecordingSink odd;
    ASSERT_TRUE(ReadWave(Riff(Fmt(1, 1, 22050, 16) + Chunk("LIST", "abc") + Chunk("data", Samples16({5}))), odd));
    EXPECT_EQ(std::string(odd.mData.begin(), odd.mData.end()), Samples16({5}));
}

TEST(SoundWaveReader, RefusesWhatItCannotPlayOrTrust)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string data = Chunk("data", Samples16({1, 2}));
    const Case cases[] = {
        {"no RIFF", "RIFX" + Riff(data).substr(4)},
        {"no WAVE", Riff(data).replace(8, 4, "AVI ")},
        {"format tag 3", Riff(Fmt(3, 1, 22050, 32) + data)},
        {"no data chunk", Riff(Fmt(1, 1, 22050, 16))},
        {"data beyond the file", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", Samples16({1}), 0x7FFFFFF0))},
        {"data beyond the file by one", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", Samples16({1}), 3))},
        {"chunk that wraps back to itself", Riff(Fmt(1, 1, 22050, 16) + Chunk("junk", "", 0xFFFFFFF8) + data)},
        {"chunk beyond the file", Riff(Chunk("junk", "", 0xFFFFFFFF) + data)},
        {"truncated format", Riff(Chunk("fmt ", "\x01\x00"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadWave(c.bytes, sink));
        // Nothing is allocated for a size that the file does not hold.
        EXPECT_EQ(sink.mCreated, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

// The dependency chunk: a name and a Windows file time of that file on disk.
std::string Dep(const std::string& name, std::uint64_t time)
{
    std::string d;
    Put16(d, static_cast<unsigned>(name.size()));
    d += name;
    Put32(d, static_cast<std::uint32_t>(time));
    Put32(d, static_cast<std::uint32_t>(time >> 32));
    return Chunk("dep ", d);
}

TEST(SoundWaveReader, DependencyChunkComparesTheFileTimeWithoutOpeningTheFile)
{
    const std::string fmtData = Fmt(1, 1, 22050, 16) + Chunk("data", Samples16({1}));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mv-dep-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "source.wav").string();
    std::ofstream(file) << "x";
    // A FIFO would block a reader that opens it: the time comes from stat alone.
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const std::uint64_t fileTime = Engine::DiskFileTime(file);
    EXPECT_GT(fileTime, 116444736000000000ull);
    EXPECT_EQ(Engine::DiskFileTime((dir / "missing").string()), 0u);

    struct Case {
        const char* what;
        std::string name;
        std::uint64_t time;
        bool loads;
    };
    const Case cases[] = {
        {"missing file, time 0", (dir / "missing").string(), 0, true},
        {"missing file, a time", (dir / "missing").string(), 5, false},
        {"file with its time", file, fileTime, true},
        {"file with another time", file, fileTime + 1, false},
        {"file, time 0", file, 0, false},
        {"FIFO with its time", fifo, Engine::DiskFileTime(fifo), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        EXPECT_EQ(ReadWave(Riff(Dep(c.name, c.time) + fmtData), sink), c.loads);
    }
    std::filesystem::remove_all(dir);
}

TEST(SoundMuLaw, TableGivesTheSamplesOfTheFormat)
{
    EXPECT_EQ(Engine::MuLawSample(0xFF), 0);
    EXPECT_EQ(Engine::MuLawSample(0x7F), 0);
    EXPECT_EQ(Engine::MuLawSample(0x80), 31616);
    EXPECT_EQ(Engine::MuLawSample(0x00), -31616);
    EXPECT_EQ(Engine::MuLawSample(0xF0), 120);
    // Symmetric, and growing in magnitude as the byte falls from 0xFF to 0x80.
    int previous = 0;
    for (int b = 0xFF; b >= 0x80; --b) {
        const int sample = Engine::MuLawSample(static_cast<std::uint8_t>(b));
        EXPECT_EQ(Engine::MuLawSample(static_cast<std::uint8_t>(b & 0x7F)), -sample);
        EXPECT_GE(sample, previous);
        previous = sample;
    }
}

TEST(SoundSunAudioReader, ExpandsMuLawAndConvertsSignedLinear)
{
    RecordingSink mulaw;
    ASSERT_TRUE(ReadAu(Au(1, 8000, 1, std::string("\x80\xFF\x00", 3)), mulaw));
    EXPECT_EQ(mulaw.mFormat.mBitsPerSample, 16);
    EXPECT_EQ(mulaw.mFormat.mSampleRate, 8000);
    EXPECT_EQ(std::string(mulaw.mData.begin(), mulaw.mData.end()), Samples16({31616, 0, -31616}));

    // Signed 8-bit in the file, unsigned 8-bit in the buffer.
    RecordingSink linear;
    ASSERT_TRUE(ReadAu(Au(2, 11025, 2, std::string("\x00\x7F\x80\xFF", 4), -1, 40), linear));
    EXPECT_EQ(linear.mFormat.mBitsPerSample, 8);
    EXPECT_EQ(linear.mFormat.mChannels, 2);
    EXPECT_EQ(std::string(linear.mData.begin(), linear.mData.end()), std::string("\x80\xFF\x00\x7F", 4));
}

TEST(SoundSunAudioReader, RefusesBadHeadersAndSizesBeforeAllocating)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"magic", "snd." + Au(1, 8000, 1, "ab").substr(4)},
        {"encoding 3", Au(3, 8000, 1, "abcd")},
        {"size beyond the file", Au(1, 8000, 1, "ab", 3)},
        {"unknown size", Au(2, 8000, 1, "ab", 0xFFFFFFFF)},
        // 16 x size / 8 wraps to 2 in 32 bits: the expansion would write past the buffer.
        {"wrapping size", Au(1, 8000, 1, "ab", 0x80000001)},
        {"offset beyond the file", Au(1, 8000, 1, "ab", -1, 24).replace(4, 4, std::string("\x00\x01\x00\x00", 4))},
        {"no channels", Au(1, 8000, 0, "ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        EXPECT_FALSE(ReadAu(c.bytes, sink));
        EXPECT_EQ(sink.mCreated, 0);
    }
}

// ---- Ogg -------------------------------------------------------------------------------

std::string SampleOgg()
{
    std::ifstream in(std::string(MV_BINARY_DIR) + "/data/tools/mv_sample_music-output/Game_music/music/menu_a.ogg",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ogg pages carry a CRC-32 (polynomial 0x04C11DB7, not reflected, over the page with
// its CRC field zeroed).
std::uint32_t OggCrc(const std::string& page)
{
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Writes the CRC of the page at `page` after an edit; returns the page's length.
std::size_t ResealPage(std::string& ogg, std::size_t page)
{
    const unsigned segments = static_cast<unsigned char>(ogg[page + 26]);
    std::size_t length = 27 + segments;
    for (unsigned i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(ogg[page + 27 + i]);
    for (int i = 0; i < 4; ++i)
        ogg[page + 22 + i] = 0;
    const std::uint32_t crc = OggCrc(ogg.substr(page, length));
    for (int i = 0; i < 4; ++i)
        ogg[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return length;
}

// The file with the granule position (the sample count) of its last page replaced.
std::string WithLastGranule(std::string ogg, std::uint64_t granule)
{
    const std::size_t page = ogg.rfind("OggS");
    for (int i = 0; i < 8; ++i)
        ogg[page + 6 + i] = static_cast<char>((granule >> (8 * i)) & 0xFF);
    ResealPage(ogg, page);
    return ogg;
}

// Each page of the file with its serial number (its logical stream) replaced: a copy
// of a file given another serial can follow it as the next link of a chain.
std::string WithSerial(std::string ogg, std::uint32_t serial)
{
    for (std::size_t page = ogg.find("OggS"); page != std::string::npos; page = ogg.find("OggS", page + 1)) {
        for (int i = 0; i < 4; ++i)
            ogg[page + 14 + i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
        page += ResealPage(ogg, page) - 1;
    }
    return ogg;
}

// The first pages of a file, up to (not including) its page number `pages`.
std::string FirstPages(const std::string& ogg, int pages)
{
    std::size_t at = 0;
    for (int n = 0; n < pages; ++n)
        at = ogg.find("OggS", at + 1);
    return ogg.substr(0, at);
}

bool ReadOgg(const std::string& bytes, RecordingSink& sink, std::int32_t& size)
{
    Engine::TMemorySoundSource source(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return Engine::ReadOggSound(source, sink, size);
}

TEST(SoundOggReader, DecodesTheWholeFileAndRefusesADamagedLength)
{
    const std::string ogg = SampleOgg();
    ASSERT_FALSE(ogg.empty());
    RecordingSink sink;
    std::int32_t size = 0;
    ASSERT_TRUE(ReadOgg(ogg, sink, size));
    EXPECT_EQ(sink.mFormat.mBitsPerSample, 16);
    EXPECT_EQ(sink.mFormat.mChannels, 2);
    EXPECT_EQ(sink.mFormat.mSampleRate, 44100);
    EXPECT_EQ(static_cast<std::size_t>(size), sink.mData.size());
    EXPECT_EQ(size, 4 * 352800);  // 8 s at 44100 Hz, stereo

    // Claiming a little more than the data holds: the decoded length falls short.
    RecordingSink shortSink;
    EXPECT_FALSE(ReadOgg(WithLastGranule(ogg, 352800 + 1000), shortSink, size));
    EXPECT_EQ(shortSink.mCreated, 0);
    // Claiming hours: beyond the largest buffer, refused at once.
    RecordingSink hugeSink;
    EXPECT_FALSE(ReadOgg(WithLastGranule(ogg, 0x40000000ull), hugeSink, size));
    EXPECT_EQ(hugeSink.mCreated, 0);
    // Not an Ogg file at all.
    RecordingSink other;
    EXPECT_FALSE(ReadOgg(Riff(Fmt(1, 1, 22050, 16) + Chunk("data", "ab")), other, size));
}

// A chain (a second link after the first) is read link after link; a damaged later link
// ends the sound where the good links end. Under the leak checker this also shows that
// opening damaged chains keeps no memory.
TEST(SoundOggReader, ReadsAChainLinkAfterLinkAndStopsAtADamagedLink)
{
    const std::string ogg = SampleOgg();
    ASSERT_FALSE(ogg.empty());
    const std::int32_t oneLink = 4 * 352800;
    const std::string second = WithSerial(ogg, 0x5EC0D1u);
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t least, most;  // the sound's length in bytes
    } cases[] = {
        {"two whole links", ogg + second, 2 * oneLink, 2 * oneLink},
        {"a second link cut after its first page", ogg + FirstPages(second, 1), oneLink, oneLink},
        {"a second link cut inside its headers", ogg + FirstPages(second, 2), oneLink, oneLink},
        {"a second link cut after its first sound page", ogg + FirstPages(second, 3), oneLink + 1, 2 * oneLink - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        std::int32_t size = 0;
        ASSERT_TRUE(ReadOgg(c.bytes, sink, size));
        EXPECT_GE(size, c.least);
        EXPECT_LE(size, c.most);
        EXPECT_EQ(sink.mData.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(sink.mFormat.mChannels, 2);
        EXPECT_EQ(sink.mFormat.mSampleRate, 44100);
    }
}

}  // namespace
