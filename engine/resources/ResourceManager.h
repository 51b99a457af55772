#pragma once
// The resource manager: every image, sound, font, music track and particle system of
// the game by a string id, declared in resource manifests and loaded in named groups.
//
// This is the least form the application frame needs until the full manager lands: it
// checks a manifest's outline (the file reads as XML and starts with
// "ResourceManifest") and records its error text, keeps the atlas folders, and knows
// no resources or groups yet, so every group lookup is empty and every group load has
// nothing to load. The records below are those the image code reads.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

class Image;
class XMLParser;

// The animation of an image: frames on a cel grid with delays in milliseconds.
struct ImageAnimInfo {
    enum Type { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3 };

    int mType = kNone;
    int mFrameDelay = 1;
    int mFrameCount = 1;
    std::vector<int> mPerFrameDelay;
    std::vector<int> mFrameMap;
    int mTotalTime = 0;

    // The frame shown at time t (milliseconds from the start).
    int GetFrameAtTime(int time) const;
};

// A handle that keeps one resource group loaded while it lives.
class cResInstance {
public:
    virtual ~cResInstance() = default;
    // Loads the group at once, on the calling thread.
    virtual void LoadNow() {}
    // Queues the group for the background loader.
    virtual void QueueLoad() {}
};

// A named resource group.
class cResGroup {
public:
    virtual ~cResGroup() = default;
};

// Raised by the getters for an id that is not declared; the text says which.
class ResourceManagerException : public std::runtime_error {
public:
    explicit ResourceManagerException(const std::string& text) : std::runtime_error(text) {}
};

class ResourceManager {
public:
    enum EResType { kImage = 0, kSound = 1, kFont = 2, kMusic = 3, kParticle = 4 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        int mType = kImage;
        std::string mId;
        std::string mGroup;
        std::string mPath;
    };

    struct ImageRes : BaseRes {
        std::shared_ptr<Image> mImage;
        int mRows = 1;
        int mCols = 1;
        float mCelWidth = 1.0f;
        float mCelHeight = 1.0f;
        ImageAnimInfo mAnimInfo;
        float mW = -1.0f;
        float mH = -1.0f;
        int mScaleFlag = 0;
        float mIPhoneScale = 0.46875f;
        int mHotSpotX = 0;
        int mHotSpotY = 0;
    };

    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads one manifest; false, with the error text set, when it can't be read.
    bool LoadManifest(const std::string& path);
    // True when at least one atlas description of the name was read; none are yet.
    bool LoadAtlases(const std::string& name);
    void SetAtlasFolder(const std::string& folder);
    void SetAtlasTextureFolder(const std::string& folder);
    const std::string& GetAtlasFolder() const { return mAtlasFolder; }
    const std::string& GetAtlasTextureFolder() const { return mAtlasTextureFolder; }

    const std::string& GetErrorText() const { return mErrorText; }
    bool HadError() const { return mHadError; }

    // Groups: the handle and record of a declared group; empty for unknown names.
    std::shared_ptr<cResInstance> GetResInstance(const std::string& name);
    std::shared_ptr<cResGroup> GetResGroup(const std::string& name);
    // Begins loading a group; LoadNextResource then loads one resource per call and
    // is false when none is left (or on an error, see HadError).
    void StartLoadResources(const std::string& name);
    bool LoadNextResource();

    // The sound id of a sound resource; -1 when there is none.
    int GetSoundId(const std::string& id);
    // The file path (without extension) of a music resource; throws
    // ResourceManagerException ("Music resource not found: <id>") for an id that is
    // not declared, which every id is while no resources are known.
    std::string GetMusic(const std::string& id);

private:
    void ReportError(const std::string& message);

    std::string mAtlasFolder;
    std::string mAtlasTextureFolder;
    std::string mErrorText;
    bool mHadError = false;
    XMLParser* mParser = nullptr;  // the parser of the manifest being read
};

// The process-wide reference that engine functions use (set by the application).
void SetTheResourceManager(std::shared_ptr<ResourceManager> manager);
std::shared_ptr<ResourceManager> GetTheResourceManager();

}  // namespace Engine
