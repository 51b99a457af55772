#include "engine/app/core/ProfileManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/detail/utf8_codecvt_facet.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>

#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/Settings.h"
#include "engine/app/core/StringUtils.h"
#include "platform/Folders.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

const char kGlobalConfigName[] = "globalcfg";
const char kCurrentProfileKey[] = "CurrentProfilePath";
const char kExtension[] = ".xml";
const char kTemporarySuffix[] = ".tmp";
const char kDamagedSuffix[] = ".damaged";

// Profile files are a few kilobytes; anything far larger is not one of ours and is
// not read into memory.
constexpr std::uintmax_t kMaxProfileFileSize = 4u * 1024u * 1024u;

// A file name of the data folder itself: no folders, nothing that leaves it.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

enum class OpenResult { Opened, Missing, Unreadable, TooLarge };

// Opens a regular file of at most the size limit for reading. `reason` says why
// another file is not opened.
OpenResult OpenForReading(const std::string& path, std::wifstream& in, std::string& reason)
{
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        reason = "it does not exist";
        return OpenResult::Missing;
    }
    if (error) {
        reason = error.message();
        return OpenResult::Unreadable;
    }
    if (fs::is_directory(status)) {
        reason = "it is a folder";
        return OpenResult::Unreadable;
    }
    if (!fs::is_regular_file(status)) {
        reason = "it is not a regular file";
        return OpenResult::Unreadable;
    }
    std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        reason = error.message();
        return OpenResult::Unreadable;
    }
    if (size > kMaxProfileFileSize) {
        reason = "it is larger than any profile (" + std::to_string(size) + " bytes)";
        return OpenResult::TooLarge;
    }
    errno = 0;
    in.open(path, std::ios::in | std::ios::binary);
    if (in.is_open())
        return OpenResult::Opened;
    reason = errno != 0 ? std::strerror(errno) : "it can't be opened";
    return OpenResult::Unreadable;
}

// How far an archive on a stream could be read.
enum class ArchiveRead { NoArchive, Newer, Damaged, Read };

// Opens an archive on the stream and runs `read` on it, opening, reading and closing
// all inside one guard. Closing an archive checks the end of the document and throws
// out of the archive's destructor when the file ends early, which would end the
// process; an archive closed while an exception is on its way out skips that check.
// So the archive is always closed by throwing past it (the check decides nothing).
// An archive of a newer library version than this build writes is not read: what a
// newer build stored would be lost when the profile is written back. `reason` says
// why an archive was not read.
template <class Read>
ArchiveRead ReadArchive(std::wistream& in, std::string& reason, Read read)
{
    struct Closed {};
    struct Newer {
        unsigned version;
    };
    bool opened = false;
    try {
        boost::archive::xml_wiarchive archive(in);
        opened = true;
        const unsigned version = archive.get_library_version();
        if (version > boost::archive::BOOST_ARCHIVE_VERSION())
            throw Newer{version};
        read(archive);
        throw Closed{};
    } catch (const Closed&) {
        return ArchiveRead::Read;
    } catch (const Newer& newer) {
        reason = "it was written by a newer version of the game (archive version " + std::to_string(newer.version) +
                 "; this version writes " + std::to_string(unsigned(boost::archive::BOOST_ARCHIVE_VERSION())) + ")";
        return ArchiveRead::Newer;
    } catch (const std::exception& error) {
        reason = opened ? std::string("it is damaged (") + error.what() + ")" : "it is not a profile archive";
    } catch (...) {
        reason = opened ? "it is damaged" : "it is not a profile archive";
    }
    return opened ? ArchiveRead::Damaged : ArchiveRead::NoArchive;
}

// A zero character can only come from damage: the archive writes a text only up to its
// first one, so a profile holding one would be saved as something else (a value cut
// short, two keys made one).
template <class Text>
void RefuseZeroCharacters(const Text& text)
{
    if (text.find(typename Text::value_type(0)) != Text::npos)
        throw std::runtime_error("a text in it holds a zero character");
}

// The archive of a profile as its file holds it: the archive library's wide XML,
// made UTF-8 by the library's own conversion, so that the bytes are those a file
// stream with the archive's conversion would write. Written to memory first, so that
// a failing disk can only fail the file steps, where it is told apart and reported.
bool SerializeProfile(const PlayerProfile& profile, std::string& bytes, std::string& reason)
{
    std::wostringstream text;
    try {
        boost::archive::xml_woarchive archive(text);
        const std::wstring name = profile.GetName();
        archive << boost::serialization::make_nvp("name", name);
        archive << boost::serialization::make_nvp("profile", profile);
    } catch (const std::exception& error) {
        reason = std::string("the profile could not be written out (") + error.what() + ")";
        return false;
    }
    const std::wstring wide = text.str();
    static const std::locale utf8(std::locale::classic(), new boost::archive::detail::utf8_codecvt_facet);
    const auto& facet = std::use_facet<std::codecvt<wchar_t, char, std::mbstate_t>>(utf8);
    bytes.assign(wide.size() * static_cast<std::size_t>(facet.max_length()), '\0');
    std::mbstate_t state{};
    const wchar_t* fromNext = nullptr;
    char* toNext = nullptr;
    const auto result = facet.out(state, wide.data(), wide.data() + wide.size(), fromNext, bytes.data(),
                                  bytes.data() + bytes.size(), toNext);
    if (result != std::codecvt_base::ok || fromNext != wide.data() + wide.size()) {
        reason = "the profile's text could not be converted to UTF-8";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(toNext - bytes.data()));
    return true;
}

// Copies a global configuration that does not load beside it before the defaults
// replace it, and says so in the log. Copies kept from earlier damage are never
// overwritten: the first free of "globalcfg.xml.damaged", ".damaged.2" ... ".damaged.9".
void KeepDamagedGlobalConfig(const std::string& path, const std::string& reason)
{
    constexpr int kMaxKeptCopies = 9;
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        std::string copy = path + kDamagedSuffix + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code error;
        if (fs::symlink_status(copy, error).type() != fs::file_type::not_found)
            continue;
        if (fs::copy_file(path, copy, fs::copy_options::none, error)) {
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, error);
            MV_LOG(ELogLevel::Warning, "%s could not be read: kept as %s; the settings start from their defaults (%s)",
                   path.c_str(), copy.c_str(), reason.c_str());
            return;
        }
        MV_LOG(ELogLevel::Warning,
               "%s could not be read, nor kept as %s (%s); the settings start from their defaults (%s)", path.c_str(),
               copy.c_str(), error.message().c_str(), reason.c_str());
        return;
    }
    MV_LOG(ELogLevel::Warning,
           "%s could not be read; %d damaged copies are kept already, so this one is not; the settings start "
           "from their defaults (%s)",
           path.c_str(), kMaxKeptCopies, reason.c_str());
}

}  // namespace

ProfileManager::ProfileManager(int keyPrefix) : mKeyPrefix(keyPrefix) {}

ProfileManager::~ProfileManager() = default;

std::string ProfileManager::SlotBaseName(int slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "Profile_%02d", slot + 1);
    return name;
}

std::string ProfileManager::QualifyKey(const std::string& key) const
{
    return QualifyProfileKey(mKeyPrefix, key);
}

// ---- Configuration interface: the global configuration profile ----------------

bool ProfileManager::Save()
{
    return mGlobalConfig && SaveProfile(*mGlobalConfig);
}

bool ProfileManager::GetString(const std::string& key, std::string& value, const std::string& def)
{
    if (!mGlobalConfig) {
        value = def;
        return false;
    }
    return mGlobalConfig->GetString(key, value, def);
}

bool ProfileManager::GetInt(const std::string& key, int& value, int def)
{
    if (!mGlobalConfig) {
        value = def;
        return false;
    }
    return mGlobalConfig->GetInt(key, value, def);
}

bool ProfileManager::GetBool(const std::string& key, bool& value, bool def)
{
    if (!mGlobalConfig) {
        value = def;
        return false;
    }
    return mGlobalConfig->GetBool(key, value, def);
}

void ProfileManager::SetString(const std::string& key, const std::string& value)
{
    if (mGlobalConfig)
        mGlobalConfig->SetString(key, value);
}

void ProfileManager::SetInt(const std::string& key, int value)
{
    if (mGlobalConfig)
        mGlobalConfig->SetInt(key, value);
}

void ProfileManager::SetBool(const std::string& key, bool value)
{
    if (mGlobalConfig)
        mGlobalConfig->SetBool(key, value);
}

// ---- Start-up and the list -----------------------------------------------------

void ProfileManager::Load()
{
    ScanProfiles();
    if (LoadProfileFile(mGlobalConfig, kGlobalConfigName))
        return;

    // A global configuration that exists but does not load is kept aside before the
    // next save replaces it.
    std::string folder = GetAppDataFolderUtf8();
    if (!folder.empty()) {
        std::string path = folder + kGlobalConfigName + kExtension;
        std::error_code error;
        if (fs::symlink_status(path, error).type() != fs::file_type::not_found)
            KeepDamagedGlobalConfig(path, mLastError);
    }

    mGlobalConfig = std::make_shared<PlayerProfile>(mKeyPrefix);
    mGlobalConfig->SetName(L"Global Configuration Profile");
    mGlobalConfig->SetBaseName(kGlobalConfigName);
}

int ProfileManager::GetProfileCount() const
{
    return static_cast<int>(mProfiles.size());
}

bool ProfileManager::GetProfileName(int index, std::wstring& name) const
{
    if (index < 0 || index >= GetProfileCount())
        return false;
    name = mProfiles[static_cast<size_t>(index)].mName;
    return true;
}

bool ProfileManager::HasProfile(const std::wstring& name) const
{
    return FindProfile(name) != nullptr;
}

const ProfileManager::ProfileEntry* ProfileManager::FindProfile(const std::wstring& name) const
{
    for (const ProfileEntry& entry : mProfiles)
        if (entry.mName == name)
            return &entry;
    return nullptr;
}

bool ProfileManager::FindFreeSlot(int& slot) const
{
    std::string folder = GetAppDataFolderUtf8();
    for (int candidate = 0; candidate < kSlotCount; ++candidate) {
        bool used = false;
        for (const ProfileEntry& entry : mProfiles)
            used = used || entry.mSlot == candidate;
        if (used)
            continue;
        // A file that is there but could not be listed (damaged, unreadable) keeps its
        // slot: a new profile must never overwrite it.
        if (!folder.empty()) {
            std::error_code error;
            fs::file_status status = fs::symlink_status(folder + SlotBaseName(candidate) + kExtension, error);
            if (status.type() != fs::file_type::not_found)
                continue;
        }
        slot = candidate;
        return true;
    }
    return false;
}

void ProfileManager::ScanProfiles()
{
    mProfiles.clear();
    mUnlistedFiles.clear();
    const std::string folder = GetAppDataFolderUtf8();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string fileName = SlotBaseName(slot) + kExtension;
        std::wstring name;
        if (!ReadProfileName(fileName, name)) {
            // A file that is there in any form but gives no name is not listed, and
            // is reported: its player would otherwise just find it gone.
            std::error_code error;
            if (!folder.empty() &&
                fs::symlink_status(folder + fileName, error).type() != fs::file_type::not_found)
                mUnlistedFiles.push_back({fileName, mLastError});
            continue;
        }
        // A name that an earlier slot already has would hide this slot for good (it is
        // found by name): such a profile is listed under its file name instead.
        if (HasProfile(name)) {
            const std::wstring file = Utf8ToWide(fileName);
            name = file;
            for (int n = 2; HasProfile(name); ++n)
                name = file + L" (" + std::to_wstring(n) + L")";
        }
        mProfiles.push_back({name, slot});
    }
}

// ---- Files -----------------------------------------------------------------------

bool ProfileManager::ReadProfileName(const std::string& fileName, std::wstring& name) const
{
    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty() || !IsPlainFileName(fileName)) {
        mLastError = folder.empty() ? "there is no per-user folder" : "the name leaves the per-user folder";
        return false;
    }
    std::wifstream in;
    const OpenResult opened = OpenForReading(folder + fileName, in, mLastError);
    if (opened == OpenResult::Missing || opened == OpenResult::Unreadable)
        return false;

    std::wstring stored;
    ArchiveRead read = ArchiveRead::NoArchive;  // a file too large for a profile is none
    if (opened == OpenResult::Opened)
        read = ReadArchive(in, mLastError, [&](boost::archive::xml_wiarchive& archive) {
            archive >> boost::serialization::make_nvp("name", stored);
            RefuseZeroCharacters(stored);
        });
    switch (read) {
    case ArchiveRead::Read:
        name = stored;
        return true;
    case ArchiveRead::NoArchive:
        // Not an archive at all: listed under its file name.
        name = Utf8ToWide(fileName);
        return true;
    case ArchiveRead::Newer:
    case ArchiveRead::Damaged:
        break;
    }
    return false;
}

bool ProfileManager::LoadProfileFile(std::shared_ptr<PlayerProfile>& profile, const std::string& baseName) const
{
    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty() || !IsPlainFileName(baseName)) {
        mLastError = folder.empty() ? "there is no per-user folder" : "the name leaves the per-user folder";
        return false;
    }
    std::wifstream in;
    if (OpenForReading(folder + baseName + kExtension, in, mLastError) != OpenResult::Opened)
        return false;

    auto loaded = std::make_shared<PlayerProfile>(mKeyPrefix);
    ArchiveRead read = ReadArchive(in, mLastError, [&](boost::archive::xml_wiarchive& archive) {
        std::wstring name;
        archive >> boost::serialization::make_nvp("name", name);
        archive >> boost::serialization::make_nvp("profile", *loaded);
        RefuseZeroCharacters(name);
        RefuseZeroCharacters(loaded->GetName());
        for (const auto& [key, value] : loaded->GetVars()) {
            RefuseZeroCharacters(key);
            RefuseZeroCharacters(value);
        }
    });
    if (read != ArchiveRead::Read)
        return false;
    loaded->SetBaseName(baseName);
    profile = loaded;
    return true;
}

bool ProfileManager::WriteProfileFile(const PlayerProfile& profile, const std::string& baseName) const
{
    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty() || !IsPlainFileName(baseName)) {
        mLastError = folder.empty() ? "there is no per-user folder" : "the name leaves the per-user folder";
        return false;
    }
    const std::string fileName = baseName + kExtension;
    const std::string path = folder + fileName;

    // The whole profile goes to a temporary file first; the old file is replaced only
    // once the new one is complete and on disk. A failure keeps the old file, is told
    // once, and the next save tries again.
    std::string bytes;
    if (!SerializeProfile(profile, bytes, mLastError) ||
        !Platform::ReplacePrivateFile(path, path + kTemporarySuffix, bytes.data(), bytes.size(), &mLastError)) {
        MV_LOG(ELogLevel::Error, "%s could not be saved (%s); the file on disk is unchanged", path.c_str(),
               mLastError.c_str());
        return false;
    }
    return true;
}

// ---- Profiles by name ------------------------------------------------------------

bool ProfileManager::LoadProfile(std::shared_ptr<PlayerProfile>& profile, const std::wstring& name) const
{
    const ProfileEntry* entry = FindProfile(name);
    return entry && LoadProfileFile(profile, SlotBaseName(entry->mSlot));
}

bool ProfileManager::SaveProfile(const PlayerProfile& profile) const
{
    return WriteProfileFile(profile, profile.GetBaseName());
}

bool ProfileManager::CreateProfile(const std::wstring& name)
{
    // A second profile of a listed name could never be found by that name: creating
    // it would hand the caller the older profile.
    int slot = 0;
    if (HasProfile(name) || !FindFreeSlot(slot))
        return false;
    PlayerProfile profile(mKeyPrefix);
    profile.SetName(name);
    profile.SetBaseName(SlotBaseName(slot));
    if (!SaveProfile(profile)) {
        Trace("Saving new profile failed. Filename: %s", profile.GetBaseName().c_str());
        return false;
    }
    ScanProfiles();
    return true;
}

bool ProfileManager::DeleteProfile(const std::wstring& name, const std::string& companionExtension)
{
    const ProfileEntry* entry = FindProfile(name);
    if (!entry)
        return false;
    std::string folder = GetAppDataFolderUtf8();
    if (!folder.empty()) {
        std::string base = folder + SlotBaseName(entry->mSlot);
        std::error_code error;
        fs::remove(base + kExtension, error);
        if (IsPlainFileName(SlotBaseName(entry->mSlot) + companionExtension))
            fs::remove(base + companionExtension, error);
    }
    ScanProfiles();
    return true;
}

// ---- The current profile in the global configuration ---------------------------

void ProfileManager::StoreCurrentProfilePath()
{
    if (std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile())
        SetString(kCurrentProfileKey, current->GetBaseName());
}

void ProfileManager::ClearCurrentProfilePath()
{
    if (GetCurrentPlayerProfile())
        SetString(kCurrentProfileKey, std::string());
}

bool ProfileManager::ReadLastProfileName(std::wstring& name) const
{
    if (!mGlobalConfig)
        return false;
    std::string baseName;
    mGlobalConfig->GetString(kCurrentProfileKey, baseName, std::string());
    if (baseName.empty())
        return false;
    return ReadProfileName(baseName + kExtension, name);
}

}  // namespace Engine
