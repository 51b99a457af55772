#pragma once
// The resource manager: every image, sound, font, music track and particle system of
// the game by a string id. Resource manifests (XML) declare the ids in named groups;
// atlas descriptions place images in shared textures; groups are loaded and released
// as units, on the calling thread or on the background loader (ResourceLoader.h).
//
// Threads. The main thread and the loader thread both use the manager. Its state
// (the maps, the load lists, the group registry, the declaration and error state) is
// guarded by one lock, held only briefly; whole group loads, manifest reads and atlas
// reads are serialised by a second one (GroupLoadGuard). Image loading runs under the
// renderer's lock and the process-wide image-loading lock, which also guard what a
// loaded image record holds (a record's image pointer changes under the manager's
// lock as well, for the lookups). Where several are taken they are taken in this
// order, and never the other way round:
//     group-load lock -> renderer lock -> image-loading lock -> manager lock
// (and the sound manager's own locks last). So a group load never starts inside a
// frame (the device renderers hold their lock from BeginFrame to EndFrame), while
// lookups and on-demand loads may run anywhere.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/core/Thread.h"
#include "engine/resources/IResourceManager.h"
#include "engine/resources/manager/IParticleTemplates.h"
#include "engine/resources/manager/ResourceGroups.h"

namespace Engine {

class Font;
class XMLElement;
class XMLParser;

// The process-wide lock that serialises image loading between the threads.
CriticalSection& GetImageLoadingLock();

// A path as resource records keep it: the archive layer's canonical form (lower
// case, '/' separators, no doubled separators).
std::string CanonicalResourcePath(const std::string& path);

// Whether a picture of that name is in the archives, looked up as the texture and
// picture loaders look it up: the name itself, or its base name as a compressed
// texture (".pvr", ".dds") or as a TGA, JPEG, PNG or GIF picture. Used to tell a
// picture that is not there from one that is there and does not load.
bool PictureFileExists(const std::string& name);

class ResourceManager : public IResourceManager {
public:
    struct SoundRes : BaseRes {
        SoundRes() { mType = kSound; }
        // Releases the sound in the sound manager.
        void DeleteResource() override;

        int mSoundId = -1;  // -1 while not loaded
    };

    struct FontRes : BaseRes {
        FontRes() { mType = kFont; }
        void DeleteResource() override
        {
            mFont.reset();
            mFontData.reset();
        }

        std::shared_ptr<Font> mFont;
        std::shared_ptr<void> mFontData;  // what the font keeps beside it, released with it
        float mCorScaleX = 1.0f;
        float mCorScaleY = 1.0f;
        bool mUpper = false;
        bool mFiltering = false;
        bool mCorrectCharWidths = false;
    };

    struct ParticleRes : BaseRes {
        ParticleRes() { mType = kParticle; }

        std::shared_ptr<Particles::ParticleSystem> mTemplate;  // empty when its file failed
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using LoadList = std::list<BaseRes*>;

    // Holds the lock that lets one group load, manifest read or atlas read run at a
    // time. The application's group loader holds it from the start of a group to its
    // last step; it is re-entrant.
    class GroupLoadGuard {
    public:
        explicit GroupLoadGuard(ResourceManager& manager) : mSection(manager.mGroupLoadLock) { mSection.Enter(); }
        ~GroupLoadGuard() { mSection.Leave(); }
        GroupLoadGuard(const GroupLoadGuard&) = delete;
        GroupLoadGuard& operator=(const GroupLoadGuard&) = delete;

    private:
        CriticalSection& mSection;
    };

    ResourceManager();
    ~ResourceManager() override;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // ---- Manifests and atlases -------------------------------------------------------
    // Reads one manifest; false (with the error text) when it cannot be read whole.
    bool LoadManifest(const std::string& path);
    // Reads the atlas descriptions of a name; true when at least one was read whole.
    bool LoadAtlases(const std::string& name);
    // Each stored with "/" appended when not empty.
    void SetAtlasFolder(const std::string& folder);
    void SetAtlasTextureFolder(const std::string& folder);
    std::string GetAtlasFolder() const;
    std::string GetAtlasTextureFolder() const;

    // The last error or failure recorded, and whether a manifest read or atlas read
    // failed since the last manifest, atlas or group load began.
    std::string GetErrorText() const;
    bool HadError() const;

    // The particle layer's access to its systems.
    void SetParticleTemplates(std::shared_ptr<IParticleTemplates> templates);

    // ---- Virtual operations ------------------------------------------------------------
    // The common part of every resource element: path, id, group, the map and the
    // current load list. Returns the record now in the map, or null (reported).
    virtual BaseRes* ReadResourceElement(const XMLElement& element, std::unique_ptr<BaseRes> record, ResMap& map);
    virtual bool ReadSoundElement(const XMLElement& element);
    virtual bool ReadMusicElement(const XMLElement& element);
    virtual bool ReadImageElement(const XMLElement& element);
    virtual bool ReadFontElement(const XMLElement& element);
    virtual bool ReadParticleElement(const XMLElement& element);
    virtual bool ReadSetDefaults(const XMLElement& element);
    virtual bool ReadResourceGroupItems();
    // Unloads the records of the group (of every record for an empty name).
    virtual void DeleteResources(const std::string& group);
    virtual void DeleteResourcesInMap(ResMap& map, const std::string& group);
    virtual bool LoadImage(ImageRes* record, int flags);
    virtual bool LoadFont(FontRes* record);
    virtual bool LoadSound(SoundRes* record);
    virtual bool LoadAtlasTexture(ImageTexture* texture, const std::string& file, int width, int height,
                                  bool highQuality);
    // One step of the current group load: true when one more resource was handled.
    virtual bool LoadNextResource();
    virtual void StartLoadResources(const std::string& group);
    // The whole group on the calling thread.
    virtual bool LoadResources(const std::string& group);
    // The sound id of a declared sound (-1 while not loaded); throws for an undeclared id.
    virtual int GetSound(const std::string& id);
    std::string GetMusic(const std::string& id) override;
    // The font of a declared font (null while not loaded); throws for an undeclared id.
    virtual Font* GetFont(const std::string& id);
    // A new particle system made from the template; throws when there is none.
    virtual std::shared_ptr<Particles::ParticleSystem> GetParticleSystem(const std::string& id);

    // ---- Images --------------------------------------------------------------------------
    // Found by id, else by path; loaded when needed; an unknown name is declared on
    // demand. Empty when it can't be had. Bit 0 of flags: the alpha file is the file.
    std::shared_ptr<Image> GetImage(const std::string& id, int flags = 0);
    // The record keeps the image alive.
    Image* GetImagePtr(const std::string& id);
    // The image without the record keeping it where it had to be loaded for this call.
    std::shared_ptr<Image> GetImageUncached(const std::string& id);
    bool HasImage(const std::string& id) const;
    ImageRes* FindImageRes(const std::string& id) const;
    std::shared_ptr<Image> LoadImageRes(ImageRes* record, int flags);
    ImageRes* DeclareImageOnDemand(const std::string& name);
    ImageRes* LoadImageByPath(const std::string& name, int flags);

    // ---- Sounds, fonts, particles ---------------------------------------------------------
    // A declared id: its sound id (-1 while not loaded; nothing is loaded). An
    // undeclared id is declared on demand and loaded. -1 for an empty id.
    int GetSoundId(const std::string& id);
    int DeclareSoundOnDemand(const std::string& id);
    Font* FindFont(const std::string& id) const;
    // "FONT_DEFAULT" when loaded, else the font of the first font id.
    Font* GetDefaultFont() const;
    std::shared_ptr<Particles::ParticleSystem> CreateParticleSystem(const std::string& id);

    // ---- Groups -----------------------------------------------------------------------------
    // The live handle of the group, or a new one. A handle for an empty name (or null)
    // has no group and does nothing.
    std::shared_ptr<cResInstance> GetResInstance(const std::string& name);
    std::shared_ptr<cResInstance> GetResInstance(const char* name);
    // The group record; the caller counts as a holder for good.
    std::shared_ptr<cResGroup> GetResGroup(const std::string& name);
    // Images, sounds and fonts of the group (of every group for an empty name).
    int CountResources(const std::string& group) const;
    // The records of a group's load list, in load order (empty for an unknown group).
    std::vector<const BaseRes*> GetLoadList(const std::string& group) const;

private:
    friend class GroupLoadGuard;
    friend class cResGroup;

    enum class EReport {
        kStop,      // stops a manifest or atlas read: sets the error flag
        kResource,  // one resource failed, or a getter's lookup: recorded only
    };
    void ReportError(const std::string& message, EReport kind);
    [[noreturn]] void Throw(const std::string& message);
    bool ReadingHere() const;

    void ReadResourceGroups();
    bool ReadAtlasFile(XMLParser& parser, const std::string& fileBase);
    bool ReadAtlasSet(XMLParser& parser, const std::string& fileBase, int set);
    bool ReadAtlas(XMLParser& parser, XMLElement& element, const std::string& fileBase, int set, int atlas);
    bool ReadAtlasEntry(XMLParser& parser, XMLElement& element, const std::shared_ptr<AtlasDesc>& atlas);
    ImageRes* FindAtlasImageRes(const std::string& path, const std::string& id) const;
    bool CreateAndLoadImage(std::shared_ptr<Image>& image, const std::string& path, int flags, bool highQuality);
    // Runs an element reader for a record declared on demand: no group, no defaults.
    bool DeclareOnDemand(const std::string& text, bool (ResourceManager::*reader)(const XMLElement&),
                         const ResMap& map);
    ResMap* MapOfKind(int kind);
    void DetachGroups();

    // Guards everything below but the folders' readers.
    mutable CriticalSection mLock;
    CriticalSection mGroupLoadLock;

    ResMap mImages;
    ResMap mSounds;
    ResMap mFonts;
    ResMap mMusic;
    ResMap mParticles;
    std::map<std::string, LoadList> mLoadLists;

    // Declaration state: the group being read, its load list, the defaults.
    std::string mCurrentGroup;
    LoadList* mCurrentList = nullptr;
    std::thread::id mCurrentListOwner;  // only this thread's declarations join the list
    // The group load in progress: its list and position, walked by one thread.
    LoadList* mWalkList = nullptr;
    LoadList::iterator mLoadPosition;
    std::thread::id mWalkOwner;
    std::string mDefaultPath;
    std::string mIdPrefix;

    std::string mAtlasFolder;
    std::string mAtlasTextureFolder;

    XMLParser* mParser = nullptr;  // the manifest or atlas file being read
    std::thread::id mParserThread;
    std::string mErrorText;
    bool mHadError = false;

    ResourceGroupRegistry mGroups;
    std::map<std::string, std::weak_ptr<cResInstance>> mInstances;
    std::shared_ptr<IParticleTemplates> mParticleTemplates;
};

}  // namespace Engine
