#pragma once
// Test helpers for the archive layer: a private temporary folder, a minimal zip
// writer (stored or deflated entries, sizes that may lie) and a fixture that starts
// the archive library afresh for every test with the temporary folder mounted.

#include <gtest/gtest.h>
#include <physfs.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"

namespace ArchiveFixtures {

inline std::string Bytes(std::initializer_list<unsigned> bytes)
{
    std::string out;
    for (unsigned b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-archives-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()))
            mPath = buffer.data();
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Writes a file (folders made as needed) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path full = mPath / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return full.string();
    }

private:
    std::filesystem::path mPath;
};

// Builds a zip archive in memory: local headers, data, central directory.
class ZipWriter {
public:
    // `claimedSize`, when not negative, replaces the uncompressed size written in
    // the headers (a damaged archive).
    void Add(const std::string& name, const std::string& data, bool deflate = false,
             int64_t claimedSize = -1)
    {
        Entry e;
        e.mName = name;
        e.mMethod = deflate ? 8 : 0;
        e.mCrc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                             static_cast<uInt>(data.size())));
        e.mSize = claimedSize >= 0 ? static_cast<uint32_t>(claimedSize) : static_cast<uint32_t>(data.size());
        e.mData = deflate ? Deflate(data) : data;
        mEntries.push_back(e);
    }
    // An entry whose stored bytes are given as they are (e.g. not valid deflate data).
    void AddRaw(const std::string& name, const std::string& stored, int method, uint32_t size)
    {
        Entry e;
        e.mName = name;
        e.mMethod = method;
        e.mCrc = 0;
        e.mSize = size;
        e.mData = stored;
        mEntries.push_back(e);
    }

    std::string Build() const
    {
        std::string out;
        std::vector<uint32_t> offsets;
        for (const Entry& e : mEntries) {
            offsets.push_back(static_cast<uint32_t>(out.size()));
            Put32(out, 0x04034b50);
            Put16(out, 20);
            Put16(out, 0);
            Put16(out, e.mMethod);
            Put16(out, 0);
            Put16(out, 0x21);
            Put32(out, e.mCrc);
            Put32(out, static_cast<uint32_t>(e.mData.size()));
            Put32(out, e.mSize);
            Put16(out, static_cast<uint16_t>(e.mName.size()));
            Put16(out, 0);
            out += e.mName;
            out += e.mData;
        }
        const uint32_t directory = static_cast<uint32_t>(out.size());
        for (std::size_t i = 0; i < mEntries.size(); ++i) {
            const Entry& e = mEntries[i];
            Put32(out, 0x02014b50);
            Put16(out, 20);
            Put16(out, 20);
            Put16(out, 0);
            Put16(out, e.mMethod);
            Put16(out, 0);
            Put16(out, 0x21);
            Put32(out, e.mCrc);
            Put32(out, static_cast<uint32_t>(e.mData.size()));
            Put32(out, e.mSize);
            Put16(out, static_cast<uint16_t>(e.mName.size()));
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 0);
            Put32(out, 0);
            Put32(out, offsets[i]);
            out += e.mName;
        }
        const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directory;
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<uint16_t>(mEntries.size()));
        Put16(out, static_cast<uint16_t>(mEntries.size()));
        Put32(out, directorySize);
        Put32(out, directory);
        Put16(out, 0);
        return out;
    }

private:
    struct Entry {
        std::string mName;
        uint16_t mMethod = 0;
        uint32_t mCrc = 0;
        uint32_t mSize = 0;
        std::string mData;
    };

    static void Put16(std::string& out, uint16_t v)
    {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    }
    static void Put32(std::string& out, uint32_t v)
    {
        Put16(out, static_cast<uint16_t>(v & 0xFFFF));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
    // Raw deflate data, as zip entries hold it.
    static std::string Deflate(const std::string& data)
    {
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    std::vector<Entry> mEntries;
};

// Starts the archive library afresh for each test, with a private folder mounted
// at the root. Tests write files into it (or archives to mount) before reading.
class PakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        ASSERT_FALSE(mDir.Path().empty());
        ASSERT_TRUE(Engine::PakMount(mDir.Path().c_str(), nullptr, false));
    }
    void TearDown() override { Engine::PakDeinit(); }

    // Writes a file into the mounted folder; its name inside the archive name space
    // is `relative`.
    void WriteFile(const std::string& relative, const std::string& content) { mDir.Write(relative, content); }

    // Writes the archive into the private folder (under a name outside the data)
    // and mounts it in front.
    bool MountZip(const ZipWriter& zip, const std::string& fileName = "test.zip")
    {
        const std::string path = mDir.Write("archives/" + fileName, zip.Build());
        return Engine::PakMount(path.c_str(), nullptr, false);
    }

    // The whole content of an archive file, or "<missing>".
    static std::string ReadWhole(const char* name)
    {
        Engine::PakFile f = Engine::PakOpen(name);
        if (!f)
            return "<missing>";
        std::string out;
        char buffer[256];
        int64_t n;
        while ((n = Engine::PakRead(buffer, 1, sizeof(buffer), f)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        Engine::PakClose(f);
        return out;
    }

    TempDir mDir;
};

}  // namespace ArchiveFixtures
