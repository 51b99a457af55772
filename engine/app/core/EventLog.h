#pragma once
// User-action events: a category and a text of key=value pairs joined by ';'. The
// text is checked and nothing is recorded: no event leaves the program.

#include <string>

namespace Engine {

void LogAnalyticsEvent(const char* category, const std::string& text);

}  // namespace Engine
