/*
 * The base widget's behaviour. Visibility and enabling mark the widget dirty and prompt the
 * manager to look at the mouse again. A colour table grows on demand, and click codes are decoded
 * into button and count. Numbers are drawn from a digit strip. Resource groups live in
 * mResourceGroups: LoadResourceGroups fills it from the names the subclass reports, queues the
 * unloaded ones and starts background loading, and the two release operations erase entries from
 * it.
 */
#include "engine/widgets/Widget.h"

#include <memory>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceGroups.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// Both the fill for gaps in the colour table and the answer for an out-of-range index.
const Color kDefaultColor(0, 0, 0, 255);

}  // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    // Detaching first keeps the parent from holding a pointer to a destroyed widget.
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void Widget::Draw(Graphics* g)
{
    if (g == nullptr)
        return;
    g->SetColor(Color(255, 255, 255, 255));
    g->SetDrawMode(0);
    g->SetTextFlag(true);
    g->SetBlendEnabled(true);
    g->SetFiltering(true);
    g->SetPixelSnap(false);
    g->SetWrapMode(1);
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    g->SetFont(resources ? resources->GetDefaultFont() : nullptr);
}

void Widget::AddedToManager(WidgetManager* manager)
{
    WidgetContainer::AddedToManager(manager);
    // mSetUp keeps SetUp to one run, even when the widget is removed and attached again.
    if (!mSetUp) {
        mSetUp = true;
        SetUp();
    }
}

void Widget::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    // The widget under the pointer may have appeared or vanished, so the manager looks at the
    // mouse again.
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouse();
}

void Widget::SetColors(const int (*colors)[4], int count)
{
    // The table is rebuilt, so entries past count from an earlier call are dropped.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    MarkDirty();
}

void Widget::SetColors(const int (*colors)[3], int count)
{
    mColors.clear();
    // Three-component rows are made fully opaque.
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    // Negative indexes are ignored.
    if (index < 0)
        return;
    // Setting an index past the end fills the gap with kDefaultColor. Setting index 3 on an empty
    // table gives three black entries, then the colour.
    if (static_cast<std::size_t>(index) >= mColors.size())
        mColors.resize(static_cast<std::size_t>(index) + 1, kDefaultColor);
    mColors[static_cast<std::size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColor(int index, const Color& fallback)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return fallback;
    return mColors[static_cast<std::size_t>(index)];
}

const Color& Widget::GetColor(int index)
{
    // Returns a reference to the static default, which stays valid. A reference into mColors is
    // invalidated by a later growth of the table.
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return kDefaultColor;
    return mColors[static_cast<std::size_t>(index)];
}

void Widget::SetDisabled(bool disabled)
{
    if (disabled != mDisabled) {
        mDisabled = disabled;
        // Only the change to disabled is reported to the manager.
        if (disabled && mWidgetManager != nullptr)
            mWidgetManager->DisableWidget(this);
        MarkDirty();
    }
    // An enabled widget under a still mouse gets its hover state refreshed.
    if (!disabled && mWidgetManager != nullptr) {
        const int x = mWidgetManager->GetLastMouseX();
        const int y = mWidgetManager->GetLastMouseY();
        if (Contains(x, y))
            mWidgetManager->MouseMove(x, y);
    }
}

void Widget::ShowFinger(bool on)
{
    if (mWidgetManager == nullptr)
        return;
    if (IApplication* application = mWidgetManager->GetApplication())
        application->SetCursorIndex(on ? 1 : 0);
}

void Widget::Resize(const TRect<int>& rect)
{
    // The rectangle's position is converted to float; width and height stay ints.
    Resize(static_cast<float>(rect.x), static_cast<float>(rect.y), rect.width, rect.height);
}

void Widget::Resize(float x, float y, int width, int height)
{
    // When nothing changes the method returns early, so resizing to the same geometry marks
    // nothing dirty.
    if (x == mX && y == mY && width == mWidth && height == mHeight)
        return;
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
}

void Widget::Move(float x, float y)
{
    Resize(x, y, mWidth, mHeight);
}

void Widget::MouseDown(int x, int y, int button, int clickCount)
{
    if (button == 0 && mPressCallback)
        mPressCallback(this);
}

void Widget::MouseDown(int x, int y, int clickCode)
{
    // 3 decodes to middle with one click, 0 or more to left with that count, and a negative code
    // to right with the count negated. So -2 becomes button 1 with count 2.
    if (clickCode == 3)
        MouseDown(x, y, 2, 1);
    else if (clickCode >= 0)
        MouseDown(x, y, 0, clickCode);
    else
        MouseDown(x, y, 1, -clickCode);
}

void Widget::MouseUp(int x, int y, int clickCode)
{
    // Every release first calls the two-argument MouseUp, then the decoded one.
    MouseUp(x, y);
    if (clickCode == 3)
        MouseUp(x, y, 2, 1);
    else if (clickCode >= 0)
        MouseUp(x, y, 0, clickCode);
    else
        MouseUp(x, y, 1, -clickCode);
}

int Widget::GetNumDigits(int n)
{
    int digits = 1;
    // power is a long long so multiplying by ten cannot overflow before the loop ends. n = 999
    // gives 3, n = 1000 gives 4, and zero or a negative n gives 1.
    for (long long power = 10; power <= n; power *= 10)
        ++digits;
    return digits;
}

void Widget::DrawNumber(Graphics* g, int number, int x, int y, Image* strip, int spacing)
{
    if (g == nullptr || strip == nullptr)
        return;
    // Each cel is a tenth of the strip's width; a 200-pixel strip gives 20-pixel cels.
    const int celWidth = strip->GetWidthInt() / 10;
    const float stripHeight = static_cast<float>(strip->GetHeightInt());
    // The digits, most significant first (0 gives one digit).
    std::string digits = std::to_string(number < 0 ? 0 : number);
    int offset = 0;
    for (char c : digits) {
        const int digit = c - '0';
        // Each digit draws through its own clone, so clipping to one cel does not narrow the
        // caller's context.
        std::unique_ptr<Graphics> clone(g->Clone());
        clone->ClipRect(static_cast<float>(x + offset), static_cast<float>(y), static_cast<float>(celWidth),
                        stripHeight);
        // The strip is shifted left by digit cels so the wanted digit lands in the clipped window.
        // Digit 7 with 20-pixel cels draws the strip 140 pixels to the left.
        clone->DrawImage(strip, static_cast<float>(x + offset - celWidth * digit), static_cast<float>(y));
        offset += celWidth + spacing;
    }
    // The clones' clips went to the renderer and outlive them: what draws next gets
    // this context's clip back, not the last digit's cel.
    const FRect clip = g->GetClipRect();
    g->SetClipRect(clip);
}

bool Widget::Contains(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Right and bottom edges are excluded: a widget at x 0 with width 10 contains x from 0 to 9.
    return fx >= mX && fx < mX + static_cast<float>(mWidth) && fy >= mY && fy < mY + static_cast<float>(mHeight);
}

TRect<int> Widget::GetInsetRect()
{
    // The insets' width and height are the right and bottom margins and are subtracted from the
    // size. A 100-wide widget with left 5 and right 10 gives an 85-wide rectangle starting 5 in.
    return TRect<int>(static_cast<int>(mX) + mInsets.x, static_cast<int>(mY) + mInsets.y,
                      mWidth - mInsets.x - mInsets.width, mHeight - mInsets.y - mInsets.height);
}

bool Widget::InsetRectContains(int x, int y)
{
    TRect<int> r = GetInsetRect();
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

ZoomTarget Widget::GetViewMatrix()
{
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager())
        return zoom->GetDefaultZoomTarget();
    // Without a zoom manager a default-constructed target is returned.
    return ZoomTarget{};
}

void Widget::DeferOverlay(int priority)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->AddDeferredOverlay(this, priority);
}

void Widget::LoadResourceGroups()
{
    NameList groups;
    NameList atlases;
    if (mFirstLoad) {
        std::shared_ptr<OSServices> os = System::GetOSServices();
        // When the OS services skip the first-load groups, mFirstLoad is cleared so they are never
        // asked for again.
        if (os && os->SkipsFirstLoadResourceGroups())
            mFirstLoad = false;
        else
            GetFirstLoadResourceGroups(groups, atlases);
    }
    GetResourceGroups(groups, atlases);

    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    bool queued = false;
    for (const std::string& name : groups) {
        // operator[] inserts an empty entry for a new name; the entry is filled below, or erased
        // when the resource manager has no such group.
        std::shared_ptr<cResInstance>& held = mResourceGroups[name];
        if (!held) {
            std::shared_ptr<cResInstance> instance = resources ? resources->GetResInstance(name) : nullptr;
            if (!instance) {
                mResourceGroups.erase(name);
                // An unknown group ends the loop, so groups listed after it are not queued in this
                // call.
                break;
            }
            held = instance;
        }
        if (!held->IsLoaded()) {
            held->QueueLoad();
            queued = true;
        }
    }
    // Atlases load and the loader starts only if some group was queued. When every group is
    // already loaded, nothing more happens.
    if (queued) {
        for (const std::string& name : atlases) {
            if (resources)
                resources->LoadAtlases(name);
        }
        StartQueuedResourceLoading();
    }
}

void Widget::ReleaseFirstLoadGroups()
{
    // Cleared first, so later LoadResourceGroups calls no longer ask for the first-load groups.
    mFirstLoad = false;
    NameList groups;
    NameList atlases;
    GetFirstLoadResourceGroups(groups, atlases);
    for (const std::string& name : groups)
        mResourceGroups.erase(name);
}

bool Widget::ReleaseResourceGroups()
{
    bool anyLoaded = false;
    // The loaded test runs before the map is cleared, while the instances are still held.
    for (const auto& entry : mResourceGroups) {
        if (entry.second && entry.second->IsLoaded())
            anyLoaded = true;
    }
    mResourceGroups.clear();
    return anyLoaded;
}

}  // namespace Engine
