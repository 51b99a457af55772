#include "engine/scene/Clip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/GuiGraphicsHook.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {

// The walks (updates and draws) this thread is in; they nest.
thread_local int tWalkDepth = 0;
thread_local bool tHasKept = false;

// What changes let go while this thread walks a tree.
std::vector<std::shared_ptr<void>>& Kept()
{
    thread_local std::vector<std::shared_ptr<void>> kept;
    return kept;
}

void ReleaseKept()
{
    // Let go after the walk: a destructor that changes a tree in turn lets go at once.
    std::vector<std::shared_ptr<void>> released;
    released.swap(Kept());
    tHasKept = false;
}

// A walk of a subtree, opened by the clip it starts at: the clips below are walked
// inside it. The walk holds no counted reference on the clips and contents it
// visits: Clip::LetGo keeps them instead when a change lets them go.
class WalkScope {
public:
    WalkScope() { ++tWalkDepth; }
    ~WalkScope()
    {
        if (--tWalkDepth == 0 && tHasKept)
            ReleaseKept();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

// Asks for the memory of the cache lines of `size` bytes from `p` on, without waiting
// for it. (A fixed size unrolls: the bytes every 64 and the last one.)
[[gnu::always_inline]] inline void Prefetch(const void* p, std::size_t size)
{
    const char* bytes = static_cast<const char*>(p);
    // The first four lines written out: the sizes used here are constants once
    // inlined, and the tests fold away, where a loop stays a loop.
    __builtin_prefetch(bytes);
    if (size > 64)
        __builtin_prefetch(bytes + 64);
    if (size > 128)
        __builtin_prefetch(bytes + 128);
    if (size > 192)
        __builtin_prefetch(bytes + 192);
    for (std::size_t offset = 256; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + size - 1);
}

// What a content's update reads lies in its first bytes; a draw reads further.
constexpr std::size_t kContentUpdateBytes = 128;
constexpr std::size_t kContentDrawBytes = 256;

}  // namespace

// Walks visit clips and contents scattered over the heap, one cache miss after the
// other; the children loops ask for the next siblings ahead of time, in stages (each
// stage reads only pointers an earlier one asked for), so that their memory arrives
// while the current child is at work: the sibling's fields that walks read, then its
// content and its children array, then its first child, then that child's content
// and children. Only what the pass reads is asked for: an update reads the fields up
// to the world matrix and the first bytes of a content, a draw the world matrix and
// more of the content. Prefetches change nothing but timing (a prefetch of any
// address is harmless). Always inlined: as a call of its own the compiler sees no
// effect and drops it.
[[gnu::always_inline]] inline void Clip::PrefetchClip(const Clip* clip, bool drawing)
{
    // Addresses of fields computed from the pointer alone: nothing of the clip is read.
    const char* first = reinterpret_cast<const char*>(&clip->mChildren);
    const char* end = drawing ? reinterpret_cast<const char*>(&clip->mName)
                              : reinterpret_cast<const char*>(&clip->mWorldMatrix);
    Prefetch(first, static_cast<std::size_t>(end - first));
}

[[gnu::always_inline]] inline void Clip::PrefetchParts(const Clip* clip, bool drawing)
{
    if (const TClipContent* content = clip->mContent.get())
        Prefetch(content, drawing ? kContentDrawBytes : kContentUpdateBytes);
    if (!clip->mChildren.empty())
        Prefetch(clip->mChildren.data(), 64);
}

[[gnu::always_inline]] inline void Clip::PrefetchSiblings(std::size_t index, bool drawing) const
{
    // Two children between the stages: a leaf's turn is short, and a stage that reads
    // what memory has not delivered yet waits for it.
    const std::size_t count = mChildren.size();
    const Handle* children = mChildren.data();
    const auto firstChild = [drawing](const Clip* clip) {
        if (!clip->mChildren.empty())
            PrefetchClip(clip->mChildren.front().get(), drawing);
    };
    const auto firstChildParts = [drawing](const Clip* clip) {
        if (!clip->mChildren.empty())
            PrefetchParts(clip->mChildren.front().get(), drawing);
    };
    // Away from the end of the list every stage has its sibling: one test for the four.
    if (index + 8 < count) {
        PrefetchClip(children[index + 8].get(), drawing);
        PrefetchParts(children[index + 6].get(), drawing);
        firstChild(children[index + 4].get());
        firstChildParts(children[index + 2].get());
        return;
    }
    if (index + 6 < count)
        PrefetchParts(children[index + 6].get(), drawing);
    if (index + 4 < count)
        firstChild(children[index + 4].get());
    if (index + 2 < count)
        firstChildParts(children[index + 2].get());
}

void SplitClipPath(std::string& path, const char** parts, int* count)
{
    *count = 0;
    if (path.empty())
        return;
    char* text = path.data();
    const std::size_t length = path.size();
    int n = 0;
    parts[n++] = text;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '.')
            continue;
        text[i] = '\0';
        if (i + 1 == length)
            break;  // a final dot adds no empty part
        if (n == kMaxClipPathParts)
            return;  // too many parts: the path finds nothing
        parts[n++] = text + i + 1;
    }
    *count = n;
}

Clip::Handle Clip::CreateForScene(const std::string& name, const std::shared_ptr<Scene>& scene)
{
    // One allocation for the clip and its counts: walking the tree touches both.
    Handle clip = std::make_shared<Clip>(name);
    clip->mSelf = clip;
    clip->SetSceneLink(scene);
    return clip;
}

Clip::Handle Clip::Create(const std::string& name)
{
    return CreateForScene(name, nullptr);
}

Clip::Clip(const std::string& name) : mName(name) {}

Clip::Clip(const Clip& other)
    : TTransform(other),
      mTransModifier(other.mTransModifier),
      mRenderModifier(other.mRenderModifier),
      mScene(other.mScene),
      mSceneAddress(other.mSceneAddress),
      mMask(other.mMask),
      mVisible(other.mVisible),
      mUseGuiGraphics(other.mUseGuiGraphics),
      mFollowZoom(other.mFollowZoom),
      mDrawCenter(other.mDrawCenter),
      mWorldIsPlain(other.mWorldIsPlain),
      mWorldMatrix(other.mWorldMatrix),
      mName(other.mName),
      mInheritedColor(other.mInheritedColor),
      mOwnColor(other.mOwnColor),
      mCenterColor(other.mCenterColor)
{
}

Clip::~Clip()
{
    Clear();
}

void Clip::SetSceneLink(const std::shared_ptr<Scene>& scene)
{
    mScene = scene;
    mSceneAddress = scene.get();
}

void Clip::LetGo(std::shared_ptr<void> released)
{
    if (tWalkDepth == 0 || !released)
        return;
    Kept().push_back(std::move(released));
    tHasKept = true;
}

std::vector<Clip::Handle>& Clip::GetChildren()
{
    ChangeChildren();
    // The caller may drop any of them, the one at work among them.
    if (tWalkDepth > 0) {
        for (const Handle& child : mChildren)
            LetGo(child);
    }
    return mChildren;
}

void Clip::SetTransModifier(const std::shared_ptr<TTransModifer>& modifier)
{
    std::shared_ptr<TTransModifer> previous = mTransModifier;
    WakeUp();
    mTransModifier = modifier;
    LetGo(std::move(previous));
}

void Clip::SetRenderModifier(const std::shared_ptr<TRenderModifer>& modifier)
{
    std::shared_ptr<TRenderModifer> previous = mRenderModifier;
    mRenderModifier = modifier;
    LetGo(std::move(previous));
}

bool Clip::PassesSceneMask() const
{
    // Main thread only: a scene that has not expired stays alive while this runs.
    if (mSceneAddress == nullptr || mScene.expired())
        return true;
    return (mSceneAddress->GetDrawMask() & mMask) != 0;
}

namespace {

// The identity to the bit: +0 off the diagonal, no scale, no rotation.
bool IsExactIdentity(const Matrix3& m)
{
    static constexpr Matrix3 kIdentity;
    return std::memcmp(&m, &kIdentity, sizeof(Matrix3)) == 0;
}

// A product with the identity gives the factor's own bits unless an element is -0
// (a sum with +0 turns it into +0) or not finite (inf times 0 is NaN), or the
// rotation is -0 or outside [0, 2 pi) (the product reduces it).
[[gnu::always_inline]] inline bool TimesIdentityIsItself(const Matrix3& m)
{
    // The twelve floats' bits as three lanes of four: the nine elements, the two
    // scales (which the product keeps in any case) and the rotation.
    typedef uint32_t Bits __attribute__((vector_size(16)));
    static_assert(sizeof(Matrix3) == 3 * sizeof(Bits));
    Bits lanes[3];
    std::memcpy(lanes, &m, sizeof(lanes));
    const Bits negativeZero = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
    const Bits exponent = {0x7F800000u, 0x7F800000u, 0x7F800000u, 0x7F800000u};
    const Bits elementsAndRotation = {~0u, 0u, 0u, ~0u};
    const auto bad = [&](const Bits& x) -> Bits {
        return static_cast<Bits>((x == negativeZero) | ((x & exponent) == exponent));
    };
    const Bits any = bad(lanes[0]) | bad(lanes[1]) | (bad(lanes[2]) & elementsAndRotation);
    uint64_t halves[2];
    std::memcpy(halves, &any, sizeof(halves));
    return (halves[0] | halves[1]) == 0 && m.mRotation >= 0.0f && m.mRotation < MATH_TWO_PI;
}

// The draw matrix of a clip of that world matrix: world times view, or, as scenes draw
// with the identity as view, the world matrix itself where `itself` says the product
// would give its bits.
[[gnu::always_inline]] inline void DrawMatrixOf(Matrix3* out, const Matrix3& world, const Matrix3& view,
                                                bool itself)
{
    if (itself)
        *out = world;
    else
        world.Multiply(out, view);
}

}  // namespace

// ---- Colour and transform propagation --------------------------------------------

void Clip::SetColorARGB(uint32_t argb)
{
    SetColor(Color(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                   static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)));
}

void Clip::SetColor(const Color& color)
{
    mOwnColor = color;
    const Color effective = ColorMultiply(mOwnColor, mInheritedColor);
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->SetInheritedColor(effective);
    if (mContent)
        mContent->SetInheritedColor(effective);
}

void Clip::SetInheritedColor(const Color& c)
{
    mInheritedColor = c;
    SetColor(mOwnColor);
}

Color Clip::GetColor() const
{
    return ColorMultiply(mOwnColor, mInheritedColor);
}

void Clip::OnTransformChanged()
{
    ComputeWorldMatrix(&mWorldMatrix);
    mWorldIsPlain = TimesIdentityIsItself(mWorldMatrix);
    // A copy: a content or a child may change this clip's transform in turn.
    const Matrix3 world = mWorldMatrix;
    if (mContent)
        mContent->SetTransform(world);
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->SetParentMatrix(world);
}

// ---- Drawing and updating ----------------------------------------------------------

void Clip::DrawTransformed(Graphics* g, const Matrix3& view)
{
    if (!mVisible || !PassesSceneMask())
        return;
    // Opened once for the subtree: the walk below is inside it.
    const WalkScope walk;
    DrawSubtree(g, view, IsExactIdentity(view));
}

void Clip::DrawSubtree(Graphics* g, const Matrix3& view, bool viewIsIdentity)
{
    Matrix3 drawMatrix;
    if (TTransModifer* modifier = mTransModifier.get()) {
        // The modifier's matrix goes in front of the local one for this draw; the
        // content and the children take the modified matrices (and keep them until
        // the next transform change), the local matrix itself is put back, and with it
        // its world matrix.
        const Matrix3 kept = mLocalMatrix;
        const Matrix3 keptWorld = mWorldMatrix;
        const bool keptPlain = mWorldIsPlain;
        Matrix3 modified;
        modifier->GetMatrix().Multiply(&modified, kept);
        SetLocalMatrix(modified);
        Matrix3 world;
        ComputeWorldMatrix(&world);
        mLocalMatrix = kept;
        mWorldMatrix = keptWorld;
        mWorldIsPlain = keptPlain;
        DrawMatrixOf(&drawMatrix, world, view, viewIsIdentity && TimesIdentityIsItself(world));
    } else {
        DrawMatrixOf(&drawMatrix, mWorldMatrix, view, viewIsIdentity && mWorldIsPlain);
    }

    if (mUseGuiGraphics) {
        if (IGuiGraphics* gui = GetGuiGraphics())
            g = gui->TakeGraphics(g);
    }
    // The modifier that had PreDraw gets PostDraw, even when a callback in between
    // replaced it (the walk keeps it).
    TRenderModifer* const renderModifier = mRenderModifier.get();
    if (renderModifier)
        renderModifier->PreDraw(this, g);
    if (TClipContent* content = mContent.get())
        content->Draw(g, drawMatrix);
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        PrefetchSiblings(i, true);
        Clip* const child = mChildren[i].get();
        if (!child->mVisible || !child->PassesSceneMask())
            continue;
        if (child->mChildren.empty() && !child->mTransModifier && !child->mRenderModifier &&
            !child->mUseGuiGraphics) {
            // A plain leaf (the most of a scene's clips): its content at its matrix,
            // without a walk of its own.
            if (TClipContent* content = child->mContent.get()) {
                Matrix3 childMatrix;
                DrawMatrixOf(&childMatrix, child->mWorldMatrix, view, viewIsIdentity && child->mWorldIsPlain);
                content->Draw(g, childMatrix);
            }
        } else {
            child->DrawSubtree(g, view, viewIsIdentity);
        }
    }
    if (renderModifier)
        renderModifier->PostDraw(this, g);
}

void Clip::DrawAt(Graphics* g, float x, float y)
{
    Matrix3 view;
    Matrix3::MakeTranslation(&view, x, y);
    DrawTransformed(g, view);
}

void Clip::Draw(Graphics* g)
{
    DrawAt(g, 0.0f, 0.0f);
}

void Clip::Update(float dt)
{
    if (!PassesSceneMask())
        return;
    // Opened once for the subtree: the walk below is inside it.
    const WalkScope walk;
    UpdateSubtree(dt);
}

void Clip::UpdateSubtree(float dt)
{
    if (mIdle)
        return;
    const uint64_t wakeUps = sWakeUps.load(std::memory_order_relaxed);
    // Idle when nothing here has work: the content's update does nothing, there is no
    // modifier and no zoom to follow, and every child is idle (a child the mask leaves
    // out is not looked at, so it doesn't count as idle).
    bool idle = !mTransModifier && !mFollowZoom;
    if (TClipContent* content = mContent.get()) {
        content->Update(dt);
        idle = idle && content->UpdatesNothing();
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        PrefetchSiblings(i, false);
        Clip* const child = mChildren[i].get();
        if (child->PassesSceneMask()) {
            child->UpdateSubtree(dt);
            idle = idle && child->mIdle;
        } else {
            idle = false;
        }
    }
    if (TTransModifer* modifier = mTransModifier.get())
        modifier->Update(dt);
    if (mFollowZoom) {
        if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager()) {
            const float s = zoom->GetTransform().GetScale().x;
            SetScale(s, s);
        }
    }
    // A wake-up during the walk (a callback's change) may have reached a clip below
    // after it was looked at, and stopped at this clip, not yet idle: looked at again
    // next time.
    mIdle = idle && sWakeUps.load(std::memory_order_relaxed) == wakeUps;
}

void Clip::WakeUp()
{
    // An idle clip has idle children only: the first clip up the chain that is not
    // idle has no idle ancestor either. A clip that is not idle needs no count: a walk
    // that passed it already holds it as busy, and one that has not will look at it.
    if (!mIdle)
        return;
    sWakeUps.fetch_add(1, std::memory_order_relaxed);
    mIdle = false;
    for (Handle parent = mParent.lock(); parent && parent->mIdle; parent = parent->mParent.lock())
        parent->mIdle = false;
}

// ---- Lookups ------------------------------------------------------------------------

Clip::Handle Clip::GetChild(int i) const
{
    if (i < 0 || i >= static_cast<int>(mChildren.size()))
        return nullptr;
    return mChildren[static_cast<std::size_t>(i)];
}

Clip::Handle Clip::FindChildByParts(const char** parts, int count) const
{
    if (count <= 0 || parts == nullptr || parts[0] == nullptr)
        return nullptr;
    for (const Handle& child : mChildren) {
        if (child->mName == parts[0])
            return count == 1 ? child : child->FindChildByParts(parts + 1, count - 1);
    }
    return nullptr;
}

Clip::Handle Clip::FindChildByPath(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    if (path.find('.') == std::string::npos) {
        // One part: the first child of that name, without splitting a copy.
        for (const Handle& child : mChildren) {
            if (child->mName == path)
                return child;
        }
        return nullptr;
    }
    std::string copy = path;
    const char* parts[kMaxClipPathParts];
    int count = 0;
    SplitClipPath(copy, parts, &count);
    return FindChildByParts(parts, count);
}

std::shared_ptr<TRenderable> Clip::GetRenderable() const
{
    return std::dynamic_pointer_cast<TRenderable>(mContent);
}

std::shared_ptr<TTransform> Clip::GetTransform() const
{
    if (Handle self = mSelf.lock())
        return self;
    return std::make_shared<TTransform>();
}

std::string Clip::GetFullName() const
{
    if (Handle parent = mParent.lock())
        return parent->GetFullName() + "." + mName;
    return mName;
}

bool Clip::IsSelfOrDescendantOf(const Clip* c) const
{
    if (c == nullptr)
        return false;
    if (c == this)
        return true;
    Handle parent = mParent.lock();
    while (parent) {
        if (parent.get() == c)
            return true;
        parent = parent->mParent.lock();
    }
    return false;
}

// ---- Hit tests ----------------------------------------------------------------------

bool Clip::HitTestLocal(float x, float y) const
{
    if (auto* image = dynamic_cast<TImageExRenderable*>(mContent.get()))
        return image->HitTest(x, y);
    return false;
}

bool Clip::HitTest(float x, float y) const
{
    Matrix3 inverse = GetWorldMatrix();
    inverse.Invert();
    Vector2 local;
    inverse.TransformPoint(&local, Vector2(x, y));
    return HitTestLocal(local.x, local.y);
}

Clip::Handle Clip::FindClipAt(float x, float y) const
{
    if (HitTest(x, y))
        return mSelf.lock();
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        const Handle child = mChildren[i];
        if (Handle found = child->FindClipAt(x, y))
            return found;
    }
    return nullptr;
}

Clip::Handle Clip::FindClipAtLocal(float x, float y) const
{
    Vector2 world;
    GetWorldMatrix().TransformPoint(&world, Vector2(x, y));
    return FindClipAt(world.x, world.y);
}

// ---- Content, modifiers, copies --------------------------------------------------

void Clip::AttachContent(const std::shared_ptr<TClipContent>& content)
{
    std::shared_ptr<TClipContent> previous = mContent;
    WakeUp();
    mContent = content;
    LetGo(std::move(previous));
    if (content) {
        content->SetOwner(mSelf);
        content->SetTransform(GetWorldMatrix());
    }
}

void Clip::SetDrawCenter(bool flag, uint32_t color)
{
    mDrawCenter = flag;
    mCenterColor = color;
}

void Clip::ApplyTransModifier()
{
    if (!mTransModifier)
        return;
    Matrix3 product;
    mLocalMatrix.Multiply(&product, mTransModifier->GetMatrix());
    SetLocalMatrix(product);
}

Clip::Handle Clip::Clone() const
{
    Handle copy = std::make_shared<Clip>(*this, CopyTag());
    copy->mSelf = copy;
    if (mTransModifier)
        copy->mTransModifier = mTransModifier->Clone();
    if (mRenderModifier)
        copy->mRenderModifier = mRenderModifier->Clone();
    if (mContent)
        copy->AttachContent(mContent->CloneContent());
    CountTreeChange();
    copy->mChildren.reserve(mChildren.size());
    for (const Handle& child : mChildren) {
        Handle childCopy = child->Clone();
        childCopy->mParent = copy;
        copy->mChildren.push_back(std::move(childCopy));
    }
    return copy;
}

// ---- Child management -------------------------------------------------------------

int Clip::IndexOf(const Clip* child) const
{
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

bool Clip::HasChildNamed(const std::string& name) const
{
    for (const Handle& child : mChildren) {
        if (child->mName == name)
            return true;
    }
    return false;
}

void Clip::Adopt(const Handle& child)
{
    child->mParent = mSelf;
    child->SetParentMatrix(GetWorldMatrix());
}

void Clip::SetParent(const Handle& parent)
{
    if (parent && parent->IsSelfOrDescendantOf(this))
        return;
    mParent = parent;
}

bool Clip::AddChild(const Handle& child)
{
    if (!child)
        return false;
    if (!child->mName.empty() && HasChildNamed(child->mName))
        return false;
    if (IsSelfOrDescendantOf(child.get()))
        return false;
    if (Handle oldParent = child->GetParent())
        oldParent->RemoveChild(child);
    Adopt(child);
    ChangeChildren();
    mChildren.push_back(child);
    return true;
}

bool Clip::InsertChildBefore(const Handle& existing, const Handle& child)
{
    return InsertChildNextTo(existing, child, 0);
}

bool Clip::InsertChildAfter(const Handle& existing, const Handle& child)
{
    return InsertChildNextTo(existing, child, 1);
}

bool Clip::InsertChildNextTo(const Handle& existing, const Handle& child, int offset)
{
    if (!child || IndexOf(existing.get()) < 0 || HasChildNamed(child->mName) || IsSelfOrDescendantOf(child.get()))
        return false;
    if (Handle oldParent = child->GetParent())
        oldParent->RemoveChild(child);
    Adopt(child);
    // The old parent is another clip (a child of this one would have clashed by
    // name), so the index is still valid.
    const int index = IndexOf(existing.get());
    ChangeChildren();
    mChildren.insert(mChildren.begin() + index + offset, child);
    return true;
}

Clip::Handle Clip::CreateChild(const std::shared_ptr<TClipContent>& content, const std::string& name)
{
    return CreateChildAfter(nullptr, content, name);
}

Clip::Handle Clip::CreateChildAfter(const Handle& after, const std::shared_ptr<TClipContent>& content,
                                    const std::string& name)
{
    if (!name.empty() && HasChildNamed(name))
        return nullptr;
    Handle child = CreateForScene(name, GetScene());
    Adopt(child);
    child->AttachContent(content);
    const int index = after ? IndexOf(after.get()) : -1;
    ChangeChildren();
    if (index < 0)
        mChildren.push_back(child);
    else
        mChildren.insert(mChildren.begin() + index + 1, child);
    return child;
}

Clip::Handle Clip::AddChildCopy(const Handle& source)
{
    return AddChildCopyAfter(nullptr, source);
}

Clip::Handle Clip::AddChildCopyAfter(const Handle& after, const Handle& source)
{
    if (!source || (!source->mName.empty() && HasChildNamed(source->mName)))
        return nullptr;
    Handle copy = source->Clone();
    Adopt(copy);
    const int index = after ? IndexOf(after.get()) : -1;
    ChangeChildren();
    if (index < 0)
        mChildren.push_back(copy);
    else
        mChildren.insert(mChildren.begin() + index + 1, copy);
    return copy;
}

Clip::Handle Clip::PutInPlaceOf(const Handle& replacement, int index, bool keepTransform)
{
    const Handle replaced = mChildren[static_cast<std::size_t>(index)];
    replacement->SetParentMatrix(GetWorldMatrix());
    if (keepTransform)
        static_cast<TTransform&>(*replacement) = static_cast<const TTransform&>(*replaced);
    replacement->OnTransformChanged();
    replaced->mParent.reset();
    ChangeChildren();
    mChildren[static_cast<std::size_t>(index)] = replacement;
    LetGo(replaced);
    return replacement;
}

Clip::Handle Clip::ReplaceChildWithCopy(const Handle& source, const std::string& name, bool keepTransform)
{
    if (!source || source->mName.empty())
        return nullptr;
    int index = -1;
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i]->mName == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
        return nullptr;
    Handle copy = source->Clone();
    copy->SetParent(mSelf.lock());
    copy->SetName(name);
    return PutInPlaceOf(copy, index, keepTransform);
}

Clip::Handle Clip::ReplaceChildWithNew(const std::shared_ptr<TClipContent>& content, const std::string& name,
                                       bool keepTransform)
{
    if (name.empty())
        return nullptr;
    int index = -1;
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i]->mName == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
        return nullptr;
    Handle clip = CreateForScene(name, GetScene());
    clip->SetParent(mSelf.lock());
    PutInPlaceOf(clip, index, keepTransform);
    clip->SetContent(content);
    return clip;
}

void Clip::BringChildToFront(const Handle& child)
{
    const int index = IndexOf(child.get());
    if (index < 0)
        return;
    ChangeChildren();
    mChildren.erase(mChildren.begin() + index);
    mChildren.push_back(child);
}

void Clip::SendChildToBack(const Handle& child)
{
    const int index = IndexOf(child.get());
    if (index < 0)
        return;
    ChangeChildren();
    mChildren.erase(mChildren.begin() + index);
    mChildren.insert(mChildren.begin(), child);
}

void Clip::MoveChildAfter(const Handle& child, const Handle& after)
{
    const int index = IndexOf(child.get());
    if (index < 0)
        return;
    const Handle kept = child;
    ChangeChildren();
    mChildren.erase(mChildren.begin() + index);
    const int afterIndex = IndexOf(after.get());
    if (afterIndex < 0)
        mChildren.push_back(kept);
    else
        mChildren.insert(mChildren.begin() + afterIndex + 1, kept);
}

bool Clip::RemoveChild(const Handle& child)
{
    const int index = IndexOf(child.get());
    if (index < 0)
        return false;
    const Handle removed = mChildren[static_cast<std::size_t>(index)];
    removed->mParent.reset();
    ChangeChildren();
    mChildren.erase(mChildren.begin() + index);
    LetGo(removed);
    return true;
}

bool Clip::RemoveChildByName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const Handle& child : mChildren) {
        if (child->mName == name)
            return RemoveChild(Handle(child));
    }
    return false;
}

bool Clip::RemoveChildByRenderable(const std::shared_ptr<TRenderable>& renderable)
{
    // An empty renderable would match the first child without a content.
    if (!renderable)
        return false;
    for (const Handle& child : mChildren) {
        if (child->GetRenderable() == renderable)
            return RemoveChild(Handle(child));
    }
    return false;
}

void Clip::Clear()
{
    ChangeChildren();
    std::vector<Handle> children;
    children.swap(mChildren);
    for (const Handle& child : children) {
        child->mParent.reset();
        LetGo(child);
    }
    LetGo(std::move(mContent));
}

}  // namespace Engine
