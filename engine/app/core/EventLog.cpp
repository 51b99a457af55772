#include "engine/app/core/EventLog.h"

#include <utility>

#include "engine/app/core/ParamTokenizer.h"

namespace Engine {

namespace {

AnalyticsSink& Sink()
{
    static AnalyticsSink sink;
    return sink;
}

}  // namespace

void LogAnalyticsEvent(const char* category, const std::string& text)
{
    // The text is checked as it would be for sending; no event leaves the program.
    ParameterList pairs;
    std::string error;
    ParseParameters(&pairs, text, &error);
    if (Sink())
        Sink()(category ? category : "", text);
}

AnalyticsSink SetAnalyticsSink(AnalyticsSink sink)
{
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace Engine
