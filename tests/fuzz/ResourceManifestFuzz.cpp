// Fuzzes the resource manager's readers: resource manifests and atlas descriptions.
// The first byte picks the reader (even: manifest, odd: atlas); the rest is the file,
// written into a private folder that the archive layer has mounted. Afterwards every
// id the file names is tried as a group (loaded, with images through the null
// renderer, and released) and looked up as a resource.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Renderer/Renderer/NullRenderer.h"
#include "Renderer/Renderer/RenderHost.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = FuzzSupport::MountNewFolder();
        std::filesystem::create_directories(made / "atlases");
        return made;
    }();
    return folder;
}

class NullHost : public Engine::IRenderHost {
public:
    std::shared_ptr<Engine::Renderer> GetRenderer() override { return mRenderer; }
    int GetAppWidth() override { return 1024; }
    int GetAppHeight() override { return 768; }

private:
    std::shared_ptr<Engine::Renderer> mRenderer = std::make_shared<Engine::NullRenderer>();
};

// The values of id="..." in the file, at most a few dozen.
std::vector<std::string> NamedIds(const std::string& file)
{
    std::vector<std::string> ids;
    std::string::size_type at = 0;
    while (ids.size() < 48 && (at = file.find("id=\"", at)) != std::string::npos) {
        at += 4;
        const std::string::size_type end = file.find('"', at);
        if (end == std::string::npos || end - at > 200)
            break;
        ids.push_back(file.substr(at, end - at));
    }
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullHost host;
    Engine::SetRenderHost(&host);
    if (size == 0)
        return 0;
    const bool atlas = data[0] & 1;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    FuzzSupport::WriteInput(Folder() / (atlas ? "atlases/fuzz.xml" : "fuzz.xml"), file.data(), file.size());
    Engine::ResourceManager manager;
    Particles::RegisterParticleTemplates(manager);
    manager.SetAtlasFolder("atlases");
    manager.SetAtlasTextureFolder("atlases/textures");
    if (atlas)
        manager.LoadAtlases("fuzz");
    else
        manager.LoadManifest("fuzz.xml");
    manager.GetErrorText();

    for (const std::string& id : NamedIds(file)) {
        manager.LoadResources(id);
        manager.CountResources(id);
        if (const Engine::ResourceManager::ImageRes* image = manager.FindImageRes(id)) {
            for (int time : {0, 1, 99, 1000, 123456789, -5})
                image->mAnimInfo.GetFrameAtTime(time);
        }
        manager.GetImagePtr(id);
        manager.GetSoundId(id);
        try {
            manager.GetMusic(id);
            manager.GetParticleSystem(id);
        } catch (const Engine::ResourceManagerException&) {
        }
        manager.DeleteResources(id);
    }
    return 0;
}
