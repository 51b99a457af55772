// Reading scene files: the outer structure (the "scene" element and its sections),
// included library files, the element reader of the clip sections with its plain,
// value, copy, merge, animation and sound elements, and the "variables" section.
//
// Failures: every loader error is an xSceneException; a reader failure (malformed
// XML) is one too. Load logs the file, the line where reading stopped and the
// message, and leaves both trees empty without the variables and graphs this file
// added. A failed include is logged as a warning and reading goes on. A file already
// being read further up the chain of includes and merges is refused like a missing
// file, and chains stop at 16 files; element lists nest at most 256 deep.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/resources/IResourceManager.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/XMLParser.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TimeAnimation.h"

namespace Engine {

namespace {

// The most files read inside one another (includes and merges).
constexpr std::size_t kMaxNestedFiles = 16;
// The most element lists read inside one another, over all files being read: the
// reader recurses once per level, and a damaged or hostile file must not run the
// stack out.
constexpr int kMaxNestedLists = 256;
// Counts the element lists open right now across every file being read. Each NestedList holds one
// count for its lifetime.
int gNestedLists = 0;

class NestedList {
public:
    NestedList()
    {
        // The limit is tested before the increment, so a refused level leaves the count unchanged.
        // The destructor also runs when an exception unwinds the reader, which keeps the count
        // balanced.
        if (gNestedLists >= kMaxNestedLists)
            Scene::ThrowError("Elements nested too deep");
        ++gNestedLists;
    }
    ~NestedList() { --gNestedLists; }
    NestedList(const NestedList&) = delete;
    NestedList& operator=(const NestedList&) = delete;
};

// The files being read, outermost first (main thread only, as all scene loading).
std::vector<std::string>& FilesBeingRead()
{
    // A function-local static, built on first use and shared by every FileInChain.
    static std::vector<std::string> files;
    return files;
}

// The name a file is known by in the chain: separators as '/', lower case (the
// archive layer finds names without regard to case), "." and ".." collapsed.
std::string ChainKey(const std::string& file)
{
    // For example, "Data\Menu.XML" and "data/menu.xml" both turn into the same key, so either
    // spelling is caught as a repeat.
    std::string key = file;
    for (char& c : key) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    key = CollapseDotSegments(key);
    // After collapsing, any backslash still present is turned into '/' once more.
    for (char& c : key)
        if (c == '\\')
            c = '/';
    // Leading "./" prefixes are removed, so "./a.xml" and "a.xml" give the same key.
    while (key.rfind("./", 0) == 0)
        key.erase(0, 2);
    return key;
}

// Holds a file's place in the chain while it is read; refuses a file already in it
// or a chain grown too long.
class FileInChain {
public:
    explicit FileInChain(const std::string& file)
    {
        std::vector<std::string>& files = FilesBeingRead();
        const std::string key = ChainKey(file);
        const char* reason = nullptr;
        // Depth is checked first: once 16 files are open, every further file is refused, repeat or
        // not.
        if (files.size() >= kMaxNestedFiles)
            reason = "files are nested too deep";
        else
            for (const std::string& open : files)
                if (open == key)
                    reason = "it is already being read";
        if (reason) {
            // The real reason goes only to the log. The exception carries the same message as a
            // file that cannot be opened.
            MV_LOG(ELogLevel::Warning, "Scene file %s refused: %s", file.c_str(), reason);
            Scene::ThrowError("Nie mogę otworzyć pliku %s", file.c_str());
        }
        // The key is pushed only after both checks pass. The destructor pops it, so guards nested
        // on the stack keep the vector in chain order.
        files.push_back(key);
    }
    ~FileInChain() { FilesBeingRead().pop_back(); }
    FileInChain(const FileInChain&) = delete;
    FileInChain& operator=(const FileInChain&) = delete;
};

// Gives "" for a nameless node, so the %s in error messages always gets a valid string.
const char* NameOf(const XMLElement& e) { return e.mName ? e.mName : ""; }

}  // namespace

// Opaque white on a clip that is white and whose children inherited white changes
// nothing (every clip element sets its colour, most of them white).
void SetReadColor(Clip& clip, uint32_t argb)
{
    // For example, with argb 0xFFFFFFFF, a clip whose own and inherited colours are white, and
    // only white-inherited children, the method returns without setting anything. A single
    // non-white child, or any other argb, goes on to SetColorARGB.
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    if (argb == kWhite && clip.GetOwnColor().ToARGB() == kWhite && clip.GetInheritedColor().ToARGB() == kWhite) {
        bool childrenWhite = true;
        for (const std::shared_ptr<Clip>& child : clip.GetChildren())
            if (child->GetInheritedColor().ToARGB() != kWhite) {
                childrenWhite = false;
                break;
            }
        if (childrenWhite)
            return;
    }
    clip.SetColorARGB(argb);
}

namespace {

// Scene files are read as resource manifests are: UTF-8 unless the file says.
constexpr int kSceneEncoding = 1;

}  // namespace

// Copies at most sizeof(mText) - 1 characters and always terminates the text. A null message gives
// empty text.
Scene::xSceneException::xSceneException(const char* message)
{
    std::size_t i = 0;
    for (; message && message[i] && i + 1 < sizeof(mText); ++i)
        mText[i] = message[i];
    mText[i] = 0;
}

void Scene::ThrowError(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Every message is cut to 254 characters, whatever the 1024-byte buffer held.
    buffer[254] = 0;
    throw xSceneException(buffer);
}

// Returns false only at a clean end of input. A reader failure becomes an exception, so every
// caller can treat false as "no more nodes".
bool Scene::NextNode(XMLElement& e)
{
    if (mReader->NextElement(e))
        return true;
    if (mReader->HasFailed())
        ThrowError("Malformed XML");
    return false;
}

void Scene::ExpectEndTag()
{
    XMLElement e;
    // Used for elements whose content is ignored. Any child element, any other node, or the end of
    // input in its place throws.
    if (!NextNode(e) || e.mType != XMLElement::kEndTag)
        ThrowError("Brak zamkniecia elementu");
}

void Scene::SkipElement(const XMLElement& e)
{
    // Nesting is counted, so that a skipped clip takes all its children with it, also
    // those of its own element name.
    (void)e;
    XMLElement n;
    // Depth counts from the element already open. For example, "<a>" raises it to 2, "</a>" lowers
    // it to 1, and the element's own end tag brings it to 0 and returns.
    int depth = 1;
    while (NextNode(n)) {
        if (n.mType == XMLElement::kStartTag)
            ++depth;
        else if (n.mType == XMLElement::kEndTag && --depth == 0)
            return;
    }
    // Input ended before the matching end tag was found.
    ThrowError("Brak zamkniecia elementu");
}

bool Scene::Load(const std::string& file)
{
    CreateClipTrees();
    mLoaded = false;
    // The list sizes are recorded before reading, so a failure can cut off exactly what this load
    // appended.
    const std::size_t variablesBefore = mAllVariables.size();
    const std::size_t graphsBefore = mGraphs.size();
    // Holds the names this load inserted into mVariables; it is used only for the rollback below.
    mAddedVariableNames.clear();

    std::string message;
    try {
        mReader = std::make_shared<XMLParser>();
        const std::string path = CollapseDotSegments(file);
        // The guard lives inside the try block, so the file's chain entry is popped before any
        // catch handler runs.
        FileInChain inChain(path);
        if (!mReader->OpenFile(path, kSceneEncoding, true))
            ThrowError("Nie mogę otworzyć pliku %s", file.c_str());
        XMLElement e;
        if (!NextNode(e))
            ThrowError("Brak sekcji 'root' w scenie !");
        if (e.mType != XMLElement::kStartTag)
            ThrowError("Nieoczekiwana sekcja '%s'", NameOf(e));
        if (!e.HasName("scene"))
            ThrowError("Oczekiwalem sekcji 'scene'a dostalem '%s'", NameOf(e));
        ReadBody();
        // The reader is dropped on success; it is kept on failure only so the line number can be
        // logged.
        mReader.reset();
        mLoaded = true;
        return true;
    } catch (const ResourceManagerException& error) {
        message = error.mMessage;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown error";
    }

    // Gives the line where reading stopped, or 0 if no reader exists.
    const int line = mReader ? mReader->GetCurrentLineNum() : 0;
    MV_LOG(ELogLevel::Error, "Scene %s, line %d: %s", file.c_str(), line, message.c_str());
    // Nothing of the file stays: empty trees, and the variables and graphs it added
    // taken out again (those of earlier loads stay).
    CreateClipTrees();
    // Only names this load inserted are erased. A name defined before the load was never replaced,
    // because emplace leaves existing entries alone, so it keeps its earlier variable.
    for (const std::string& name : mAddedVariableNames)
        mVariables.erase(name);
    mAddedVariableNames.clear();
    // Drops every variable appended since the load began, including those whose names were already
    // taken.
    mAllVariables.resize(variablesBefore);
    while (mGraphs.size() > graphsBefore)
        mGraphs.pop_back();
    mSection = kSectionIdle;
    mReader.reset();
    return false;
}

// Only the first "library" and the first "root" are accepted. A second one of either falls through
// to the final branch and throws. Any number of "variables" sections may appear, and each
// "properties" section is skipped whole.
void Scene::ReadBody()
{
    bool haveLibrary = false;
    bool haveRoot = false;
    XMLElement e;
    for (;;) {
        // The input ending inside "scene" is a cut-off file.
        if (!NextNode(e))
            ThrowError("Brak zamkniecia elementu");
        // This end tag closes "scene"; nothing after it in the file is read.
        if (e.mType == XMLElement::kEndTag)
            break;
        if (e.mType != XMLElement::kStartTag)
            ThrowError("Nieoczekiwana sekcja '%s' ", NameOf(e));
        if (!haveLibrary && e.HasName("library")) {
            haveLibrary = true;
            mSection = kSectionLibrary;
            // Each load creates a new library clip before its elements are read into it.
            mLibrary = Clip::CreateForScene("_library", mSelf.lock());
            ReadChildren(mLibrary);
        } else if (!haveRoot && e.HasName("root")) {
            haveRoot = true;
            mSection = kSectionRoot;
            // The name attribute is overwritten before ReadClip reads it, so the root is always
            // named "_root" whatever the file says.
            e.SetAttribute("name", "_root");
            ReadClip(e, nullptr, true);
        } else if (e.HasName("variables")) {
            mSection = kSectionVariables;
            ReadVariables();
        } else if (e.HasName("properties")) {
            SkipElement(e);
        } else {
            ThrowError("Nieoczekiwana sekcja '%s' ", NameOf(e));
        }
    }
    // A scene without a root section fails even if everything else was read.
    if (!haveRoot)
        ThrowError("Brak sekcji 'root' w scenie !");
    mSection = kSectionIdle;
}

// Reads another file's library elements into the current mLibrary through a fresh reader. The
// outer reader is restored on every path. Errors are only logged as warnings, and the method
// returns false, so the outer load goes on.
bool Scene::IncludeLibrary(const std::string& file)
{
    const std::shared_ptr<XMLParser> kept = mReader;
    mReader = std::make_shared<XMLParser>();
    bool result = false;
    try {
        FileInChain inChain(file);
        if (!mReader->OpenFile(file, kSceneEncoding, true))
            ThrowError("Nie mogę otworzyć pliku %s", file.c_str());
        XMLElement e;
        // An empty file returns false with no warning.
        if (NextNode(e)) {
            if (e.mType != XMLElement::kStartTag)
                ThrowError("Nieoczekiwana sekcja '%s'", NameOf(e));
            if (!e.HasName("library"))
                ThrowError("Oczekiwalem sekcji 'library'a dostalem '%s'", NameOf(e));
            // ReadChildren stops at the first end tag at its level, normally "</library>";
            // anything after it is not read.
            ReadChildren(mLibrary);
            result = true;
        }
    } catch (const ResourceManagerException& error) {
        MV_LOG(ELogLevel::Warning, "Scene library %s, line %d: %s", file.c_str(), mReader->GetCurrentLineNum(),
               error.mMessage.c_str());
    } catch (const std::exception& error) {
        MV_LOG(ELogLevel::Warning, "Scene library %s, line %d: %s", file.c_str(), mReader->GetCurrentLineNum(),
               error.what());
    } catch (...) {
        MV_LOG(ELogLevel::Warning, "Scene library %s, line %d: unknown error", file.c_str(),
               mReader->GetCurrentLineNum());
    }
    // Restoring the outer reader lets the outer file resume right after its include element.
    mReader = kept;
    return result;
}

// Returns after consuming the first end tag at this level, or at a clean end of input. Nodes
// without a name are passed over. Each name is handled in at most one of the two switches, since
// the two name sets do not overlap.
void Scene::ReadChildren(const std::shared_ptr<Clip>& parent)
{
    // A reader that has already failed yields no children.
    if (mReader->HasFailed())
        return;
    // Holds one level of the nesting limit until this list returns or throws.
    NestedList nested;
    XMLElement e;
    while (NextNode(e)) {
        if (e.mType == XMLElement::kEndTag)
            return;
        if (!e.mName)
            continue;
        const char* name = e.mName;
        const auto is = [name](const char* known) { return std::strcmp(name, known) == 0; };
        // The handlers by name, tested on the first letter before the whole name.
        if (e.mType == XMLElement::kStartTag) {
            switch (name[0]) {
            case 'c':
                if (is("clip"))
                    ReadClip(e, parent, false);
                break;
            case 'I':
                if (is("Image") || is("ImageEx"))
                    ReadImageClip(e, parent);
                break;
            case 't':
                if (is("text") || is("text2"))
                    ReadTextClip(e, parent);
                break;
            case 'i':
                if (is("include"))
                    ReadInclude(e);
                else if (is("int"))
                    ReadValueClip(e, parent);
                else if (is("import"))
                    ReadImport(e, parent);
                break;
            case 'w':
                if (is("waver"))
                    ReadModifierClip(e, parent);
                break;
            case 'r':
                if (is("rotator"))
                    ReadModifierClip(e, parent);
                break;
            case 's':
                if (is("scaler"))
                    ReadModifierClip(e, parent);
                else if (is("string"))
                    ReadValueClip(e, parent);
                break;
            case 'F':
                if (is("FilledRect"))
                    ReadRectClip(e, parent);
                else if (is("Frame"))
                    ReadFrameClip(e, parent);
                break;
            case 'f':
                if (is("float"))
                    ReadValueClip(e, parent);
                break;
            case 'b':
                if (is("bool"))
                    ReadValueClip(e, parent);
                break;
            case 'p':
                if (is("particle"))
                    ReadParticleClip(e, parent);
                break;
            case 'm':
                if (is("merge"))
                    ReadMerge(e, parent);
                break;
            default:
                break;
            }
        }
        // Then the readers that take any node of their name that is not an end tag.
        switch (name[0]) {
        case 'A':
            if (is("Animation"))
                ReadAnimation(e, parent);
            break;
        case 'g':
            if (is("graph"))
                ReadGraph(e);
            break;
        case 'T':
            if (is("Timelines"))
                ReadTimelines(e, parent);
            break;
        case 'S':
            if (is("SoundXAudio"))
                ReadSoundClip(e, parent);
            break;
        default:
            break;
        }
    }
}

// Returns the new clip, or nullptr when the platform mask skips it. mRoot is set before the
// children are read. Colour is applied after the children so SetReadColor can inspect them, and
// the clip is attached to parent only once its subtree is complete.
std::shared_ptr<Clip> Scene::ReadClip(XMLElement& e, const std::shared_ptr<Clip>& parent, bool setRoot)
{
    TClipAttributes a;
    ReadClipAttributes(e, a);
    if (!MatchesPlatformMask(a.mPlatform)) {
        SkipElement(e);
        return nullptr;
    }
    const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
    ApplyClipTransform(*clip, a);
    clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
    clip->SetVisible(a.mVisible);
    clip->SetUseGuiGraphics(a.mDrawAbsolute);
    clip->SetFollowZoom(a.mAbsoluteSize);
    if (setRoot)
        mRoot = clip;
    ReadChildren(clip);
    SetReadColor(*clip, a.mColor);
    clip->SetMask(a.mGroup);
    if (parent)
        parent->AddChild(clip);
    return clip;
}

// The element name picks the value type. "string", or any name that reaches here unmatched, stores
// text. The clip is hidden, and the end tag is consumed even when the platform does not match.
void Scene::ReadValueClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TClipAttributes a;
    ReadClipAttributes(e, a);
    if (MatchesPlatformMask(a.mPlatform)) {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        clip->SetMask(a.mGroup);
        std::shared_ptr<TClipVar> value;
        if (e.HasName("int")) {
            // For example, <int value="5"> stores int 5; a missing value gives 0.
            value = std::make_shared<TClipVar>(ReadAttributeInt(e, "value", 0));
        } else if (e.HasName("float")) {
            value = std::make_shared<TClipVar>(ReadAttributeFloat(e, "value", 0.0f));
        } else if (e.HasName("bool")) {
            value = std::make_shared<TClipVar>(ReadAttributeBool(e, "value", false));
        } else {
            std::string text;
            ReadAttributeText(e, "value", &text);
            value = std::make_shared<TClipVar>(text);
        }
        clip->SetVisible(false);
        clip->AttachContent(value);
        if (parent)
            parent->AddChild(clip);
    }
    ExpectEndTag();
}

void Scene::ReadInclude(const XMLElement& e)
{
    // Includes act only in the library section. Anywhere else the element is just closed.
    if (mSection == kSectionLibrary) {
        TClipAttributes a;
        ReadClipAttributes(e, a);
        if (MatchesPlatformMask(a.mPlatform))
            IncludeLibrary(CollapseDotSegments(a.mName));
    }
    ExpectEndTag();
}

void Scene::ReadImport(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TClipAttributes a;
    ReadClipAttributes(e, a);
    if (MatchesPlatformMask(a.mPlatform) && !a.mId.empty()) {
        // For example, id "button" looks up "_library.button". An empty id or an unknown clip adds
        // nothing.
        const std::shared_ptr<Clip> source = FindClip("_library." + a.mId);
        if (source) {
            // The clone is given its own name, mask, visibility and transform from this element,
            // overriding those of the library original.
            const std::shared_ptr<Clip> copy = source->Clone();
            copy->SetName(a.mName);
            copy->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
            copy->SetVisible(a.mVisible);
            copy->SetMask(a.mGroup);
            ApplyClipTransform(*copy, a);
            if (parent)
                parent->AddChild(copy);
        }
    }
    ExpectEndTag();
}

std::shared_ptr<Scene> Scene::LoadOtherScene(const std::string& file)
{
    // The file is opened only to test that it exists. A missing file returns nullptr without any
    // log; a load failure is logged by Load itself.
    PakFile handle = PakOpen(file.c_str());
    if (!handle)
        return nullptr;
    PakClose(handle);
    std::shared_ptr<Scene> other = Scene::Create();
    // The other scene shares this scene's particle manager, so its particle elements can be built.
    other->SetParticleManager(mParticleManager);
    if (!other->Load(file))
        return nullptr;
    return other;
}

// Needs both a "scene" attribute and a parent. In the root section the merged children come from
// the other scene's root; in any other section they come from its library. A child whose name
// parent already has is left behind, so existing clips win.
void Scene::ReadMerge(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    std::string file;
    if (ReadAttributeText(e, "scene", &file) && parent) {
        if (const std::shared_ptr<Scene> other = LoadOtherScene(file)) {
            const std::shared_ptr<Clip> top = mSection == kSectionRoot ? other->GetRoot() : other->GetLibrary();
            if (top) {
                // The list is copied because RemoveChild changes the other scene's child list
                // during the loop.
                const std::vector<std::shared_ptr<Clip>> children = top->GetChildren();
                for (const std::shared_ptr<Clip>& child : children) {
                    if (parent->FindChildByPath(child->GetName()))
                        continue;
                    top->RemoveChild(child);
                    parent->AddChild(child);
                }
                // Called once, after every child has moved.
                parent->OnTransformChanged();
            }
        }
    }
    ExpectEndTag();
}

// The "jumpto" attribute is read before the platform test. Unlike ReadClip, colour is set, the
// clip is attached and the animation is attached before the children are read, so SetReadColor
// sees no children here.
void Scene::ReadAnimation(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TClipAttributes a;
    ReadClipAttributes(e, a);
    std::string jumpTo;
    ReadAttributeText(e, "jumpto", &jumpTo);
    if (!MatchesPlatformMask(a.mPlatform)) {
        SkipElement(e);
        return;
    }
    const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
    ApplyClipTransform(*clip, a);
    clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
    clip->SetVisible(a.mVisible);
    clip->SetUseGuiGraphics(a.mDrawAbsolute);
    SetReadColor(*clip, a.mColor);
    clip->SetMask(a.mGroup);
    if (parent)
        parent->AddChild(clip);
    const auto animation = std::make_shared<TTimeAnimation>();
    animation->SetClip(clip);
    if (!jumpTo.empty())
        animation->SetJumpTo(jumpTo);
    clip->AttachContent(animation);
    ReadChildren(clip);
}

// No platform test is made. A missing path or the literal "null" builds nothing. The clip is
// always hidden, and the volume defaults to 1.0.
void Scene::ReadSoundClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TClipAttributes a;
    ReadClipAttributes(e, a);
    std::string path;
    if (!ReadAttributeText(e, "path", &path))
        path = "null";
    if (path != "null") {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        ApplyClipTransform(*clip, a);
        clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
        clip->SetVisible(false);
        clip->SetUseGuiGraphics(a.mDrawAbsolute);
        SetReadColor(*clip, a.mColor);
        clip->SetMask(a.mGroup);
        const auto sound = std::make_shared<TSoundXAudio>(path);
        sound->SetVolume(ReadAttributeFloat(e, "volume", 1.0f));
        clip->AttachContent(sound);
        if (parent)
            parent->AddChild(clip);
    }
    ExpectEndTag();
}

// ---- Variables --------------------------------------------------------------------

void Scene::DefineVariable(const std::string& name, const std::shared_ptr<Variable>& variable)
{
    // Every variable is appended to mAllVariables, but the map keeps the first definition of each
    // name. For example, defining "x" twice appends two entries, maps "x" to the first, and
    // records "x" once for rollback.
    mAllVariables.push_back(variable);
    if (mVariables.emplace(name, variable).second)
        mAddedVariableNames.push_back(name);
}

namespace {

// The item's platform list: true when the item is used here. A list with an unknown
// word defines nothing.
bool PlatformAllows(const XMLElement& e)
{
    const char* list = nullptr;
    // An item with no platform attribute is always used.
    if (!e.GetAttribute("platform", &list) || list == nullptr)
        return true;
    int mask = kPlatformDefault;
    // An unparseable list returns false, so the item is dropped.
    if (!ParsePlatformMask(list, &mask, kPlatformDefault))
        return false;
    return MatchesPlatformMask(mask);
}

}  // namespace

// Returns at the end tag of the section. Each item must be closed directly by its own end tag (see
// ExpectEndTag below), so items cannot nest.
void Scene::ReadVariables()
{
    XMLElement e;
    while (NextNode(e)) {
        if (e.mType == XMLElement::kEndTag)
            return;
        if (e.mType != XMLElement::kStartTag)
            ThrowError("Nieoczekiwana sekcja '%s' ", NameOf(e));
        if (e.HasName("var")) {
            std::string name;
            if (ReadAttributeText(e, "name", &name) && PlatformAllows(e)) {
                auto variable = std::make_shared<Variable>();
                ReadAttributeText(e, "value", &variable->mValue);
                DefineVariable(name, variable);
            }
        } else if (e.HasName("struct")) {
            std::string name;
            if (ReadAttributeText(e, "name", &name) && PlatformAllows(e)) {
                auto variable = std::make_shared<Variable>();
                variable->mMembers = std::make_shared<std::vector<sNamedSubVar>>();
                variable->mMembers->reserve(e.GetAttributes().size());
                // Every attribute becomes a member, including "name" and "platform". A null key or
                // value is stored as "".
                for (const auto& [key, value] : e.GetAttributes()) {
                    sNamedSubVar member{key ? key : "", value ? value : ""};
                    IsLocalizedTextKey(member.mValue);
                    variable->mMembers->push_back(std::move(member));
                }
                DefineVariable(name, variable);
            }
        } else if (e.HasName("merge")) {
            std::string file;
            // The other scene's variables go through DefineVariable, so a name already defined
            // here keeps its variable.
            if (ReadAttributeText(e, "scene", &file) && PlatformAllows(e))
                if (const std::shared_ptr<Scene> other = LoadOtherScene(file))
                    for (const auto& [name, variable] : other->mVariables)
                        DefineVariable(name, variable);
        } else {
            // Any other element in the variables section ends the load.
            ThrowError("Nieoczekiwany obiekt '%s' ", NameOf(e));
        }
        ExpectEndTag();
    }
}

}  // namespace Engine
