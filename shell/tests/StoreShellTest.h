#pragma once
// A shell test with what the shell's screens find at start: the
// application's controller, the store opened with the player's profile
// loaded, and the consent controller. A fixture calls StartAppAndStore() in
// its SetUp once what the controller reads at its start is in place (a
// service factory, a clock, the language).

#include "data/Database.h"
#include "platform/core/Object.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/tests/ShellTestSupport.h"

#include <memory>

namespace Sudoku::Testing
{

template <class... Singletons> class StoreShellTest : public ShellTest<Singletons...>
{
  protected:
    void StartAppAndStore()
    {
        Platform::GameObject::Create("AppController")->AddComponent<AppController>();
        m_Db = std::make_unique<Database>();
        m_Db->Init();
        m_Db->LoadGamePlayerProfile();
        m_Consent = Platform::GameObject::Create("GDPR")->AddComponent<GDPRController>();
        m_Consent->Init();
    }

    std::unique_ptr<Database> m_Db;
    GDPRController* m_Consent = nullptr;
};

} // namespace Sudoku::Testing
