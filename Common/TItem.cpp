/*
 * Fills an item from the values its creator passes and completes any missing picture from the
 * library of the owner's scene. A picture that has to be looked up is cloned from the library
 * clip, and it stays empty when no such clip is found.
 */
#include "Common/TItem.h"

#include "Common/TItemSource.h"
#include "app/TGameBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

namespace {

// A copy of the library's picture of the item, or empty.
std::shared_ptr<Engine::Clip> CopyLibraryClip(const std::shared_ptr<Engine::Scene>& scene, const std::string& name,
                                              const char* part)
{
    if (!scene)
        return nullptr;
    // For name "Key" and part "Item" the path is "_library.Items.Key.Item". A miss yields an empty
    // picture, not an error.
    const std::shared_ptr<Engine::Clip> found = scene->FindClip("_library.Items." + name + "." + part);
    return found ? found->Clone() : nullptr;
}

}  // namespace

bool TItem::Init(const std::shared_ptr<TItem>& self, const std::shared_ptr<IGame>& owner,
                 const std::shared_ptr<TItemSource>& source, const std::string& name, int kind, int category,
                 int value, const std::shared_ptr<Engine::Clip>& itemClip,
                 const std::shared_ptr<Engine::Clip>& requestClip)
{
    mName = name;
    mSelf = self;
    mOwner = owner;
    mKind = kind;
    mCategory = category;
    mValue = value;
    mSource = source;

    // The scene is only reached when a picture has to be looked up.
    std::shared_ptr<Engine::Scene> scene;
    // When both pictures are given the scene is never asked for, so an item can be built even when
    // the owner has no scene.
    if (!itemClip || !requestClip)
        scene = TGameBase::GetSceneOf(owner);
    mItemClip = itemClip ? itemClip : CopyLibraryClip(scene, name, "Item");
    mRequestClip = requestClip ? requestClip : CopyLibraryClip(scene, name, "Request");
    return true;
}
