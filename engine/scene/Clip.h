#pragma once
// The node of every scene tree: a named clip with an ordered list of child clips, at
// most one content, its own transform (it is a TTransform), an own and an inherited
// colour, a visibility flag, a group mask and drawing flags. Clips are owned through
// std::shared_ptr<Clip> (the clip handle); a clip knows its parent, its scene and
// itself only through weak links. Main thread only.
//
// Children are drawn, updated and looked up in index order. An update or draw may
// change the tree it walks (a callback removes its own clip, replaces a content or a
// modifier, clears a parent): what such a change lets go during a walk is kept alive
// until the outermost walk of the thread returns, so no clip, content or modifier at
// work ends under the walk. Colours are pushed down:
// setting a clip's colour multiplies it with what it inherited and hands the product
// to its children and its content at once. Paths are child names joined by dots; each
// part takes the first child of that exact name.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ClipContent.h"

namespace Engine {

class Scene;

// The most parts a clip path may have; a longer path finds nothing.
constexpr int kMaxClipPathParts = 100;

// Splits a path in place at its dots into at most kMaxClipPathParts parts: every
// '.' ends a part, a '.' as last character adds no empty last part, a leading '.'
// or two dots in a row give an empty part, and an empty path has none. A path of
// more parts gives a count of 0. The parts point into `path`.
void SplitClipPath(std::string& path, const char** parts, int* count);

class Clip final : public TTransform {
    // Opens the member-wise copy to Clone's make_shared only.
    struct CopyTag {};

public:
    using Handle = std::shared_ptr<Clip>;

    // A new clip of that name bound (weakly) to the scene, which may be empty.
    static Handle CreateForScene(const std::string& name, const std::shared_ptr<Scene>& scene);
    static Handle Create(const std::string& name);

    // Prefer the create functions: a clip made otherwise needs SetSelf before its
    // transform handle, content, child management or hit tests are used.
    explicit Clip(const std::string& name);
    Clip(const Clip& other, CopyTag) : Clip(other) {}
    // Detaches the children (they live on while other handles hold them).
    ~Clip() override;
    Clip& operator=(const Clip&) = delete;

    void SetSelf(const Handle& self) { mSelf = self; }

    // As a content a clip draws nothing with a matrix, takes no transform and can't
    // be copied (its deep copy is Clone); its content update is Update below.
    std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
    void Draw(Graphics* g, const Matrix3& m) override {}
    void SetTransform(const Matrix3& world) override {}
    void SetInheritedColor(const Color& c) override;
    // Hands the world matrix to the content and, as parent matrix, to the children.
    void OnTransformChanged() override;

    // Draws the subtree: nothing when invisible or masked out by the scene; the
    // content with the world matrix times the view, then the children with the
    // same view.
    virtual void DrawTransformed(Graphics* g, const Matrix3& view);
    virtual void DrawAt(Graphics* g, float x, float y);
    virtual void Draw(Graphics* g);
    // Updates the subtree (also when invisible; not when masked out): the content,
    // the children, the transform modifier, then the scale that follows the zoom.
    void Update(float dt) override;
    virtual void SetVisible(bool visible) { mVisible = visible; }
    virtual void SetActive(bool active) { mVisible = active; }
    virtual bool IsVisible() const { return mVisible; }
    virtual Handle FindChildByParts(const char** parts, int count) const;
    virtual Handle FindChildByPath(const std::string& path) const;
    virtual std::shared_ptr<TRenderable> GetRenderable() const;
    virtual std::shared_ptr<TClipContent> GetContent() const { return mContent; }
    // The content without a counted reference, for callers that use it at once.
    TClipContent* GetContentPtr() const { return mContent.get(); }
    virtual const std::string& GetName() const { return mName; }
    // The clip itself as a transform, sharing its ownership; a new unused transform
    // when no handle owns the clip any more.
    virtual std::shared_ptr<TTransform> GetTransform() const;
    virtual std::shared_ptr<Scene> GetScene() const { return mScene.lock(); }
    virtual int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    // The list to change as the caller likes: counted as a change of the tree. During
    // a walk the children it holds now are kept alive until the walk ends.
    virtual std::vector<Handle>& GetChildren();
    const std::vector<Handle>& GetChildren() const { return mChildren; }
    virtual Handle GetChild(int i) const;
    virtual std::shared_ptr<TTransModifer> GetTransModifier() const { return mTransModifier; }
    virtual std::shared_ptr<TRenderModifer> GetRenderModifier() const { return mRenderModifier; }
    // Parent's full name + "." + own name; the own name alone without a parent.
    virtual std::string GetFullName() const;
    // Deep copy: detached, with copies of the modifiers, the content and the
    // children; only the scene link is shared.
    virtual Handle Clone() const;
    // Own colour times inherited colour.
    virtual Color GetColor() const;
    const Color& GetOwnColor() const { return mOwnColor; }
    const Color& GetInheritedColor() const { return mInheritedColor; }
    virtual void SetMask(int mask) { mMask = mask; }
    virtual int GetMask() const { return mMask; }
    // In the clip's own coordinates: the image content's hit test; false for any
    // other content.
    virtual bool HitTestLocal(float x, float y) const;
    // In world coordinates.
    virtual bool HitTest(float x, float y) const;
    virtual Handle FindClipAtLocal(float x, float y) const;
    // World coordinates: this clip when it is hit, else the first child (in index
    // order) that answers. Visibility and masks are not consulted.
    virtual Handle FindClipAt(float x, float y) const;
    virtual void SetContent(const std::shared_ptr<TClipContent>& content) { AttachContent(content); }
    // Stores the content, makes this clip its owner and hands it the world matrix.
    virtual void AttachContent(const std::shared_ptr<TClipContent>& content);
    virtual void SetDrawCenter(bool flag, uint32_t color);
    bool GetDrawCenter() const { return mDrawCenter; }
    uint32_t GetCenterColor() const { return mCenterColor; }
    // Multiplies the modifier's matrix into the local matrix for good.
    virtual void ApplyTransModifier();

    // Child management. Names must stay distinct among named children: a clash
    // refuses (false or an empty handle) and leaves the tree unchanged, as does
    // adding this clip or one of its ancestors.
    virtual Handle CreateChild(const std::shared_ptr<TClipContent>& content, const std::string& name);
    virtual Handle AddChildCopy(const Handle& source);
    virtual Handle AddNewChild(const std::shared_ptr<TClipContent>& content, const std::string& name)
    {
        return CreateChild(content, name);
    }
    virtual Handle AddChildCopyAfter(const Handle& after, const Handle& source);
    virtual Handle CreateChildAfter(const Handle& after, const std::shared_ptr<TClipContent>& content,
                                    const std::string& name);
    virtual Handle ReplaceChildWithCopy(const Handle& source, const std::string& name, bool keepTransform);
    virtual Handle ReplaceChildWithNew(const std::shared_ptr<TClipContent>& content, const std::string& name,
                                       bool keepTransform);
    // Refused (nothing changes) for this clip or one of its descendants.
    virtual void SetParent(const Handle& parent);
    virtual Handle GetParent() const { return mParent.lock(); }
    virtual void SetTransModifier(const std::shared_ptr<TTransModifer>& modifier);
    virtual void SetRenderModifier(const std::shared_ptr<TRenderModifer>& modifier);
    virtual void BringChildToFront(const Handle& child);
    virtual void MoveChildAfter(const Handle& child, const Handle& after);
    virtual void SendChildToBack(const Handle& child);
    virtual bool AddChild(const Handle& child);
    virtual bool InsertChildBefore(const Handle& existing, const Handle& child);
    virtual bool InsertChildAfter(const Handle& existing, const Handle& child);
    virtual bool RemoveChildByRenderable(const std::shared_ptr<TRenderable>& renderable);
    virtual bool RemoveChildByName(const std::string& name);
    virtual bool RemoveChild(const Handle& child);
    // Detaches every child and drops the content; the modifiers stay.
    virtual void Clear();
    virtual void Move(const Vector2& d) { TTransform::Move(d); }
    virtual void SetPosition(float x, float y) { TTransform::SetPosition(x, y); }
    virtual void SetWorldPosition(float x, float y) { TTransform::SetWorldPosition(x, y); }
    // Red from bits 16-23, green 8-15, blue 0-7, alpha 24-31.
    virtual void SetColorARGB(uint32_t argb);
    // Sets the own colour and pushes own x inherited to the children and the content.
    virtual void SetColor(const Color& color);
    virtual void SetUseGuiGraphics(bool use) { mUseGuiGraphics = use; }
    virtual bool GetUseGuiGraphics() const { return mUseGuiGraphics; }
    virtual void SetFollowZoom(bool follow)
    {
        WakeUp();
        mFollowZoom = follow;
    }
    virtual bool GetFollowZoom() const { return mFollowZoom; }
    // True when c is this clip or one of its ancestors.
    virtual bool IsSelfOrDescendantOf(const Clip* c) const;
    virtual void SetName(const std::string& name)
    {
        CountTreeChange();
        mName = name;
    }

    // A count of the changes of any clip's child list or name (all clips together),
    // including each hand-out of a child list for changing. While it stays the same,
    // a look-up by name or path finds what it found before: callers that look the
    // same clips up again and again may remember what they found with the count.
    static uint64_t GetTreeChangeCount() { return sTreeChanges.load(std::memory_order_relaxed); }
    // An update skips a subtree in which it found nothing to do (no content with work,
    // no modifier, no zoom to follow) until it is woken: by a change of the clip's
    // child list, content, modifier or zoom following, or of one of its descendants',
    // and by its content when a change gives the content's update work again (an
    // animation or scrolling started or resumed).
    void WakeUp();

protected:
    // Member-wise (the clone's first step): the self link is not copied.
    Clip(const Clip& other);

    // False when the clip's scene is alive and its draw mask shares no bit with the
    // group mask.
    bool PassesSceneMask() const;
    // DrawTransformed's and Update's work for a clip that passed their checks, inside
    // a walk the caller opened.
    // `viewIsIdentity`: the view is the identity to the bit.
    void DrawSubtree(Graphics* g, const Matrix3& view, bool viewIsIdentity);
    void UpdateSubtree(float dt);
    int IndexOf(const Clip* child) const;
    bool HasChildNamed(const std::string& name) const;
    // Asks the memory for what a pass (an update, or a draw when `drawing`) reads of
    // the next children ahead of the walk reaching them.
    void PrefetchSiblings(std::size_t index, bool drawing) const;
    static void PrefetchClip(const Clip* clip, bool drawing);
    // The content and the children array of a clip asked for before.
    static void PrefetchParts(const Clip* clip, bool drawing);
    // Inserts the child at the index of `existing` plus `offset` (0 before it, 1 after).
    bool InsertChildNextTo(const Handle& existing, const Handle& child, int offset);
    // The child takes this clip as parent and its world matrix as parent matrix.
    void Adopt(const Handle& child);
    void SetSceneLink(const std::shared_ptr<Scene>& scene);
    // The replacement's common steps: the copy or new clip at the replaced child's index.
    Handle PutInPlaceOf(const Handle& replacement, int index, bool keepTransform);
    // Before each change of a child list or a name.
    static void CountTreeChange() { sTreeChanges.fetch_add(1, std::memory_order_relaxed); }
    // Before each change of this clip's child list.
    void ChangeChildren()
    {
        CountTreeChange();
        WakeUp();
    }
    // Takes what a change lets go: kept until the walk ends while this thread walks a
    // tree, let go at once otherwise.
    static void LetGo(std::shared_ptr<void> released);

    // Clips are main-thread objects, but trees may be built elsewhere (loaders, tests
    // running side by side): the count is shared by every thread.
    static inline std::atomic<uint64_t> sTreeChanges{0};
    // Every wake-up of an idle clip: an update marks a clip idle only when none came
    // during its walk.
    static inline std::atomic<uint64_t> sWakeUps{0};

    // What every update and draw reads, side by side and in this order up to the world
    // matrix (a tree walk visits thousands of clips a frame, and each cache line less
    // counts; PrefetchClip asks for them by their addresses).
    std::vector<Handle> mChildren;
    std::shared_ptr<TClipContent> mContent;
    std::shared_ptr<TTransModifer> mTransModifier;
    std::shared_ptr<TRenderModifer> mRenderModifier;
    std::weak_ptr<Scene> mScene;
    // The scene's address while mScene lives (read only after checking it).
    Scene* mSceneAddress = nullptr;
    int mMask = -1;
    bool mVisible = true;
    bool mUseGuiGraphics = false;
    bool mFollowZoom = false;
    bool mDrawCenter = false;
    // The last update found nothing to do in the subtree, and nothing has woken it.
    bool mIdle = false;
    // The world matrix times the identity gives the world matrix's own bits (no -0,
    // nothing infinite or NaN, the rotation in range): set with the world matrix.
    bool mWorldIsPlain = true;
    // The local matrix times the parent matrix, as of the last transform change (every
    // change of either announces itself): a draw starts from it.
    Matrix3 mWorldMatrix;

    std::string mName;
    Color mInheritedColor = ColorWhite;
    Color mOwnColor = ColorWhite;
    std::weak_ptr<Clip> mParent;
    std::weak_ptr<Clip> mSelf;
    uint32_t mCenterColor = 0xFF000000u;
};

}  // namespace Engine
