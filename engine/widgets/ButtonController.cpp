/*
 * Builds buttons from a scene description and drives them from widget input. SetUp clears the old
 * buttons, takes the scene, makes a button for each variable whose "name" ends in "Button", then
 * reads and applies the layouts. AddedToManager registers the widgets, and each Update and Draw
 * re-derives every widget's visibility from its clip. The input handlers look a button up by id,
 * keep the controller alive through mSelf, and set label colours, sounds, state animations and
 * slider positions. They report through Call or CallAfterPress; the latter starts a press cooldown
 * that Update(dt) counts down and OnButtonPress honours.
 */
#include "engine/widgets/ButtonController.h"

#include <algorithm>

#include "Renderer/Renderer/Color.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ButtonListenerWrapper.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// Counted down by the dt passed to Update(dt), so it is in that unit.
constexpr float kPressCooldown = 0.25f;

// An empty id, or no application, plays nothing.
void PlaySound(const std::string& id)
{
    if (id.empty())
        return;
    if (IApplication* application = TheApplication)
        application->PlaySample(id);
}

// False without an input manager; used to mute the enter and leave sounds while touch input is
// active.
bool TouchActive()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    return input && input->IsTouchActive();
}

}  // namespace

// Init needs the shared pointer itself to fill mSelf, so the object is made with make_shared
// before Init runs.
std::shared_ptr<TButtonController> TButtonController::Create(Widget* owner)
{
    auto controller = std::make_shared<TButtonController>();
    if (!controller->Init(controller, owner))
        return nullptr;
    return controller;
}

TButtonController::TButtonController() = default;

// The parents receive raw pointers, so each widget is detached while its button still holds it,
// before the list is cleared.
TButtonController::~TButtonController()
{
    for (const ButtonPtr& button : mButtons) {
        const std::shared_ptr<TButtonEx>& widget = button->GetWidget();
        if (widget && widget->GetParent() != nullptr)
            widget->GetParent()->RemoveWidget(widget.get());
    }
    mButtons.clear();
    mDescription.reset();
    delete mListener;
    mListener = nullptr;
}

// Can be called again: it deletes any earlier listener, replaces the description with an empty
// scene, restarts ids at 1 and forgets the manager.
bool TButtonController::Init(const std::shared_ptr<TButtonController>& self, Widget* owner)
{
    mSelf = self;
    mOwner = owner;
    delete mListener;
    mListener = new ButtonListenerWrapper(this);
    mDescription = Scene::Create();
    mNextId = 1;
    mAttachedManager = nullptr;
    return true;
}

void TButtonController::SetUp(std::shared_ptr<Scene> scene, bool replace)
{
    // RemoveButton erases the button from mButtons, which is what makes this loop end.
    while (!mButtons.empty())
        RemoveButton(mButtons.back());
    mDescription = scene ? std::move(scene) : Scene::Create();
    CreateButtons(replace);
    // Layouts are read only after the buttons exist, and applied once here; Update applies them
    // again every frame.
    ReadLayouts();
    ApplyLayouts();
}

void TButtonController::SetUpFromFile(const std::string& path)
{
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->Load(path);
    SetUp(scene, false);
}

void TButtonController::CreateButtons(bool replace)
{
    // A copy: creation does not change the list, but a description may be odd.
    const std::vector<std::shared_ptr<Variable>> variables = mDescription->GetAllVariables();
    for (const std::shared_ptr<Variable>& variable : variables) {
        if (!variable)
            continue;
        std::string name;
        variable->GetMemberString("name", &name, std::string());
        const std::string suffix = "Button";
        // "OkButton" and "Button" pass, "ButtonOk" fails. CreateButton then looks up the variable
        // map by this name, so a variable whose key differs from its "name" member gives no
        // button.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            CreateButton(name, replace);
    }
}

TButtonController::ButtonPtr TButtonController::CreateButton(std::shared_ptr<Variable> description, bool replace)
{
    if (!description)
        return nullptr;
    std::string name;
    description->GetMemberString("name", &name, std::string());
    // A nameless description is refused; the size hints passed on are -1.
    if (name.empty())
        return nullptr;
    return CreateButtonFromDescription(name, -1, -1, description, replace);
}

TButtonController::ButtonPtr TButtonController::CreateButton(const std::string& name, int widthHint,
                                                             int heightHint, bool replace)
{
    Scene::VariableMap& variables = mDescription->GetVariables();
    auto it = variables.find(name);
    // An unknown name, or a null entry under it, gives an empty pointer.
    if (it == variables.end() || !it->second)
        return nullptr;
    return CreateButtonFromDescription(name, widthHint, heightHint, it->second, replace);
}

TButtonController::ButtonPtr TButtonController::CreateButton(const std::string& name, bool replace)
{
    return CreateButton(name, -1, -1, replace);
}

void TButtonController::RemoveButton(ButtonPtr button)
{
    if (!button)
        return;
    // Only a manager that is attached gets the widget removed; the clip is detached from its
    // parent either way.
    if (mAttachedManager != nullptr && button->GetWidget())
        mAttachedManager->RemoveWidget(button->GetWidget().get());
    if (std::shared_ptr<Clip> clip = button->GetClip()) {
        if (std::shared_ptr<Clip> parent = clip->GetParent())
            parent->RemoveChild(clip);
    }
    std::erase(mButtons, button);
    // A removed slider is dropped without FireSlideEnd.
    if (mCurrentSlider == button)
        mCurrentSlider.reset();
}

void TButtonController::RemoveButton(const std::string& name)
{
    RemoveButton(FindButton(name));
}

int TButtonController::GetButtonId(const std::string& name)
{
    ButtonPtr button = FindButton(name);
    return button ? button->GetId() : 0;
}

TButtonController::ButtonPtr TButtonController::FindButton(int id)
{
    // Linear search that returns the first match; ids come from mNextId, so 0 finds nothing.
    for (const ButtonPtr& button : mButtons)
        if (button->GetId() == id)
            return button;
    return nullptr;
}

TButtonController::ButtonPtr TButtonController::FindButton(const std::string& name)
{
    for (const ButtonPtr& button : mButtons)
        if (button->GetName() == name)
            return button;
    return nullptr;
}

// ---- Attachment, visibility, update, draw -----------------------------------------------

void TButtonController::ApplyVisibility(const ButtonPtr& button)
{
    if (const std::shared_ptr<TButtonEx>& widget = button->GetWidget())
        widget->SetVisible(mAttachedManager != nullptr && button->IsVisible());
}

void TButtonController::AddedToManager(WidgetManager* manager)
{
    if (manager == nullptr)
        return;
    // Set before the loop, because ApplyVisibility shows a widget only while a manager is
    // attached.
    mAttachedManager = manager;
    // Loops over a copy, so changes to mButtons during the calls do not disturb the iteration.
    const ButtonList buttons = mButtons;
    for (const ButtonPtr& button : buttons) {
        const std::shared_ptr<TButtonEx>& widget = button->GetWidget();
        if (!widget)
            continue;
        manager->AddWidget(widget.get());
        ApplyVisibility(button);
        // PutInFront is called only once the widget reports a manager and an owner exists.
        if (button->IsBackground() && widget->GetWidgetManager() != nullptr && mOwner != nullptr)
            widget->GetWidgetManager()->PutInFront(widget.get(), mOwner);
    }
}

void TButtonController::RemovedFromManager(WidgetManager* manager)
{
    if (manager == nullptr)
        return;
    const ButtonList buttons = mButtons;
    for (const ButtonPtr& button : buttons) {
        if (button->GetWidget())
            manager->RemoveWidget(button->GetWidget().get());
        ApplyVisibility(button);
    }
    mAttachedManager = manager;
}

void TButtonController::SetVisible(bool shown)
{
    for (const ButtonPtr& button : mButtons) {
        // Hiding lasts only until the next Update or Draw, which re-derive visibility from the
        // clips.
        if (!shown) {
            if (button->GetWidget())
                button->GetWidget()->SetVisible(false);
        } else {
            ApplyVisibility(button);
        }
    }
}

void TButtonController::Update()
{
    for (const ButtonPtr& button : mButtons)
        ApplyVisibility(button);
    ApplyLayouts();
}

void TButtonController::Update(float dt)
{
    for (const ButtonPtr& button : mButtons) {
        ApplyVisibility(button);
        // Not clamped at zero; a press is held back only while the value is above 0. With a 0.25
        // cooldown and dt of 0.1, after two frames 0.05 remains and a press is ignored; after the
        // third frame the value is -0.05 and the press is accepted.
        button->mPressCooldown -= dt;
    }
    ApplyLayouts();
}

void TButtonController::Draw(Graphics* g)
{
    for (const ButtonPtr& button : mButtons)
        ApplyVisibility(button);
    // A description without a root draws nothing.
    if (mDescription->GetRoot())
        mDescription->Draw(g);
}

// ---- Callbacks ----------------------------------------------------------------------------

void TButtonController::Call(const Callback& callback, const ButtonPtr& button)
{
    if (!callback)
        return;
    const Callback copy = callback;
    copy(button);
}

// The callbacks that end a press start the button's cooldown first, so a callback that
// presses again (or a second click in the same frame) is held back.
void TButtonController::CallAfterPress(const Callback& callback, const ButtonPtr& button)
{
    if (button)
        button->mPressCooldown = kPressCooldown;
    Call(callback, button);
}

void TButtonController::FireClick(ButtonPtr button)
{
    CallAfterPress(mOnClick, button);
}

void TButtonController::FireCheck(ButtonPtr button)
{
    CallAfterPress(mOnCheck, button);
}

void TButtonController::FireSlideBegin(ButtonPtr button)
{
    // Slide begin, slide, enter and leave go through Call and start no cooldown.
    Call(mOnSlideBegin, button);
}

void TButtonController::FireSlide(ButtonPtr button)
{
    Call(mOnSlide, button);
}

void TButtonController::FireSlideEnd(ButtonPtr button)
{
    CallAfterPress(mOnSlideEnd, button);
}

void TButtonController::FireMouseEnter(ButtonPtr button)
{
    Call(mOnMouseEnter, button);
}

void TButtonController::FireMouseLeave(ButtonPtr button)
{
    Call(mOnMouseLeave, button);
}

void TButtonController::FireNext(ButtonPtr button)
{
    CallAfterPress(mOnNext, button);
}

void TButtonController::FireDialog(ButtonPtr button)
{
    CallAfterPress(mOnDialog, button);
}

// ---- Input --------------------------------------------------------------------------------

bool TButtonController::MouseInParentSpace(const ButtonPtr& button, float* x, float* y)
{
    std::shared_ptr<Clip> clip = button->GetClip();
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (!clip || !zoom)
        return false;
    const Vector2 mouse = zoom->GetGameMousePos();
    Matrix3 inverse;
    // Without a parent the default Matrix3 is used, leaving the mouse untransformed by any parent.
    if (std::shared_ptr<Clip> parent = clip->GetParent()) {
        inverse = parent->GetWorldMatrix();
        inverse.Invert();
    }
    Vector2 local;
    inverse.TransformPoint(&local, mouse);
    *x = local.x;
    *y = local.y;
    return true;
}

void TButtonController::OnButtonPress(int id, int mouseButton, int clickCount)
{
    // Only mouse button 0 is handled.
    if (mouseButton != 0)
        return;
    // A callback may let go of the screen that owns this controller.
    std::shared_ptr<TButtonController> keep = mSelf.lock();
    ButtonPtr button = FindButton(id);
    // Touch-move tracking is switched on even when the cooldown then drops the press.
    if (button && button->GetSlideMode() != TButton::kSlideNone && mAttachedManager != nullptr)
        mAttachedManager->SetTouchMoveTracking(true);
    if (button && button->mPressCooldown > 0.0f)
        button.reset();
    if (button) {
        if (button->GetWidget() && button->GetClip()) {
            float x = 0.0f;
            float y = 0.0f;
            if (MouseInParentSpace(button, &x, &y)) {
                // OnMouseDrag moves the knob by the distance from this anchor, so the anchor must
                // be set at press time.
                button->mDragAnchorX = x;
                button->mDragAnchorY = y;
            }
        }
        // The push colour is applied only to an enabled button that has a label.
        if (button->IsEnabled() && !button->GetText().empty())
            SetClipColor(button->GetTextClip(), Color(button->mPushColor));
        PlaySound(button->mClickSound);
        button->ChangeState("Press", nullptr);
    }
    // Any slider still in progress ends here, even when this press itself was ignored.
    if (mCurrentSlider) {
        ButtonPtr slider = std::move(mCurrentSlider);
        mCurrentSlider.reset();
        FireSlideEnd(slider);
    }
    // The widget is refitted with mFrame as the margin, after the state change above.
    if (button)
        button->FitWidget(button->mFrame);
}

void TButtonController::OnButtonDepress(int id, int mouseButton)
{
    if (mouseButton != 0)
        return;
    std::shared_ptr<TButtonController> keep = mSelf.lock();
    ButtonPtr button = FindButton(id);
    if (button && button->GetSlideMode() != TButton::kSlideNone && mAttachedManager != nullptr)
        mAttachedManager->SetTouchMoveTracking(false);
    // A release on the current slider does not click; it only ends the slide below.
    if (button && button != mCurrentSlider) {
        if (std::shared_ptr<TButtonEx> widget = button->GetWidget()) {
            // A check button toggles first, so the check callback sees the new state.
            if (button->HasCheckImages()) {
                button->ToggleChecked();
                FireCheck(button);
            } else {
                FireClick(button);
            }
            if (button->GetClip() && button->IsEnabled() && !button->GetText().empty()) {
                unsigned color = button->CheckedOrNormalColor();
                // The over colour wins while the pointer is still on the widget; otherwise the
                // checked or normal colour is used.
                if (widget->IsOver())
                    color = button->mOverColor;
                SetClipColor(button->GetTextClip(), Color(color));
            }
        }
        // Dialog and next fire after click or check, even for a button without a widget, and each
        // starts the cooldown again.
        if (!button->GetDialog().empty())
            FireDialog(button);
        if (!button->GetNext().empty())
            FireNext(button);
    }
    if (mCurrentSlider) {
        ButtonPtr slider = std::move(mCurrentSlider);
        mCurrentSlider.reset();
        FireSlideEnd(slider);
    }
    if (button)
        button->FitWidget(button->mFrame);
}

void TButtonController::OnMouseEnter(int id)
{
    std::shared_ptr<TButtonController> keep = mSelf.lock();
    ButtonPtr button = FindButton(id);
    if (!button)
        return;
    std::shared_ptr<TButtonEx> widget = button->GetWidget();
    if (widget)
        FireMouseEnter(button);
    // When the mouse re-enters while the button is still down, the push colour and the "Press"
    // state are restored instead of the focus ones.
    const bool held = widget && widget->IsButtonDown();
    if (button->GetClip() && button->IsEnabled() && !button->GetText().empty())
        SetClipColor(button->GetTextClip(), Color(held ? button->mPushColor : button->mOverColor));
    if (!TouchActive())
        PlaySound(button->mEnterSound);
    button->ChangeState(held ? "Press" : "Focus", nullptr);
}

void TButtonController::OnMouseLeave(int id)
{
    std::shared_ptr<TButtonController> keep = mSelf.lock();
    ButtonPtr button = FindButton(id);
    if (!button)
        return;
    if (button->GetWidget())
        FireMouseLeave(button);
    if (button->GetClip() && button->IsEnabled() && !button->GetText().empty())
        SetClipColor(button->GetTextClip(), Color(button->CheckedOrNormalColor()));
    if (!TouchActive())
        PlaySound(button->mLeaveSound);
    button->ChangeState("Normal", nullptr);
}

void TButtonController::OnMouseDrag(int id, int, int)
{
    std::shared_ptr<TButtonController> keep = mSelf.lock();
    ButtonPtr button = FindButton(id);
    // Only sliders with a widget react to dragging; the x and y arguments are ignored in favour of
    // the game mouse position.
    if (!button || !button->GetWidget() || button->GetSlideMode() == TButton::kSlideNone)
        return;
    std::shared_ptr<Clip> clip = button->GetClip();
    float x = 0.0f;
    float y = 0.0f;
    if (!clip || !MouseInParentSpace(button, &x, &y))
        return;
    const Vector2 position = clip->GetPosition();
    const bool horizontal = button->GetSlideMode() == TButton::kSlideHorizontal;
    // The knob is the clip position plus the mouse movement since the anchor. With position.x 10,
    // anchor 100 and mouse 130, the knob is 40; a knob maximum of 35 clamps it to 35.
    float knob = horizontal ? position.x + (x - button->mDragAnchorX) : position.y + (y - button->mDragAnchorY);
    knob = std::max(button->mKnobMin, std::min(knob, button->mKnobMax));
    // The anchor follows the mouse even when the knob is clamped, so dragging back from past an
    // end moves the knob at once.
    button->mDragAnchorX = x;
    button->mDragAnchorY = y;
    if (horizontal)
        clip->SetPosition(knob, 0.0f);
    else
        clip->SetPosition(0.0f, knob);
    // Slide begin fires only when no slider is current, and the button becomes current before
    // FireSlide runs.
    const bool began = !mCurrentSlider;
    if (began)
        FireSlideBegin(button);
    mCurrentSlider = button;
    FireSlide(button);
}

}  // namespace Engine
