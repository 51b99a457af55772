/*
 * Creates scenes that hold a weak handle to themselves, builds their two clip trees bound to that
 * handle, resolves a clip path by its first part into the "_root" or "_library" tree and the rest
 * into that tree's children, and hands the frame's update and draw to the root.
 */
#include "engine/scene/Scene.h"

#include <cstring>

namespace Engine {

std::shared_ptr<Scene> Scene::Create()
{
    std::shared_ptr<Scene> scene(new Scene());
    // The weak self-handle lets CreateClipTrees give each tree a shared handle to the scene
    // without the scene owning itself.
    scene->mSelf = scene;
    return scene;
}

Scene::~Scene() = default;

void Scene::CreateClipTrees()
{
    // Only Create sets mSelf, so self is empty for a scene made any other way.
    const std::shared_ptr<Scene> self = mSelf.lock();
    mRoot = Clip::CreateForScene("_root", self);
    mLibrary = Clip::CreateForScene("_library", self);
}

std::shared_ptr<Clip> Scene::FindClip(const std::string& path) const
{
    std::string copy = path;
    const char* parts[kMaxClipPathParts];
    int count = 0;
    // The parts are filled from the copy, which stays alive until FindClipByParts has returned.
    SplitClipPath(copy, parts, &count);
    return FindClipByParts(parts, count);
}

std::shared_ptr<Clip> Scene::FindClipByParts(const char** parts, int count) const
{
    if (count <= 0 || parts == nullptr || parts[0] == nullptr)
        return nullptr;
    std::shared_ptr<Clip> clip;
    if (std::strcmp(parts[0], "_root") == 0)
        clip = mRoot;
    else if (std::strcmp(parts[0], "_library") == 0)
        clip = mLibrary;
    // A path of just "_root" gives that tree's top clip, and an unknown first part gives empty.
    if (!clip || count == 1)
        return clip;
    return clip->FindChildByParts(parts + 1, count - 1);
}

std::shared_ptr<TClipContent> Scene::FindClipContent(const std::string& path) const
{
    const std::shared_ptr<Clip> clip = FindClip(path);
    return clip ? clip->GetContent() : nullptr;
}

void Scene::Update(float dt)
{
    // A handle: the update may end the screen that owns this scene.
    if (const std::shared_ptr<Clip> root = mRoot)
        root->Update(dt);
}

void Scene::Draw(Graphics* g)
{
    if (const std::shared_ptr<Clip> root = mRoot)
        root->DrawAt(g, 0.0f, 0.0f);
}

}  // namespace Engine
