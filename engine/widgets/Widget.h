#pragma once
// A visible, interactive element of the widget tree: visibility, enabling, focus,
// colours, insets of the hit area, the input operations the widget manager calls,
// a press callback, and the resource groups a screen holds loaded while it is shown.
// Buttons, the edit box and every screen derive from it.
//
// Widgets are owned through shared pointers (made by their create functions); the
// widget knows whether one owns it (deferred deletion lets go of such a widget
// instead of deleting it).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Color.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/WidgetContainer.h"

namespace Engine {

class Image;
class cResInstance;

class Widget : public WidgetContainer, public std::enable_shared_from_this<Widget> {
public:
    using NameList = std::vector<std::string>;
    using PressCallback = std::function<void(Widget*)>;

    Widget();
    // Leaves the parent first.
    ~Widget() override;

    // Resets the drawing state (white, normal blending, the default font) and draws
    // nothing.
    void Draw(Graphics* g) override;
    // Runs SetUp at the first attachment ever.
    void AddedToManager(WidgetManager* manager) override;

    // ---- Virtual operations added by the widget -------------------------------------
    // Called on the top screen with the screen pushed over it.
    virtual void OnCovered(Widget* screen) {}
    // Called once a screen is the top screen, enabled, shown, in the tree and focused.
    virtual void OnShownOnTop() {}
    // Called on every top-level widget when a single right click begins.
    virtual void OnRightClick() {}
    // Called after the container changed this widget's place in the stack.
    virtual void OnOrderChanged() {}
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() { return mVisible; }
    // The colour table from rows of (red, green, blue, alpha) or (red, green, blue).
    virtual void SetColors(const int (*colors)[4], int count);
    virtual void SetColors(const int (*colors)[3], int count);
    // Grows the table with opaque black when the index is past its end.
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColor(int index, const Color& fallback);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    // The hand (true) or the pointer cursor, while attached.
    virtual void ShowFinger(bool on);
    virtual void Resize(const TRect<int>& rect);
    virtual void Resize(float x, float y, int width, int height);
    virtual void Move(float x, float y);
    virtual bool WantsFocus() { return mWantFocus; }
    virtual void DrawOverlay(Graphics* g, int priority) { DrawOverlay(g); }
    virtual void DrawOverlay(Graphics* g) {}
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }
    virtual void KeyChar(wchar_t character) {}
    virtual void KeyDown(int key) {}
    virtual void KeyUp(int key) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int x, int y) {}
    // Buttons 0 left, 1 right, 2 middle. The left button calls the press callback.
    virtual void MouseDown(int x, int y, int button, int clickCount);
    // A click code (1 left, -1 right, 3 middle; a count for the left button, a
    // negative count for the right one) turned into button and click count.
    virtual void MouseDown(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount) {}
    virtual void MouseUp(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y) {}
    virtual void MouseDrag(int x, int y) {}
    virtual void MouseWheel(int delta) {}
    // Whether a point relative to the widget takes part in hits.
    virtual bool IsPointVisible(int x, int y) { return true; }
    virtual void SetDoFinger(bool doFinger) { mDoFinger = doFinger; }
    virtual bool GetDoFinger() { return mDoFinger; }
    // 1 plus the number of powers of ten not greater than n.
    virtual int GetNumDigits(int n);
    // The number from a strip of the ten digits side by side, most significant first.
    virtual void DrawNumber(Graphics* g, int number, int x, int y, Image* strip, int spacing);
    // The point (parent coordinates) lies in the widget's rectangle.
    virtual bool Contains(int x, int y);
    virtual TRect<int> GetInsetRect();
    // Right and bottom edges excluded.
    virtual bool InsetRectContains(int x, int y);
    // Every candidate point of the hit test passes through it; unchanged here.
    virtual void MapHitPoint(int& x, int& y) {}
    virtual int GetInputKind() { return 0; }
    // The view the zoom manager takes while this widget is the top screen.
    virtual ZoomTarget GetViewMatrix();
    // Screens answer true: their drawing is bracketed by the application's screen state.
    virtual bool HasOwnView() { return false; }
    virtual void GetResourceGroups(NameList& groups, NameList& atlases) {}
    virtual void GetFirstLoadResourceGroups(NameList& groups, NameList& atlases) {}
    // Whether the screen stack keeps the resources of the screens below this one.
    virtual bool KeepsScreensBelowLoaded() { return false; }

    // ---- Non-virtual ----------------------------------------------------------------
    // Asks the manager to draw this widget's overlay after the tree.
    void DeferOverlay(int priority);
    // The screen's resource groups: loads (or queues for the background loader) the
    // groups it names. (Virtual so that the screen stack's tests can watch them.)
    virtual void LoadResourceGroups();
    virtual void ReleaseFirstLoadGroups();
    // True when at least one of the released groups was loaded.
    virtual bool ReleaseResourceGroups();

    bool IsDisabled() const { return mDisabled; }
    bool HasFocus() const { return mHasFocus; }
    bool IsDown() const { return mIsDown; }
    bool IsOver() const { return mIsOver; }
    void SetWantsFocus(bool wants) { mWantFocus = wants; }
    void SetInsets(const TRect<int>& insets) { mInsets = insets; }
    const TRect<int>& GetInsets() const { return mInsets; }
    void SetPressCallback(PressCallback callback) { mPressCallback = std::move(callback); }
    std::size_t GetColorCount() const { return mColors.size(); }
    bool IsFirstLoad() const { return mFirstLoad; }
    const std::map<std::string, std::shared_ptr<cResInstance>>& GetHeldResourceGroups() const
    {
        return mResourceGroups;
    }

protected:
    friend class WidgetContainer;
    friend class WidgetManager;

    bool mDoFinger = false;
    bool mVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    std::vector<Color> mColors;
    TRect<int> mInsets;  // left, top, right, bottom margins of the hit area
    bool mWantFocus = false;
    PressCallback mPressCallback;
    std::map<std::string, std::shared_ptr<cResInstance>> mResourceGroups;
    bool mFirstLoad = true;
};

}  // namespace Engine
