#pragma once
// An analytics handler that keeps every logged event as one line,
// "Name key=value ...", each parameter written by Zel::Analytics::ValueText
// (with textOnly, only the parameters that hold text).
//
//   auto handler = std::make_shared<Platform::Testing::RecordingAnalytics>();
//   analytics->Init({{handler, std::nullopt}});
//   ... EXPECT_EQ(handler->events, ...);

#include "foundation/Analytics.h"

#include <string>
#include <variant>
#include <vector>

namespace Platform::Testing
{

class RecordingAnalytics : public Zel::Analytics::IAnalyticsHandler
{
  public:
    void Initialize(const Zel::Analytics::HandlerOptions*) override {}
    void AddCustomEventHandler(const std::type_info&, Zel::Analytics::EventHandlerFunction) override {}
    void LogEvent(const Zel::Analytics::AnalyticsEvent& e) override
    {
        std::string line = e.Name;
        for (const auto& [name, value] : e.Parameters)
            if (!textOnly || std::holds_alternative<std::string>(value))
                line += " " + name + "=" + Zel::Analytics::ValueText(value);
        events.push_back(line);
    }
    void ConsentGiven() override {}
    void ConsentDenied() override {}
    void Destroy() override {}
    std::vector<std::string> events;
    // Only the parameters that hold text go into the lines.
    bool textOnly = false;
};

} // namespace Platform::Testing
