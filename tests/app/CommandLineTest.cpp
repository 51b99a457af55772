// The application's command-line switches, the command-text parser and the cutscene
// and scene requests.

#include "tests/app/AppTestSupport.h"

#include "platform/CommandLine.h"

namespace {

using AppTest::TestApp;
using AppTest::TestSystem;

// Records the switches the command-text parser hands on.
class SwitchApp : public TestApp {
public:
    // Each handed-on switch is appended in call order, so tests compare order and duplicates, not
    // just membership.
    std::vector<std::pair<std::string, std::string>> mSwitches;
    void HandleCommandSwitch(const std::string& name, const std::string& value) override
    {
        mSwitches.emplace_back(name, value);
    }
};

using Switches = std::vector<std::pair<std::string, std::string>>;

class CommandLineTest : public ::testing::Test {
protected:
    // The app is registered as the system's application after the services exist; cases that need
    // a clean slate build their own SwitchApp rather than reuse this one.
    void SetUp() override
    {
        system.MakeServices();
        app = AppTest::MakeApp<SwitchApp>();
        system.mApplication = app;
    }

    TestSystem system;
    std::shared_ptr<SwitchApp> app;
};

TEST_F(CommandLineTest, SwitchesSetTheirFlags)
{
    const char* argv[] = {"/games/Mireveil", "-atlas_only", "-null_renderer", "-dds_only"};
    // argc of 4 counts the program path plus the three switches.
    EXPECT_TRUE(app->HandleCommandLine(4, const_cast<char**>(argv)));
    EXPECT_FALSE(app->AllowsLooseImages());
    EXPECT_FALSE(app->AllowsNonNativeImages());

    // A fresh app shows -native_only on its own: loose images stay allowed and only non-native
    // images are refused.
    auto other = AppTest::MakeApp<SwitchApp>();
    other->HandleSwitch("-native_only");
    EXPECT_TRUE(other->AllowsLooseImages());
    EXPECT_FALSE(other->AllowsNonNativeImages());
    other->HandleSwitch("-atlas_only_x");  // compared whole
    // The unmatched switch changes nothing, so loose images are still allowed.
    EXPECT_TRUE(other->AllowsLooseImages());
}

TEST_F(CommandLineTest, LanguageSwitchTakesOnlyATwoLetterCode)
{
    struct Case {
        const char* argument;
        const char* expected;
    };
    // Only exactly two letters after "-lang=" are taken, in either case; a missing "=", a length
    // other than two, or a digit or slash leaves the override empty.
    const Case cases[] = {
        {"-lang=de", "de"},
        {"-lang=FR", "FR"},
        {"-langde", ""},
        {"-lang", ""},
        {"-lang=", ""},
        {"-lang=deu", ""},
        {"-lang=../x", ""},
        {"-lang=d/", ""},
        {"-lang=d", ""},
        {"-lang=1a", ""},
    };
    for (const Case& c : cases) {
        // A fresh app per case keeps an earlier good code from hiding an expected empty result.
        auto fresh = AppTest::MakeApp<SwitchApp>();
        fresh->HandleSwitch(c.argument);
        EXPECT_EQ(fresh->GetLanguageOverride(), c.expected) << c.argument;
    }
    // A bad code leaves an earlier good one in place.
    app->HandleSwitch("-lang=it");
    app->HandleSwitch("-lang=../../etc");
    EXPECT_EQ(app->GetLanguageOverride(), "it");
}

TEST_F(CommandLineTest, CommandTextIsSplitIntoSwitches)
{
    struct Case {
        const char* text;
        Switches expected;
    };
    // Quotes are dropped and keep spaces inside a value; in "k=v=w" the second "=" is dropped,
    // giving "vw"; runs of spaces yield no empty switch.
    const Case cases[] = {
        {"a=1 b=\"c d\"", {{"a", "1"}, {"b", "c d"}}},
        {"\"b c\"=2", {{"b c", ""}}},  // the closing quote ends the switch
        {"x  y=", {{"x", ""}, {"y", ""}}},
        {"=5 k=v=w", {{"k", "vw"}}},  // no name: nothing handed on
        {"", {}},
    };
    for (const Case& c : cases) {
        // The same app serves every case, so its record is emptied first.
        app->mSwitches.clear();
        app->ParseCommandText(c.text);
        EXPECT_EQ(app->mSwitches, c.expected) << c.text;
    }
}

TEST_F(CommandLineTest, CutsceneAndSceneRequestsTakeTheRestOfTheText)
{
    // The request takes the rest of the text with trailing space and CR LF trimmed, and hands on
    // no switch.
    app->ParseCommandText("/cutscene Intro_01 \r\n");
    EXPECT_TRUE(app->HasRequestedCutscene());
    EXPECT_EQ(app->GetRequestedCutscene(), "Intro_01");
    EXPECT_TRUE(app->mSwitches.empty());

    // A scene request may follow a switch; the name after "/HO=" is taken.
    app->ParseCommandText("-x /HO=Kitchen");
    EXPECT_TRUE(app->HasRequestedScene());
    EXPECT_EQ(app->GetRequestedScene(), "Kitchen");
}

TEST_F(CommandLineTest, ProcessCommandLineSkipsTheQuotedProgram)
{
    struct Case {
        const char* line;
        Switches expected;
    };
    // A quoted program path is skipped up to its closing quote, an unquoted one up to the first
    // space; with no closing quote nothing is handed on, yet the line still counts as parsed.
    const Case cases[] = {
        {"\"/a b/Mireveil\" a=1", {{"a", "1"}}},
        {"\"/a b/Mireveil\"", {}},
        {"\"/a b/Mireveil a=1", {}},  // unclosed quote: nothing is parsed
        {"Mireveil a=1 b", {{"a", "1"}, {"b", ""}}},
    };
    for (const Case& c : cases) {
        auto fresh = AppTest::MakeApp<SwitchApp>();
        fresh->mUseCommandLine = true;
        fresh->mCommandLine = c.line;
        fresh->ParseCommandLine();
        EXPECT_TRUE(fresh->IsCommandLineParsed());
        EXPECT_EQ(fresh->mSwitches, c.expected) << c.line;
    }
}

TEST(CommandLineText, ArgumentsAreJoinedTheDesktopWay)
{
    const char* argv[] = {"/games/Mireveil", "-gl", "a b", ""};
    // The program path and any argument that is empty or holds a space are quoted; "-gl" is left
    // bare.
    EXPECT_EQ(Platform::JoinCommandLine(4, argv), "\"/games/Mireveil\" -gl \"a b\" \"\"");
    EXPECT_EQ(Platform::GetCommandLineText().front(), '"');
}

}  // namespace
