// Fuzzes the particle-file readers and what a system does with what they read. The
// input is the file, written into a private folder that the archive layer has
// mounted; both readers take it directly, then a system loads it (XML, else binary)
// and, when it loads, runs half a second of steps and draws through the null
// renderer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "Renderer/Renderer/RenderHost.h"
#include "engine/scene/particles/ParticleFiles.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    return folder;
}

class NullHost : public Engine::IRenderHost {
public:
    std::shared_ptr<Engine::Renderer> GetRenderer() override { return mRenderer; }
    int GetAppWidth() override { return 1024; }
    int GetAppHeight() override { return 768; }

    std::shared_ptr<Engine::Renderer> mRenderer = std::make_shared<Engine::NullRenderer>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullHost host;
    Engine::SetRenderHost(&host);
    FuzzSupport::WriteInput(Folder() / "fuzz.psi", data, size);
    Particles::TParticleSystemInfo xml;
    Particles::ReadParticleInfoXml(xml, "fuzz.psi");
    Particles::TParticleSystemInfo binary;
    Particles::ReadParticleInfoBinary(binary, "fuzz.psi");

    Particles::ParticleSystem system;
    if (!system.LoadFromFile("fuzz.psi", false))
        return 0;
    static std::shared_ptr<Engine::Image> texture = host.mRenderer->CreateImage();
    system.SetTexture(texture);
    system.GetTexturePath();
    system.StartAt(100.0f, 200.0f, 0.0f);
    Engine::Graphics graphics;
    for (int frame = 0; frame < 5; ++frame) {
        system.Update(0.1f);
        system.Render(&graphics);
    }
    return 0;
}
