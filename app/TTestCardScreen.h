#pragma once
// The least form of the first screen, until the menu screens replace it: the test
// card centred on the game area over 400 tinted copies of the sample sprite, drawn in
// one sprite batch, particle effects over them (an endless fountain, and a burst at a
// new place every 3 s) and the window title above all in the default font. On the
// null renderer it draws nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/RendererTypes.h"
#include "engine/widgets/Widget.h"

namespace Engine {
class Font;
class Image;
}

namespace Particles {
class ParticleManager;
class ParticleSystem;
}  // namespace Particles

class TTestCardScreen : public Engine::Widget {
public:
    static constexpr int kSpriteCount = 400;

    // The images may be empty (not loaded): the screen then leaves them out.
    TTestCardScreen(std::shared_ptr<Engine::Image> card, std::shared_ptr<Engine::Image> sprite, int gameWidth,
                    int gameHeight);

    // New particle systems by resource id (empty when there is none).
    using ParticleSource = std::function<std::shared_ptr<Particles::ParticleSystem>(const std::string& id)>;
    static constexpr float kBurstInterval = 3.0f;

    // The effects come from the source: the fountain at once, a burst now and every
    // kBurstInterval seconds.
    void SetParticleSource(ParticleSource source);

    void Update(float frameTime) override;
    void Draw(Engine::Graphics* graphics) override;

    // The title, centred at the top of the game area; no font (not loaded) leaves it
    // out. The font stays the resource manager's.
    void SetTitle(Engine::Font* font, const std::wstring& title);

    const std::vector<Engine::SpriteRecord>& GetSprites() const { return mSprites; }
    const std::shared_ptr<Particles::ParticleManager>& GetParticles() const { return mParticles; }

private:
    std::shared_ptr<Engine::Image> mCard;
    std::shared_ptr<Engine::Image> mSprite;
    int mGameWidth;
    int mGameHeight;
    std::vector<Engine::SpriteRecord> mSprites;
    Engine::Font* mTitleFont = nullptr;
    std::wstring mTitle;
    std::shared_ptr<Particles::ParticleManager> mParticles;
    ParticleSource mParticleSource;
    float mSinceBurst = 0.0f;
    int mBursts = 0;

    void AddBurst();
};

std::shared_ptr<TTestCardScreen> CreateTestCardScreen(std::shared_ptr<Engine::Image> card,
                                                      std::shared_ptr<Engine::Image> sprite, int gameWidth,
                                                      int gameHeight);
