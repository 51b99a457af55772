/*
 * Keeps a registry of game descriptors and the one currently selected, builds this program's
 * descriptor, and reads the first line of an archive file. During static initialization,
 * gHotelRegistered registers the descriptor and installs the application factory. A name then
 * picks the current descriptor through SelectAppInfo, and GetCurrentAppInfo hands that descriptor
 * to the application.
 */
#include "app/TAppInfo.h"

#include <algorithm>

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"

namespace {

TAppInfo* gCurrentAppInfo = nullptr;

// game.ini holds one short line; nothing beyond this much of it is read.
constexpr std::int64_t kMaxFirstLineFile = 64 * 1024;

}  // namespace

std::vector<TAppInfo*>& GetAppInfoList()
{
    // A function-local static is built on first call, so registration from another static
    // initializer never finds an unconstructed list.
    static std::vector<TAppInfo*> list;
    return list;
}

void RegisterAppInfo(TAppInfo* info)
{
    GetAppInfoList().push_back(info);
}

TAppInfo* FindAppInfo(const std::string& name)
{
    for (TAppInfo* info : GetAppInfoList()) {
        // Null entries are skipped, and with duplicate names the earliest registration wins.
        if (info != nullptr && info->mName == name)
            return info;
    }
    return nullptr;
}

TAppInfo* SelectAppInfo(const std::string& name)
{
    // The current descriptor is overwritten even when the lookup fails, so an unknown name leaves
    // no descriptor selected.
    gCurrentAppInfo = FindAppInfo(name);
    return gCurrentAppInfo;
}

TAppInfo* GetCurrentAppInfo()
{
    return gCurrentAppInfo;
}

TAppInfo* CreateHotelAppInfo()
{
    // One static instance: each call reassigns every field and returns the same pointer, and the
    // modes are cleared first so repeated calls don't duplicate them.
    static TAppInfo info;
    info.mName = "Mireveil";
    info.mTitle = "Mireveil";
    info.mPublisher = "Venmarsh";
    info.mDataFolder = "data/hotel";
    info.mGameNumber = 1;
    info.mLocalizedFolder = "properties/localized/";
    // Flags per the enum: 4 also looks outside the localized folder; 5 adds optional; 7 adds the
    // language variant as well.
    info.mTextGroups = {{"Text", 4}, {"TextCredits", 4}, {"TextPlatformSpecific", 5}, {"Url", 7}};
    // The game screens' factories come with the screens themselves.
    info.mGameModes.clear();
    info.mGameModes.push_back(TGameModeInfo{0x10001, "ID_HOTEL_GAME", "", 3, nullptr});
    info.mGameModes.push_back(TGameModeInfo{0x10000, "ID_BOARDING_HOUSE_GAME", "", 2, nullptr});
    info.mDefaultGameMenu = 0x10001;
    info.mProfileNameMaxLength = 8;
    info.mUnusedFlag1 = true;
    info.mProfileFactory = &TGameProfile::Create;
    info.mEscapeKeyEnabled = true;
    info.mConfirmExit = true;
    info.mIconPath = "../Games/data/hotel/Icon/Icon.ico";
    info.mUnusedFlag2 = true;
    info.mShowProfileNameButton = true;
    info.mVersion.clear();
    info.mQueryFlag1 = false;
    info.mQueryText.clear();
    info.mShowNewsletterButtons = false;
    info.mProfileMode = -1;
    info.mQueryFlag2 = true;
    info.mQueryFlag3 = true;
    return &info;
}

bool ReadFirstLine(std::string& out, const std::string& path)
{
    if (!Engine::PakExists(path.c_str()))
        return false;
    Engine::PakFile file = Engine::PakOpen(path.c_str());
    if (file == nullptr)
        return false;
    // A file that can't be read to its end (a damaged archive entry) is not read at all.
    std::int64_t size = -1;
    // Origin 2 is used to take the size at the end; any result other than 1 from PakSeek, or a
    // negative position, counts as failure.
    if (Engine::PakSeek(file, 0, 2) == 1)
        size = Engine::PakTell(file);
    if (size < 0 || Engine::PakSeek(file, 0, 0) != 1) {
        Engine::PakClose(file);
        return false;
    }
    // A 100 KB file is cut to 65536 bytes; a short or failed read shrinks the text to what was
    // read, never below empty.
    size = std::min<std::int64_t>(size, kMaxFirstLineFile);
    out.assign(static_cast<std::size_t>(size), '\0');
    std::int64_t read = size > 0 ? Engine::PakRead(out.data(), 1, static_cast<std::uint64_t>(size), file) : 0;
    out.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    if (out.size() >= 3 && static_cast<unsigned char>(out[0]) == 0xEF && static_cast<unsigned char>(out[1]) == 0xBB &&
        static_cast<unsigned char>(out[2]) == 0xBF)
        out.erase(0, 3);
    // Only the text before the first CR or LF is kept, then it is trimmed.
    std::size_t end = out.find_first_of("\r\n");
    if (end != std::string::npos)
        out.resize(end);
    out = Engine::Trim(out, " \t\r\n");
    Engine::PakClose(file);
    return true;
}

namespace {

// Static registration, before the entry point runs: the descriptor, and the factory
// of the game's application for the engine's run.
const bool gHotelRegistered = [] {
    RegisterAppInfo(CreateHotelAppInfo());
    Engine::SetApplicationFactory(&CreateApplication);
    return true;
}();

}  // namespace
