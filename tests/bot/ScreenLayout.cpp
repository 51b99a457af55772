/*
 * Checks one menu screen's scene tree and button list for layout faults and returns them as lines
 * of text. Checker's constructor records the screen's buttons, each with its widget rectangle and
 * whether it is shown and draws anything. Run then walks the scene once in child order to record
 * every clip's drawing index and every text clip. Next it checks each text: raw keys, entities,
 * its own box, the panel behind it, translucent panels, and buttons drawn over it. Last it checks
 * the buttons in pairs and the title bands of titled panel pictures. CheckScreenLayout then drops
 * the faults that a LayoutException covers.
 */
#include "tests/bot/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "app/TMenuBase.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

namespace Bot {

namespace {

using Engine::Clip;

// The game area in game units; kGameArea is built from these and is the panel of a text that has
// nothing behind it.
constexpr float kGameWidth = 1024.0f;
constexpr float kGameHeight = 768.0f;
// Glyph boxes and pictures meet on whole units; a text may touch its box's edge.
constexpr float kTolerance = 1.0f;

// The panel pictures with a title band along their top, and the band's share of the
// picture's height.
const struct {
    const char* image;
    // Fraction of the panel's world height, measured from its top, that CheckTitles searches; a
    // panel spanning t=100 to b=484 gets a band from 100 to 100 + 384 * 64 / 384 = 164.
    float band;
} kTitledPanels[] = {{"IMAGE_PANEL", 64.0f / 384.0f}};

// Axis-aligned rectangle as left, top, right, bottom; it has area only when r > l and b > t.
struct Box {
    float l = 0.0f;
    float t = 0.0f;
    float r = 0.0f;
    float b = 0.0f;

    bool HasArea() const { return r > l && b > t; }
    float Area() const { return (r - l) * (b - t); }
    bool Holds(const Box& inner) const
    {
        // The inner box may stick out by up to kTolerance on each side, so [0, 0, 100, 50] holds
        // [-1, 0, 101, 50] but not [-1.5, 0, 100, 50].
        return inner.l >= l - kTolerance && inner.r <= r + kTolerance && inner.t >= t - kTolerance &&
               inner.b <= b + kTolerance;
    }
    // Edges count as inside, and no tolerance is applied.
    bool HoldsPoint(float x, float y) const { return x >= l && x <= r && y >= t && y <= b; }
    // More than a shared edge in common.
    bool Overlaps(const Box& o) const
    {
        // Each side must pass the other by more than kTolerance: [0, 0, 100, 100] and [99, 0, 200,
        // 100] do not overlap, because 99 < 100 - 1 fails.
        return l < o.r - kTolerance && o.l < r - kTolerance && t < o.b - kTolerance && o.t < b - kTolerance;
    }
};

// Fallback panel for texts, and the bound that every text and shown button must stay within.
const Box kGameArea{0.0f, 0.0f, kGameWidth, kGameHeight};

Box WorldBox(const Clip& clip, const Box& local)
{
    // Transforms all four corners and keeps their min and max, so a rotated or mirrored clip
    // yields the axis-aligned box enclosing it; the 1e9 start values are replaced by the first
    // corner.
    const Engine::Matrix3 world = clip.GetWorldMatrix();
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Engine::Vector2& corner : {Engine::Vector2(local.l, local.t), Engine::Vector2(local.r, local.t),
                                          Engine::Vector2(local.l, local.b), Engine::Vector2(local.r, local.b)}) {
        Engine::Vector2 p;
        world.TransformPoint(&p, corner);
        out.l = std::min(out.l, p.x);
        out.r = std::max(out.r, p.x);
        out.t = std::min(out.t, p.y);
        out.b = std::max(out.b, p.y);
    }
    return out;
}

std::string Describe(const Box& box)
{
    // Rounds each edge to the nearest integer, giving the "[l, t, r, b]" form that fault messages
    // use.
    char text[96];
    std::snprintf(text, sizeof text, "[%d, %d, %d, %d]", static_cast<int>(std::lround(box.l)),
                  static_cast<int>(std::lround(box.t)), static_cast<int>(std::lround(box.r)),
                  static_cast<int>(std::lround(box.b)));
    return text;
}

// The span [from, from + size] of a box of that size placed by an alignment: -1 (or
// top) puts its start on the origin, 1 (or bottom) its end, 0 its middle.
void Span(float size, int placement, float& from, float& to)
{
    // For a size of 200: placement -1 gives [0, 200], 1 gives [-200, 0], and 0 gives [-100, 100].
    from = placement < 0 ? 0.0f : placement > 0 ? -size : -size / 2.0f;
    to = from + size;
}

bool PassesMask(const Clip& clip)
{
    const std::shared_ptr<Engine::Scene> scene = clip.GetScene();
    // A clip with no scene passes; otherwise its mask must share at least one bit with the scene's
    // draw mask.
    return !scene || (scene->GetDrawMask() & clip.GetMask()) != 0;
}

// A picture, frame or filled rectangle, in the clip's own units; none for other contents.
std::optional<Box> PanelContent(const Clip& clip)
{
    // Image and rectangle contents are centred on the clip's origin, so a 200 x 100 cel yields
    // [-100, -50, 100, 50]; hidden images, images with no picture and invisible or fully
    // transparent rectangles are not panels.
    const std::shared_ptr<Engine::TClipContent> content = clip.GetContent();
    if (const auto image = std::dynamic_pointer_cast<Engine::TImageExRenderable>(content)) {
        if (!image->IsVisible() || !image->GetImage())
            return std::nullopt;
        const float w = static_cast<float>(image->GetCelWidth());
        const float h = static_cast<float>(image->GetCelHeight());
        return Box{-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f};
    }
    if (const auto rect = std::dynamic_pointer_cast<Engine::TRectRenderable>(content)) {
        if (!rect->IsVisible() || rect->GetColor().GetAlpha() == 0)
            return std::nullopt;
        const float w = rect->GetWidth();
        const float h = rect->GetHeight();
        return Box{-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f};
    }
    return std::nullopt;
}

struct ButtonInfo {
    // The widget rectangle is used directly as a game-unit box next to world boxes from WorldBox.
    std::string name;
    // May be null, and then shown stays false.
    std::shared_ptr<Clip> clip;
    Box box;
    bool shown = false;
    // A picture or a label: a button that is only a hit area covers nothing.
    bool drawn = false;
};

struct TextInfo {
    // path joins the clip names below the root with dots, the same form that ClipPath builds.
    std::shared_ptr<Clip> clip;
    std::string path;
    std::shared_ptr<Engine::TRenderableString2> content;
    // True only when the text clip and every ancestor below the root are visible; hidden texts are
    // still collected and checked against their box and panel.
    bool shown = false;
};

class Checker {
public:
    Checker(TMenuBase& screen, const std::string& file) : mFile(file), mScene(screen.GetScene())
    {
        // Buttons with no widget are skipped, because their rectangle comes from the widget.
        if (Engine::TButtonController::ButtonList* buttons = screen.GetButtons()) {
            for (const std::shared_ptr<Engine::TButton>& button : *buttons) {
                if (!button || !button->GetWidget())
                    continue;
                ButtonInfo info;
                info.name = button->GetName();
                info.clip = button->GetClip();
                const auto& widget = button->GetWidget();
                info.box = Box{widget->GetX(), widget->GetY(), widget->GetX() + widget->GetWidth(),
                               widget->GetY() + widget->GetHeight()};
                // Requires the button, its widget and the mask of every clip up to the root, but
                // not the visibility of the button's clip.
                info.shown = button->IsVisible() && widget->IsVisible() && info.clip && ChainPassesMask(*info.clip);
                info.drawn = !widget->GetNormalImageId().empty() || !button->GetText().empty();
                mButtons.push_back(info);
            }
        }
    }

    // Collect must come first: CheckText, DrawnAfter and CheckTitles all read mTexts and mOrder,
    // which it fills.
    std::vector<std::string> Run()
    {
        // Without a root there is nothing to walk, so a single fault is reported instead.
        if (!mScene || !mScene->GetRoot())
            return {mFile + ": the screen has no scene"};
        Collect(mScene->GetRoot(), "", true);
        for (const TextInfo& text : mTexts)
            CheckText(text);
        CheckButtons();
        CheckTitles(mScene->GetRoot(), "");
        return mFaults;
    }

private:
    static bool ChainPassesMask(const Clip& clip)
    {
        // Walks from the clip up through its parents, so any masked ancestor hides it.
        for (const Clip* c = &clip; c; c = c->GetParent().get()) {
            if (!PassesMask(*c))
                return false;
        }
        return true;
    }

    void Fault(const std::string& path, const Box& box, const std::string& what)
    {
        // The first ": " in the message ends the file name; CheckScreenLayout relies on this to
        // find where the clip path begins.
        mFaults.push_back(mFile + ": " + path + " " + Describe(box) + ": " + what);
    }

    const ButtonInfo* ButtonOfClip(const Clip* clip) const
    {
        for (const ButtonInfo& button : mButtons) {
            if (button.clip.get() == clip)
                return &button;
        }
        return nullptr;
    }

    // The button whose label the text is; none for other texts.
    const ButtonInfo* ButtonOfText(const Clip& text) const
    {
        // Starts at the parent, so only a clip inside a button's clip counts as a label of it.
        for (const Clip* c = text.GetParent().get(); c; c = c->GetParent().get()) {
            if (const ButtonInfo* button = ButtonOfClip(c))
                return button;
        }
        return nullptr;
    }

    // Drawn later than the other clip (later in the tree's order).
    bool DrawnAfter(const Clip& clip, const Clip& other) const
    {
        // Clips that Collect never visited, such as masked ones, have no index, so the answer is
        // false for them.
        const auto a = mOrder.find(&clip);
        const auto b = mOrder.find(&other);
        return a != mOrder.end() && b != mOrder.end() && a->second > b->second;
    }

    // The texts in drawing order; masked subtrees are never drawn and are left out.
    void Collect(const std::shared_ptr<Clip>& clip, const std::string& path, bool shown)
    {
        // Pre-order: a parent gets its index before its children, matching the drawing order; a
        // masked child is skipped along with its whole subtree, while an invisible one is only
        // marked not shown.
        for (const std::shared_ptr<Clip>& child : clip->GetChildren()) {
            if (!PassesMask(*child))
                continue;
            const std::string childPath = path.empty() ? child->GetName() : path + "." + child->GetName();
            const bool childShown = shown && child->IsVisible();
            const std::size_t order = mOrder.size();
            mOrder[child.get()] = order;
            if (auto text = std::dynamic_pointer_cast<Engine::TRenderableString2>(child->GetContent()))
                mTexts.push_back({child, childPath, text, childShown});
            Collect(child, childPath, childShown);
        }
    }

    // The smallest panel of the subtree (itself shown) that holds the point.
    void PanelsOf(const std::shared_ptr<Clip>& clip, const Engine::Vector2& at, std::optional<Box>& best,
                  const Clip*& owner) const
    {
        // Hidden and masked clips, and everything below them, are never a panel.
        if (!clip->IsVisible() || !PassesMask(*clip))
            return;
        std::optional<Box> found;
        if (const ButtonInfo* button = ButtonOfClip(clip.get())) {
            // A button stands for its widget rectangle rather than its clip's content, and only
            // while it is shown.
            if (button->shown && button->box.HasArea())
                found = button->box;
        } else if (const std::optional<Box> local = PanelContent(*clip)) {
            found = WorldBox(*clip, *local);
        }
        // The smallest area wins; on equal areas the first one found is kept.
        if (found && found->HasArea() && found->HoldsPoint(at.x, at.y) && (!best || found->Area() < best->Area())) {
            best = found;
            owner = clip.get();
        }
        // A button's own pictures are not searched, so they never serve as panels for texts
        // outside it.
        if (ButtonOfClip(clip.get()))
            return;
        for (const std::shared_ptr<Clip>& child : clip->GetChildren())
            PanelsOf(child, at, best, owner);
    }

    // The panel behind the text and the clip that draws it (none: the game area).
    Box PanelOf(const TextInfo& text, const Clip*& owner) const
    {
        // The panel is chosen at the text's origin, not at its measured rectangle.
        const Engine::Vector2 at = text.clip->GetWorldMatrix().GetTranslation();
        std::shared_ptr<Clip> child = text.clip;
        // Climbs one ancestor at a time, and the first level that yields a panel wins, so the
        // nearest panel beats a larger one found higher up.
        for (std::shared_ptr<Clip> parent = child->GetParent(); parent; child = parent, parent = parent->GetParent()) {
            // A text inside a button is held by that button's widget rectangle, even if the origin
            // lies outside it.
            if (const ButtonInfo* button = ButtonOfClip(parent.get())) {
                owner = parent.get();
                return button->box;
            }
            std::optional<Box> best;
            for (const std::shared_ptr<Clip>& sibling : parent->GetChildren()) {
                // Only siblings before the child are drawn under it; later siblings are drawn on
                // top of it and cannot be its ground.
                if (sibling == child)
                    break;
                PanelsOf(sibling, at, best, owner);
            }
            if (!best) {
                if (const std::optional<Box> local = PanelContent(*parent)) {
                    const Box world = WorldBox(*parent, *local);
                    if (world.HasArea() && world.HoldsPoint(at.x, at.y)) {
                        best = world;
                        owner = parent.get();
                    }
                }
            }
            if (best)
                return *best;
        }
        owner = nullptr;
        return kGameArea;
    }

    void CheckText(const TextInfo& text)
    {
        Engine::TRenderableString2& content = *text.content;
        const std::wstring& shown = content.GetText();
        // Empty texts and texts with no font are skipped.
        if (shown.empty() || !content.GetFont())
            return;
        const std::string utf8 = Engine::WideToUtf8(shown);
        // A label is checked as its button shows it; overlaps are the buttons' own.
        const ButtonInfo* label = ButtonOfText(*text.clip);
        // A label of a hidden button is skipped; a hidden plain text is still checked.
        if (label && !label->shown)
            return;
        // Layout must run first, so that GetTextRect reflects the current text and font.
        content.Layout();
        const Engine::FRect measured = content.GetTextRect();
        const Box local{measured.x, measured.y, measured.x + measured.width, measured.y + measured.height};
        const Box world = WorldBox(*text.clip, local);

        // A key the table lacks is shown as itself; a text set by code may hold a key
        // (or a key-shaped string) instead of its text. Player names ("BOB42") and
        // capitals that a text of the table holds ("OK") are texts.
        const bool keyShaped = std::any_of(utf8.begin(), utf8.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                               std::all_of(utf8.begin(), utf8.end(), [](char c) {
                                   // Key-shaped means at least one capital letter, with every
                                   // character a capital, digit or '_': "MENU_TITLE" is key-shaped
                                   // and, holding '_', is always a fault; "BOB42" is a fault only
                                   // if it equals its key or is itself a key of the table.
                                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                               });
        // The text equals its own key, so the lookup returned the key unchanged.
        const bool unresolved = !content.GetTextKey().empty() && content.GetTextKey() == utf8;
        std::wstring defined;
        Engine::IStringTable* table = Engine::GetStringTable();
        if (keyShaped && (unresolved || utf8.find('_') != std::string::npos || (table && table->LookupString(utf8, defined))))
            Fault(text.path, world, "shows the raw key \"" + utf8 + "\"");
        for (const char* entity : {"&lt;", "&gt;", "&amp;", "&quot;", "&#"}) {
            if (utf8.find(entity) != std::string::npos)
                Fault(text.path, world, "shows the entity " + std::string(entity) + " in \"" + utf8 + "\"");
        }
        // With an empty measured rectangle there are no lines to place, so the box, panel and
        // button checks stop here.
        if (!local.HasArea())
            return;

        const float boxWidth = content.GetBoxWidth();
        const float boxHeight = content.GetBoxHeight();
        // Only the dimensions that are set are placed, and the comparison is made in the clip's
        // local units. For a width of 300 and align 0 the box spans [-150, 150], so a measured
        // left edge of -160 is out by 10 and is a fault.
        if (boxWidth > 0.0f || boxHeight > 0.0f) {
            Box box = local;
            if (boxWidth > 0.0f)
                Span(boxWidth, content.GetAlign(), box.l, box.r);
            if (boxHeight > 0.0f)
                Span(boxHeight, content.GetVAlign() == 1 ? -1 : content.GetVAlign() == 2 ? 1 : 0, box.t, box.b);
            if (!box.Holds(local))
                Fault(text.path, world, "\"" + utf8 + "\" leaves its box " + Describe(WorldBox(*text.clip, box)));
        }
        const Clip* owner = nullptr;
        const Box panel = PanelOf(text, owner);
        // The game-area check runs only when the panel holds the text, so each text gets at most
        // one of these two faults.
        if (!panel.Holds(world))
            Fault(text.path, world, "\"" + utf8 + "\" leaves its panel " + Describe(panel));
        else if (!kGameArea.Holds(world))
            Fault(text.path, world, "\"" + utf8 + "\" leaves the game area");
        // A panel that shades the whole game area is meant to let the screen below show;
        // a smaller one is the text's ground and lets nothing through.
        const auto rect = owner ? std::dynamic_pointer_cast<Engine::TRectRenderable>(owner->GetContent()) : nullptr;
        // The rectangle's own alpha is scaled by its inherited alpha: 255 * 128 / 255 = 128.
        // Picture, button and game-area panels count as opaque.
        const int alpha = rect ? rect->GetColor().GetAlpha() * rect->GetInheritedColor().GetAlpha() / 255 : 255;
        // mTranslucent reports each panel once, however many texts lie on it.
        if (alpha < 255 && !panel.Holds(kGameArea) && mTranslucent.insert(owner).second)
            Fault(ClipPath(*owner), panel,
                  "the panel behind \"" + utf8 + "\" lets the screen below show through (alpha " +
                      std::to_string(alpha) + ")");
        // Labels belong to their button, and hidden texts cannot be covered, so neither is tested
        // against buttons.
        if (!text.shown || label)
            return;
        for (const ButtonInfo& button : mButtons) {
            // A button covers a text only if it draws something, overlaps the text by more than
            // the tolerance, and comes later in the tree's order.
            if (!button.shown || !button.drawn || !button.box.HasArea() || !button.box.Overlaps(world) ||
                !DrawnAfter(*button.clip, *text.clip))
                continue;
            // The slot's texts over the slot's own button are its face.
            if (!(owner && owner->IsSelfOrDescendantOf(button.clip.get())))
                Fault(text.path, world, "\"" + utf8 + "\" lies under the button " + button.name + " " + Describe(button.box));
        }
    }

    void CheckButtons()
    {
        // Each pair is visited once, j > i; the drawn flag is not needed here, since hit areas
        // also count.
        for (std::size_t i = 0; i < mButtons.size(); ++i) {
            const ButtonInfo& a = mButtons[i];
            if (!a.shown || !a.box.HasArea())
                continue;
            const std::string path = a.clip ? ClipPath(*a.clip) : a.name;
            if (!kGameArea.Holds(a.box))
                Fault(path, a.box, "the button " + a.name + " leaves the game area");
            for (std::size_t j = i + 1; j < mButtons.size(); ++j) {
                const ButtonInfo& b = mButtons[j];
                if (b.shown && b.box.HasArea() && a.box.Overlaps(b.box))
                    Fault(path, a.box, "the button " + a.name + " overlaps the button " + b.name + " " + Describe(b.box));
            }
        }
    }

    std::string ClipPath(const Clip& clip) const
    {
        std::string path;
        const Clip* root = mScene ? mScene->GetRoot().get() : nullptr;
        // Builds the path from the clip upward and stops below the root, giving the same form as
        // the paths of Collect.
        for (const Clip* c = &clip; c && c != root; c = c->GetParent().get())
            path = path.empty() ? c->GetName() : c->GetName() + "." + path;
        return path;
    }

    // Every shown panel picture with a title band has a shown text in its band.
    void CheckTitles(const std::shared_ptr<Clip>& clip, const std::string& path)
    {
        for (const std::shared_ptr<Clip>& child : clip->GetChildren()) {
            // Unlike Collect, this walk also skips invisible clips, so a hidden dialog's title
            // band is not checked.
            if (!PassesMask(*child) || !child->IsVisible())
                continue;
            const std::string childPath = path.empty() ? child->GetName() : path + "." + child->GetName();
            const auto image = std::dynamic_pointer_cast<Engine::TImageExRenderable>(child->GetContent());
            for (const auto& titled : kTitledPanels) {
                if (!image || image->GetImageId() != titled.image)
                    continue;
                const std::optional<Box> local = PanelContent(*child);
                if (!local)
                    continue;
                Box band = WorldBox(*child, *local);
                // Keeps the top of the picture's world box and cuts its height down to the band's
                // share.
                band.b = band.t + (band.b - band.t) * titled.band;
                // Any shown text anywhere in the scene counts if the centre of its measured box or
                // its origin lies in the band.
                const bool titledOk = std::any_of(mTexts.begin(), mTexts.end(), [&](const TextInfo& text) {
                    if (!text.shown || text.content->GetText().empty())
                        return false;
                    const Engine::Vector2 at = text.clip->GetWorldMatrix().GetTranslation();
                    text.content->Layout();
                    const Engine::FRect r = text.content->GetTextRect();
                    const Box world = WorldBox(*text.clip, Box{r.x, r.y, r.x + r.width, r.y + r.height});
                    return band.HoldsPoint((world.l + world.r) / 2.0f, (world.t + world.b) / 2.0f) ||
                           band.HoldsPoint(at.x, at.y);
                });
                if (!titledOk)
                    Fault(childPath, band, "the dialog's title band is empty");
            }
            CheckTitles(child, childPath);
        }
    }

    std::string mFile;
    std::shared_ptr<Engine::Scene> mScene;
    std::vector<ButtonInfo> mButtons;
    std::vector<TextInfo> mTexts;
    std::vector<std::string> mFaults;
    // Owners already reported as translucent panels.
    std::set<const Clip*> mTranslucent;
    // Drawing index of each unmasked clip below the root, assigned in Collect's pre-order.
    std::map<const Clip*, std::size_t> mOrder;
};

}  // namespace

std::vector<std::string> CheckScreenLayout(TMenuBase& screen, const std::string& file,
                                           const std::vector<LayoutException>& exceptions)
{
    std::vector<std::string> faults = Checker(screen, file).Run();
    std::erase_if(faults, [&](const std::string& fault) {
        // Offset just past the first ": ", where the clip path starts.
        const std::size_t path = fault.find(": ") + 2;
        return std::any_of(exceptions.begin(), exceptions.end(), [&](const LayoutException& e) {
            // The exception's file must appear at or before that offset, the clip path must begin
            // with its clip, and its what must occur from the path onward.
            return fault.rfind(e.file, path) != std::string::npos && fault.compare(path, e.clip.size(), e.clip) == 0 &&
                   fault.find(e.what, path) != std::string::npos;
        });
    });
    return faults;
}

}  // namespace Bot
