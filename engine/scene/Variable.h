#pragma once
// Data that scene files carry besides clips. A Variable is a named value of the
// "variables" section: a plain variable holds one text, a struct variable a list of
// named text members (one per attribute of its element). A TClipVar is the content
// of a value clip ("int", "float", "bool", "string"): one value held as text, int and
// float at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ClipContent.h"

namespace Engine {

struct sNamedSubVar {
    std::string mName;
    std::string mValue;
};

class Variable {
public:
    Variable() = default;
    virtual ~Variable() = default;

    // The first member of exactly that name parsed into out (the default when its text
    // does not parse), true; false with the default when there is no such member.
    bool GetMemberBool(const char* name, bool* out, bool defaultValue) const;
    // Decimal or 0x hexadecimal.
    bool GetMemberInt(const char* name, int* out, int defaultValue) const;
    bool GetMemberFloat(const char* name, float* out, float defaultValue) const;
    bool GetMemberString(const char* name, std::string* out, const std::string& defaultValue) const;
    // A deep copy (the members too).
    std::shared_ptr<Variable> Clone() const;

    // The member of that name, or null.
    const sNamedSubVar* FindMember(const char* name) const;

    std::string mValue;
    // Empty for a plain variable.
    std::shared_ptr<std::vector<sNamedSubVar>> mMembers;
};

class TClipVar : public TClipContent {
public:
    // Its update has nothing to do.
    bool UpdatesNothing() const override { return true; }
    // "true"/"false", 1/0, 1.0/0.0.
    explicit TClipVar(bool value);
    // "%d", the value, the value as float.
    explicit TClipVar(int value);
    // "%f", truncated toward zero, the value.
    explicit TClipVar(float value);
    // The text, 0, 0.0.
    explicit TClipVar(const std::string& value);

    std::shared_ptr<TClipContent> CloneContent() const override;

    const std::string& GetText() const { return mText; }
    int GetInt() const { return mInt; }
    float GetFloat() const { return mFloat; }

private:
    std::string mText;
    int mInt = 0;
    float mFloat = 0.0f;
};

}  // namespace Engine
