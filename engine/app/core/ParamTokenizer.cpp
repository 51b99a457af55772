/*
 * Turns key=value parameter text into a list of pairs in two passes. TokenizeParameters cuts the
 * text into identifier, '=', ';', quoted-string and bare-value tokens. ParseParameterPairs then
 * walks those tokens with the cursor in ParameterParseState, taking one key, its '=' and an
 * optional value per pair, with ';' between pairs. ParseParameters runs both passes and empties
 * the list when either fails.
 */
#include "engine/app/core/ParamTokenizer.h"

#include <cstddef>

#include "engine/app/core/StringUtils.h"

namespace Engine {

namespace {

// Character classes of the "C" locale, whatever locale the process has set.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Both parse helpers move mCursor past each token they use, and the failing step leaves its error
// text in mError.
struct ParameterParseState {
    std::vector<ParameterToken> mTokens;
    std::size_t mCursor = 0;  // mTokens.size() when past the end
    std::string mError;

    bool AtEnd() const { return mCursor >= mTokens.size(); }
    const ParameterToken& Current() const { return mTokens[mCursor]; }
};

bool ParseParameterPair(ParameterParseState& state, ParameterList& out)
{
    // A missing key ends parsing with an empty error text. A leading ';', ';;', or a key like
    // 'a-b' that the tokenizer turned into a bare value all fail this way.
    if (state.AtEnd() || state.Current().mKind != ParameterToken::IDENTIFIER) {
        state.mError.clear();
        return false;
    }
    const std::string key = state.Current().mText;
    ++state.mCursor;
    if (state.AtEnd() || state.Current().mKind != ParameterToken::EQUALS) {
        state.mError = "Syntax error: unexpected symbol.";
        return false;
    }
    ++state.mCursor;
    std::string value;
    // The value is optional: 'a=;b=2' gives ("a", "") then ("b", "2"). Any other token after '='
    // stays at the cursor, and the caller then ignores it.
    if (!state.AtEnd() && (state.Current().mKind == ParameterToken::QUOTED_STRING ||
                           state.Current().mKind == ParameterToken::BARE_VALUE)) {
        value = state.Current().mText;
        ++state.mCursor;
    }
    out.emplace_back(key, value);
    return true;
}

bool ParseParameterPairs(ParameterParseState& state, ParameterList& out)
{
    for (;;) {
        if (!ParseParameterPair(state, out)) {
            return false;
        }
        // Tokens after a pair other than a ';' are ignored.
        if (state.AtEnd() || state.Current().mKind != ParameterToken::SEMICOLON) {
            return true;
        }
        ++state.mCursor;
        if (state.AtEnd()) {
            return true;  // a final ';'
        }
    }
}

}  // namespace

bool TokenizeParameters(const std::string& text, std::vector<ParameterToken>& tokens, std::string& error)
{
    enum class Mode { NONE, IDENTIFIER, BARE_VALUE, QUOTED_STRING };
    tokens.clear();
    error.clear();
    Mode mode = Mode::NONE;
    std::string current;
    // Set by '=' and cleared only by ';', so until the next ';' a letter starts a bare value
    // instead of an identifier. In 'a="x" y=1' the flag is still set after the quoted string, so
    // 'y=1' becomes one bare value, which the parser then ignores.
    bool afterEquals = false;
    // Inside a quoted string: the previous character is a backslash that has not
    // itself been used up by an escape, so it escapes this one.
    bool escapePending = false;

    auto add = [&](int kind, std::string tokenText) {
        ParameterToken token;
        token.mKind = kind;
        token.mText = std::move(tokenText);
        tokens.push_back(std::move(token));
    };

    // The index moves only when a character is used; a state that ends a token leaves i in place
    // so that NONE handles that character again.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (mode) {
        case Mode::NONE:
            if (IsBlank(c)) {
            } else if (c == '=') {
                add(ParameterToken::EQUALS, "=");
                afterEquals = true;
            } else if (c == ';') {
                add(ParameterToken::SEMICOLON, ";");
                afterEquals = false;
            } else if (c == '"') {
                mode = Mode::QUOTED_STRING;
                current.clear();
                escapePending = false;
            } else if ((IsLetter(c) || c == '_') && !afterEquals) {
                mode = Mode::IDENTIFIER;
                current.assign(1, c);
            } else {
                // An identifier just before joins the value ('a-b' is one value).
                mode = Mode::BARE_VALUE;
                current.clear();
                // Reached by a digit or symbol in key position. The identifier just ended is taken
                // back, so 'a-b=1' becomes the single bare value 'a-b=1'.
                if (!tokens.empty() && tokens.back().mKind == ParameterToken::IDENTIFIER) {
                    current = std::move(tokens.back().mText);
                    tokens.pop_back();
                }
                current += c;
            }
            ++i;
            break;
        case Mode::IDENTIFIER:
            if (IsLetter(c) || IsDigit(c) || c == '_') {
                current += c;
                ++i;
            } else {
                add(ParameterToken::IDENTIFIER, std::move(current));
                current.clear();
                mode = Mode::NONE;  // the character is handled again
            }
            break;
        case Mode::BARE_VALUE:
            // A bare value keeps blanks, quotes and '=' as they are, but a leading blank was
            // already skipped in NONE: 'k= x y ;' gives 'x y '.
            if (c == ';') {
                add(ParameterToken::BARE_VALUE, std::move(current));
                current.clear();
                mode = Mode::NONE;  // the ';' is handled again
            } else {
                current += c;
                ++i;
            }
            break;
        case Mode::QUOTED_STRING:
            if (escapePending) {
                escapePending = false;
                switch (c) {
                // The backslash is already in current, so a known escape overwrites it with the
                // meant character. An unknown escape keeps it, so backslash-q stays two
                // characters. Clearing escapePending stops an escaped backslash from escaping the
                // next character.
                case '"': current.back() = '"'; break;
                case '\'': current.back() = '\''; break;
                case '\\': current.back() = '\\'; break;
                case 'n': current.back() = '\n'; break;
                case 'r': current.back() = '\r'; break;
                case 't': current.back() = '\t'; break;
                default: current += c; break;
                }
            } else if (c == '"') {
                add(ParameterToken::QUOTED_STRING, std::move(current));
                current.clear();
                mode = Mode::NONE;
            } else {
                current += c;
                escapePending = c == '\\';
            }
            ++i;
            break;
        }
    }

    // Text that ends inside an identifier or bare value still yields that token; only an open
    // quote is an error.
    switch (mode) {
    case Mode::IDENTIFIER:
        add(ParameterToken::IDENTIFIER, std::move(current));
        break;
    case Mode::BARE_VALUE:
        add(ParameterToken::BARE_VALUE, std::move(current));
        break;
    case Mode::QUOTED_STRING:
        error = StrFormat("Failed to parse parameters \"%s\". Engine::String \"%s\" is not closed.",
                          text.c_str(), current.c_str());
        return false;
    case Mode::NONE:
        break;
    }
    return true;
}

bool ParseParameters(ParameterList* out, const std::string& text, std::string* error)
{
    ParameterList local;
    // Without an output list the pairs go to a local one, so the call can just check the text.
    ParameterList& list = out ? *out : local;
    list.clear();

    ParameterParseState state;
    bool ok = TokenizeParameters(text, state.mTokens, state.mError);
    // Empty or all-blank text gives no tokens and succeeds with an empty list.
    if (ok && !state.mTokens.empty()) {
        ok = ParseParameterPairs(state, list);
    }
    if (!ok) {
        list.clear();
        // mError holds the tokenizer's message, the syntax error, or nothing when a key was
        // missing.
        if (error) {
            *error = state.mError;
        }
    }
    return ok;
}

}  // namespace Engine
