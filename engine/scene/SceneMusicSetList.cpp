/*
 * Reads a music set list from a scene file: the scene is loaded, each child of its root becomes
 * one set, and each set's children become that set's entries. Only name and position are copied
 * below the set level. Installing the reader hands ReadSetList to the sound layer, which calls it
 * with a path and a vector to fill.
 */
#include "engine/scene/SceneMusicSetList.h"

#include "engine/scene/Scene.h"
#include "engine/sound/MusicSetList.h"

namespace Engine {

namespace {

void CopyClip(const Clip& clip, TMusicSetListClip& out, int depth)
{
    out.mName = clip.GetName();
    const Vector2 position = clip.GetPosition();
    out.mX = position.x;
    out.mY = position.y;
    // Sets hold flags and songs; deeper clips mean nothing to the list.
    if (depth >= 2)
        return;
    for (int i = 0; i < clip.GetChildCount(); ++i) {
        // Null children are skipped, so out.mChildren can be shorter than the clip's child count.
        if (const std::shared_ptr<Clip> child = clip.GetChild(i)) {
            out.mChildren.emplace_back();
            CopyClip(*child, out.mChildren.back(), depth + 1);
        }
    }
}

bool ReadSetList(const std::string& path, std::vector<TMusicSetListClip>& sets)
{
    const std::shared_ptr<Scene> scene = Scene::Create();
    // A scene that fails to load or has no root yields false, and sets stays unchanged.
    if (!scene->Load(path))
        return false;
    const std::shared_ptr<Clip> root = scene->GetRoot();
    if (!root)
        return false;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        if (const std::shared_ptr<Clip> set = root->GetChild(i)) {
            sets.emplace_back();
            // Depth 1 for a set: its children are copied at depth 2, and theirs are not.
            CopyClip(*set, sets.back(), 1);
        }
    }
    return true;
}

}  // namespace

void InstallSceneMusicSetListReader() { SetMusicSetListReader(ReadSetList); }

}  // namespace Engine
