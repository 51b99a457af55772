/*
 * Runs the in-level upgrade shop. One button per available upgrade is rebuilt from the game's
 * config whenever the dialog joins a widget manager, is enabled again, or something is bought or
 * reset. With a mouse, hovering a button previews the next step in the level and shows a hint
 * popup; with touch, the first tap does that, and the popup's buy or cancel button finishes it.
 * Buy checks price and points again, moves the upgrade one level up, charges the profile and
 * rebuilds. A shop tutorial, when the layout has one, limits which button responds while it runs
 * and hides the back button.
 */
#include "menus/TMenuUpgradeDialog.h"

#include <algorithm>

#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"
#include "menus/DialogKeys.h"

namespace {

// Profile flag read with a default of true, so the shop tutorial plays until a visit writes false.
constexpr const char* kTutorialKey = "UpgradeDialog.Tutorial.Enable";
// All four popups are hidden before one is chosen: touch mode picks the Tap ones, and
// affordability picks Enabled or Disabled.
constexpr const char* kHintPopups[] = {"UpgradeEnabled", "UpgradeDisabled", "UpgradeTapEnabled", "UpgradeTapDisabled"};
// Buttons that sit inside the tap popups; they are raised after each rebuild and follow the popup
// each time it moves.
constexpr const char* kTapButtons[] = {"BuyButton", "Cancel00Button", "Cancel01Button"};
// The room left between a popup and its button, and between a popup and the window's
// right and bottom edges.
constexpr int kPopupGap = 5;
// Alpha for the preview of a first step while its button is not hovered.
constexpr int kGhostAlpha = 160;

// Full white at full alpha, which puts a step's clips back to their normal colour.
const Engine::Color kOpaque(255, 255, 255, 255);

bool IsTouchActive()
{
    std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
    return input && input->IsTouchActive();
}

// Looks the path up in the level's scene, not in the dialog's own scene as FindOwnClip does.
std::shared_ptr<Engine::Clip> FindLevelClip(const std::shared_ptr<IGame>& game, const std::string& path)
{
    std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game);
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    return root ? root->FindChildByPath(path) : nullptr;
}

// Colours every clip of the step in the level scene.
void ColourStep(const std::shared_ptr<IGame>& game, const std::shared_ptr<TUpgrade>& step, const Engine::Color& colour)
{
    std::shared_ptr<TClipSet> clips = step ? step->GetClips() : nullptr;
    // A null step, or one without clips, changes nothing.
    if (!clips)
        return;
    for (const std::string& path : clips->mClipPaths) {
        if (std::shared_ptr<Engine::Clip> clip = FindLevelClip(game, path))
            Engine::SetClipColorRecursive(clip, colour);
    }
}

std::shared_ptr<TUpgradeConfig> FindUpgrade(const std::shared_ptr<IGame>& game, const std::string& name)
{
    std::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (!config)
        return nullptr;
    const auto& upgrades = config->GetUpgradeConfigs();
    // Upgrades are keyed by button name, so a button whose name is not a config key has no
    // upgrade.
    auto it = upgrades.find(name);
    return it != upgrades.end() ? it->second : nullptr;
}

// Centres the button's widget on its clip again, keeping its size: a clip that moved
// takes its input area along.
void FollowClip(const Engine::TButton& button)
{
    std::shared_ptr<Engine::Clip> clip = button.GetClip();
    const std::shared_ptr<TButtonEx>& widget = button.GetWidget();
    if (!clip || !widget)
        return;
    // Takes the translation from m[6] and m[7] and scales the offset by m[0] and m[4]; for
    // example, a clip at (200, 100) with scale 2 and offset (5, 0) centres the widget on (210,
    // 100).
    const Engine::Matrix3 world = clip->GetWorldMatrix();
    const Engine::Vector2 offset = button.GetWidgetOffset();
    const float cx = world.m[6] + offset.x * world.m[0];
    const float cy = world.m[7] + offset.y * world.m[4];
    widget->Move(cx - widget->GetWidth() / 2.0f, cy - widget->GetHeight() / 2.0f);
}

}  // namespace

std::shared_ptr<IGame> TMenuUpgradeDialog::GetGame() const
{
    std::shared_ptr<TApplication> app = GetApplication();
    return app ? app->GetCurrentGame() : nullptr;
}

std::shared_ptr<Engine::Clip> TMenuUpgradeDialog::FindOwnClip(const std::string& path) const
{
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    return root ? root->FindChildByPath(path) : nullptr;
}

int TMenuUpgradeDialog::GetPoints() const
{
    // Without a profile the shop counts zero points.
    return mProfile ? mProfile->GetCurrentLevelPoints() : 0;
}

bool TMenuUpgradeDialog::IsGatedByTutorial(const std::string& name) const
{
    // A running tutorial that is not mid-step accepts only the button named by its current action;
    // every other button is gated.
    return mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending() &&
           mTutorial->GetCurrentAction() != name;
}

void TMenuUpgradeDialog::UpdateBackButton()
{
    // Checked again every frame, so the back button stays hidden for as long as the tutorial runs.
    if (ButtonPtr back = FindButton("BackButton"))
        back->SetVisible(!(mTutorial && mTutorial->IsRunning()));
}

// ---- Set-up and life cycle ----------------------------------------------------------------

void TMenuUpgradeDialog::SetUp()
{
    TMenuBase::SetUp();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    if (profiles)
        mProfile = std::dynamic_pointer_cast<TGameProfile>(profiles->GetCurrentProfile());

    // The tutorial exists only when the layout has a "Tutorial" clip.
    if (std::shared_ptr<Engine::Clip> tutorialClip = FindOwnClip("Tutorial"))
        mTutorial = TTutorial::Create(GetGame(), "ShopTutorial", SharedFromThisAs<TMenuBase>(), tutorialClip);
    if (mTutorial) {
        const bool endless = app && app->IsEndless();
        // A missing profile counts as enabled.
        const bool enabled = !mProfile || mProfile->GetBool(kTutorialKey, true);
        // A disabled tutorial, or one in endless mode, is skipped at once, which leaves it
        // finished.
        if (!enabled || endless)
            mTutorial->Skip();
        // The shop explains itself once per profile, on the first visit outside endless mode.
        if (!endless && mProfile)
            mProfile->SetBool(kTutorialKey, false);
        // A skipped tutorial is finished and would show nothing.
        if (!mTutorial->IsFinished())
            mTutorial->Advance(nullptr);
    }
    UpdateBackButton();

    // Touch mode is fixed at set-up and decides, for the dialog's life, between hover previews and
    // tap-to-show hints.
    mTouchMode = IsTouchActive();
    mHintOpenedByTap = false;
    // Starts with every hint popup hidden and nothing hinted.
    ShowHint(false, nullptr, nullptr);
}

void TMenuUpgradeDialog::AddedToManager(Engine::WidgetManager* manager)
{
    TMenuBase::AddedToManager(manager);
    // Clears before building so that joining a manager again does not double the buttons.
    ClearButtons();
    if (std::shared_ptr<IGame> game = GetGame())
        BuildButtons(game);
}

void TMenuUpgradeDialog::RemovedFromManager(Engine::WidgetManager* manager)
{
    // The buttons are dropped before the base removal runs.
    ClearButtons();
    TMenuBase::RemovedFromManager(manager);
}

void TMenuUpgradeDialog::SetDisabled(bool disabled)
{
    // Calls the Engine::Widget version directly, not any TMenuBase override.
    Engine::Widget::SetDisabled(disabled);
    // Only enabling rebuilds, so the buttons show current points and levels again; disabling, or
    // having no scene root, stops here.
    if (disabled || !mScene || !mScene->GetRoot())
        return;
    ClearButtons();
    if (std::shared_ptr<IGame> game = GetGame())
        BuildButtons(game);
}

void TMenuUpgradeDialog::UpdateF(float dt)
{
    TMenuBase::UpdateF(dt);
    UpdateBackButton();
    std::shared_ptr<IGame> game = GetGame();
    if (std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr)
        screen->UpdateF(dt);
    // With touch, previews and hints come from taps in HandleButton, not from hovering.
    if (mTouchMode)
        return;
    // Each frame starts with the hint hidden; a hovered button shows it again through
    // HoverUpgrade.
    ShowHint(false, nullptr, nullptr);
    // A copy: hovering never changes the list, but the game's update above may.
    const std::vector<ButtonPtr> buttons = mUpgradeButtons;
    for (const ButtonPtr& button : buttons) {
        std::shared_ptr<TUpgradeConfig> upgrade = FindUpgrade(game, button->GetName());
        if (!upgrade)
            continue;
        const std::shared_ptr<TButtonEx>& widget = button->GetWidget();
        // Every button is passed, hovered or not, so a button the pointer has left puts its
        // current step back.
        HoverUpgrade(button, upgrade, widget && widget->IsOver());
    }
}

// ---- Buttons ----------------------------------------------------------------------------

void TMenuUpgradeDialog::ClearButtons()
{
    for (const ButtonPtr& button : mUpgradeButtons) {
        // The clip goes as well as the button, since BuildButtons may have created that clip under
        // the holder.
        if (std::shared_ptr<Engine::Clip> clip = button->GetClip()) {
            if (std::shared_ptr<Engine::Clip> parent = clip->GetParent())
                parent->RemoveChild(clip);
        }
        RemoveButton(button);
    }
    mUpgradeButtons.clear();
}

void TMenuUpgradeDialog::RefreshButtons()
{
    ClearButtons();
    if (std::shared_ptr<IGame> game = GetGame())
        BuildButtons(game);
}

void TMenuUpgradeDialog::BuildButtons(const std::shared_ptr<IGame>& game)
{
    std::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (!config)
        return;
    const TConfig::UpgradeMap& upgrades = config->GetUpgradeConfigs();

    std::shared_ptr<Engine::Clip> holder = FindOwnClip("Buttons");
    // Empties the "Buttons" holder clip so that clips from earlier builds do not pile up.
    while (holder && holder->GetChildCount() > 0)
        holder->RemoveChild(holder->GetChild(0));

    const int points = GetPoints();
    for (const auto& [name, upgrade] : upgrades) {
        if (!upgrade)
            continue;
        // Every upgrade first applies its state to the game, including those that then turn out to
        // be unavailable.
        upgrade->Apply(game);
        if (!upgrade->IsAvailable(game))
            continue;
        // For example, level 0 of an upgrade with 3 steps gives " (1/3)".
        const std::string suffix = " (" + std::to_string(upgrade->GetLevel() + 1) + "/" +
                                   std::to_string(upgrade->mSteps.size()) + ")";

        std::shared_ptr<Engine::Variable> description = upgrade->mSource;
        if (holder && description) {
            // Cloned so that the added "clip" member does not change the config's own description.
            description = description->Clone();
            std::string clipPath;
            // Without a "clip" member, the button gets a new child of the holder named after the
            // upgrade, and the description points at it by full name.
            if (!description->GetMemberString("clip", &clipPath, "")) {
                holder->AddNewChild(nullptr, name);
                if (!description->mMembers)
                    description->mMembers = std::make_shared<std::vector<Engine::sNamedSubVar>>();
                description->mMembers->push_back({"clip", holder->GetFullName() + "." + name});
            }
        }
        ButtonPtr button = CreateButtonFromDescription(name, -1, -1, description, false);
        if (!button)
            continue;
        const std::string textId = button->GetTextId("");
        // The suffix is added to the text id itself, so the label's key changes with the level.
        if (!textId.empty())
            button->SetTextId(textId + suffix);

        std::shared_ptr<TUpgrade> next = upgrade->GetNextStep();
        const bool checkable = button->HasCheckImages();
        // No next step means the upgrade is at its last level; unaffordable applies only when the
        // next step costs more than the points.
        const bool unaffordable = next && next->mCost > points;
        if (!next) {
            // A button at its last level without check images is removed entirely; one with them
            // stays, disabled.
            if (!checkable) {
                if (std::shared_ptr<Engine::Clip> clip = button->GetClip()) {
                    if (std::shared_ptr<Engine::Clip> parent = clip->GetParent())
                        parent->RemoveChild(clip);
                }
                RemoveButton(button);
                continue;
            }
            button->SetEnabled(false);
        } else if (unaffordable) {
            // Without a picture of its own for the check state the button keeps its
            // label's key and still shows the "cannot afford" state.
            if (const std::shared_ptr<TButtonEx>& widget = button->GetWidget())
                widget->SetLabel(L"");
            // The checked look marks a step the player cannot afford, and Buy refuses a checked
            // button.
            button->ShowChecked();
        } else if (checkable) {
            button->ShowUnchecked();
        }
        // Only buttons that survive reach the list used by hovering, clearing and buying.
        mUpgradeButtons.push_back(button);
    }

    for (const auto& [name, upgrade] : upgrades) {
        if (!upgrade)
            continue;
        // Every step of every upgrade is made opaque again, clearing any translucent preview left
        // from hovering.
        for (const std::shared_ptr<TUpgrade>& step : upgrade->mSteps)
            ColourStep(game, step, kOpaque);
    }

    if (std::shared_ptr<Engine::Clip> count = FindOwnClip("PointCount"))
        Engine::SetClipTextUtf8(count, std::to_string(points));

    if (Engine::WidgetManager* manager = GetWidgetManager()) {
        // The tap buttons are raised above the newly built buttons so they can still be pressed.
        for (const char* name : kTapButtons) {
            ButtonPtr button = FindButton(name);
            if (button && button->GetWidget())
                manager->BringToFront(button->GetWidget().get());
        }
    }
}

// ---- Hover and hint ---------------------------------------------------------------------

void TMenuUpgradeDialog::HoverUpgrade(const ButtonPtr& button, const std::shared_ptr<TUpgradeConfig>& upgrade,
                                      bool over)
{
    if (!button || !upgrade)
        return;
    std::shared_ptr<IGame> game = GetGame();
    std::shared_ptr<TUpgrade> current = upgrade->GetCurrentStep();
    std::shared_ptr<TUpgrade> next = upgrade->GetNextStep();
    // A gated button behaves as not hovered, so it previews and hints nothing.
    if (IsGatedByTutorial(button->GetName()))
        over = false;

    // Before the first purchase, the next step is applied in full colour when hovered and
    // translucent otherwise; this runs every frame.
    if (!current && next) {
        next->Apply(game);
        ColourStep(game, next, over ? kOpaque : Engine::Color(255, 255, 255, kGhostAlpha));
    } else if (current && next) {
        if (over) {
            current->Revert(game);
            next->Apply(game);
        } else {
            next->Revert(game);
            current->Apply(game);
        }
    }

    // Only a hovered button with a next step gets a hint; the hinted fields are set after ShowHint
    // because ShowHint clears them.
    if (next && over) {
        ShowHint(true, button, next);
        mHintedButton = button;
        mHintedUpgrade = upgrade;
    }
}

void TMenuUpgradeDialog::ShowHint(bool show, const ButtonPtr& button, const std::shared_ptr<TUpgrade>& step)
{
    for (const char* name : kHintPopups) {
        if (std::shared_ptr<Engine::Clip> popup = FindOwnClip(name))
            popup->SetVisible(false);
    }
    mHintedButton.reset();
    mHintedUpgrade.reset();
    if (!show || !button || !step)
        return;

    // A step costing exactly the points held counts as affordable.
    const bool affordable = step->mCost <= GetPoints();
    const char* name = mTouchMode ? (affordable ? "UpgradeTapEnabled" : "UpgradeTapDisabled")
                                  : (affordable ? "UpgradeEnabled" : "UpgradeDisabled");
    std::shared_ptr<Engine::Clip> popup = FindOwnClip(name);
    if (!popup)
        return;
    if (std::shared_ptr<Engine::Clip> title = popup->FindChildByPath("Title"))
        Engine::SetClipText(title, step->mTitle);
    if (std::shared_ptr<Engine::Clip> cost = popup->FindChildByPath("Cost.Value"))
        Engine::SetClipTextUtf8(cost, std::to_string(step->mCost));
    if (std::shared_ptr<Engine::Clip> hint = popup->FindChildByPath("Hint"))
        Engine::SetClipText(hint, step->mHint);

    // The popup's size is the picture of its first child.
    std::shared_ptr<Engine::Clip> frame = popup->GetChildCount() > 0 ? popup->GetChild(0) : nullptr;
    std::shared_ptr<Engine::TImageExRenderable> image = frame ? Engine::GetClipImage(frame) : nullptr;
    if (!image || image->GetImage() == nullptr)
        return;
    const Engine::Vector2 scale = frame->GetScale();
    // For example, a 200 by 100 picture at scale 0.5 gives a 100 by 50 popup.
    const int width = static_cast<int>(static_cast<float>(image->GetCelWidth()) * scale.x);
    const int height = static_cast<int>(static_cast<float>(image->GetCelHeight()) * scale.y);

    const std::shared_ptr<TButtonEx>& widget = button->GetWidget();
    if (!widget)
        return;
    const Engine::TPoint<int> at = widget->GetAbsPos();
    const int bw = widget->GetWidth() + kPopupGap;
    const int bh = widget->GetHeight() + kPopupGap;
    std::shared_ptr<TApplication> app = GetApplication();
    // Without an application, a 1024 by 768 window is assumed.
    const int right = (app ? app->GetWidth() : 1024) - kPopupGap;
    const int bottom = (app ? app->GetHeight() : 768) - kPopupGap;
    // The popup goes right of and below the button when it fits inside the margin, otherwise left
    // of and above it. For example, with the button at x 900 and 60 wide, a popup 200 wide and a
    // window 1024 wide: 900 + 65 + 200 = 1165 is not below 1019, so x = 700.
    int x = at.mX + bw + width < right ? at.mX + bw : at.mX - width;
    int y = at.mY + bh + height < bottom ? at.mY + bh : at.mY - height;
    // Clamped to the top-left corner; only with touch active is the popup also pushed back inside
    // the right and bottom margins.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (IsTouchActive()) {
        if (x + width > right)
            x = right - width;
        if (y + height > bottom)
            y = bottom - height;
    }

    if (std::shared_ptr<Engine::Clip> parent = popup->GetParent())
        parent->BringChildToFront(popup);
    popup->SetWorldPosition(static_cast<float>(x), static_cast<float>(y));
    popup->SetVisible(true);
    // The buy and cancel buttons ride in the tap popups: their input areas follow.
    for (const char* tap : kTapButtons) {
        if (ButtonPtr inside = FindButton(tap))
            FollowClip(*inside);
    }
    // Marks the popup as opened by a tap, so later presses go to its buy and cancel buttons.
    if (mTouchMode)
        mHintOpenedByTap = true;
}

// ---- Presses ----------------------------------------------------------------------------

void TMenuUpgradeDialog::OnButtonClick(ButtonPtr button)
{
    HandleButton(std::move(button));
}

void TMenuUpgradeDialog::OnButtonCheck(ButtonPtr button)
{
    if (button)
        button->ToggleChecked();
    OnButtonClick(std::move(button));
}

void TMenuUpgradeDialog::OnKey(int key)
{
    if (!IsEscapeKey(*this, key))
        return;
    // Escape does not close the shop itself; it asks the menu manager to show dialog 4.
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->GetMenuManager()->ShowDialog(4);
}

void TMenuUpgradeDialog::HandleButton(ButtonPtr button)
{
    if (!button)
        return;
    const std::string name = button->GetName();
    // A gated press does nothing at all, including the tutorial step at the end.
    if (IsGatedByTutorial(name))
        return;
    // Held: a rebuild drops the button from the list.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    std::shared_ptr<IGame> game = GetGame();

    if (name == "BackButton") {
        // Leaving is the button's own target.
    } else if (name == "ResetButton") {
        // Reset puts every upgrade back to its first level and reverts all of its steps before the
        // rebuild; the points are not changed.
        if (std::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr) {
            for (const auto& [key, upgrade] : config->GetUpgradeConfigs()) {
                if (!upgrade)
                    continue;
                upgrade->ResetLevel();
                for (const std::shared_ptr<TUpgrade>& step : upgrade->mSteps)
                    step->Revert(game);
            }
        }
        RefreshButtons();
    } else if (mTouchMode && mHintOpenedByTap) {
        if (name == "BuyButton") {
            // Copied first because ShowHint clears the hinted button.
            ButtonPtr hinted = mHintedButton;
            mHintOpenedByTap = false;
            ShowHint(false, nullptr, nullptr);
            Buy(hinted);
        } else if (name == "Cancel00Button" || name == "Cancel01Button") {
            mHintOpenedByTap = false;
            // Cancelling rebuilds, which reapplies each current step and so removes the preview.
            RefreshButtons();
            ShowHint(false, nullptr, nullptr);
        }
    } else if (mTouchMode) {
        // A first tap shows the preview and hint just as hovering would.
        ShowHint(false, nullptr, nullptr);
        if (std::shared_ptr<TUpgradeConfig> upgrade = FindUpgrade(game, name))
            HoverUpgrade(button, upgrade, true);
    } else {
        // With a mouse, a click buys at once.
        Buy(button);
    }

    // The tutorial moves on when the pressed button is the one its current action names.
    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending() && mTutorial->GetCurrentAction() == name)
        mTutorial->OnAction(nullptr);
}

void TMenuUpgradeDialog::Buy(const ButtonPtr& button)
{
    if (!button)
        return;
    // A checked check button or a disabled button buys nothing; the buttons are only rebuilt.
    if ((button->HasCheckImages() && button->IsChecked()) || !button->IsEnabled()) {
        RefreshButtons();
        return;
    }
    std::shared_ptr<IGame> game = GetGame();
    std::shared_ptr<TUpgradeConfig> upgrade = FindUpgrade(game, button->GetName());
    if (!upgrade)
        return;
    // Decided now, not from the button's state at the last rebuild: a popup left open
    // across a reset, or a button from before the points changed, buys nothing it
    // cannot pay for.
    std::shared_ptr<TUpgrade> next = upgrade->GetNextStep();
    const int points = GetPoints();
    if (!mProfile || !next || next->mCost > points) {
        RefreshButtons();
        return;
    }
    if (std::shared_ptr<TUpgrade> current = upgrade->GetCurrentStep())
        current->Revert(game);
    // The current step is reverted before the level rises, so only the new step is applied.
    upgrade->SetLevel(upgrade->GetLevel() + 1);
    if (std::shared_ptr<TUpgrade> bought = upgrade->GetCurrentStep()) {
        // A free step (negative price) costs nothing; it never adds points.
        mProfile->SetCurrentLevelPoints(points - std::max(bought->mCost, 0));
        std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr;
        if (screen)
            screen->PlaySound("SOUND_H_BUY_UPGRADE");
        // Made opaque before being applied, so no preview tint stays on the bought step.
        ColourStep(game, bought, kOpaque);
        bought->Apply(game);
        std::shared_ptr<Engine::Clip> clip = button->GetClip();
        if (screen && clip)
            screen->AddParticleEffect(mScene, "PARTICLE_H_BUY_UPGRADE", clip->GetWorldPosition());
    }
    // The rebuild shows the new level, price and point count.
    RefreshButtons();
}

std::shared_ptr<TMenuBase> TMenuUpgradeDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuUpgradeDialog>(std::move(app), layoutPath);
}
