#pragma once
// The run-time form of one scene file: a tree of clips under "_root" that is shown,
// a tree of reusable clips under "_library", the file's named variables and
// navigation graphs, a draw mask that hides the clips of other groups, and the
// particle manager of the owning screen. Held by std::shared_ptr and made only by
// Create. Main thread only.
//
// Loading (SceneLoader.cpp and the readers beside it) reads a scene file: a "scene"
// element with a "library" section, one "root" section, "variables" sections and
// skipped "properties" sections. A failed load is logged with the file and the line
// where reading stopped and leaves both trees empty, without the variables and graphs
// the file added.

#include <exception>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Variable.h"

namespace Particles {
class ParticleManager;
}

namespace Engine {

class Graphics;
class TClipContent;
class XMLElement;
class XMLParser;
struct TKeyframeAttributes;
struct TTimeline;

class Scene {
public:
    // The loader's error: a message of at most 254 characters.
    class xSceneException : public std::exception {
    public:
        explicit xSceneException(const char* message);
        const char* what() const noexcept override { return mText; }

    private:
        char mText[255];
    };

    using VariableMap = std::map<std::string, std::shared_ptr<Variable>>;
    using GraphList = std::list<TGraph>;

    static std::shared_ptr<Scene> Create();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The loader's first step, also for scenes built in code: a new "_root" and a
    // new "_library" clip bound to this scene replace the previous ones.
    void CreateClipTrees();

    // Empty before the trees are made.
    std::shared_ptr<Clip> GetRoot() const { return mRoot; }
    std::shared_ptr<Clip> GetLibrary() const { return mLibrary; }

    // The clip at a path that begins with "_root" or "_library" (compared exactly);
    // empty when any part is missing.
    std::shared_ptr<Clip> FindClip(const std::string& path) const;
    std::shared_ptr<Clip> FindClipByParts(const char** parts, int count) const;
    // The content of the clip at the path; empty without the clip.
    std::shared_ptr<TClipContent> FindClipContent(const std::string& path) const;
    // The content as one content class; empty when it is of another.
    template <class T>
    std::shared_ptr<T> FindClipContentAs(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(FindClipContent(path));
    }

    // The root clip's update and its drawing at (0, 0), when there is a root.
    void Update(float dt);
    void Draw(Graphics* g);

    // A clip of this scene whose group mask shares no bit with the draw mask is
    // neither updated nor drawn.
    void SetDrawMask(int mask) { mDrawMask = mask; }
    int GetDrawMask() const { return mDrawMask; }

    void SetParticleManager(const std::shared_ptr<Particles::ParticleManager>& manager)
    {
        mParticleManager = manager;
    }
    std::shared_ptr<Particles::ParticleManager> GetParticleManager() const { return mParticleManager; }

    // Reads a scene file: new trees, the file's variables and graphs added to those of
    // earlier loads. False (logged) when the file does not load.
    bool Load(const std::string& file);
    bool IsLoaded() const { return mLoaded; }
    // Keyed by name; the first definition of a name wins.
    VariableMap& GetVariables() { return mVariables; }
    // Every variable defined, in definition order.
    std::vector<std::shared_ptr<Variable>>& GetAllVariables() { return mAllVariables; }
    GraphList& GetGraphs() { return mGraphs; }

    // printf rules; the message cut to 254 characters.
    [[noreturn]] static void ThrowError(const char* format, ...);

protected:
    Scene() = default;

    // ---- The loader (SceneLoader.cpp) -------------------------------------------------
    // Sections of the file being read.
    enum ESection { kSectionRoot = 0, kSectionLibrary = 1, kSectionVariables = 2, kSectionIdle = 3 };
    // The next node; false at the end of input. A reader failure is an error.
    bool NextNode(XMLElement& e);
    void ReadBody();
    bool IncludeLibrary(const std::string& file);
    // The element's end tag must be the next node.
    void ExpectEndTag();
    // Reads past the element's end tag (nesting counted); the input ending first is an
    // error.
    void SkipElement(const XMLElement& e);
    void ReadChildren(const std::shared_ptr<Clip>& parent);
    std::shared_ptr<Clip> ReadClip(XMLElement& e, const std::shared_ptr<Clip>& parent, bool setRoot);
    void ReadValueClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadInclude(const XMLElement& e);
    void ReadImport(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadMerge(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadAnimation(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadSoundClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadVariables();
    // Adds the variable to the list, and to the map unless the name is taken.
    void DefineVariable(const std::string& name, const std::shared_ptr<Variable>& variable);
    // A scene of the file loaded with this scene's particle manager, or empty.
    std::shared_ptr<Scene> LoadOtherScene(const std::string& file);

    // ---- Content elements (SceneContentElements.cpp) ----------------------------------
    void ReadModifierClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadTextClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadImageClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadRectClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadFrameClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);
    void ReadParticleClip(const XMLElement& e, const std::shared_ptr<Clip>& parent);

    // ---- Graphs and timelines (SceneGraphReader.cpp, SceneTimelines.cpp) --------------
    void ReadGraph(const XMLElement& e);
    void ReadGraphNode(const XMLElement& e, TGraphNode& node);
    void ReadTimelines(const XMLElement& e, const std::shared_ptr<Clip>& clip);
    void ReadTimeline(const XMLElement& e, TTimeline& out);
    void ReadKeyFrame(const XMLElement& e, TKeyframeAttributes& out);
    void ReadNamedFrames(const XMLElement& e, const std::shared_ptr<Clip>& clip);

    std::shared_ptr<Clip> mRoot;
    std::shared_ptr<Clip> mLibrary;
    std::weak_ptr<Scene> mSelf;
    std::shared_ptr<Particles::ParticleManager> mParticleManager;
    int mDrawMask = -1;

    GraphList mGraphs;
    VariableMap mVariables;
    std::vector<std::shared_ptr<Variable>> mAllVariables;
    std::shared_ptr<XMLParser> mReader;
    int mSection = kSectionIdle;
    bool mLoaded = false;
    // Names this load put into the variable map (taken out again when it fails).
    std::vector<std::string> mAddedVariableNames;
};

}  // namespace Engine
