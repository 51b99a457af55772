#pragma once
// What the layers below the resource manager know of it. The manager itself
// (engine/resources/manager) sits above the renderer and the sound manager, which it
// drives; the renderer's images read their resource records, and the music back end
// looks music files up by id. Both reach the manager only through what is declared
// here: the records, the animation of an image, the exception of the getters and an
// interface with the few operations they call.

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Image;
class ImageTexture;

// The animation of an image: frames on its cel grid with delays in hundredths of a
// second (the time its users pass is seconds x 100).
struct ImageAnimInfo {
    enum Type { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3 };

    int mType = kNone;
    int mFrameDelay = 1;
    int mFrameCount = 1;
    std::vector<int> mPerFrameDelay;
    std::vector<int> mFrameMap;
    int mTotalTime = 0;

    // The frame shown at time t (hundredths of a second from the start).
    int GetFrameAtTime(int time) const;
};

// Thrown by the getters for an id that is not declared (and the like). The message
// is the manager's error text at the time of the throw; what() is the standard one.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::string message) : mMessage(std::move(message)) {}

    std::string mMessage;
};

class IResourceManager {
public:
    // Kinds of resource; ids are unique within a kind.
    enum EResType { kImage = 0, kSound = 1, kFont = 2, kMusic = 3, kParticle = 4 };

    // A declared resource. The manager owns the records for its whole life; loading
    // and unloading only fill and release what they hold.
    struct BaseRes {
        virtual ~BaseRes() = default;
        // Releases what was loaded; the record stays declared.
        virtual void DeleteResource() {}

        int mType = kImage;
        std::string mId;
        std::string mGroup;  // empty for records declared on demand
        std::string mPath;   // canonical archive path
    };

    // One shared atlas texture, described by an "Atlas" element. The texture lives
    // only while an image uses it.
    struct AtlasDesc {
        std::weak_ptr<ImageTexture> mTexture;
        int mWidth = 1;   // powers of two
        int mHeight = 1;
        int mGeneration = 0;
        std::string mTextureFile;
        bool mTextureLoaded = false;
    };

    // Where an image record's picture lies in its atlas.
    struct AtlasInfo {
        int mX = 0;
        int mY = 0;
        int mW = 0;
        int mH = 0;
        bool mRotated = false;
        std::shared_ptr<AtlasDesc> mAtlas;
    };

    struct ImageRes : BaseRes {
        ImageRes() { mType = kImage; }
        void DeleteResource() override { mImage.reset(); }

        std::shared_ptr<Image> mImage;
        int mRows = 1;
        int mCols = 1;
        float mCelWidth = 1.0f;
        float mCelHeight = 1.0f;
        ImageAnimInfo mAnimInfo;
        // Kept for the record's life: an image released with its group comes back
        // from its atlas when it is loaded again.
        std::shared_ptr<AtlasInfo> mAtlasInfo;
        float mW = -1.0f;  // logical size, -1 for the picture's own
        float mH = -1.0f;
        int mScaleFlag = 0;
        float mIPhoneScale = 0.46875f;
        bool mPcOnly = false;
        bool mHighQuality = false;
        int mHotSpotX = 0;
        int mHotSpotY = 0;
    };

    virtual ~IResourceManager() = default;

    // The file of a music resource (the music back end adds the extension); throws
    // ResourceManagerException ("Music resource not found: <id>") for an id that is not
    // declared.
    virtual std::string GetMusic(const std::string& id) = 0;
};

// The process-wide reference that engine functions use (set by the application).
void SetTheResourceManager(std::shared_ptr<IResourceManager> manager);
std::shared_ptr<IResourceManager> GetTheResourceManager();

}  // namespace Engine
