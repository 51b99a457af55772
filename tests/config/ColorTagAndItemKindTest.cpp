// Colour tags and the item-kind table.

#include <gtest/gtest.h>

#include <set>

#include "app/TColorTag.h"
#include "app/TItemKind.h"
#include "engine/app/core/Random.h"

namespace {

// Words match exactly and case-sensitively. "Red", " red" and the empty string fall back to value
// 0 and the white ARGB, the same as "white".
TEST(ColorTagTest, WordsAndColours)
{
    struct Case {
        const char* word;
        int value;
        unsigned argb;
    } cases[] = {
        {"red", 1, 0xFFDC0F00},    {"green", 2, 0xFF19B400}, {"blue", 3, 0xFF0032BE}, {"yellow", 4, 0xFFFFC800},
        {"cyan", 5, 0xFF00DAFF},   {"white", 0, 0xFFFFFFFF}, {"Red", 0, 0xFFFFFFFF},  {" red", 0, 0xFFFFFFFF},
        {"", 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const TColorTag tag = TColorTag::FromString(c.word);
        EXPECT_EQ(tag.Get(), c.value);
        EXPECT_EQ(tag.GetColor().ToARGB(), c.argb);
    }
    // Values outside 1..5 give the white colour, yet Set keeps the stored value: -1 reads back as
    // -1.
    EXPECT_EQ(TColorTag().Set(6).GetColor().ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(TColorTag().Set(-1).GetColor().ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(TColorTag().Set(-1).Get(), -1);
    // A default-constructed tag compares equal to the one parsed from "white".
    EXPECT_TRUE(TColorTag() == TColorTag::FromString("white"));
    EXPECT_FALSE(TColorTag().Set(2) == TColorTag().Set(3));
}

TEST(ColorTagTest, RandomTagsComeFromTheEnginesRand)
{
    // With seed 7, 200 draws stay within 1..5 and cover all five values.
    Engine::CSrand(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = TColorTag::Random().Get();
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Reseeding with 7 shows the first Random call equals CRand() % 5 + 1 on the same seed.
    Engine::CSrand(7);
    const int first = Engine::CRand() % 5 + 1;
    Engine::CSrand(7);
    EXPECT_EQ(TColorTag::Random().Get(), first);
}

TEST(ItemKindTest, LookupsByNumberAndName)
{
    // Kinds 0..24 each have a row, and each row's name looks back up to the same number.
    for (int kind = 0; kind < 25; ++kind) {
        const TItemKind* row = FindItemKind(kind);
        ASSERT_NE(row, nullptr) << kind;
        int found = -1;
        EXPECT_TRUE(FindItemKindByName(&found, row->mName));
        EXPECT_EQ(found, kind);
    }
    EXPECT_EQ(FindItemKind(25), nullptr);
    EXPECT_EQ(FindItemKind(-1), nullptr);
    EXPECT_EQ(FindItemKind(0)->mName, "Luggage");
    EXPECT_EQ(FindItemKind(0)->mCategory, 2);
    EXPECT_EQ(FindItemKind(12)->mCategory, 0);

    struct Case {
        const char* name;
        // The -7 sentinel shows that a failed name lookup returns false and leaves the output
        // untouched. Lowercase or trailing-space names do not match.
        int kind;  // -7: not found, kind left alone
    } cases[] = {{"Laundry", 9}, {"LaundrySpecial", 10}, {"Sleepwalk", 24}, {"laundry", -7}, {"Laundry ", -7}, {"", -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int kind = -7;
        EXPECT_EQ(FindItemKindByName(&kind, c.name), c.kind != -7);
        EXPECT_EQ(kind, c.kind);
    }

    // Category bits: laundry 1, carried 2, served by an action 4.
    std::set<int> laundry, action;
    // Categories are compared for equality with the constants, so only kinds whose category is
    // exactly that value are collected.
    for (int kind = 0; kind < 25; ++kind) {
        if (FindItemKind(kind)->mCategory == TItemKind::kLaundry)
            laundry.insert(kind);
        if (FindItemKind(kind)->mCategory == TItemKind::kAction)
            action.insert(kind);
    }
    EXPECT_EQ(laundry, (std::set<int>{9, 10}));
    EXPECT_EQ(action, (std::set<int>{5, 18, 19, 22, 23}));
}

}  // namespace
