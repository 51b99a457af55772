/*
 * Maps colour-tag values to their RGBA colours and their names through one table whose row i holds
 * value i + 1.
 */
#include "app/TColorTag.h"

#include "engine/app/core/Random.h"

namespace {

struct TagRow {
    const char* mName;
    Engine::Color mColor;
};

// Rows 1-5 in value order.
const TagRow kTags[] = {
    {"red", Engine::Color(220, 15, 0, 255)},   {"green", Engine::Color(25, 180, 0, 255)},
    {"blue", Engine::Color(0, 50, 190, 255)},  {"yellow", Engine::Color(255, 200, 0, 255)},
    {"cyan", Engine::Color(0, 218, 255, 255)},
};
constexpr int kTagCount = 5;

}  // namespace

Engine::Color TColorTag::GetColor() const
{
    // Values outside 1-5 fall back to opaque white; 3, for example, reads row 2, blue.
    if (mValue >= 1 && mValue <= kTagCount)
        return kTags[mValue - 1].mColor;
    return Engine::Color(255, 255, 255, 255);
}

TColorTag TColorTag::Random()
{
    return TColorTag().Set(Engine::CRand() % kTagCount + 1);
}

TColorTag TColorTag::FromString(const std::string& name)
{
    // Compares the name with each row's name in turn; "green" matches row 1 and gives value 2.
    for (int i = 0; i < kTagCount; ++i)
        if (name == kTags[i].mName)
            return TColorTag().Set(i + 1);
    return TColorTag();
}
