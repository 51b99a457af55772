/*
 * Builds the slide show from the layout and plays it frame by frame. SetUp reads each qualifying
 * scene variable into a TSlide, gives it its own clip under "Slides", and keeps the "Fader" and
 * "Background" clips. UpdateF then advances mSlideTime for the slide at mCurrentSlide, turns that
 * time into a fader alpha, and calls NextSlide once the slide has run out. SetUp must run before
 * the first update, because it is also where the index and the clock are reset.
 */
#include "menus/TMenuIntro.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"

namespace {

// Key code compared in OnKey; the space bar moves on just as the skip button does.
constexpr int kSpaceKey = 32;
// The centre of the 1024 x 768 game screen, where every picture is centred.
constexpr float kScreenCentreX = 512.0f;
constexpr float kScreenCentreY = 384.0f;

// The whole text, after an optional '+', is a decimal integer.
bool ReadsAsInteger(std::string_view text)
{
    // The sign is stripped here because from_chars does not accept a leading '+'; a lone "+" is
    // left empty and rejected below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Both checks are needed: from_chars succeeds on a numeric prefix, so "1x" gives 1 but stops
    // before the end and is rejected.
    return error == std::errc() && stop == end;
}

// The picture of a slide: a declared image through the cache, anything else (a path)
// only for as long as the slide keeps it.
std::shared_ptr<Engine::Image> SlidePicture(const std::string& id)
{
    std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager();
    // Without a resource manager there is no picture, so the slide is dropped unless it is marked
    // silent.
    if (!resources)
        return nullptr;
    if (resources->HasImage(id))
        return resources->GetImage(id);
    return resources->GetImageUncached(id);
}

}  // namespace

bool TMenuIntro::IsSlideName(const std::string& name)
{
    static const std::string kPrefix = "Slide";
    // Example: "Slide07" has length 7, its prefix matches and "07" reads as 7, so it is accepted;
    // "Slide7" fails the length test and "Slide1a" fails the parse.
    return name.size() == kPrefix.size() + 2 && name.compare(0, kPrefix.size(), kPrefix) == 0 &&
           ReadsAsInteger(std::string_view(name).substr(kPrefix.size()));
}

Engine::Color TMenuIntro::BackgroundColorOf(const std::string& value)
{
    const std::string word = Engine::StringToLowerUtf8(Engine::Trim(value, " \t\r\n"));
    if (word == "white")
        return Engine::Color(255, 255, 255, 255);
    return Engine::Color(0, 0, 0, 255);
}

void TMenuIntro::SetUp()
{
    // A layout that does not load leaves no slides: the show ends on its first update.
    TMenuBase::SetUp();
    // Cleared first, so a second SetUp rebuilds the list instead of appending to it.
    mSlides.clear();
    mSkipButton = FindButton("SkipButton");
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> slides = root ? root->FindChildByPath("Slides") : nullptr;

    if (mScene) {
        // The map walks the names in ascending byte order.
        for (const auto& [name, variable] : mScene->GetVariables()) {
            if (!variable || !IsSlideName(name))
                continue;
            auto slide = std::make_shared<TSlide>();
            variable->GetMemberFloat("in", &slide->mIn, 0.0f);
            variable->GetMemberFloat("out", &slide->mOut, 0.0f);
            variable->GetMemberFloat("hold", &slide->mHold, 1.0f);
            variable->GetMemberBool("skippable", &slide->mSkippable, true);
            bool silent = false;
            variable->GetMemberBool("silent", &silent, false);

            char clipName[16];
            std::snprintf(clipName, sizeof clipName, "Slide%02d", static_cast<int>(mSlides.size()));
            slide->mClip = Engine::Clip::Create(clipName);

            std::string background;
            if (variable->GetMemberString("background", &background, std::string()))
                slide->mBackgroundColor = BackgroundColorOf(background);

            std::string imageId;
            // A variable without an "image" member yields no slide, even when it is marked silent.
            if (!variable->GetMemberString("image", &imageId, std::string()))
                continue;
            slide->mImage = SlidePicture(imageId);
            if (slide->mImage) {
                std::shared_ptr<Engine::Clip> image =
                    slide->mClip->AddNewChild(std::make_shared<Engine::TImageExRenderable>(slide->mImage), "Image");
                if (image)
                    image->SetPosition(kScreenCentreX, kScreenCentreY);
            } else if (!silent) {
                continue;
            }

            // Only the first accepted slide starts visible; NextSlide reveals the others in turn.
            slide->mClip->SetVisible(mSlides.empty());
            // Without a "Slides" clip the slide is still kept and timed, but its clip is not in
            // the scene.
            if (slides)
                slides->AddChild(slide->mClip);
            mSlides.push_back(std::move(slide));
        }
    }

    mFader = root ? root->FindChildByPath("Fader") : nullptr;
    mBackground = root ? root->FindChildByPath("Background") : nullptr;
    mCurrentSlide = 0;
    mSlideTime = 0.0f;
}

TMenuIntro::SlidePtr TMenuIntro::GetCurrentSlide() const
{
    // One past the last slide this returns null, which UpdateF takes as the end of the show.
    if (mCurrentSlide < 0 || mCurrentSlide >= static_cast<int>(mSlides.size()))
        return nullptr;
    return mSlides[static_cast<std::size_t>(mCurrentSlide)];
}

bool TMenuIntro::IsTopMenu() const
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    return !menus || menus->GetTopMenu().get() == this;
}

void TMenuIntro::UpdateF(float dt)
{
    TMenuBase::UpdateF(dt);
    // The base update runs first, so the scene keeps animating even while the show's clock stands.
    if (!IsTopMenu())
        return;
    SlidePtr slide = GetCurrentSlide();
    if (!slide) {
        // This runs on every update after the last slide until the switch takes place, with the
        // background forced to black.
        Finish();
        SetBackgroundColor(Engine::Color(0, 0, 0, 255));
        return;
    }
    SetBackgroundColor(slide->mBackgroundColor);
    mSlideTime += dt;

    // Example with in 1, hold 2, out 1: at t 0.5 the fade is 0.5; from 1 to 3 it is 1; at 3.5 it
    // is 1 - 0.5 / 1 = 0.5; from 4 on NextSlide runs. With out 0, total equals shown, so the third
    // branch is never taken and there is no division by zero.
    const float t = mSlideTime;
    const float shown = slide->mIn + slide->mHold;
    const float total = shown + slide->mOut;
    // A phase that ends at 0 is passed over.
    if (slide->mIn != 0.0f && t < slide->mIn)
        SetFade(t / slide->mIn);
    else if (shown != 0.0f && t < shown)
        SetFade(1.0f);
    else if (total != 0.0f && t < total)
        SetFade(1.0f - (t - shown) / slide->mOut);
    else
        NextSlide();
}

void TMenuIntro::Draw(Engine::Graphics* g)
{
    if (g != nullptr) {
        g->SetColor(Engine::Color(0, 0, 0, 255));
        g->FillRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    }
    TMenuBase::Draw(g);
}

void TMenuIntro::SetBackgroundColor(const Engine::Color& color)
{
    Engine::SetClipColorRecursive(mBackground, color);
}

void TMenuIntro::SetFade(float visibility)
{
    if (!mFader)
        return;
    // Example: visibility 0.5 gives 127.5, cut to 127, so the fader alpha is 128; values outside 0
    // to 1 are clamped first.
    const float shown = std::clamp(visibility * 255.0f, 0.0f, 255.0f);
    const int alpha = 255 - static_cast<int>(shown);
    Engine::SetClipColorRecursive(mFader, Engine::Color(0, 0, 0, alpha));
}

void TMenuIntro::NextSlide()
{
    SlidePtr slide = GetCurrentSlide();
    if (!slide)
        return;
    // An unskippable slide moves on only once its time is strictly past in + hold + out. At
    // exactly that time UpdateF calls in here and nothing happens until the next update.
    if (!slide->mSkippable && !(mSlideTime > slide->mIn + slide->mOut + slide->mHold))
        return;
    if (slide->mClip)
        slide->mClip->SetVisible(false);
    ++mCurrentSlide;
    // The clock restarts, so the next slide begins with its own fade-in from black.
    mSlideTime = 0.0f;
    if (SlidePtr next = GetCurrentSlide(); next && next->mClip)
        next->mClip->SetVisible(true);
}

void TMenuIntro::Finish()
{
    // Only from the top: a switch closes the dialogs above first.
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (menus && menus->GetTopMenu().get() == this)
        menus->SwitchTo(EMenuId::ID_MAIN);
}

void TMenuIntro::OnButtonClick(ButtonPtr button)
{
    // A null click never matches, even when the layout has no skip button.
    if (button && button == mSkipButton)
        NextSlide();
}

void TMenuIntro::OnKey(int key)
{
    if (key == kSpaceKey)
        NextSlide();
}

std::shared_ptr<TMenuBase> TMenuIntro::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuIntro>(std::move(app), layoutPath);
}
