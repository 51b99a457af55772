#pragma once
// The buttons of one screen. A screen's scene file describes its buttons as struct
// variables whose names end in "Button" and lines some of them up with struct
// variables whose names end in "Layout"; the controller makes one TButton per
// description, with a clip subtree in the scene (drawn by the clip tree like any
// other clip) and an input widget (TButtonEx) registered with the widget manager for
// hit testing. It turns the widgets' input into label colours, image swaps, sounds,
// named state animations and slider moves, and reports to the screen through nine
// callbacks: click, check, slide begin, slide, slide end, mouse enter, mouse leave,
// next and dialog. Every frame it keeps each widget's visibility with its clip's and
// re-applies the layouts, so that hidden buttons leave no gap.
//
// Nothing here logs or throws: unknown names and ids give empty pointers or 0, and a
// refused description gives no button. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class ButtonListenerWrapper;
class Graphics;
class Scene;
class TButton;
class Variable;
class Widget;
class WidgetManager;

class TButtonController {
public:
    using ButtonPtr = std::shared_ptr<TButton>;
    using ButtonList = std::vector<ButtonPtr>;
    using Callback = std::function<void(ButtonPtr)>;

    // Layouts: a column or a row of slots, each slot one or more buttons placed at the
    // same coordinate, the slots one offset apart, hidden buttons taking no room.
    struct ELayoutType {
        enum { kNone = 0, kVerticalFlow = 1, kHorizontalFlow = 2 };
    };
    struct EPlacement {
        enum { kPosition = 0, kPositionAndSize = 1 };
    };
    // Alignment flags: horizontal OR vertical.
    struct EAlign {
        enum { kCenter = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
    };
    struct TLayoutItem {
        std::vector<std::string> names;
        int placement = EPlacement::kPositionAndSize;
        int alignment = 0;
    };
    // Width, height, alignment and placement are kept; placement uses none of them.
    struct TLayout {
        int type = ELayoutType::kNone;
        std::vector<TLayoutItem> items;
        float width = 0.0f;
        float height = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float offset = 0.0f;
        int alignment = 0;
        int placement = EPlacement::kPositionAndSize;
    };

    // The word parsers of the layout keys (exact words); each answers whether the
    // word was known. The type writes kNone and the placement kPositionAndSize first;
    // the alignments write only a known word.
    static bool ParseLayoutType(const std::string& word, int* out);
    static bool ParsePlacement(const std::string& word, int* out);
    static bool ParseHAlign(const std::string& word, int* out);
    static bool ParseVAlign(const std::string& word, int* out);

    // A controller for the screen (not owned), with an empty description scene.
    static std::shared_ptr<TButtonController> Create(Widget* owner);

    TButtonController();
    virtual ~TButtonController();
    TButtonController(const TButtonController&) = delete;
    TButtonController& operator=(const TButtonController&) = delete;

    bool Init(const std::shared_ptr<TButtonController>& self, Widget* owner);

    // Removes every button, takes the scene (an empty one when none is given),
    // creates its buttons, reads its layouts and applies them once.
    virtual void SetUp(std::shared_ptr<Scene> scene, bool replace);
    // The same with a scene loaded from the file (a failed load leaves it empty).
    virtual void SetUpFromFile(const std::string& path);
    virtual std::shared_ptr<Scene> GetDescription() const { return mDescription; }
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void SetVisible(bool shown);
    virtual void Update();
    // The screen's per-frame form: also counts the press cooldowns down.
    virtual void Update(float dt);
    virtual void Draw(Graphics* g);

    // A button from a description variable; empty when the description is refused.
    // The size hints have no effect.
    virtual ButtonPtr CreateButtonFromDescription(const std::string& name, int widthHint, int heightHint,
                                                  std::shared_ptr<Variable> description, bool replace);
    virtual ButtonPtr CreateButton(std::shared_ptr<Variable> description, bool replace);
    virtual ButtonPtr CreateButton(const std::string& name, int widthHint, int heightHint, bool replace);
    virtual ButtonPtr CreateButton(const std::string& name, bool replace);
    virtual void RemoveButton(ButtonPtr button);
    virtual void RemoveButton(const std::string& name);
    // 0 for an unknown name; ids start at 1.
    virtual int GetButtonId(const std::string& name);
    virtual ButtonPtr FindButton(int id);
    virtual ButtonPtr FindButton(const std::string& name);
    virtual ButtonList* GetButtons() { return &mButtons; }
    // A button for every description variable of the scene, in the scene's order.
    virtual void CreateButtons(bool replace);

    virtual void FireClick(ButtonPtr button);
    virtual void FireCheck(ButtonPtr button);
    virtual void FireSlideBegin(ButtonPtr button);
    virtual void FireSlide(ButtonPtr button);
    virtual void FireSlideEnd(ButtonPtr button);
    virtual void FireMouseEnter(ButtonPtr button);
    virtual void FireMouseLeave(ButtonPtr button);
    virtual void FireNext(ButtonPtr button);
    virtual void FireDialog(ButtonPtr button);

    // What the widgets report (mouse buttons 0 left, 1 right, 2 middle).
    virtual void OnButtonPress(int id, int mouseButton, int clickCount);
    virtual void OnButtonDepress(int id, int mouseButton);
    virtual void OnMouseEnter(int id);
    virtual void OnMouseLeave(int id);
    virtual void OnMouseDrag(int id, int x, int y);

    void SetOnClick(Callback callback) { mOnClick = std::move(callback); }
    void SetOnCheck(Callback callback) { mOnCheck = std::move(callback); }
    void SetOnSlideBegin(Callback callback) { mOnSlideBegin = std::move(callback); }
    void SetOnSlide(Callback callback) { mOnSlide = std::move(callback); }
    void SetOnSlideEnd(Callback callback) { mOnSlideEnd = std::move(callback); }
    void SetOnMouseEnter(Callback callback) { mOnMouseEnter = std::move(callback); }
    void SetOnMouseLeave(Callback callback) { mOnMouseLeave = std::move(callback); }
    void SetOnNext(Callback callback) { mOnNext = std::move(callback); }
    void SetOnDialog(Callback callback) { mOnDialog = std::move(callback); }

    // Reads the layout variables of the description scene (SetUp does).
    void ReadLayouts();
    // Places the visible buttons of every layout (SetUp and Update do).
    void ApplyLayouts();
    const std::vector<TLayout>& GetLayouts() const { return mLayouts; }
    ButtonPtr GetCurrentSlider() const { return mCurrentSlider; }
    WidgetManager* GetAttachedManager() const { return mAttachedManager; }
    ButtonListenerWrapper* GetListener() const { return mListener; }

private:
    // The widget is visible when a manager is attached and the clip is shown.
    void ApplyVisibility(const ButtonPtr& button);
    // Runs the callback, when set, from a copy (it may replace itself or end the
    // screen that owns this controller).
    static void Call(const Callback& callback, const ButtonPtr& button);
    static void CallAfterPress(const Callback& callback, const ButtonPtr& button);
    // The current game mouse position in the local space of the clip's parent.
    static bool MouseInParentSpace(const ButtonPtr& button, float* x, float* y);
    bool ReadLayout(const Variable& variable, TLayout* out) const;

    // Held weakly, for the input handlers to keep the controller for their call.
    std::weak_ptr<TButtonController> mSelf;
    std::shared_ptr<Scene> mDescription;
    ButtonList mButtons;
    std::vector<TLayout> mLayouts;
    ButtonPtr mCurrentSlider;
    int mNextId = 1;
    Widget* mOwner = nullptr;
    WidgetManager* mAttachedManager = nullptr;
    ButtonListenerWrapper* mListener = nullptr;
    Callback mOnClick;
    Callback mOnCheck;
    Callback mOnSlideBegin;
    Callback mOnSlide;
    Callback mOnSlideEnd;
    Callback mOnMouseEnter;
    Callback mOnMouseLeave;
    Callback mOnNext;
    Callback mOnDialog;
    // Names of substitute host clips made so far (for unique names).
    int mDummyCount = 0;
};

}  // namespace Engine
