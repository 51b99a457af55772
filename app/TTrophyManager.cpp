#include "app/TTrophyManager.h"

#include "app/TTrophy.h"
#include "engine/app/core/Log.h"

TTrophyManager::~TTrophyManager() = default;

std::shared_ptr<TTrophyManager> TTrophyManager::Create(std::shared_ptr<IProfileApplication> application, Query query,
                                                       TrophyFactory factory)
{
    auto manager = std::make_shared<TTrophyManager>();
    if (!manager->Init(manager, application, std::move(query), std::move(factory)))
        return nullptr;
    return manager;
}

bool TTrophyManager::Init(std::weak_ptr<TTrophyManager> self, std::weak_ptr<IProfileApplication> application,
                          Query query, TrophyFactory factory)
{
    mSelf = std::move(self);
    mApplication = std::move(application);
    mQuery = std::move(query);
    mTrophyFactory = std::move(factory);
    // The script is read whole, but nothing in it describes a trophy of this game.
    std::string script;
    ReadScript(kScriptPath, &script);
    return true;
}

void TTrophyManager::OnSessionStarted()
{
    for (const std::shared_ptr<TTrophy>& trophy : mTrophies)
        trophy->OnSessionStarted();
}

void TTrophyManager::OnProfileUpdated()
{
    for (const std::shared_ptr<TTrophy>& trophy : mTrophies)
        trophy->OnProfileUpdated();
}

bool TTrophyManager::ReadScript(const std::string& path, std::string* text)
{
    if (!Engine::PakExists(path.c_str()))
        return false;
    Engine::PakFile file = Engine::PakOpen(path.c_str());
    if (file == nullptr)
        return false;
    // The length comes from the archive's own record of the entry, which a damaged
    // archive can make anything: a failed seek or tell, or a length beyond any script,
    // is not read.
    std::int64_t length = -1;
    if (Engine::PakSeek(file, 0, 2) == 1)
        length = Engine::PakTell(file);
    bool fits = length >= 0 && length <= kMaxScriptLength && Engine::PakSeek(file, 0, 0) == 1;
    bool read = false;
    if (fits) {
        std::string buffer(static_cast<std::size_t>(length), '\0');
        std::int64_t count = length > 0 ? Engine::PakRead(buffer.data(), 1, static_cast<std::uint64_t>(length), file) : 0;
        if (count >= 0) {
            buffer.resize(static_cast<std::size_t>(count));
            if (text)
                *text = std::move(buffer);
            read = true;
        }
    } else {
        MV_LOG(Engine::ELogLevel::Warning, "%s: its length can't be found or is above %lld bytes; not read",
               path.c_str(), static_cast<long long>(kMaxScriptLength));
    }
    Engine::PakClose(file);
    return read;
}
