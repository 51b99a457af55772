/*
 * Holds the process-wide ResourceManager and checks resource manifests. LoadManifest points
 * mParser at a parser that lives only for that call, so ReportError can add the parser's current
 * line and file to a message; the pointer is cleared before the call returns. A manifest passes
 * when its first start tag is ResourceManifest and the rest of it reads as XML. GetFrameAtTime
 * picks an animation frame from elapsed time.
 */
#include "engine/resources/ResourceManager.h"

#include <cstring>

#include "engine/resources/XMLParser.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so callers from other translation units cannot
// reach it before it is constructed.
std::shared_ptr<ResourceManager>& TheManager()
{
    static std::shared_ptr<ResourceManager> manager;
    return manager;
}

// An empty folder stays empty, so joining it with a name leaves the name unchanged; "atlas"
// becomes "atlas/".
std::string WithTrailingSlash(const std::string& folder)
{
    return folder.empty() ? folder : folder + "/";
}

}  // namespace

// A kOnce animation past its end holds its last frame. Otherwise time wraps into [0, mTotalTime),
// so negative times count back from the end. With one delay of 100, 4 frames and time 950, u is
// 150 and the frame is 1.
int ImageAnimInfo::GetFrameAtTime(int time) const
{
    if (mType == kOnce && time >= mTotalTime)
        return mFrameMap.empty() ? mFrameCount - 1 : mFrameMap.back();
    if (mTotalTime <= 0)
        return 0;
    int u = time % mTotalTime;
    if (u < 0)
        u += mTotalTime;
    int index = 0;
    if (mPerFrameDelay.empty()) {
        index = mFrameCount > 0 ? (u / (mFrameDelay > 0 ? mFrameDelay : 1)) % mFrameCount : 0;
    } else {
        int count = mFrameCount;
        // Delays are taken off u until it goes negative: with delays {100, 50, 200} and u 120, the
        // first leaves 20 and the second goes below zero, so the frame is 1. The last frame takes
        // any time left over.
        while (index < count - 1) {
            u -= index < static_cast<int>(mPerFrameDelay.size()) ? mPerFrameDelay[static_cast<std::size_t>(index)] : 0;
            if (u < 0)
                break;
            ++index;
        }
    }
    // A frame map translates the index; an index past the end of the map gives frame 0.
    if (!mFrameMap.empty())
        return index < static_cast<int>(mFrameMap.size()) ? mFrameMap[static_cast<std::size_t>(index)] : 0;
    return index;
}

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

// The "ResourceManager::" prefix goes on every message; a line is added only when it is positive,
// and a file only when it is non-empty, and both only while a manifest parser is active.
void ResourceManager::ReportError(const std::string& message)
{
    mErrorText = "ResourceManager::" + message;
    if (mParser != nullptr) {
        int line = mParser->GetCurrentLineNum();
        if (line > 0)
            mErrorText += " on Line " + std::to_string(line);
        std::string file = mParser->GetFileName();
        if (!file.empty())
            mErrorText += " in File '" + file + "'";
    }
    mHadError = true;
}

bool ResourceManager::LoadManifest(const std::string& path)
{
    mHadError = false;
    mErrorText.clear();
    XMLParser parser;
    mParser = &parser;
    if (!parser.OpenFile(path, 1, true)) {
        // Cleared first, so the not-found message carries no line or file.
        mParser = nullptr;
        ReportError("Resource file not found: " + path);
        return false;
    }
    XMLElement element(false);
    bool started = false;
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            started = true;
            break;
        }
    }
    if (!started || element.mName == nullptr || std::strcmp(element.mName, "ResourceManifest") != 0) {
        // When the parser itself has failed, this message is skipped and the failure is reported
        // after the drain instead.
        if (!parser.HasFailed())
            ReportError("Expecting ResourceManifest tag");
    }
    // The rest of the document is read through to find malformed markup.
    while (!mHadError && parser.NextElement(element)) {
    }
    // An empty message still gives the prefix plus the parser's line and file.
    if (parser.HasFailed() && !mHadError)
        ReportError("");
    // The parser is a local, so the pointer must not outlive this call.
    mParser = nullptr;
    return !mHadError;
}

bool ResourceManager::LoadAtlases(const std::string&)
{
    return false;
}

void ResourceManager::SetAtlasFolder(const std::string& folder)
{
    mAtlasFolder = WithTrailingSlash(folder);
}

void ResourceManager::SetAtlasTextureFolder(const std::string& folder)
{
    mAtlasTextureFolder = WithTrailingSlash(folder);
}

std::shared_ptr<cResInstance> ResourceManager::GetResInstance(const std::string&)
{
    return nullptr;
}

std::shared_ptr<cResGroup> ResourceManager::GetResGroup(const std::string&)
{
    return nullptr;
}

void ResourceManager::StartLoadResources(const std::string&)
{
    mHadError = false;
}

bool ResourceManager::LoadNextResource()
{
    return false;
}

int ResourceManager::GetSoundId(const std::string&)
{
    return -1;
}

std::string ResourceManager::GetMusic(const std::string& id)
{
    throw ResourceManagerException("Music resource not found: " + id);
}

void SetTheResourceManager(std::shared_ptr<ResourceManager> manager)
{
    TheManager() = std::move(manager);
}

std::shared_ptr<ResourceManager> GetTheResourceManager()
{
    return TheManager();
}

}  // namespace Engine
