// Reading resource manifests: groups, resource elements, defaults, animations, and the
// declarations made on demand.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/XMLParser.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

// Above this many cels a grid is refused: no picture of the game comes near it, and
// a few digits in a manifest must not size the frame lists.
constexpr long long kMaxCels = 65536;

const char* Attribute(const XMLElement& element, const char* name)
{
    const char* value = nullptr;
    return element.GetAttribute(name, &value) ? value : nullptr;
}

// The C library's decimal conversion ('12abc' 12, 'abc' 0), held to the int range.
int DecimalValue(const char* text)
{
    // strtoll gets no end pointer, so trailing text is ignored. Input past the long long range
    // arrives saturated and is then clamped: "-7" gives -7, and "99999999999" gives INT_MAX.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Each comma-separated piece goes through DecimalValue, so a piece that is not a number becomes 0.
// For example, "3,x,5" yields {3, 0, 5}.
std::vector<int> DecimalList(const char* text)
{
    std::vector<std::string> parts;
    Split(text, parts, ",", false);
    std::vector<int> values;
    values.reserve(parts.size());
    for (const std::string& part : parts)
        values.push_back(DecimalValue(part.c_str()));
    return values;
}

// Negative times become 0 and anything beyond the int range becomes INT_MAX.
int ClampedTime(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// The frames of an animated image on a grid of `cels` (1 to kMaxCels).
void BuildAnimation(ImageAnimInfo& info, int type, int cels, int frameDelay, int beginDelay, int endDelay,
                    int pongDelay, std::vector<int> delays, std::vector<int> frameMap)
{
    // The frame count starts as the cel count, and never falls below 1. A frame delay of zero or
    // less becomes 1, and that value later replaces any per-frame delay below 1.
    info.mType = type;
    info.mFrameCount = std::max(cels, 1);
    info.mFrameDelay = frameDelay > 0 ? frameDelay : 1;
    // Ping-pong replaces any given frame map with a run forward, then back without repeating
    // either end. For 4 cels the map is 0,1,2,3,2,1, which is six frames.
    if (type == ImageAnimInfo::kPingPong && cels > 1) {
        frameMap.clear();
        for (int i = 0; i < cels; ++i)
            frameMap.push_back(i);
        for (int i = cels - 2; i >= 1; --i)
            frameMap.push_back(i);
    }
    // A non-empty frame map decides the frame count by its length, whatever the cel count is.
    if (!frameMap.empty())
        info.mFrameCount = static_cast<int>(std::min<std::size_t>(frameMap.size(), INT_MAX));
    const std::size_t frames = static_cast<std::size_t>(info.mFrameCount);
    // The lambda grows the per-frame list as far as the index needs. Entries added this way are 0,
    // and the loop below turns them into the frame delay.
    const auto setDelay = [&delays](std::size_t index, int delay) {
        if (delays.size() <= index)
            delays.resize(index + 1);
        delays[index] = delay;
    };
    if (beginDelay > 0)
        setDelay(0, beginDelay);
    // frames is at least 1, so frames - 1 is the last frame's index and cannot wrap.
    if (endDelay > 0)
        setDelay(frames - 1, endDelay);
    // The pong delay goes on the turnaround cel, index cels - 1. With 4 cels that is index 3, the
    // fourth frame of 0,1,2,3,2,1.
    if (type == ImageAnimInfo::kPingPong && pongDelay > 0)
        setDelay(static_cast<std::size_t>(cels - 1), pongDelay);
    if (delays.empty()) {
        // Without per-frame delays, every frame takes the frame delay. For example, 6 frames at 10
        // give a total of 60.
        info.mTotalTime = ClampedTime(static_cast<long long>(info.mFrameCount) * info.mFrameDelay);
    } else {
        // The list is cut or padded to exactly one entry per frame. Example: perframedelay "5"
        // with 3 frames and framedelay 10 becomes 5,10,10, for a total of 25.
        delays.resize(frames);
        long long total = 0;
        for (int& delay : delays) {
            if (delay < 1)
                delay = info.mFrameDelay;
            // The running sum is capped at each step, so a long list of large delays cannot
            // overflow the total.
            total = std::min<long long>(total + delay, INT_MAX);
        }
        info.mTotalTime = ClampedTime(total);
    }
    info.mPerFrameDelay = std::move(delays);
    info.mFrameMap = std::move(frameMap);
}

}  // namespace

// The copy gets a terminator because CanonicalArchivePath rewrites a character buffer in place.
// Trimming at the first NUL keeps only what that call left, which may be shorter than the input.
std::string CanonicalResourcePath(const std::string& path)
{
    std::string canonical = path;
    canonical.push_back('\0');
    CanonicalArchivePath(canonical.data(), canonical.size());
    canonical.resize(std::strlen(canonical.c_str()));
    return canonical;
}

// ---- The manifest ----------------------------------------------------------------------

bool ResourceManager::LoadManifest(const std::string& path)
{
    // Particle templates look at image records while the manifest is read.
    GroupLoadGuard serialise(*this);
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    ScopedCriticalSection lock(mLock);
    // The result is !mHadError, so the flag starts clear for each manifest.
    mHadError = false;
    XMLParser parser;
    // mParser points at this stack object for the readers below. Every return path clears it, so
    // the pointer never outlives the parser. mParserThread records which thread is reading.
    mParser = &parser;
    mParserThread = std::this_thread::get_id();
    if (!parser.OpenFile(path, 1, true)) {
        ReportError("Resource file not found: " + path, EReport::kStop);
        mParser = nullptr;
        return false;
    }

    XMLElement element(false);
    bool started = false;
    // Text and other elements before the root are skipped. Only the first start tag is checked as
    // the root.
    while (!parser.HasFailed() && parser.NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            started = true;
            break;
        }
    }
    // A wrong or missing root is reported, but reading still goes on into the groups.
    if (!started || element.mName == nullptr || std::strcmp(element.mName, "ResourceManifest") != 0)
        ReportError("Expecting ResourceManifest tag", EReport::kStop);
    ReadResourceGroups();
    // A parser failure anywhere in the groups is reported here once, after ReadResourceGroups has
    // returned.
    if (parser.HasFailed())
        ReportError("", EReport::kStop);
    mParser = nullptr;
    return !mHadError;
}

void ResourceManager::ReadResourceGroups()
{
    XMLParser& parser = *mParser;
    XMLElement element(false);
    // At this level only Resources sections are accepted. End tags are passed over, including the
    // root's own end tag, and reading stops when the parser has no more elements.
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            const std::string name = element.mName ? element.mName : "";
            if (name != "Resources") {
                ReportError("Invalid Section '" + name + "'", EReport::kStop);
                return;
            }
            const char* id = Attribute(element, "id");
            if (!id || !*id) {
                ReportError("No id specified in section Resources.", EReport::kStop);
                return;
            }
            mCurrentGroup = id;
            // mLoadLists creates the group's list on first use. A second section with the same id
            // appends to that same list. mCurrentListOwner ties the list to the reading thread.
            mCurrentList = &mLoadLists[mCurrentGroup];
            mCurrentListOwner = std::this_thread::get_id();
            // A failure inside a section ends the whole manifest. The error was already reported
            // by the section reader.
            if (!ReadResourceGroupItems())
                return;
        } else if (element.mType == XMLElement::kText) {
            ReportError("Element Not Expected '" + WideToUtf8(element.mText) + "'", EReport::kStop);
            return;
        }
    }
}

bool ResourceManager::ReadResourceGroupItems()
{
    XMLParser& parser = *mParser;
    XMLElement element(false);
    // Items are read until the section's end tag. Every item must be a start tag followed directly
    // by its own end tag.
    for (;;) {
        if (!parser.NextElement(element)) {
            // A file that ends inside a section is cut short (a parser failure is
            // reported by the manifest's reader).
            if (!parser.HasFailed())
                ReportError("Unexpected end of file in section Resources.", EReport::kStop);
            return false;
        }
        if (element.mType == XMLElement::kEndTag)
            return true;
        if (element.mType == XMLElement::kText) {
            ReportError("Element Not Expected '" + WideToUtf8(element.mText) + "'", EReport::kStop);
            return false;
        }
        const std::string name = element.mName ? element.mName : "";
        // The item's tag name selects a member reader. Any other name, including an empty one, is
        // an invalid section.
        bool (ResourceManager::*reader)(const XMLElement&) = nullptr;
        if (name == "Image")
            reader = &ResourceManager::ReadImageElement;
        else if (name == "Sound")
            reader = &ResourceManager::ReadSoundElement;
        else if (name == "Font")
            reader = &ResourceManager::ReadFontElement;
        else if (name == "SetDefaults")
            reader = &ResourceManager::ReadSetDefaults;
        else if (name == "Music")
            reader = &ResourceManager::ReadMusicElement;
        else if (name == "Particle")
            reader = &ResourceManager::ReadParticleElement;
        if (!reader) {
            ReportError("Invalid Section '" + name + "'", EReport::kStop);
            return false;
        }
        if (!(this->*reader)(element))
            return false;
        // The element must close right after its reader runs, so a child element or text inside an
        // item is an error.
        if (!parser.NextElement(element) || element.mType != XMLElement::kEndTag) {
            ReportError("Unexpected element found.", EReport::kStop);
            return false;
        }
    }
}

// ---- Resource elements -------------------------------------------------------------------

ResourceManager::BaseRes* ResourceManager::ReadResourceElement(const XMLElement& element,
                                                               std::unique_ptr<BaseRes> record, ResMap& map)
{
    ScopedCriticalSection lock(mLock);
    const char* path = Attribute(element, "path");
    if (!path) {
        ReportError("No path specified.", EReport::kStop);
        return nullptr;
    }
    // The path is the SetDefaults folder plus the attribute, made canonical. The id, given or
    // taken from the file name, always gets the current prefix.
    record->mPath = CanonicalResourcePath(mDefaultPath + path);
    const char* id = Attribute(element, "id");
    record->mId = mIdPrefix + (id ? std::string(id) : GetFileName(record->mPath, true));
    record->mGroup = mCurrentGroup;
    // The slot is claimed before the record moves in. On a duplicate id the existing record stays,
    // and the new one is destroyed with the unique_ptr.
    auto [it, added] = map.try_emplace(record->mId);
    if (!added) {
        ReportError("Resource already defined.", EReport::kStop);
        return nullptr;
    }
    it->second = std::move(record);
    BaseRes* stored = it->second.get();
    // A list walked by a group load on another thread never grows under it.
    if (mCurrentList && mCurrentListOwner == std::this_thread::get_id()) {
        // Fonts go to the front of the group's list and everything else to the back, so a
        // front-to-back walk reaches fonts first.
        if (stored->mType == kFont)
            mCurrentList->push_front(stored);
        else
            mCurrentList->push_back(stored);
    }
    return stored;
}

bool ResourceManager::ReadSoundElement(const XMLElement& element)
{
    return ReadResourceElement(element, std::make_unique<SoundRes>(), mSounds) != nullptr;
}

bool ResourceManager::ReadMusicElement(const XMLElement& element)
{
    auto record = std::make_unique<BaseRes>();
    // A plain BaseRes is used for music, so its type is set here by hand.
    record->mType = kMusic;
    return ReadResourceElement(element, std::move(record), mMusic) != nullptr;
}

bool ResourceManager::ReadImageElement(const XMLElement& element)
{
    ScopedCriticalSection lock(mLock);
    auto* record = static_cast<ImageRes*>(ReadResourceElement(element, std::make_unique<ImageRes>(), mImages));
    if (!record)
        return false;
    const char* value;
    // Absent rows or cols keep the record's existing values. Both are then forced to at least 1.
    if ((value = Attribute(element, "rows")))
        record->mRows = DecimalValue(value);
    if ((value = Attribute(element, "cols")))
        record->mCols = DecimalValue(value);
    // A grid of no rows or columns would divide the cel size by zero.
    record->mRows = std::max(record->mRows, 1);
    record->mCols = std::max(record->mCols, 1);
    // The product is taken in 64 bits because each factor can be up to INT_MAX. For example, 300
    // rows by 300 cols gives 90000, which exceeds kMaxCels and is refused.
    const long long cels = static_cast<long long>(record->mRows) * record->mCols;
    if (cels > kMaxCels) {
        ReportError("Invalid cel grid.", EReport::kStop);
        return false;
    }
    if ((value = Attribute(element, "pcOnly"))) {
        bool pcOnly = false;
        // A value StringToBool cannot read counts as false.
        if (!StringToBool(value, static_cast<int>(std::strlen(value)), &pcOnly))
            pcOnly = false;
        record->mPcOnly = pcOnly;
    }
    if ((value = Attribute(element, "iPhoneScale"))) {
        float scale = 0.46875f;
        // An unreadable scale falls back to the same value the attribute would otherwise start
        // from.
        if (!StringToFloat(value, &scale))
            scale = 0.46875f;
        record->mIPhoneScale = scale;
    }
    if ((value = Attribute(element, "format")))
        record->mHighQuality = StringToLowerUtf8(value) == "hq";
    for (auto [name, target] : {std::pair{"W", &record->mW}, std::pair{"H", &record->mH}}) {
        if ((value = Attribute(element, name))) {
            float size = -1.0f;
            // An unreadable size is stored as -1.
            if (!StringToFloat(value, &size))
                size = -1.0f;
            *target = size;
        }
    }
    for (auto [name, target] : {std::pair{"HotSpotX", &record->mHotSpotX}, std::pair{"HotSpotY", &record->mHotSpotY}}) {
        if ((value = Attribute(element, name))) {
            int spot = 0;
            // An unreadable hot spot coordinate is stored as 0.
            if (!StringToInt(value, static_cast<int>(std::strlen(value)), &spot))
                spot = 0;
            *target = spot;
        }
    }
    record->mScaleFlag = 0;

    int type = ImageAnimInfo::kNone;
    // A missing anim attribute means no animation. A present but unknown value is an error.
    if ((value = Attribute(element, "anim"))) {
        const std::string anim = value;
        if (anim == "none")
            type = ImageAnimInfo::kNone;
        else if (anim == "once")
            type = ImageAnimInfo::kOnce;
        else if (anim == "loop")
            type = ImageAnimInfo::kLoop;
        else if (anim == "pingpong")
            type = ImageAnimInfo::kPingPong;
        else {
            ReportError("Invalid animation type.", EReport::kStop);
            return false;
        }
    }
    if (type != ImageAnimInfo::kNone) {
        // An absent attribute gives the default passed in. A present one is read with
        // DecimalValue, so "abc" gives 0.
        const auto number = [&element](const char* name, int absent) {
            const char* text = Attribute(element, name);
            return text ? DecimalValue(text) : absent;
        };
        const char* delays = Attribute(element, "perframedelay");
        const char* frameMap = Attribute(element, "framemap");
        // The cast is exact because cels was checked to be at most kMaxCels.
        BuildAnimation(record->mAnimInfo, type, static_cast<int>(cels), number("framedelay", 1),
                       number("begindelay", 0), number("enddelay", 0), number("pongdelay", 0),
                       delays ? DecimalList(delays) : std::vector<int>(),
                       frameMap ? DecimalList(frameMap) : std::vector<int>());
    }
    return true;
}

bool ResourceManager::ReadFontElement(const XMLElement& element)
{
    ScopedCriticalSection lock(mLock);
    auto* record = static_cast<FontRes*>(ReadResourceElement(element, std::make_unique<FontRes>(), mFonts));
    if (!record)
        return false;
    const char* value;
    for (auto [name, target] : {std::pair{"corScaleX", &record->mCorScaleX}, std::pair{"corScaleY", &record->mCorScaleY}}) {
        if ((value = Attribute(element, name))) {
            float scale = 1.0f;
            if (!StringToFloat(value, &scale))
                scale = 1.0f;
            *target = scale;
        }
    }
    for (auto [name, target] : {std::pair{"upper", &record->mUpper}, std::pair{"filtering", &record->mFiltering},
                                std::pair{"correctCharWidths", &record->mCorrectCharWidths}}) {
        if ((value = Attribute(element, name))) {
            bool flag = false;
            if (!StringToBool(value, static_cast<int>(std::strlen(value)), &flag))
                flag = false;
            *target = flag;
        }
    }
    return true;
}

bool ResourceManager::ReadParticleElement(const XMLElement& element)
{
    ScopedCriticalSection lock(mLock);
    auto* record = static_cast<ParticleRes*>(ReadResourceElement(element, std::make_unique<ParticleRes>(), mParticles));
    if (!record)
        return false;
    std::shared_ptr<Particles::ParticleSystem> system =
        mParticleTemplates ? mParticleTemplates->LoadTemplate(record->mId, record->mPath) : nullptr;
    // A missing template is only a resource-level report, and the element still counts as read.
    // The file is called damaged only when a template reader exists and the file is there.
    if (!system) {
        // The record stays, without a template; reading goes on. "Not found" is said
        // only of a file that is not there.
        const bool damaged = mParticleTemplates && PakExists(record->mPath.c_str());
        MV_LOG(ELogLevel::Warning, "Particle file %s could not be loaded: %s", record->mPath.c_str(),
               damaged ? "it is damaged or not a particle file"
                       : mParticleTemplates ? "not found" : "no particle files can be read");
        ReportError(damaged ? "Particle file could not be read" : "Particle file not found", EReport::kResource);
        return true;
    }
    // The template gets its texture only from an image record whose image is already loaded.
    // Otherwise nothing is set here.
    if (ImageRes* texture = FindImageRes(mParticleTemplates->GetTexturePath(*system))) {
        if (texture->mImage && texture->mImage->IsLoaded())
            mParticleTemplates->SetTexture(*system, texture->mImage);
    }
    record->mTemplate = std::move(system);
    return true;
}

bool ResourceManager::ReadSetDefaults(const XMLElement& element)
{
    ScopedCriticalSection lock(mLock);
    if (const char* path = Attribute(element, "path")) {
        // The folder is kept with exactly one trailing slash, or as empty. For example, "images/"
        // and "images" both give "images/", and "" resets the folder.
        const std::string folder = RemoveTrailingSlash(path);
        mDefaultPath = folder.empty() ? folder : folder + "/";
    }
    // The prefix loses its trailing slash and is joined directly to ids. So idprefix "ui/" with id
    // "button" gives "uibutton".
    if (const char* prefix = Attribute(element, "idprefix"))
        mIdPrefix = RemoveTrailingSlash(prefix);
    return true;
}

// ---- Declarations on demand -------------------------------------------------------------

bool ResourceManager::DeclareOnDemand(const std::string& text, bool (ResourceManager::*reader)(const XMLElement&),
                                      const ResMap& map)
{
    ScopedCriticalSection lock(mLock);
    // Declared already under that id: the lookup after this finds it.
    if (map.count(text))
        return true;
    XMLElement element(false);
    // The text serves as both path and id. With the prefix and default folder cleared below, the
    // id is exactly the text.
    element.SetAttribute("path", text.c_str());
    element.SetAttribute("id", text.c_str());
    // The declaration state is shared; the lock keeps the cleared state from other
    // threads' declarations.
    const std::string group = std::move(mCurrentGroup);
    const std::string defaultPath = std::move(mDefaultPath);
    const std::string prefix = std::move(mIdPrefix);
    mCurrentGroup.clear();
    mDefaultPath.clear();
    mIdPrefix.clear();
    const bool declared = (this->*reader)(element);
    mCurrentGroup = group;
    mDefaultPath = defaultPath;
    mIdPrefix = prefix;
    return declared;
}

ResourceManager::ImageRes* ResourceManager::DeclareImageOnDemand(const std::string& name)
{
    // The extension is dropped before declaring. For example, "ui/button.png" is declared and
    // looked up as "ui/button".
    const std::string text = RemoveExtension(name);
    ScopedCriticalSection lock(mLock);
    // The lock is held across the declaration and the lookup. The result is null only when no
    // record exists under the text afterwards.
    DeclareOnDemand(text, &ResourceManager::ReadImageElement, mImages);
    auto it = mImages.find(text);
    return it != mImages.end() ? static_cast<ImageRes*>(it->second.get()) : nullptr;
}

}  // namespace Engine
