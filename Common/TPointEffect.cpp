/*
 * Floating point captions. Init copies a library clip into a container under the scene root and
 * gives it a name of its own. The line adders fill its numbered text lines in order and pull it
 * back inside the 1024 by 768 screen. Update either drifts it upward or grows and fades it until
 * its lifetime runs out, and UpdateAll ticks a list of effects and drops those that died. The clip
 * leaves the scene when the effect dies or is destroyed, whichever comes first.
 */
#include "Common/TPointEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/TGameBase.h"
#include "engine/app/AppBase.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"

namespace {

// Seconds of life; with zoom, time runs 1.8 times faster, so a zoomed caption lasts about 0.82 s.
constexpr float kLifetime = 1.48f;
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

std::wstring PointsText(int points)
{
    // Positive values get an explicit plus sign, so 25 gives "+25"; zero and negatives print as
    // they are, so -10 gives "-10".
    return points > 0 ? L"+" + std::to_wstring(points) : std::to_wstring(points);
}

}  // namespace

TPointEffect::~TPointEffect()
{
    // Takes the clip out of the scene, so a destroyed effect leaves nothing on screen.
    TakeClipOut();
}

bool TPointEffect::Init(const std::shared_ptr<TPointEffect>& self, const std::shared_ptr<IGame>& owner, float x,
                        float y, const std::string& name, int zoom)
{
    mSelf = self;
    mOwner = owner;
    mZoom = zoom;
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(owner);
    if (!scene)
        return false;
    const std::shared_ptr<Engine::Clip> source = scene->FindClip("_library." + name);
    if (!source)
        return false;
    const std::shared_ptr<Engine::Clip> root = scene->GetRoot();
    // The container is the root child named after the clip plus "s": for name "Caption",
    // "_library.Caption" is copied into "Captions".
    const std::shared_ptr<Engine::Clip> container = root ? root->FindChildByPath(name + "s") : nullptr;
    if (!container)
        return false;
    // The copy operation answers empty when it fails: there is then nothing to show.
    mClip = container->AddChildCopy(source);
    if (!mClip)
        return false;
    // Captions made at once would otherwise share one name in their container.
    char identity[2 + 2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(identity, sizeof identity, "%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this)));
    mClip->SetName(mClip->GetName() + identity);
    mLineCount = 0;
    mTimeLeft = kLifetime;
    mAlive = true;
    mClip->SetWorldPosition(x, y);
    mClip->SetUniformScale(1.0f);
    return true;
}

void TPointEffect::UpdateAll(std::list<std::shared_ptr<TPointEffect>>& effects, float dt)
{
    // Dead effects are collected first and removed afterwards, because removing from the list
    // while looping over it would break the loop.
    std::vector<std::shared_ptr<TPointEffect>> dead;
    for (const std::shared_ptr<TPointEffect>& effect : effects) {
        effect->Update(dt);
        if (!effect->IsAlive())
            dead.push_back(effect);
    }
    for (const std::shared_ptr<TPointEffect>& effect : dead)
        effects.remove(effect);
}

void TPointEffect::Update(float dt)
{
    // The clip is gone once the effect died: nothing left to move.
    if (!mAlive)
        return;
    // The clip is taken out on the update after time drops below zero, so the last moving frame
    // still shows it.
    if (mTimeLeft < 0.0f) {
        TakeClipOut();
        mAlive = false;
        return;
    }
    if (mZoom == 0) {
        // Without zoom the caption rises 35 units per second of dt: after 0.5 s it is 17.5 higher.
        mTimeLeft = static_cast<float>(mTimeLeft - dt);
        const Engine::Vector2 at = mClip->GetWorldPosition();
        mClip->SetWorldPosition(at.x, static_cast<float>(at.y - static_cast<double>(dt) * 35.0));
        return;
    }
    mTimeLeft = static_cast<float>(mTimeLeft - static_cast<double>(dt) * 1.8);
    // u is the share of life used: at mTimeLeft 0.74, u is 0.5, giving scale 3.5 and alpha 0.5.
    const double u = (1.48 - mTimeLeft) / 1.48;
    mClip->SetUniformScale(static_cast<float>(1.0 + 5.0 * u));
    Engine::SetClipAlphaRecursive(mClip, static_cast<float>(1.0 - u));
}

std::shared_ptr<Engine::Clip> TPointEffect::FindLine(int index) const
{
    if (!mClip || index < 0)
        return nullptr;
    char path[32];
    // Index 3 gives "Line03.Text"; indices past 99 get three digits.
    std::snprintf(path, sizeof path, "Line%02d.Text", index);
    return mClip->FindChildByPath(path);
}

std::shared_ptr<Engine::Clip> TPointEffect::NextLine()
{
    // Post-increment: the count grows even when the line is missing, so later lines keep their
    // numbers.
    return FindLine(mLineCount++);
}

void TPointEffect::FillLine(const std::shared_ptr<Engine::Clip>& line, const std::wstring& text,
                            const Engine::Color& color)
{
    if (!line)
        return;
    Engine::SetClipColorRecursive(line, color);
    Engine::SetClipTextW(line, text);
}

void TPointEffect::AddTextLine(const std::string& key, const Engine::Color& color)
{
    if (const std::shared_ptr<Engine::Clip> line = NextLine()) {
        Engine::SetClipColorRecursive(line, color);
        Engine::SetClipText(line, key);
    }
    // Each line adder ends here, since a longer or wider caption may now stick out of the screen.
    KeepOnScreen();
}

void TPointEffect::AddPointsLine(int points, const Engine::Color& color)
{
    FillLine(NextLine(), PointsText(points), color);
    KeepOnScreen();
}

void TPointEffect::AddReasonLine(int reason, const Engine::Color& color)
{
    AddTextLine(GetReasonTextKey(reason), color);
}

void TPointEffect::AddPointsReasonLines(int points, int reason, const Engine::Color& color)
{
    FillLine(NextLine(), PointsText(points), color);
    if (const std::shared_ptr<Engine::Clip> line = NextLine()) {
        Engine::SetClipColorRecursive(line, color);
        Engine::SetClipText(line, GetReasonTextKey(reason));
    }
    KeepOnScreen();
}

void TPointEffect::AddPointsCountLines(int points, int count, int reason, const Engine::Color& color)
{
    FillLine(NextLine(), PointsText(points), color);
    const std::string key = GetReasonTextKey(reason);
    const std::shared_ptr<Engine::AppBase> app = Engine::System::GetApplication();
    // The reason's text is looked up through the application so that " x " and the count can be
    // appended; without an application the key itself is shown, as in "<key> x 3".
    const std::wstring reasonText = app ? app->GetString(key) : Engine::Utf8ToWide(key);
    FillLine(NextLine(), reasonText + L" x " + std::to_wstring(count), color);
    KeepOnScreen();
}

void TPointEffect::KeepOnScreen()
{
    if (!mClip)
        return;
    float width = 0.0f;
    float lastHeight = 0.0f;
    // Width is that of the widest line; height uses only the last line's extent, which is added
    // below to the distance between the first and last line.
    for (int i = 0; i < mLineCount; ++i) {
        const std::shared_ptr<Engine::TRenderableString2> text = Engine::GetClipString(FindLine(i));
        if (!text)
            continue;
        const Engine::Vector2 extent = Engine::GetTextExtent(text->GetFont(), text->GetText());
        width = std::max(width, extent.x);
        lastHeight = extent.y;
    }
    const Engine::Vector2 origin = mClip->GetWorldPosition();
    const std::shared_ptr<Engine::Clip> first = mClip->GetChildCount() > 0 ? mClip->GetChild(0) : nullptr;
    // d is how far the first child sits below the clip's origin; the clamping works on that point,
    // and d is taken off again at the end.
    const float d = first ? first->GetWorldPosition().y - origin.y : 0.0f;
    const std::shared_ptr<Engine::Clip> top = FindLine(0);
    const std::shared_ptr<Engine::Clip> last = FindLine(mLineCount - 1);
    const float span = top && last ? std::fabs(top->GetWorldPosition().y - last->GetWorldPosition().y) : 0.0f;
    const float h = span + lastHeight;

    float x = origin.x;
    float y = origin.y + d;
    // With width 200, x 50 would start at -50, so x becomes 100; x 1000 would reach 1100, so x
    // becomes 1024 - 100 - 1 = 923.
    if (x - width / 2 < 0.0f)
        x = width / 2;
    else if (x + width / 2 >= kScreenWidth)
        x = kScreenWidth - width / 2 - 1.0f;
    if (y - h / 2 < 0.0f)
        y = h / 2;
    else if (y + h / 2 >= kScreenHeight)
        y = kScreenHeight - h / 2 - 1.0f;
    y -= d;
    mClip->SetWorldPosition(x, y);
}

void TPointEffect::TakeClipOut()
{
    if (!mClip)
        return;
    // Taken out of its parent before the reference is dropped; a second call finds mClip empty and
    // does nothing.
    if (const std::shared_ptr<Engine::Clip> parent = mClip->GetParent())
        parent->RemoveChild(mClip);
    mClip.reset();
}
