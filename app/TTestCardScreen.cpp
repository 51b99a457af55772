#include "app/TTestCardScreen.h"

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Color.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/app/core/Font.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/EditWidget.h"

#include <algorithm>

#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Commands.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"

namespace {

// The name field.
constexpr int kFieldWidth = 200;
constexpr int kFieldHeight = 28;
constexpr int kGap = 16;
// The centre line of the clips' panel, clear of the title at the top.
constexpr float kPanelY = 140.0f;

using Engine::Clip;

std::shared_ptr<Engine::TImageExRenderable> ImageOf(const char* id)
{
    return std::make_shared<Engine::TImageExRenderable>(std::string(id));
}

int CountBelow(const Clip& clip)
{
    int count = 1;
    for (const Clip::Handle& child : clip.GetChildren())
        count += CountBelow(*child);
    return count;
}

// The star's key frames: round a loop of four corners in three seconds, turning,
// growing and fading on the way, smooth throughout; a position key is the cel's
// top-left corner, its pivot the cel's centre.
Engine::TTimeline StarTimeline()
{
    struct Key {
        int frame;
        float x, y;
        float turns;
        float scale;
        float opacity;
    } keys[] = {
        {0, 0, 0, 0.0f, 1.0f, 1.0f},
        {45, 160, 40, 0.25f, 1.4f, 0.6f},
        {90, 160, 200, 0.5f, 1.0f, 1.0f},
        {135, 0, 160, 0.75f, 0.7f, 0.6f},
        {180, 0, 0, 1.0f, 1.0f, 1.0f},
    };
    Engine::TTimeline timeline;
    timeline.mId = "Star";
    for (const Key& k : keys) {
        Engine::TKeyframeAttributes key;
        key.mFrame = k.frame;
        key.mInterpolation = Engine::TKeyframeAttributes::Smooth;
        key.mPosition = Engine::Vector2(k.x, k.y);
        key.mPivot = Engine::Vector2(32, 32);
        key.mRotation = k.turns * Engine::MATH_TWO_PI;
        key.mScale = Engine::Vector2(k.scale, k.scale);
        key.mOpacity = k.opacity;
        timeline.mKeys.push_back(key);
    }
    return timeline;
}

Engine::TNamedFrame NamedFrame(const char* name, int frame, int command, const char* parameter)
{
    Engine::TNamedFrame named;
    named.mName = name;
    named.mFrame = frame;
    named.mCommand = command;
    named.mParameter = parameter;
    return named;
}


}  // namespace

TTestCardScreen::TTestCardScreen(std::shared_ptr<Engine::Image> card, std::shared_ptr<Engine::Image> sprite,
                                 Engine::Font* font, int gameWidth, int gameHeight)
    : mCard(std::move(card)),
      mSprite(std::move(sprite)),
      mGameWidth(gameWidth),
      mGameHeight(gameHeight),
      mParticles(std::make_shared<Particles::ParticleManager>())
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

    // In the top left corner, clear of the menu's buttons and the title.
    mNameField = std::make_shared<Engine::EditWidget>(kNameFieldId, nullptr);
    mNameField->SetFont(font, nullptr);
    mNameField->SetMaxChars(kNameMaxChars);
    mNameField->Resize(kGap, kGap, kFieldWidth, kFieldHeight);
    AddWidget(mNameField.get());
}

TTestCardScreen::~TTestCardScreen()
{
    // The children go with the members below: out of the tree first.
    RemoveAllWidgets(false, false);
}

bool TTestCardScreen::SetUpLayout()
{
    if (!TMenuBase::SetUpLayout())
        return false;
    // The menu's background goes under the card: the screen draws it first.
    if (mScene) {
        mMenuBackground = mScene->FindClip("_root.Background");
        if (mMenuBackground)
            mMenuBackground->SetVisible(false);
    }
    return true;
}

void TTestCardScreen::OnButtonClick(ButtonPtr button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "click %s", button->GetName().c_str());
}

void TTestCardScreen::OnButtonCheck(ButtonPtr button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "check %s %d", button->GetName().c_str(), button->IsChecked() ? 1 : 0);
}

void TTestCardScreen::OnSlideEnd(ButtonPtr button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "slide %s %.2f", button->GetName().c_str(),
               static_cast<double>(button->GetSliderValue()));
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

void TTestCardScreen::CreateClips(const std::shared_ptr<Engine::TCommandManager>& commands)
{
    mClipScene = Engine::Scene::Create();
    mClipScene->CreateClipTrees();
    const Clip::Handle root = mClipScene->GetRoot();
    const float w = static_cast<float>(mGameWidth);
    const float h = static_cast<float>(mGameHeight);

    // A spinning star from its sprite sheet.
    auto sheet = ImageOf("IMAGE_SPRITE_SHEET");
    sheet->ResetAnimation();
    root->CreateChild(sheet, "Sprite")->SetPosition(120, 120);

    // A sprite wobbling sideways and a little up and down.
    auto waver = std::make_shared<Engine::TWaver>();
    waver->SetWave(60, 2.0f, 12, 3.0f);
    waver->SetRotation(10, 2.0f);
    Clip::Handle waving = root->CreateChild(ImageOf("IMAGE_SPRITE"), "Waver");
    waving->SetPosition(120, h - 120);
    waving->SetTransModifier(waver);

    // The tiling texture turning at a steady 45 degrees a second.
    auto rotator = std::make_shared<Engine::TRotator>();
    rotator->SetSpeed(45);
    Clip::Handle turning = root->CreateChild(ImageOf("IMAGE_TILE"), "Rotator");
    turning->SetPosition(w - 120, h - 120);
    turning->SetTransModifier(rotator);

    // The sprite breathing: wider, then taller.
    auto scaler = std::make_shared<Engine::TScaler>();
    scaler->SetAmplitude(0.3f, 0.3f);
    scaler->SetSpeed(3.0f, 1.5f);
    Clip::Handle breathing = root->CreateChild(ImageOf("IMAGE_SPRITE"), "Scaler");
    breathing->SetPosition(w / 2 - 220, h - 90);
    breathing->SetTransModifier(scaler);

    // A panel under the title band: a translucent rectangle in a frame, the texture
    // scrolling inside.
    auto panel = std::make_shared<Engine::TRectRenderable>(360, 56);
    panel->SetColor(Engine::Color(20, 12, 40, 200));
    root->CreateChild(panel, "Panel")->SetPosition(w / 2, kPanelY);
    // A source wider than the cel repeats the texture along the panel (it is drawn
    // from the cel's left edge, so the clip stands that much to the left).
    auto tile = ImageOf("IMAGE_TILE");
    tile->SetSourceRect(Engine::FRect(0, 0, 352, 48));
    tile->SetScrollSpeed(24, 12);
    tile->SetColor(Engine::Color(255, 255, 255, 96));
    root->CreateChild(tile, "Tile")->SetPosition(w / 2 - (352 - 64) / 2.0f, kPanelY);
    auto frame = std::make_shared<Engine::TFrameRenderable>(380, 76, "IMAGE_FRAME_BORDER", "IMAGE_FRAME_CORNER");
    frame->SetColor(Engine::Color(0, 0, 0, 0));
    root->CreateChild(frame, "Frame")->SetPosition(w / 2, kPanelY);

    // The subtitle, centred on the panel.
    Engine::Font* font = nullptr;
    if (std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager())
        font = resources->FindFont("FONT_DEFAULT");
    auto title = std::make_shared<Engine::TRenderableString2>("COMMON_SUBTITLE", font);
    title->SetAlign(0);
    title->SetVAlign(0);
    root->CreateChild(title, "Title")->SetPosition(w / 2, kPanelY);

    // A star flying a loop by key frames: "end" goes back to "start".
    Clip::Handle animated = root->CreateChild(nullptr, "Animation");
    animated->SetPosition(w - 330, 110);
    auto animation = std::make_shared<Engine::TTimeAnimation>();
    animation->SetClip(animated);
    animated->AttachContent(animation);
    auto star = ImageOf("IMAGE_SPRITE_SHEET");
    star->ResetAnimation();
    animated->CreateChild(nullptr, "PIVOT_Star")->CreateChild(star, "Star");
    animation->AddTimeline(StarTimeline());
    animation->AddNamedFrame(NamedFrame("start", 0, Engine::TNamedFrame::Play, ""));
    animation->AddNamedFrame(NamedFrame("end", 180, Engine::TNamedFrame::GotoAndPlay, "start"));
    animation->GotoFrame(0);

    MV_LOG(Engine::ELogLevel::Info, "First screen: %d clips", CountClips());

    // Faded in from transparent by the application's command queue.
    if (!commands)
        return;
    root->SetColor(Engine::Color(255, 255, 255, 0));
    auto faded = std::make_shared<float>(0.0f);
    std::weak_ptr<Engine::Scene> scene = mClipScene;
    commands->AddProgressCommand(
        [scene, faded](float dt) {
            *faded += dt;
            if (std::shared_ptr<Engine::Scene> alive = scene.lock()) {
                const float share = std::clamp(*faded / kFadeInTime, 0.0f, 1.0f);
                alive->GetRoot()->SetColor(Engine::Color(255, 255, 255, static_cast<int>(share * 255.0f)));
            }
        },
        kFadeInTime, 0.0f);
}

int TTestCardScreen::CountClips() const
{
    return mClipScene && mClipScene->GetRoot() ? CountBelow(*mClipScene->GetRoot()) : 0;
}

void TTestCardScreen::UpdateF(float frameTime)
{
    TMenuBase::UpdateF(frameTime);
    mSinceBurst += frameTime;
    if (mSinceBurst >= kBurstInterval)
        AddBurst();
    mParticles->Update(frameTime);
    if (mClipScene)
        mClipScene->Update(frameTime);
    mSampleScene.Update(frameTime);
}

void TTestCardScreen::Draw(Engine::Graphics* graphics)
{
    Engine::Widget::Draw(graphics);
    if (!graphics)
        return;
    if (!IsVisible())
        return;
    if (mMenuBackground) {
        mMenuBackground->SetVisible(true);
        mMenuBackground->Draw(graphics);
        mMenuBackground->SetVisible(false);
    }
    graphics->SetColor(Engine::Color(255, 255, 255, 255));
    if (mSprite)
        graphics->DrawSprites(mSprite.get(), mSprites.data(), static_cast<int>(mSprites.size()));
    if (mCard) {
        const float x = (mGameWidth - mCard->GetWidth()) / 2.0f;
        const float y = (mGameHeight - mCard->GetHeight()) / 2.0f;
        graphics->DrawImage(mCard.get(), x, y);
    }
    mSampleScene.Draw(graphics);
    mParticles->Render(graphics);
    if (mClipScene)
        mClipScene->Draw(graphics);
    // The menu over the card and its clips.
    TMenuBase::Draw(graphics);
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
                                                      int gameWidth, int gameHeight,
                                                      const std::shared_ptr<TApplication>& app)
{
    auto screen =
        std::make_shared<TTestCardScreen>(std::move(card), std::move(sprite), font, gameWidth, gameHeight);
    screen->Init(screen, app, TTestCardScreen::kLayoutPath, nullptr);
    screen->GetSampleScene().Load(screen->GetParticles());
    return screen;
}
