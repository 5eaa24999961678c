#pragma once
// An analytics handler for the challenge screens' tests: it keeps every
// logged event as one line, "Name key=value ...", with the parameters that
// hold text (others are left out of the line).
//
//   auto handler = std::make_shared<RecordingAnalytics>();
//   auto analytics = Zel::Analytics::AnalyticsSystem::Create();
//   analytics->Init({{handler, std::nullopt}});
//   analytics->ConsentGiven();
//   ... EXPECT_EQ(handler->events, ...);

#include "foundation/Analytics.h"

#include <string>
#include <variant>
#include <vector>

namespace Sudoku::Tests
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
            if (const auto* text = std::get_if<std::string>(&value))
                line += " " + name + "=" + *text;
        events.push_back(line);
    }
    void ConsentGiven() override {}
    void ConsentDenied() override {}
    void Destroy() override {}
    std::vector<std::string> events;
};

} // namespace Sudoku::Tests
