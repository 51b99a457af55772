// Atlas descriptions: which images lie where in which shared atlas texture.
//
//   <AtlasSet>                      (or <MetaAtlas> holding several AtlasSet)
//     <Atlas width="512" height="256">
//       <Image path="images/intro/moon" X="0" Y="0" W="160" H="224" rot="true">
//         <ID id="IMAGE_INTRO_MOON"/>
//       </Image>
//     </Atlas>
//   </AtlasSet>
//
// W and H are the picture's own size; a rotated picture lies turned clockwise, H
// wide and W tall.

#include <algorithm>
#include <cstring>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/XMLParser.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

// The largest texture side the image decoders take.
constexpr int kMaxAtlasSide = 16384;

// Returns the attribute's text, or null when the attribute is absent, so callers can tell a
// missing attribute from an empty one.
const char* Attribute(const XMLElement& element, const char* name)
{
    const char* value = nullptr;
    return element.GetAttribute(name, &value) ? value : nullptr;
}

// False for an element without a name, so text elements never match a tag name.
bool Named(const XMLElement& element, const char* name)
{
    return element.mName && std::strcmp(element.mName, name) == 0;
}

// The texture side for an "Atlas" size: the smallest power of two not below it.
int TextureSide(const XMLElement& element, const char* name)
{
    // A missing attribute leaves 0, and unparsable text gives 1024; both then go through the clamp
    // and rounding below.
    int value = 0;
    if (const char* text = Attribute(element, name)) {
        if (!StringToInt(text, static_cast<int>(std::strlen(text)), &value))
            value = 1024;
    }
    // The clamp keeps the doubling loop bounded. For example, width="300" gives sides 1, 2, 4 …
    // 256, 512, so the result is 512. A missing value clamps to 1 and stays 1, and 20000 clamps to
    // 16384, which is already a power of two.
    value = std::clamp(value, 1, kMaxAtlasSide);
    int side = 1;
    while (side < value)
        side <<= 1;
    return side;
}

}  // namespace

bool ResourceManager::LoadAtlases(const std::string& name)
{
    // Atlas entries replace records' images and placements: no group load meanwhile.
    GroupLoadGuard serialise(*this);
    // The renderer lock, the image-loading lock and mLock are taken in the same order as in
    // DeleteResources.
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    ScopedCriticalSection lock(mLock);
    mHadError = false;
    // The last dot splits off the extension, so "menu.xml" gives base "menu" and extension ".xml".
    // A name without a dot reads ".xml" files.
    std::string base = mAtlasFolder + name;
    std::string extension = ".xml";
    if (base.find('.') != std::string::npos) {
        const std::string::size_type dot = base.rfind('.');
        extension = base.substr(dot);
        base.resize(dot);
    }
    bool any = false;
    bool opened = false;
    // Every variant that opens is read. For "menu" these are menu.xml, menu_auto_png.xml and
    // menu_auto_pnghq.xml, and a later variant can re-place records that an earlier one placed.
    for (const char* variant : {"", "_auto_png", "_auto_pnghq"}) {
        const std::string file = base + variant + extension;
        XMLParser parser;
        // A variant that is simply absent is skipped silently; the warning comes only when the pak
        // has the file but it cannot be parsed.
        if (!parser.OpenFile(file, 1, true)) {
            if (PakExists(file.c_str()))
                MV_LOG(ELogLevel::Warning, "Atlas %s could not be read", file.c_str());
            continue;
        }
        opened = true;
        // The parser and its thread are published only while this file is read, and cleared after,
        // because the parser is a local that dies at the end of each iteration.
        mParser = &parser;
        mParserThread = std::this_thread::get_id();
        bool read = ReadAtlasFile(parser, GetFileName(file, true));
        // A parser failure overrides whatever ReadAtlasFile answered and stops with an error.
        if (parser.HasFailed()) {
            ReportError("", EReport::kStop);
            read = false;
        }
        mParser = nullptr;
        // The result is true when at least one variant was read successfully.
        any = any || read;
    }
    // Groups name their atlases whether or not they have one: an absent atlas is told,
    // but is no fault.
    if (!opened)
        MV_LOG(ELogLevel::Info, "Atlas %s%s not found", base.c_str(), extension.c_str());
    return any;
}

// Skips everything before the first start tag. A plain AtlasSet is read as set 0, whose textures
// carry no number suffix, and a MetaAtlas numbers its sets from 1.
bool ResourceManager::ReadAtlasFile(XMLParser& parser, const std::string& fileBase)
{
    XMLElement element(false);
    bool started = false;
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            started = true;
            break;
        }
    }
    if (started && Named(element, "AtlasSet"))
        return ReadAtlasSet(parser, fileBase, 0);
    if (!started || !Named(element, "MetaAtlas")) {
        ReportError("Expecting AtlasSet tag", EReport::kStop);
        return false;
    }
    // The sets are numbered in document order, so the second AtlasSet inside a MetaAtlas is set 2.
    int set = 0;
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kEndTag)
            return true;
        if (element.mType != XMLElement::kStartTag)
            continue;
        if (!Named(element, "AtlasSet")) {
            ReportError(std::string("Invalid Section '") + (element.mName ? element.mName : "") + "'", EReport::kStop);
            return false;
        }
        if (!ReadAtlasSet(parser, fileBase, ++set))
            return false;
    }
    // Elements ran out before the closing tag. A parser failure is reported by LoadAtlases
    // instead, so only a plain early end is reported here.
    if (!parser.HasFailed())
        ReportError("Unexpected end of file.", EReport::kStop);
    return false;
}

// Atlases are numbered from 1 within their set; ReadAtlas uses the set and this number to name the
// texture.
bool ResourceManager::ReadAtlasSet(XMLParser& parser, const std::string& fileBase, int set)
{
    XMLElement element(false);
    int atlas = 0;
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kEndTag)
            return true;
        if (element.mType != XMLElement::kStartTag)
            continue;
        if (!Named(element, "Atlas")) {
            ReportError(std::string("Invalid Section '") + (element.mName ? element.mName : "") + "'", EReport::kStop);
            return false;
        }
        if (!ReadAtlas(parser, element, fileBase, set, ++atlas))
            return false;
    }
    if (!parser.HasFailed())
        ReportError("Unexpected end of file.", EReport::kStop);
    return false;
}

// The size attributes must be read before the loop, because the loop reuses `element` for the
// children.
bool ResourceManager::ReadAtlas(XMLParser& parser, XMLElement& element, const std::string& fileBase, int set,
                                int number)
{
    auto atlas = std::make_shared<AtlasDesc>();
    atlas->mWidth = TextureSide(element, "width");
    atlas->mHeight = TextureSide(element, "height");
    atlas->mTextureFile = mAtlasTextureFolder + fileBase;
    if (set > 0)
        atlas->mTextureFile += std::to_string(set) + "_" + std::to_string(number);
    // Told here, where every renderer passes: the null renderer never reads the texture.
    if (!PictureFileExists(atlas->mTextureFile))
        MV_LOG(ELogLevel::Warning, "Atlas texture %s of %s not found", atlas->mTextureFile.c_str(),
               parser.GetFileName().c_str());

    // Text content is an error, Image entries are read, and any other child element is skipped
    // whole; a failed skip falls through to the end-of-file report.
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kEndTag)
            return true;
        if (element.mType == XMLElement::kText) {
            ReportError("Element Not Expected '" + WideToUtf8(element.mText) + "'", EReport::kStop);
            return false;
        }
        if (Named(element, "Image")) {
            if (!ReadAtlasEntry(parser, element, atlas))
                return false;
        } else if (!parser.SkipElement(element)) {
            break;
        }
    }
    if (!parser.HasFailed())
        ReportError("Unexpected end of file.", EReport::kStop);
    return false;
}

// path, X and Y are required. W and H may be left out and then stay 0, and any attribute that
// fails to parse makes the entry invalid.
bool ResourceManager::ReadAtlasEntry(XMLParser& parser, XMLElement& element, const std::shared_ptr<AtlasDesc>& atlas)
{
    const char* path = Attribute(element, "path");
    const char* xText = Attribute(element, "X");
    const char* yText = Attribute(element, "Y");
    const char* wText = Attribute(element, "W");
    const char* hText = Attribute(element, "H");
    int x = 0, y = 0, w = 0, h = 0;
    bool valid = path && xText && yText && TryParseInt(x, xText) && TryParseInt(y, yText) &&
                 (!wText || TryParseInt(w, wText)) && (!hText || TryParseInt(h, hText));
    bool rotated = false;
    // An unparsable rot value counts as not rotated.
    if (const char* rot = Attribute(element, "rot")) {
        if (!StringToBool(rot, static_cast<int>(std::strlen(rot)), &rotated))
            rotated = false;
    }
    // The place must lie inside the texture, so that drawing and reading back stay
    // there; a rotated picture lies h wide and w tall.
    const long long wide = rotated ? h : w;
    const long long tall = rotated ? w : h;
    // The sums run in long long, so a large X cannot overflow. Example: the moon in a 512×256
    // atlas with X=0, W=160, H=224 and rot lies 224 wide and 160 tall; 224≤512 and 160≤256, so it
    // is valid, whereas unrotated it would be 224 tall and fail on 256? No: 224≤256 also passes,
    // but X=400 with W=160 unrotated fails because 560>512.
    valid = valid && x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + wide <= atlas->mWidth && y + tall <= atlas->mHeight;
    if (!valid) {
        ReportError("Invalid atlas entry.", EReport::kStop);
        return false;
    }
    const std::string givenPath = path;
    // Records are matched against the canonical path, while an on-demand declaration uses the path
    // as written.
    const std::string canonicalPath = CanonicalResourcePath(givenPath);

    std::vector<std::string> ids;
    XMLElement child(false);
    // Each ID must close right after it opens. Other child elements are skipped, and text is an
    // error.
    for (;;) {
        if (!parser.NextElement(child)) {
            if (!parser.HasFailed())
                ReportError("Unexpected end of file.", EReport::kStop);
            return false;
        }
        if (child.mType == XMLElement::kEndTag)
            break;
        if (child.mType == XMLElement::kText) {
            ReportError("Element Not Expected '" + WideToUtf8(child.mText) + "'", EReport::kStop);
            return false;
        }
        if (!Named(child, "ID")) {
            if (!parser.SkipElement(child))
                return false;
            continue;
        }
        const char* id = Attribute(child, "id");
        // An ID without an id attribute stores an empty string, which matches by path alone.
        ids.push_back(id ? id : "");
        if (!parser.NextElement(child) || child.mType != XMLElement::kEndTag) {
            ReportError("Unexpected element found.", EReport::kStop);
            return false;
        }
    }
    // An entry without any ID gets one empty id, so it still places the record found by its path.
    if (ids.empty())
        ids.emplace_back();

    std::shared_ptr<Renderer> renderer = GetRendererShared();
    // One image object is shared by every record this entry places; it is null without a renderer.
    const std::shared_ptr<Image> image = renderer ? renderer->CreateImage() : nullptr;
    bool placedAny = false;
    for (const std::string& id : ids) {
        ImageRes* record = FindAtlasImageRes(canonicalPath, id);
        if (!record) {
            ImageRes* declared = DeclareImageOnDemand(givenPath);
            // A named id with no matching record is skipped. A declared record is used only for
            // the path-only case.
            if (!id.empty() || !declared)
                continue;
            record = declared;
        }
        record->mImage = image;
        // The record leaves its former atlas, whose generation counter drops by one.
        if (record->mAtlasInfo && record->mAtlasInfo->mAtlas)
            --record->mAtlasInfo->mAtlas->mGeneration;
        auto placement = std::make_shared<AtlasInfo>();
        placement->mX = x;
        placement->mY = y;
        placement->mW = w;
        placement->mH = h;
        placement->mRotated = rotated;
        placement->mAtlas = atlas;
        record->mAtlasInfo = std::move(placement);
        placedAny = true;
    }
    // The new atlas's generation rises once per entry that placed at least one record, however
    // many ids that entry carried.
    if (placedAny)
        ++atlas->mGeneration;
    return true;
}

ResourceManager::ImageRes* ResourceManager::FindAtlasImageRes(const std::string& path, const std::string& id) const
{
    ScopedCriticalSection lock(mLock);
    // With an id, only that exact record counts, and only when its path matches. Without an id,
    // the first record with the path in mImages' iteration order is taken.
    if (!id.empty()) {
        auto it = mImages.find(id);
        if (it != mImages.end() && it->second->mPath == path)
            return static_cast<ImageRes*>(it->second.get());
        return nullptr;
    }
    for (const auto& entry : mImages) {
        if (entry.second->mPath == path)
            return static_cast<ImageRes*>(entry.second.get());
    }
    return nullptr;
}

}  // namespace Engine
