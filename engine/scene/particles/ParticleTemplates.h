#pragma once
// The particle layer's side of the resource manager's particle resources: templates
// loaded from particle files and the copies handed out.

#include "engine/resources/manager/IParticleTemplates.h"

namespace Engine {
class ResourceManager;
}

namespace Particles {

class ParticleTemplates : public Engine::IParticleTemplates {
public:
    std::shared_ptr<ParticleSystem> LoadTemplate(const std::string& id, const std::string& path) override;
    std::string GetTexturePath(ParticleSystem& system) override;
    void SetTexture(ParticleSystem& system, const std::shared_ptr<Engine::Image>& texture) override;
    std::shared_ptr<ParticleSystem> CreateCopy(const ParticleSystem& source) override;
};

// Hands the manager the particle layer's templates.
void RegisterParticleTemplates(Engine::ResourceManager& manager);

}  // namespace Particles
