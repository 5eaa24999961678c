#pragma once
// Set-up of the consent, boot and audio tests: a fresh preference store and data
// folder in a temporary folder, the logger, a capture of the log, a fresh
// engine on the virtual clock with a live event bus, and singletons reset.

#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Testing
{

// An analytics handler that writes the consent calls the fan-out passes on
// into a log ("ConsentGiven", "ConsentDenied"); with noteStoredConsent, a
// "stored N" line before "ConsentGiven" holds the consent preference as it
// stands at that moment.
class ConsentAnalytics : public Zel::Analytics::IAnalyticsHandler
{
  public:
    explicit ConsentAnalytics(std::vector<std::string>& log, bool noteStoredConsent = false)
        : m_Log(log), m_NoteStoredConsent(noteStoredConsent)
    {
    }
    void Initialize(const Zel::Analytics::HandlerOptions*) override {}
    void AddCustomEventHandler(const std::type_info&, Zel::Analytics::EventHandlerFunction) override {}
    void LogEvent(const Zel::Analytics::AnalyticsEvent&) override {}
    void ConsentGiven() override
    {
        if (m_NoteStoredConsent)
            m_Log.push_back("stored " + std::to_string(Platform::Prefs::GetInt("user_consent", -1)));
        m_Log.push_back("ConsentGiven");
    }
    void ConsentDenied() override { m_Log.push_back("ConsentDenied"); }
    void Destroy() override {}

  private:
    std::vector<std::string>& m_Log;
    bool m_NoteStoredConsent;
};

class ConsentTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Platform::Settings::ResetForTests();
        Zel::Debugging::M::ResetForTests();
        Zel::Debugging::M::Init("");
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        Platform::Screen::Reset();
        Platform::Input::Reset();
        m_Engine = std::make_unique<Platform::Engine>();
        Platform::GameObject* bus = Platform::GameObject::Create("EventManager");
        m_Bus = bus->AddComponent<Zel::Core::EventManager>();
        m_Bus->Init();
        m_Log.Clear();
    }
    void TearDown() override
    {
        Platform::Tween::CancelAll();
        m_Engine.reset();
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        Zel::Debugging::M::ResetForTests();
        Platform::Settings::ResetForTests();
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
    }
    void Frame(double dt = 1.0 / 60.0) { m_Engine->Tick(dt); }
    void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Steps frames of 1/60 s until `seconds` of clock time have passed.
    void Seconds(double seconds)
    {
        const double end = m_Engine->time().time + seconds - 1e-9;
        while (m_Engine->time().time < end)
            Frame();
    }

    Platform::Testing::TempFolder m_Temp;
    Platform::LogCapture m_Log;
    std::unique_ptr<Platform::Engine> m_Engine;
    Zel::Core::EventManager* m_Bus = nullptr;
};

} // namespace Sudoku::Testing
