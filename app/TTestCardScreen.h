#pragma once
// The least form of the first screen, until the menu screens replace it: a screen on
// the main menu's layout (properties/menu/MenuMain.xml) whose buttons are described
// there: "ExitButton" quits through its "next" id, the others log their clicks, checks
// and slide ends. Under the menu: the test card centred on the game area over 400
// tinted copies of the sample sprite, drawn in one sprite batch, particle effects over
// them (an endless fountain, and a burst at a new place every 3 s), the sample scene (a
// scene file) under the effects, and a dozen clips made in code (an animated sprite, a
// waver, a rotator, a scaler, a text, a rectangle, a frame, a scrolling texture and a
// key-frame animation looping through named frames, faded in by a command of the
// application's command queue); the menu's own "Background" under all of them. Over
// the menu: a name field in the top left corner (at most 8 characters, as the profile
// dialog will have it) in the resource manager's default font, and the window title
// above all. On the null renderer it draws nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/RendererTypes.h"
#include "app/TSampleScene.h"
#include "app/TMenuBase.h"

namespace Engine {
class Clip;
class EditWidget;
class Font;
class Image;
class Scene;
class TCommandManager;
}  // namespace Engine

namespace Particles {
class ParticleManager;
class ParticleSystem;
}  // namespace Particles

class TTestCardScreen : public TMenuBase {
public:
    static constexpr int kSpriteCount = 400;
    static constexpr int kNameMaxChars = 8;
    static constexpr int kNameFieldId = 2;
    static constexpr const char* kLayoutPath = "properties/menu/MenuMain.xml";
    // Seconds of the clips' fade-in.
    static constexpr float kFadeInTime = 1.5f;

    // The images and the font may be empty (not loaded): the screen then leaves them
    // out (a field without a font takes no input).
    TTestCardScreen(std::shared_ptr<Engine::Image> card, std::shared_ptr<Engine::Image> sprite, Engine::Font* font,
                    int gameWidth, int gameHeight);
    ~TTestCardScreen() override;

    // New particle systems by resource id (empty when there is none).
    using ParticleSource = std::function<std::shared_ptr<Particles::ParticleSystem>(const std::string& id)>;
    static constexpr float kBurstInterval = 3.0f;

    // The effects come from the source: the fountain at once, a burst now and every
    // kBurstInterval seconds.
    void SetParticleSource(ParticleSource source);

    // Makes the clips (their pictures by resource id, the text in FONT_DEFAULT),
    // logs how many there are, and fades them in with a progress command of
    // `commands` (none: shown at once).
    void CreateClips(const std::shared_ptr<Engine::TCommandManager>& commands);

    void UpdateF(float frameTime) override;
    void Draw(Engine::Graphics* graphics) override;

    // The title, centred at the top of the game area; no font (not loaded) leaves it
    // out. The font stays the resource manager's.
    void SetTitle(Engine::Font* font, const std::wstring& title);

    // The layout, with the menu's "Background" clip taken out of the scene's drawing:
    // the screen draws it under the card.
    bool SetUpLayout() override;
    // One info line each: "click <name>", "check <name> <0|1>", "slide <name> <value>".
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;
    void OnSlideEnd(ButtonPtr button) override;

    TSampleScene& GetSampleScene() { return mSampleScene; }

    const std::vector<Engine::SpriteRecord>& GetSprites() const { return mSprites; }
    const std::shared_ptr<Particles::ParticleManager>& GetParticles() const { return mParticles; }
    Engine::EditWidget* GetNameField() const { return mNameField.get(); }
    // The clips' scene; empty before CreateClips.
    const std::shared_ptr<Engine::Scene>& GetClipScene() const { return mClipScene; }
    // The clips below the scene's root, the root included.
    int CountClips() const;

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
    std::shared_ptr<Engine::EditWidget> mNameField;
    std::shared_ptr<Engine::Scene> mClipScene;
    std::shared_ptr<Engine::Clip> mMenuBackground;
    TSampleScene mSampleScene;
};

// The screen, initialised on the main menu's layout for the application (which may be
// empty: "next" and "dialog" then go nowhere).
std::shared_ptr<TTestCardScreen> CreateTestCardScreen(std::shared_ptr<Engine::Image> card,
                                                      std::shared_ptr<Engine::Image> sprite, Engine::Font* font,
                                                      int gameWidth, int gameHeight,
                                                      const std::shared_ptr<TApplication>& app);
