// The manager's life, its error text, and the lookups of sounds, music, fonts and
// particle systems.

#include "engine/resources/manager/ResourceManager.h"

#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/Font.h"
#include "engine/resources/XMLParser.h"
#include "engine/resources/manager/SimpleFont.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/sound/SoundManager.h"

namespace Engine {

namespace {

std::string WithTrailingSlash(const std::string& folder)
{
    return folder.empty() ? folder : folder + "/";
}

}  // namespace

CriticalSection& GetImageLoadingLock()
{
    // Made before any manager, never destroyed.
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

// Only a sound that got an id (0 or more) is released, and only while the sound manager still
// exists; the id becomes -1 either way, so a second call releases nothing and GetSound then
// answers "not loaded".
void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId >= 0) {
        if (std::shared_ptr<SoundManager> sounds = System::GetSoundManager())
            sounds->ReleaseSound(static_cast<unsigned>(mSoundId));
    }
    mSoundId = -1;
}

ResourceManager::ResourceManager() = default;

// The steps run in this order: wait for the loader, detach the groups, then delete each record's
// resource in the five maps before clearing them, so each resource is released before its record
// is freed.
ResourceManager::~ResourceManager()
{
    // A loader run may still walk this manager's groups.
    WaitForResourceLoader();
    DetachGroups();
    for (ResMap* map : {&mImages, &mSounds, &mFonts, &mMusic, &mParticles}) {
        for (auto& entry : *map)
            entry.second->DeleteResource();
        map->clear();
    }
}

void ResourceManager::DetachGroups()
{
    ScopedCriticalSection lock(mLock);
    // Handles may outlive the manager; their groups then unload nothing.
    for (const std::shared_ptr<cResGroup>& group : mGroups.GetGroups())
        group->DetachManager();
}

// ---- Errors ----------------------------------------------------------------------------

bool ResourceManager::ReadingHere() const
{
    // True only on the thread that is reading the manifest or atlas: another thread reporting
    // during that read gets its plain message, with no file or line.
    return mParser != nullptr && mParserThread == std::this_thread::get_id();
}

void ResourceManager::ReportError(const std::string& message, EReport kind)
{
    ScopedCriticalSection lock(mLock);
    const bool reading = ReadingHere();
    std::string text;
    if (reading) {
        text = "ResourceManager::" + message;
        const std::string file = mParser->GetFileName();
        // A file that did not open has no line to tell.
        const int line = mParser->GetCurrentLineNum();
        if (!file.empty() && line > 0)
            text += " on Line " + std::to_string(line);
        if (!file.empty())
            text += " in File '" + file + "'";
    } else {
        text = message;
    }
    // Each report overwrites the text, so GetErrorText gives only the latest one.
    mErrorText = text;
    // Only what stops a manifest or atlas read marks a failure: a file that one
    // resource lacks, or a getter's miss, must not abort later group loads.
    const bool stops = kind == EReport::kStop && reading;
    if (stops)
        mHadError = true;
    MV_LOG(stops ? ELogLevel::Error : ELogLevel::Warning, "%s", text.c_str());
}

// Reported as a resource failure, so a throw never sets the error flag; the exception carries the
// text just recorded.
void ResourceManager::Throw(const std::string& message)
{
    ReportError(message, EReport::kResource);
    throw ResourceManagerException(GetErrorText());
}

std::string ResourceManager::GetErrorText() const
{
    ScopedCriticalSection lock(mLock);
    return mErrorText;
}

bool ResourceManager::HadError() const
{
    ScopedCriticalSection lock(mLock);
    return mHadError;
}

// ---- Folders and particle access -----------------------------------------------------

void ResourceManager::SetAtlasFolder(const std::string& folder)
{
    ScopedCriticalSection lock(mLock);
    mAtlasFolder = WithTrailingSlash(folder);
}

void ResourceManager::SetAtlasTextureFolder(const std::string& folder)
{
    ScopedCriticalSection lock(mLock);
    mAtlasTextureFolder = WithTrailingSlash(folder);
}

std::string ResourceManager::GetAtlasFolder() const
{
    ScopedCriticalSection lock(mLock);
    return mAtlasFolder;
}

std::string ResourceManager::GetAtlasTextureFolder() const
{
    ScopedCriticalSection lock(mLock);
    return mAtlasTextureFolder;
}

void ResourceManager::SetParticleTemplates(std::shared_ptr<IParticleTemplates> templates)
{
    ScopedCriticalSection lock(mLock);
    mParticleTemplates = std::move(templates);
}

// Null for any kind other than these five.
ResourceManager::ResMap* ResourceManager::MapOfKind(int kind)
{
    switch (kind) {
    case kImage:
        return &mImages;
    case kSound:
        return &mSounds;
    case kFont:
        return &mFonts;
    case kMusic:
        return &mMusic;
    case kParticle:
        return &mParticles;
    default:
        return nullptr;
    }
}

// ---- Sounds ------------------------------------------------------------------------------

bool ResourceManager::LoadSound(SoundRes* record)
{
    // False only for a null record or when no sound id can be had (no sound manager included); a
    // file that fails to load is reported, leaves mSoundId as it was, and still answers true.
    if (!record)
        return false;
    ScopedCriticalSection lock(mLock);
    std::shared_ptr<SoundManager> sounds = System::GetSoundManager();
    const int id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return false;
    if (sounds->LoadSound(static_cast<unsigned>(id), record->mPath))
        record->mSoundId = id;
    else
        ReportError(StrFormat("Failed to load sound: %s", record->mPath.c_str()), EReport::kResource);
    return true;
}

// The lookup block ends before Throw, which takes the lock again through ReportError. A declared
// sound that is not loaded answers -1 rather than throwing.
int ResourceManager::GetSound(const std::string& id)
{
    {
        ScopedCriticalSection lock(mLock);
        auto it = mSounds.find(id);
        if (it != mSounds.end())
            return static_cast<SoundRes*>(it->second.get())->mSoundId;
    }
    Throw(StrFormat("Sound resource not found: %s", id.c_str()));
}

int ResourceManager::GetSoundId(const std::string& id)
{
    // An empty id answers -1 without declaring anything.
    if (id.empty())
        return -1;
    {
        ScopedCriticalSection lock(mLock);
        auto it = mSounds.find(id);
        if (it != mSounds.end())
            return static_cast<SoundRes*>(it->second.get())->mSoundId;
    }
    return DeclareSoundOnDemand(id);
}

int ResourceManager::DeclareSoundOnDemand(const std::string& id)
{
    ScopedCriticalSection lock(mLock);
    // The map is searched again after the reader runs: a reader that rejected the text leaves no
    // record, and the answer is -1.
    DeclareOnDemand(id, &ResourceManager::ReadSoundElement, mSounds);
    auto it = mSounds.find(id);
    if (it == mSounds.end())
        return -1;
    SoundRes* record = static_cast<SoundRes*>(it->second.get());
    // Only a sound that is not yet loaded is loaded here; a failed load leaves -1 as the answer.
    if (record->mSoundId < 0)
        LoadSound(record);
    return record->mSoundId;
}

// ---- Music ---------------------------------------------------------------------------------

std::string ResourceManager::GetMusic(const std::string& id)
{
    {
        ScopedCriticalSection lock(mLock);
        auto it = mMusic.find(id);
        if (it != mMusic.end())
            return it->second->mPath;
    }
    Throw(StrFormat("Music resource not found: %s", id.c_str()));
}

// ---- Fonts ----------------------------------------------------------------------------------

bool ResourceManager::LoadFont(FontRes* record)
{
    if (!record)
        return false;
    // The font is built and its file read outside the lock; only the store into the record takes
    // it, so lookups are not held up by a slow load. On failure the record keeps whatever font it
    // had.
    auto font = std::make_shared<SimpleFont>();
    font->SetCorrectionScale(record->mCorScaleX, record->mCorScaleY);
    font->SetFiltering(record->mFiltering);
    if (!font->Load(record->mId, record->mPath)) {
        MV_LOG(ELogLevel::Warning, "Font \"%s\" could not be loaded from %s: %s", record->mId.c_str(),
               record->mPath.c_str(), font->GetLoadError().c_str());
        ReportError(StrFormat("Failed to load font: %s", record->mPath.c_str()), EReport::kResource);
        return false;
    }
    // Counted before the font is moved into the record, which empties the local pointer.
    const std::size_t glyphs = font->GetGlyphCount();
    {
        ScopedCriticalSection lock(mLock);
        record->mFont = std::move(font);
    }
    MV_LOG(ELogLevel::Info, "Font \"%s\" loaded: %zu glyphs", record->mId.c_str(), glyphs);
    return true;
}

Font* ResourceManager::GetFont(const std::string& id)
{
    {
        ScopedCriticalSection lock(mLock);
        auto it = mFonts.find(id);
        if (it != mFonts.end())
            return static_cast<FontRes*>(it->second.get())->mFont.get();
    }
    Throw(StrFormat("Font resource not found: %s", id.c_str()));
}

Font* ResourceManager::FindFont(const std::string& id) const
{
    ScopedCriticalSection lock(mLock);
    auto it = mFonts.find(id);
    return it != mFonts.end() ? static_cast<FontRes*>(it->second.get())->mFont.get() : nullptr;
}

// If "FONT_DEFAULT" is missing or unloaded, the fallback is the first id in the map's sorted order
// (with "FONT_A" and "FONT_B", it is "FONT_A"), and that record's font may itself be null.
Font* ResourceManager::GetDefaultFont() const
{
    ScopedCriticalSection lock(mLock);
    auto it = mFonts.find("FONT_DEFAULT");
    if (it != mFonts.end()) {
        if (Font* font = static_cast<FontRes*>(it->second.get())->mFont.get())
            return font;
    }
    if (mFonts.empty())
        return nullptr;
    return static_cast<FontRes*>(mFonts.begin()->second.get())->mFont.get();
}

// ---- Particle systems ---------------------------------------------------------------------

std::shared_ptr<Particles::ParticleSystem> ResourceManager::CreateParticleSystem(const std::string& id)
{
    std::shared_ptr<Particles::ParticleSystem> source;
    std::shared_ptr<IParticleTemplates> templates;
    {
        // Both pointers are copied under the lock, so the copy below works on references that a
        // concurrent unload or template change cannot free.
        ScopedCriticalSection lock(mLock);
        auto it = mParticles.find(id);
        if (it == mParticles.end())
            return nullptr;
        source = static_cast<ParticleRes*>(it->second.get())->mTemplate;
        templates = mParticleTemplates;
    }
    // The copy looks its texture up through this manager: outside the lock, which
    // image loading must not be taken under.
    if (!source || !templates)
        return nullptr;
    return templates->CreateCopy(*source);
}

std::shared_ptr<Particles::ParticleSystem> ResourceManager::GetParticleSystem(const std::string& id)
{
    // Throws both for an undeclared id and for a declared one whose template is empty or when no
    // templates object has been set.
    std::shared_ptr<Particles::ParticleSystem> system = CreateParticleSystem(id);
    if (!system)
        Throw(StrFormat("Particle resource not found: %s", id.c_str()));
    return system;
}

}  // namespace Engine
