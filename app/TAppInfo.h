#pragma once
// The game descriptor: everything that differs between games on this engine and is
// not data in the archives. Each game registers one static descriptor before the entry
// point runs; game.ini names the one to run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IProfileApplication;
class TApplication;
class TMenuBase;
class TProfile;

// A text file loaded at start-up.
struct TTextGroupInfo {
    enum EFlags {
        kOptional = 1,         // a file that fails to parse is not reported
        kLanguageVariant = 2,  // also the name + "_" + language code + ".xml"
        kOutsideFolder = 4     // also the bare name outside the localized folder
    };
    std::string mName;
    std::int32_t mFlags = 0;
};

// A game mode: a menu-registry row of the game screen.
struct TGameModeInfo {
    using Factory = std::function<std::shared_ptr<TMenuBase>(std::shared_ptr<TApplication>, const std::string&)>;
    std::int32_t mIndex = 0;
    std::string mId;
    std::string mLayoutPath;
    std::int32_t mFlags = 0;
    Factory mFactory;
};

struct TAppInfo {
    // Makes the game's profile object for a profile id (the game's application hands
    // itself in through the profiles' view of it).
    using ProfileFactory =
        std::function<std::shared_ptr<TProfile>(std::shared_ptr<IProfileApplication>, const std::wstring&)>;

    std::string mName;
    std::string mTitle;
    std::string mPublisher;  // the publisher the build is made for; nothing reads it
    std::string mDataFolder;
    std::string mVersion;
    std::int32_t mGameNumber = 0;
    std::string mLocalizedFolder;
    std::vector<TTextGroupInfo> mTextGroups;
    std::vector<TGameModeInfo> mGameModes;
    std::int32_t mDefaultGameMenu = 0;
    std::int32_t mProfileNameMaxLength = 0;
    bool mUnusedFlag1 = false;  // nothing reads it
    ProfileFactory mProfileFactory;
    bool mEscapeKeyEnabled = false;
    bool mConfirmExit = false;
    // Below 0x8000 an icon resource number, otherwise the path of an icon file.
    const char* mIconPath = nullptr;
    bool mUnusedFlag2 = false;  // nothing reads it
    bool mShowProfileNameButton = false;
    bool mQueryFlag1 = false;   // answered by an application query nothing calls
    std::string mQueryText;     // answered by an application query nothing calls
    bool mShowNewsletterButtons = false;
    std::int32_t mProfileMode = 0;
    bool mQueryFlag2 = false;   // answered by an application query nothing calls
    bool mQueryFlag3 = false;   // answered by an application query nothing calls
};

// The registry, in registration order; made on first use.
std::vector<TAppInfo*>& GetAppInfoList();
void RegisterAppInfo(TAppInfo* info);
// The first registered descriptor whose name equals the name exactly; null if none.
TAppInfo* FindAppInfo(const std::string& name);
// Makes FindAppInfo(name) the current descriptor (null when not found) and returns it.
TAppInfo* SelectAppInfo(const std::string& name);
TAppInfo* GetCurrentAppInfo();

// This program's descriptor, "Mireveil".
TAppInfo* CreateHotelAppInfo();

// The first line of a file of the archive search path, without a UTF-8 byte-order
// mark and trimmed of blanks, tabs, CR and LF. False when the file can't be read.
bool ReadFirstLine(std::string& out, const std::string& path);
