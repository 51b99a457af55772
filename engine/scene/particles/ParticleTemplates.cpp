/*
 * Implements the particle layer's template hooks for the resource manager. A template is a named
 * system loaded from a particle file, and each copy is built from a template and given a texture
 * when it has none.
 */
#include "engine/scene/particles/ParticleTemplates.h"

#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace Particles {

std::shared_ptr<ParticleSystem> ParticleTemplates::LoadTemplate(const std::string& id, const std::string& path)
{
    auto system = std::make_shared<ParticleSystem>();
    system->SetName(id);
    // A file that fails to load yields null, not a half-filled system.
    if (!system->LoadFromFile(path.c_str(), false))
        return nullptr;
    return system;
}

std::string ParticleTemplates::GetTexturePath(ParticleSystem& system)
{
    return system.GetTexturePath();
}

void ParticleTemplates::SetTexture(ParticleSystem& system, const std::shared_ptr<Engine::Image>& texture)
{
    system.SetTexture(texture);
}

std::shared_ptr<ParticleSystem> ParticleTemplates::CreateCopy(const ParticleSystem& source)
{
    auto copy = std::make_shared<ParticleSystem>(&source);
    if (!copy->HasTexture())
        copy->LoadTexture();
    return copy;
}

void RegisterParticleTemplates(Engine::ResourceManager& manager)
{
    manager.SetParticleTemplates(std::make_shared<ParticleTemplates>());
}

}  // namespace Particles
