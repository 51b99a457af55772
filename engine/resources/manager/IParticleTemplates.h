#pragma once
// How the resource manager reaches particle systems. The particle layer lies above
// the manager (its systems look their textures and sounds up there), so the manager
// knows them only as an incomplete type and works on them through this interface,
// which the particle layer implements and hands to the manager at start-up. Without
// one, no particle file loads.

#include <memory>
#include <string>

namespace Particles {
class ParticleSystem;
}

namespace Engine {

class Image;

class IParticleTemplates {
public:
    virtual ~IParticleTemplates() = default;

    // A new system named `id`, loaded from the file without its texture; empty when
    // the file cannot be read.
    virtual std::shared_ptr<Particles::ParticleSystem> LoadTemplate(const std::string& id,
                                                                    const std::string& path) = 0;
    // Where the system's texture lies (an image path or id).
    virtual std::string GetTexturePath(Particles::ParticleSystem& system) = 0;
    virtual void SetTexture(Particles::ParticleSystem& system, const std::shared_ptr<Image>& texture) = 0;
    // A new system copied from the template; when the copy has no texture it looks
    // its texture up.
    virtual std::shared_ptr<Particles::ParticleSystem> CreateCopy(const Particles::ParticleSystem& source) = 0;
};

}  // namespace Engine
