#pragma once
// The intro slide show, the first screen of a run: full-screen pictures, each faded in
// from black, held and faded out again over a plain black or white background, then
// the main menu. The slides are the layout's scene variables named "SlideNN", played in
// name order; "SkipButton" and the space bar move on to the next slide (a slide marked
// not skippable only moves on once it has run its length).
//
// The show's clock stands while another menu sits over the intro (the loading screen
// of the first start, the exit dialog): the player would not see those slides, and the
// switch to the main menu must not close a dialog that is not the intro.

#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Color.h"
#include "app/TMenuBase.h"

namespace Engine {
class Clip;
class Image;
}  // namespace Engine

class TMenuIntro : public TMenuBase {
public:
    struct TSlide {
        float mIn = 0.0f;    // fade-in, seconds
        float mOut = 0.0f;   // fade-out, seconds
        float mHold = 1.0f;  // fully shown between the two, seconds
        // "Slide%02d" by the slide's place among the accepted slides.
        std::shared_ptr<Engine::Clip> mClip;
        bool mSkippable = true;
        // Empty for a silent slide.
        std::shared_ptr<Engine::Image> mImage;
        Engine::Color mBackgroundColor{0, 0, 0, 255};
    };
    using SlidePtr = std::shared_ptr<TSlide>;

    void SetUp() override;
    void UpdateF(float dt) override;
    // Opaque black over the whole screen, then the scene.
    void Draw(Engine::Graphics* g) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnKey(int key) override;

    // Empty when the show has ended.
    SlidePtr GetCurrentSlide() const;
    // The background clip and its subtree.
    void SetBackgroundColor(const Engine::Color& color);
    // 0 is full black over the slide, 1 leaves the slide fully visible.
    void SetFade(float visibility);
    void NextSlide();
    void Finish();

    const std::vector<SlidePtr>& GetSlides() const { return mSlides; }
    int GetCurrentIndex() const { return mCurrentSlide; }
    float GetSlideTime() const { return mSlideTime; }

    // "Slide" and two characters that read as a decimal integer, seven in all.
    static bool IsSlideName(const std::string& name);
    // "white" in any letter case, spaces and line breaks around it ignored: white;
    // anything else black.
    static Engine::Color BackgroundColorOf(const std::string& value);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // No menu above this one (or no menu manager at all).
    bool IsTopMenu() const;

    ButtonPtr mSkipButton;
    std::vector<SlidePtr> mSlides;
    std::shared_ptr<Engine::Clip> mBackground;
    std::shared_ptr<Engine::Clip> mFader;
    int mCurrentSlide = 0;
    float mSlideTime = 0.0f;
};
