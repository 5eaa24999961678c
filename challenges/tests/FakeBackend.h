#pragma once
// A backend facade for the challenge screens' tests, installed through the
// application root's service factory: the shared fake facade
// (online/tests/ServiceFakes.h), initialised and authenticated unless told
// otherwise; profiles are answered at once, matches and nudges wait for the
// test to answer them.
//
//   FakeBackendScope backend;           // AppController with the fake
//   backend->accounts.reply = Testing::Reply::Never;
//   backend->matches.atLimit = true;

#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/User.h"
#include "online/IServiceProvider.h"
#include "online/OfflineServices.h"
#include "online/tests/ServiceFakes.h"
#include "platform/core/Object.h"
#include "platform/services/Clock.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Tests
{

// The facade of the challenge screens: the shared fake, whose match
// requests wait for the test to answer them.
class FakeBackend : public Testing::FakeServiceProvider
{
  public:
    FakeBackend()
    {
        matches.reply = Testing::Reply::Never;
        push.reply = Testing::Reply::Never;
        hasCatalog = false;
    }
    std::optional<Platform::DateTime> serverTimeUTC() const override { return now; }
};

class FakeBackendFactory : public OfflineServiceFactory
{
  public:
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return backend; }
};

// The application root with the fake facade and a connection monitor
// (connected unless told otherwise), for the scope of a test. Needs a live
// engine.
class FakeBackendScope
{
  public:
    explicit FakeBackendScope(bool connected = true)
    {
        AppController::SetServiceFactory(m_Factory);
        Platform::GameObject::Create("AppController")->AddComponent<AppController>();
        m_Connection = Platform::GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
        // The monitor's own probe answers as the test says.
        m_Connection->SetProbe([this](ConnectionManager::ProbeCallback cb, const std::string&, float)
                               { cb(m_Connected); });
        SetConnected(connected);
        m_Factory->backend->now = Platform::DateTime{638'396'640'000'000'000, Platform::DateKind::Utc};
    }
    ~FakeBackendScope() { AppController::SetServiceFactory(nullptr); }
    FakeBackendScope(const FakeBackendScope&) = delete;
    FakeBackendScope& operator=(const FakeBackendScope&) = delete;

    FakeBackend* operator->() const { return m_Factory->backend.get(); }
    FakeBackend& backend() const { return *m_Factory->backend; }
    void SetConnected(bool on)
    {
        m_Connected = on;
        m_Connection->SetConnectionStatus(on);
    }

  private:
    std::shared_ptr<FakeBackendFactory> m_Factory = std::make_shared<FakeBackendFactory>();
    ConnectionManager* m_Connection = nullptr;
    bool m_Connected = true;
};

} // namespace Sudoku::Tests
