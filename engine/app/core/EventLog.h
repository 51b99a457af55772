#pragma once
// User-action events: a category and a text of key=value pairs joined by ';'. The
// text is checked and nothing is recorded: no event leaves the program. Tests watch
// the events through a sink.

#include <functional>
#include <string>

namespace Engine {

void LogAnalyticsEvent(const char* category, const std::string& text);

// Receives every event after its check (main thread). Returns the previous sink; an
// empty one receives nothing.
using AnalyticsSink = std::function<void(const std::string& category, const std::string& text)>;
AnalyticsSink SetAnalyticsSink(AnalyticsSink sink);

}  // namespace Engine
