#include "app/TTestCardScreen.h"

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Color.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/app/core/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/EditWidget.h"

namespace {

// The name field and the Quit button under the card.
constexpr int kFieldWidth = 200;
constexpr int kFieldHeight = 28;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr int kGap = 16;

}  // namespace

TTestCardScreen::TTestCardScreen(std::shared_ptr<Engine::Image> card, std::shared_ptr<Engine::Image> sprite,
                                 Engine::Font* font, int gameWidth, int gameHeight, std::function<void()> quit)
    : mCard(std::move(card)),
      mSprite(std::move(sprite)),
      mGameWidth(gameWidth),
      mGameHeight(gameHeight),
      mParticles(std::make_shared<Particles::ParticleManager>()),
      mQuit(std::move(quit))
{
    // A 25 x 16 grid over the game area, each copy tinted by its place: hues run
    // across, brightness down, and every other copy is half transparent.
    const int columns = 25;
    const int rows = kSpriteCount / columns;
    const float stepX = static_cast<float>(gameWidth) / columns;
    const float stepY = static_cast<float>(gameHeight) / rows;
    mSprites.reserve(kSpriteCount);
    for (int i = 0; i < kSpriteCount; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        Engine::SpriteRecord s;
        s.mWidth = 48.0f;
        s.mHeight = 48.0f;
        s.mX = column * stepX + (stepX - s.mWidth) / 2.0f;
        s.mY = row * stepY + (stepY - s.mHeight) / 2.0f;
        s.mSource = Engine::FRect(0.0f, 0.0f, 1.0f, 1.0f);
        const uint32_t red = 80 + (column * 175) / (columns - 1);
        const uint32_t green = 80 + ((columns - 1 - column) * 175) / (columns - 1);
        const uint32_t blue = 255 - (row * 175) / (rows - 1);
        const uint32_t alpha = (i % 2) ? 128 : 255;
        s.mColor = alpha << 24 | red << 16 | green << 8 | blue;
        mSprites.push_back(s);
    }

    // Below the card (256 pixels high, centred): the field, then the button.
    const int fieldY = gameHeight / 2 + 128 + 2 * kGap;
    mNameField = std::make_shared<Engine::EditWidget>(kNameFieldId, nullptr);
    mNameField->SetFont(font, nullptr);
    mNameField->SetMaxChars(kNameMaxChars);
    mNameField->Resize((gameWidth - kFieldWidth) / 2, fieldY, kFieldWidth, kFieldHeight);
    AddWidget(mNameField.get());

    mQuitButton = std::make_shared<Engine::ButtonWidget>(kQuitButtonId, this);
    mQuitButton->SetFont(font);
    mQuitButton->SetLabel(L"Quit");
    mQuitButton->Resize(static_cast<float>((gameWidth - kButtonWidth) / 2),
                        static_cast<float>(fieldY + kFieldHeight + kGap), static_cast<float>(kButtonWidth),
                        static_cast<float>(kButtonHeight));
    AddWidget(mQuitButton.get());
}

TTestCardScreen::~TTestCardScreen()
{
    // The children go with the members below: out of the tree first.
    RemoveAllWidgets(false, false);
}

void TTestCardScreen::ButtonDepress(int id, int button)
{
    if (id == kQuitButtonId && button == 0 && mQuit)
        mQuit();
}

void TTestCardScreen::SetParticleSource(ParticleSource source)
{
    mParticleSource = std::move(source);
    if (!mParticleSource)
        return;
    if (std::shared_ptr<Particles::ParticleSystem> fountain = mParticleSource("PARTICLE_FOUNTAIN"))
        mParticles->AddSystem(fountain, mGameWidth / 2.0f, mGameHeight - 40.0f);
    AddBurst();
}

void TTestCardScreen::AddBurst()
{
    mSinceBurst = 0.0f;
    if (!mParticleSource)
        return;
    // A fresh copy each time (a system plays its sounds once); the places walk over
    // the upper part of the game area.
    std::shared_ptr<Particles::ParticleSystem> burst = mParticleSource("PARTICLE_H_GOAL_REACHED");
    if (!burst)
        return;
    const float x = 150.0f + static_cast<float>((mBursts * 337) % (mGameWidth > 300 ? mGameWidth - 300 : 1));
    const float y = 120.0f + static_cast<float>((mBursts * 191) % (mGameHeight > 400 ? mGameHeight - 400 : 1));
    ++mBursts;
    mParticles->AddSystem(burst, x, y);
}

void TTestCardScreen::UpdateF(float frameTime)
{
    mSinceBurst += frameTime;
    if (mSinceBurst >= kBurstInterval)
        AddBurst();
    mParticles->Update(frameTime);
}

void TTestCardScreen::Draw(Engine::Graphics* graphics)
{
    Engine::Widget::Draw(graphics);
    if (!graphics)
        return;
    graphics->SetColor(Engine::Color(255, 255, 255, 255));
    if (mSprite)
        graphics->DrawSprites(mSprite.get(), mSprites.data(), static_cast<int>(mSprites.size()));
    if (mCard) {
        const float x = (mGameWidth - mCard->GetWidth()) / 2.0f;
        const float y = (mGameHeight - mCard->GetHeight()) / 2.0f;
        graphics->DrawImage(mCard.get(), x, y);
    }
    mParticles->Render(graphics);
    if (mTitleFont && !mTitle.empty())
        mTitleFont->DrawStringAligned(graphics, mGameWidth / 2.0f, 24.0f, mTitle, Engine::ELayout::kTop,
                                      Engine::Color(255, 255, 255, 255));
}

void TTestCardScreen::SetTitle(Engine::Font* font, const std::wstring& title)
{
    mTitleFont = font;
    mTitle = title;
}

std::shared_ptr<TTestCardScreen> CreateTestCardScreen(std::shared_ptr<Engine::Image> card,
                                                      std::shared_ptr<Engine::Image> sprite, Engine::Font* font,
                                                      int gameWidth, int gameHeight, std::function<void()> quit)
{
    auto screen = std::make_shared<TTestCardScreen>(std::move(card), std::move(sprite), font, gameWidth, gameHeight,
                                                    std::move(quit));
    screen->SetWeakSelf(screen);
    return screen;
}
