// Fuzzes the scene loader: the input is written as a scene file into a private folder
// that the archive layer has mounted (beside a small library and a scene to merge, so
// that includes and merges of the input itself are tried too), loaded, updated, and
// its clips, variables and graphs looked at.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/Scene.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = FuzzSupport::MountNewFolder();
        std::ofstream(made / "lib.xml")
            << "<library><clip name=\"Tpl\"><clip name=\"Inner\"/></clip><include name=\"s.xml\"/></library>";
        std::ofstream(made / "other.xml")
            << "<scene><variables><var name=\"V\" value=\"1\"/><merge scene=\"s.xml\"/></variables>"
               "<root><clip name=\"Merged\"/><merge scene=\"s.xml\"/></root></scene>";
        return made;
    }();
    return folder;
}

int CountClips(Engine::Clip& clip)
{
    int count = 1;
    for (const auto& child : clip.GetChildren())
        count += CountClips(*child);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = Folder();
    FuzzSupport::WriteInput(folder / "s.xml", data, size);
    std::shared_ptr<Engine::Scene> scene = Engine::Scene::Create();
    const bool loaded = scene->Load("s.xml");
    if (!loaded && (scene->GetRoot()->GetChildCount() != 0 || scene->GetLibrary()->GetChildCount() != 0 ||
                    !scene->GetVariables().empty() || !scene->GetGraphs().empty()))
        std::abort();  // a failed load leaves nothing
    int clips = CountClips(*scene->GetRoot()) + CountClips(*scene->GetLibrary());
    scene->Update(1.0f / 30.0f);
    scene->Update(0.5f);
    scene->FindClip("_root.Tpl.Inner");
    for (TGraph& graph : scene->GetGraphs()) {
        const TGraph::NodeList& nodes = graph.GetNodes();
        if (!nodes.empty())
            clips += static_cast<int>(graph.FindPath(nodes.front(), nodes.back(), -1).size());
    }
    for (const auto& [name, variable] : scene->GetVariables()) {
        int value = 0;
        variable->GetMemberInt("x", &value, 0);
    }
    return clips < 0;
}
