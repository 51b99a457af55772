/*
 * Loads the sample scene with the given particle manager, then logs its clip, variable and graph
 * counts and the walk its first graph finds from Door to Desk; updates and draws pass on to the
 * scene.
 */
#include "app/TSampleScene.h"

#include "engine/app/core/Log.h"
#include "engine/scene/Scene.h"

namespace {

// Counts the clip and everything below it by recursion: a clip with two childless children gives
// 3.
int CountTree(const Engine::Clip& clip)
{
    int count = 1;
    for (const std::shared_ptr<Engine::Clip>& child : const_cast<Engine::Clip&>(clip).GetChildren())
        count += CountTree(*child);
    return count;
}

}  // namespace

int TSampleScene::CountClips(const Engine::Scene& scene)
{
    int count = 0;
    // Each tree is counted only when it exists, so a scene with neither tree gives 0.
    if (const std::shared_ptr<Engine::Clip> root = scene.GetRoot())
        count += CountTree(*root);
    if (const std::shared_ptr<Engine::Clip> library = scene.GetLibrary())
        count += CountTree(*library);
    return count;
}

bool TSampleScene::Load(const std::shared_ptr<Particles::ParticleManager>& particles)
{
    mScene = Engine::Scene::Create();
    mScene->SetParticleManager(particles);
    if (!mScene->Load(kPath))
        return false;
    MV_LOG(Engine::ELogLevel::Info, "Scene %s: %d clips, %d variables, %d graphs", kPath, CountClips(*mScene),
           static_cast<int>(mScene->GetVariables().size()), static_cast<int>(mScene->GetGraphs().size()));
    if (!mScene->GetGraphs().empty()) {
        const TGraph& graph = mScene->GetGraphs().front();
        std::string walk;
        // Node names are joined with " > ", for example "Door > Hall > Desk", and the scene's draw
        // mask goes to FindPath; an empty path logs "no walk".
        for (const TGraph::NodeHandle& node :
             graph.FindPath(graph.FindNode("Door"), graph.FindNode("Desk"), mScene->GetDrawMask()))
            walk += (walk.empty() ? "" : " > ") + node->mName;
        MV_LOG(Engine::ELogLevel::Info, "Scene %s: graph \"%s\" walks from Door to Desk: %s", kPath,
               graph.mName.c_str(), walk.empty() ? "no walk" : walk.c_str());
    }
    return true;
}

void TSampleScene::Update(float frameTime)
{
    if (mScene)
        mScene->Update(frameTime);
}

void TSampleScene::Draw(Engine::Graphics* graphics)
{
    if (mScene && graphics)
        mScene->Draw(graphics);
}
