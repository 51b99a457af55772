#include "engine/app/core/EventLog.h"

#include "engine/app/core/ParamTokenizer.h"

namespace Engine {

void LogAnalyticsEvent(const char* /*category*/, const std::string& text)
{
    // The text is checked as it would be for sending; no event leaves the program.
    ParameterList pairs;
    std::string error;
    ParseParameters(&pairs, text, &error);
}

}  // namespace Engine
