#pragma once
// The keeper of trophies. At set-up it reads the trophy script "properties/trophy.lua"
// from the archives, whose text this game gives no meaning, so no trophy is made; it
// passes the game profile's two notifications on to every trophy it has.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"

class IProfileApplication;
class TTrophy;
struct TTrophyInfo;
struct lua_State;

class TTrophyManager {
public:
    using Query = std::function<int()>;
    using TrophyFactory = std::function<std::shared_ptr<TTrophy>(std::shared_ptr<IProfileApplication>,
                                                                 std::shared_ptr<TTrophyInfo>, lua_State*)>;

    // The script is this long at most; a longer one is not read.
    static constexpr std::int64_t kMaxScriptLength = std::int64_t(1) << 20;
    static constexpr const char* kScriptPath = "properties/trophy.lua";

    virtual ~TTrophyManager();

    // A set-up manager; never empty.
    static std::shared_ptr<TTrophyManager> Create(std::shared_ptr<IProfileApplication> application, Query query,
                                                  TrophyFactory factory);
    // Stores the four and reads the script; true.
    bool Init(std::weak_ptr<TTrophyManager> self, std::weak_ptr<IProfileApplication> application, Query query,
              TrophyFactory factory);

    // On every trophy, in list order.
    void OnSessionStarted();
    void OnProfileUpdated();

    // Reads a whole archive file into text. False, and nothing read, when the file is
    // missing, its end can't be found or it is longer than kMaxScriptLength.
    static bool ReadScript(const std::string& path, std::string* text);

private:
    std::weak_ptr<TTrophyManager> mSelf;
    std::weak_ptr<IProfileApplication> mApplication;
    Query mQuery;
    TrophyFactory mTrophyFactory;
    std::vector<std::shared_ptr<TTrophy>> mTrophies;
};
