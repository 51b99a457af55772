/*
 * Tests for PlayerProfile's key-value store: every typed setter stores text, and typed getters
 * convert that text back. A getter returns false and the default when the whole text does not
 * convert. A new profile is named "Player", has no variables and sets both volumes to 0.7.
 */
#include "engine/app/core/PlayerProfile.h"

#include <gtest/gtest.h>

namespace {

using Engine::PlayerProfile;

TEST(PlayerProfile, NewProfileIsNamedPlayerAndEmpty)
{
    PlayerProfile profile;
    EXPECT_EQ(profile.GetName(), L"Player");
    EXPECT_TRUE(profile.GetBaseName().empty());
    EXPECT_TRUE(profile.GetVars().empty());
    EXPECT_FLOAT_EQ(profile.GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(profile.GetSoundVolume(), 0.7f);
}

TEST(PlayerProfile, TypedValuesAreStoredAsTextAndReadBackStrictly)
{
    PlayerProfile profile;
    profile.SetInt("i", -12);
    profile.SetBool("b", true);
    profile.SetFloat("half", 0.5f);
    profile.SetFloat("seven", 0.7f);
    profile.SetString("s", "\xC3\xA9t\xC3\xA9");
    profile.SetUseGameCursors(false);

    struct Stored {
        const char* key;
        const wchar_t* text;
    } stored[] = {{"i", L"-12"}, {"b", L"1"}, {"half", L"0.5"}, {"seven", L"0.699999988"},
                  {"s", L"\u00e9t\u00e9"}, {"UseGameCursors", L"0"}};
    for (const Stored& s : stored) {
        std::wstring text;
        EXPECT_TRUE(profile.GetWString(s.key, text, L"?"));
        EXPECT_EQ(text, s.text) << s.key;
    }
    EXPECT_FLOAT_EQ(profile.GetFloat("seven", 0.0f), 0.7f);
    EXPECT_EQ(profile.GetFloat("seven", 0.0f), 0.7f);  // exactly the float stored
    EXPECT_EQ(profile.GetString("s", ""), "\xC3\xA9t\xC3\xA9");
}

TEST(PlayerProfile, TextThatDoesNotConvertGivesTheDefault)
{
    PlayerProfile profile;
    // GetInt rejects trailing letters, surrounding spaces, empty text, hex, values too large for
    // int and decimals, and puts the default 77 in the output each time.
    const wchar_t* notInts[] = {L"12abc", L" 12", L"12 ", L"", L"0x10", L"99999999999", L"1.5"};
    for (const wchar_t* text : notInts) {
        profile.SetWString("k", text);
        int value = 0;
        EXPECT_FALSE(profile.GetInt("k", value, 77)) << text;
        EXPECT_EQ(value, 77);
    }
    // Words, "2" and empty text are rejected as bools; "0" is accepted below.
    const wchar_t* notBools[] = {L"true", L"false", L"2", L"yes", L""};
    for (const wchar_t* text : notBools) {
        profile.SetWString("k", text);
        bool value = true;
        EXPECT_FALSE(profile.GetBool("k", value, false)) << text;
        EXPECT_FALSE(value);
    }
    profile.SetWString("k", L"0");
    bool flag = true;
    EXPECT_TRUE(profile.GetBool("k", flag, true));
    EXPECT_FALSE(flag);

    profile.SetWString("k", L"loud");
    EXPECT_EQ(profile.GetFloat("k", 0.25f), 0.25f);
    EXPECT_EQ(profile.GetFloat("missing", 0.25f), 0.25f);

    // A missing key fails, and the output receives the default. HasValue is true for "k" whatever
    // text it holds.
    std::string text = "x";
    EXPECT_FALSE(profile.GetString("missing", text, "fallback"));
    EXPECT_EQ(text, "fallback");
    EXPECT_FALSE(profile.HasValue("missing"));
    EXPECT_TRUE(profile.HasValue("k"));
}

}  // namespace
