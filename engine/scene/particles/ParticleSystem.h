#pragma once
// A particle system. This is the least form the resource manager needs: a named
// description that knows its texture, loaded from a particle file, copied for every
// system handed out. It emits nothing yet.

#include <memory>
#include <string>

namespace Engine {
class Image;
}

namespace Particles {

// The description read from a particle file (the part of it that is kept so far).
struct TParticleSystemInfo {
    std::string mName;
    std::string mTextureName;
};

class ParticleSystem {
public:
    // The default description, no texture, stopped.
    ParticleSystem();
    // A new system with the source's description and state.
    explicit ParticleSystem(const ParticleSystem* source);

    // Remembers the file's folder as the texture folder and reads the description:
    // an XML archive, else a binary archive, whose texture name is not read. The
    // texture is looked up only with loadTexture. False when the file can't be read.
    bool LoadFromFile(const char* path, bool loadTexture);
    // The texture folder followed by the texture name, "." and ".." parts collapsed.
    std::string GetTexturePath() const;
    bool HasTexture() const { return mTexture != nullptr; }
    // The image of the texture path from the resource manager (declared and loaded
    // on demand there); false without one.
    bool LoadTexture();
    // Keeps the plain pointer: the image's resource record owns it.
    void SetTexture(const std::shared_ptr<Engine::Image>& texture) { mTexture = texture.get(); }
    Engine::Image* GetTexture() const { return mTexture; }

    void SetName(const std::string& name) { mInfo.mName = name; }
    const std::string& GetName() const { return mInfo.mName; }
    const TParticleSystemInfo& GetInfo() const { return mInfo; }

private:
    TParticleSystemInfo mInfo;
    std::string mFolder;
    Engine::Image* mTexture = nullptr;
};

}  // namespace Particles
