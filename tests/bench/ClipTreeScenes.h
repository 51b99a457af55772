#pragma once
// The clip trees of the clip-tree benchmark, shared with the test that keeps their
// drawing the same: 10 000 image clips in 100 groups of 100, and 10 000 key-frame
// animations ("Animation" -> "PIVOT_Star" -> image). Both draw one 64 x 64 image.

#include <memory>
#include <string>

#include "Renderer/Renderer/Image.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"

namespace ClipTreeScenes {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr int kClips = kGroups * kPerGroup;
constexpr int kAnimations = 10000;
constexpr float kTick = 1.0f / 60.0f;

// "G" and 12 make "G12".
inline std::string Numbered(const char* prefix, int n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// 100 groups on a 10 x 10 grid, 100 images in each on a 10 x 10 grid of their own,
// every group and image slightly turned and scaled.
inline std::shared_ptr<Engine::Scene> MakeImageScene(const std::shared_ptr<Engine::Image>& image)
{
    using namespace Engine;
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    const Clip::Handle root = scene->GetRoot();
    for (int g = 0; g < kGroups; ++g) {
        Clip::Handle group = root->CreateChild(nullptr, Numbered("G", g));
        group->SetPosition(static_cast<float>(g % 10) * 100.0f, static_cast<float>(g / 10) * 75.0f);
        group->SetRotation(0.01f * static_cast<float>(g));
        for (int i = 0; i < kPerGroup; ++i) {
            Clip::Handle clip =
                group->CreateChild(std::make_shared<TImageExRenderable>(image), Numbered("I", i));
            clip->SetPosition(static_cast<float>(i % 10) * 10.0f, static_cast<float>(i / 10) * 7.5f);
            clip->SetScale(0.5f, 0.5f);
        }
    }
    return scene;
}

// Four keys over two seconds, smooth, each with position, pivot, rotation, scale and
// opacity; "end" goes back to "start".
inline Engine::TTimeline StarTimeline(int phase)
{
    using namespace Engine;
    TTimeline timeline;
    timeline.mId = "Star";
    const float p = static_cast<float>(phase % 7);
    for (int k = 0; k < 4; ++k) {
        TKeyframeAttributes key;
        key.mFrame = k * 40;
        key.mInterpolation = TKeyframeAttributes::Smooth;
        key.mPosition = Vector2(static_cast<float>(k % 2) * 20.0f + p, static_cast<float>(k / 2) * 20.0f);
        key.mPivot = Vector2(32.0f, 32.0f);
        key.mRotation = static_cast<float>(k) * 0.5f;
        key.mScale = Vector2(1.0f + 0.1f * static_cast<float>(k), 1.0f);
        key.mOpacity = 1.0f - 0.2f * static_cast<float>(k);
        timeline.mKeys.push_back(key);
    }
    return timeline;
}

inline Engine::TNamedFrame Named(const char* name, int frame, int command, const char* parameter)
{
    Engine::TNamedFrame named;
    named.mName = name;
    named.mFrame = frame;
    named.mCommand = command;
    named.mParameter = parameter;
    return named;
}

// The animations side by side and each at a different phase, as a screen full of
// them would be.
inline std::shared_ptr<Engine::Scene> MakeAnimatedScene(const std::shared_ptr<Engine::Image>& image)
{
    using namespace Engine;
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    const Clip::Handle root = scene->GetRoot();
    for (int i = 0; i < kAnimations; ++i) {
        Clip::Handle animated = root->CreateChild(nullptr, Numbered("A", i));
        animated->SetPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 7.5f);
        auto animation = std::make_shared<TTimeAnimation>();
        animation->SetClip(animated);
        animated->AttachContent(animation);
        animated->CreateChild(nullptr, "PIVOT_Star")->CreateChild(std::make_shared<TImageExRenderable>(image), "Star");
        animation->AddTimeline(StarTimeline(i));
        animation->AddNamedFrame(Named("start", 0, TNamedFrame::Play, ""));
        animation->AddNamedFrame(Named("end", 120, TNamedFrame::GotoAndPlay, "start"));
        animation->GotoFrame(i % 120);
    }
    return scene;
}

}  // namespace ClipTreeScenes
