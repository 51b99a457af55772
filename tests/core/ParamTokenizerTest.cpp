/*
 * Tests for the key=value;key=value format, the same text passed to LogAnalyticsEvent.
 * ParseParameters turns it into an ordered list of pairs, TokenizeParameters exposes the tokens
 * underneath, and LogAnalyticsEvent hands events to a replaceable sink. The cases pin down
 * quoting, escapes, whitespace, which inputs fail, and what each failure leaves in the list and
 * error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/core/EventLog.h"
#include "engine/app/core/ParamTokenizer.h"

using namespace Engine;

TEST(ParamTokenizer, ParsesPairs)
{
    struct Case {
        std::string text;
        // A bare value runs to the next ';', spaces included, so "a=1 b=2" is one pair. A quoted
        // value may hold ';'. Duplicate keys are kept in order, and a trailing ';' or blank input
        // is accepted.
        ParameterList pairs;
    } cases[] = {
        {"id=ID_MAIN;action=enter", {{"id", "ID_MAIN"}, {"action", "enter"}}},
        {"name=Music Volume;value=0.70", {{"name", "Music Volume"}, {"value", "0.70"}}},
        {"a=\"x;y\";b=", {{"a", "x;y"}, {"b", ""}}},
        {"a=1 b=2", {{"a", "1 b=2"}}},
        {"a=1;", {{"a", "1"}}},
        {"", {}},
        {" \t\r\n", {}},
        {"k=a-b", {{"k", "a-b"}}},
        {"a=1;a=2", {{"a", "1"}, {"a", "2"}}},
        {"_x1 = v", {{"_x1", "v"}}},
        {"a=1 \"q\" ;b=2", {{"a", "1 \"q\" "}, {"b", "2"}}},
        {"a=\"v\" junk", {{"a", "v"}}},  // tokens after a pair other than ';' are ignored
        // Quoted escapes.
        {"a=\"1\\\"2\"", {{"a", "1\"2"}}},
        {"a=\"x\\qy\"", {{"a", "x\\qy"}}},
        {"a=\"\\n\\t\\r\\'\"", {{"a", "\n\t\r'"}}},
        // An escaped backslash does not escape what follows it.
        {"a=\"C:\\\\\";b=1", {{"a", "C:\\"}, {"b", "1"}}},
        {"a=\"\\\\n\"", {{"a", "\\n"}}},
    };
    for (const Case& c : cases) {
        // The list starts with a stale pair, so each case also shows that a successful parse
        // replaces the list rather than appending to it.
        ParameterList out = {{"stale", "stale"}};
        std::string error = "untouched";
        EXPECT_TRUE(ParseParameters(&out, c.text, &error)) << c.text << ": " << error;
        EXPECT_EQ(out, c.pairs) << c.text;
    }
}

TEST(ParamTokenizer, ReportsErrors)
{
    // An unclosed string and a missing '=' give a message. An empty key, an empty pair, a quoted
    // key and a '-' in a key fail with an empty error text. Every failure empties the list.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"a=\"x", "Failed to parse parameters \"a=\"x\". Engine::String \"x\" is not closed."},
        {"a;b=1", "Syntax error: unexpected symbol."},
        {"a", "Syntax error: unexpected symbol."},
        {"=1", ""},
        {"a=1;;b=2", ""},
        {"\"a\"=1", ""},
        {"a-b=1", ""},
    };
    for (const Case& c : cases) {
        ParameterList out = {{"stale", "stale"}};
        std::string error = "untouched";
        EXPECT_FALSE(ParseParameters(&out, c.text, &error)) << c.text;
        EXPECT_TRUE(out.empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // The error text is optional, and so is the list.
    EXPECT_FALSE(ParseParameters(nullptr, "a=\"x"));
    EXPECT_TRUE(ParseParameters(nullptr, "a=1"));
}

TEST(ParamTokenizer, TokenKinds)
{
    std::vector<ParameterToken> tokens;
    std::string error;
    // Whitespace makes no tokens, a quoted value's text drops its quotes, and quoted and bare
    // values have different kinds.
    ASSERT_TRUE(TokenizeParameters("k = \"q\"; v=1", tokens, error));
    ASSERT_EQ(tokens.size(), 7u);
    const int kinds[] = {ParameterToken::IDENTIFIER, ParameterToken::EQUALS, ParameterToken::QUOTED_STRING,
                         ParameterToken::SEMICOLON, ParameterToken::IDENTIFIER, ParameterToken::EQUALS,
                         ParameterToken::BARE_VALUE};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].mKind, kinds[i]) << i;
    }
    EXPECT_EQ(tokens[2].mText, "q");
    EXPECT_EQ(tokens[6].mText, "1");
}

TEST(EventLog, SinkReceivesEveryEventAsGiven)
{
    std::vector<std::pair<std::string, std::string>> received;
    // SetAnalyticsSink returns the sink it replaces, so the test can restore it. The "AFTER"
    // event, sent after the restore, does not reach this recorder.
    const AnalyticsSink previous = SetAnalyticsSink(
        [&received](const std::string& category, const std::string& text) { received.emplace_back(category, text); });
    LogAnalyticsEvent("MENU", "id=ID_MAIN;action=enter");
    // A text that does not parse still reaches the sink unchanged; no category reads as empty.
    LogAnalyticsEvent(nullptr, "a=\"unclosed");
    SetAnalyticsSink(previous);
    LogAnalyticsEvent("AFTER", "x=1");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"MENU", "id=ID_MAIN;action=enter"},
        {"", "a=\"unclosed"},
    };
    EXPECT_EQ(received, expected);
}
