// Button layouts: struct variables of the description scene whose names end in
// "Layout", placing the visible buttons of their slots one step apart.

#include "engine/app/core/ParamTokenizer.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/PlatformMask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ButtonController.h"

namespace Engine {

bool TButtonController::ParseLayoutType(const std::string& word, int* out)
{
    *out = ELayoutType::kNone;
    // Any other word leaves kNone and returns false, which makes ReadLayout drop the whole layout.
    if (word == "vertical_flow")
        *out = ELayoutType::kVerticalFlow;
    else if (word == "horizontal_flow")
        *out = ELayoutType::kHorizontalFlow;
    else
        return false;
    return true;
}

bool TButtonController::ParsePlacement(const std::string& word, int* out)
{
    *out = EPlacement::kPositionAndSize;
    // The return value is ignored by ReadLayout, so an unknown word acts as position_and_size.
    if (word == "position")
        *out = EPlacement::kPosition;
    else if (word == "position_and_size")
        *out = EPlacement::kPositionAndSize;
    else
        return false;
    return true;
}

bool TButtonController::ParseHAlign(const std::string& word, int* out)
{
    // An empty word counts as centre. An unknown word returns false and leaves the previous value
    // unchanged.
    if (word == "left")
        *out = EAlign::kLeft;
    else if (word == "right")
        *out = EAlign::kRight;
    else if (word == "center" || word.empty())
        *out = EAlign::kCenter;
    else
        return false;
    return true;
}

bool TButtonController::ParseVAlign(const std::string& word, int* out)
{
    if (word == "top")
        *out = EAlign::kTop;
    else if (word == "bottom")
        *out = EAlign::kBottom;
    else if (word == "center" || word.empty())
        *out = EAlign::kCenter;
    else
        return false;
    return true;
}

bool TButtonController::ReadLayout(const Variable& variable, TLayout* out) const
{
    std::string word;
    variable.GetMemberString("type", &word, std::string());
    if (!ParseLayoutType(word, &out->type))
        return false;

    // Both axes start centred, so a missing or unknown align or valign keeps centre.
    int hAlign = EAlign::kCenter;
    int vAlign = EAlign::kCenter;
    variable.GetMemberString("align", &word, std::string());
    ParseHAlign(word, &hAlign);
    variable.GetMemberString("valign", &word, std::string());
    ParseVAlign(word, &vAlign);
    // The two axis codes are merged into one value with bitwise OR.
    out->alignment = hAlign | vAlign;

    // A platform key that does not match drops the layout. An unparsable one keeps the default
    // mask.
    if (variable.FindMember("platform") != nullptr) {
        int mask = kPlatformDefault;
        variable.GetMemberString("platform", &word, std::string());
        ParsePlatformMask(word.c_str(), &mask, kPlatformDefault);
        if (!MatchesPlatformMask(mask))
            return false;
    }
    variable.GetMemberString("placement", &word, std::string());
    ParsePlacement(word, &out->placement);
    // Absent numeric members fall back to 0, so a layout without offset stacks its items at one
    // coordinate.
    variable.GetMemberFloat("offset", &out->offset, 0.0f);
    variable.GetMemberFloat("x", &out->x, 0.0f);
    variable.GetMemberFloat("y", &out->y, 0.0f);
    variable.GetMemberFloat("width", &out->width, 0.0f);
    variable.GetMemberFloat("height", &out->height, 0.0f);

    std::string items;
    variable.GetMemberString("items", &items, std::string());
    ParameterList entries;
    // An items string that does not parse drops the whole layout.
    if (!ParseParameters(&entries, items))
        return false;
    int placement = out->placement;
    // Both trackers start from the layout's combined alignment, so an item with no override
    // inherits it. Entries are read in order, so an align entry changes every item after it, not
    // those before.
    int currentH = out->alignment;
    int currentV = out->alignment;
    for (const auto& [key, value] : entries) {
        if (key == "align") {
            ParseHAlign(value, &currentH);
        } else if (key == "valign") {
            ParseVAlign(value, &currentV);
        } else if (key == "placement") {
            ParsePlacement(value, &placement);
        } else if (key == "item") {
            TLayoutItem item;
            // One item may name several buttons separated by commas, and they all share a slot.
            Split(value, item.names, ",", true);
            item.placement = placement;
            item.alignment = currentH | currentV;
            out->items.push_back(std::move(item));
        }
    }
    return true;
}

void TButtonController::ReadLayouts()
{
    mLayouts.clear();
    const std::string suffix = "Layout";
    for (const std::shared_ptr<Variable>& variable : mDescription->GetAllVariables()) {
        if (!variable)
            continue;
        std::string name;
        variable->GetMemberString("name", &name, std::string());
        // The name must end in "Layout" and be longer than it: "MenuLayout" counts, "Layout" alone
        // does not.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        TLayout layout;
        if (ReadLayout(*variable, &layout))
            mLayouts.push_back(std::move(layout));
    }
}

void TButtonController::ApplyLayouts()
{
    for (const TLayout& layout : mLayouts) {
        const bool vertical = layout.type == ELayoutType::kVerticalFlow;
        // Only one axis is laid out: vertical flows set y, horizontal flows set x. The other
        // coordinate keeps its world value.
        float coordinate = vertical ? layout.y : layout.x;
        for (const TLayoutItem& item : layout.items) {
            bool used = false;
            for (const std::string& name : item.names) {
                // Names that match no button are skipped without error.
                ButtonPtr button = FindButton(name);
                if (!button)
                    continue;
                // A button's layout clip, when set, is moved instead of its own clip.
                std::shared_ptr<Clip> target = button->GetLayoutClip();
                if (!target)
                    target = button->GetClip();
                if (!target || !button->IsVisible())
                    continue;
                Vector2 world = target->GetWorldPosition();
                if (vertical)
                    world.y = coordinate;
                else
                    world.x = coordinate;
                target->SetWorldPosition(world.x, world.y);
                used = true;
            }
            // The step is taken only when a button was placed. With y 100, offset 40 and items A,
            // hidden B, C, A lands at 100 and C at 140.
            if (used)
                coordinate += layout.offset;
        }
    }
}

}  // namespace Engine
