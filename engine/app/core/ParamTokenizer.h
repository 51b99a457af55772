#pragma once
// Parameter strings of the form key=value;key=value, where a value is bare (runs
// to the next ';', blanks included) or a double-quoted string with backslash escapes.

#include <string>
#include <utility>
#include <vector>

namespace Engine {

// Key/value pairs in input order; keys may repeat.
using ParameterList = std::vector<std::pair<std::string, std::string>>;

struct ParameterToken {
    enum EKind {
        IDENTIFIER = 1,
        EQUALS = 2,
        SEMICOLON = 3,
        QUOTED_STRING = 4,  // text without the quotes, escapes resolved
        BARE_VALUE = 5
    };
    int mKind = 0;
    std::string mText;
};

// Splits the text into tokens. False with an error text when a quoted string is
// not closed.
bool TokenizeParameters(const std::string& text, std::vector<ParameterToken>& tokens, std::string& error);

// Parses the text into `out` (cleared first). On failure the list is empty, false is
// returned and the error text (possibly empty) goes to `error` when given.
bool ParseParameters(ParameterList* out, const std::string& text, std::string* error = nullptr);

}  // namespace Engine
