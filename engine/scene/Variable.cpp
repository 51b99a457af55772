/*
 * Reads the members of struct variables by name, deep-copies variables, and builds value clips
 * that hold one value as text, int and float together. Each typed getter looks the member up with
 * FindMember, then parses its text; the returned bool tells whether the member exists, not whether
 * its text parsed.
 */
#include "engine/scene/Variable.h"

#include <cmath>
#include <cstring>

#include "engine/app/core/StringUtils.h"
#include "engine/scene/SceneAttributes.h"

namespace Engine {

const sNamedSubVar* Variable::FindMember(const char* name) const
{
    // A plain variable has a null member list, and a null name matches nothing.
    if (!mMembers || !name)
        return nullptr;
    for (const sNamedSubVar& member : *mMembers)
        if (member.mName == name)
            return &member;
    return nullptr;
}

bool Variable::GetMemberBool(const char* name, bool* out, bool defaultValue) const
{
    const sNamedSubVar* member = FindMember(name);
    *out = defaultValue;
    if (!member)
        return false;
    // After a failed parse the default is written again, so out never keeps whatever the parser
    // left in it.
    if (!StringToBool(member->mValue.c_str(), static_cast<int>(member->mValue.size()), out))
        *out = defaultValue;
    return true;
}

bool Variable::GetMemberInt(const char* name, int* out, int defaultValue) const
{
    const sNamedSubVar* member = FindMember(name);
    *out = defaultValue;
    if (!member)
        return false;
    if (!StringToInt(member->mValue.c_str(), static_cast<int>(member->mValue.size()), out))
        *out = defaultValue;
    return true;
}

bool Variable::GetMemberFloat(const char* name, float* out, float defaultValue) const
{
    const sNamedSubVar* member = FindMember(name);
    *out = defaultValue;
    if (!member)
        return false;
    if (!ParseFloatText(member->mValue.c_str(), out))
        *out = defaultValue;
    return true;
}

bool Variable::GetMemberString(const char* name, std::string* out, const std::string& defaultValue) const
{
    const sNamedSubVar* member = FindMember(name);
    if (!member) {
        *out = defaultValue;
        return false;
    }
    *out = member->mValue;
    return true;
}

std::shared_ptr<Variable> Variable::Clone() const
{
    auto copy = std::make_shared<Variable>();
    copy->mValue = mValue;
    // A plain variable's copy keeps a null member list; a struct's copy gets its own vector, so
    // editing one copy's members leaves the other's unchanged.
    if (mMembers)
        copy->mMembers = std::make_shared<std::vector<sNamedSubVar>>(*mMembers);
    return copy;
}

TClipVar::TClipVar(bool value) : mText(value ? "true" : "false"), mInt(value ? 1 : 0), mFloat(value ? 1.0f : 0.0f) {}

TClipVar::TClipVar(int value) : mText(StrFormat("%d", value)), mInt(value), mFloat(static_cast<float>(value)) {}

TClipVar::TClipVar(float value) : mText(StrFormat("%f", static_cast<double>(value))), mFloat(value)
{
    // Truncated toward zero; values outside the int range (and NaN) saturate rather
    // than overflow the conversion.
    const double t = std::trunc(static_cast<double>(value));
    // For example 3e9f gives 2147483647, -2.9f gives -2 and NaN gives 0; INT_MIN is written as
    // -2147483647 - 1 to keep the literal an int.
    if (std::isnan(t))
        mInt = 0;
    else if (t >= 2147483647.0)
        mInt = 2147483647;
    else if (t <= -2147483648.0)
        mInt = -2147483647 - 1;
    else
        mInt = static_cast<int>(t);
}

// The text is not parsed: "42" still gives int 0 and float 0.0.
TClipVar::TClipVar(const std::string& value) : mText(value) {}

std::shared_ptr<TClipContent> TClipVar::CloneContent() const { return std::make_shared<TClipVar>(*this); }

}  // namespace Engine
