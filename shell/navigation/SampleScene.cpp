/*
 * Adds the services a scene needs to run by itself and opens its first screen. Each service is
 * looked up through its class's own accessor and created under the scene only when that finds
 * nothing, in the order event bus, store, application root, consent. The first screen is left to a
 * small component, so opening it waits for that component's Start.
 */
#include "shell/navigation/SampleScene.h"

#include "data/Database.h"
#include "foundation/EventManager.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"

#include <memory>

namespace Sudoku
{

using namespace Platform;

namespace
{

// Owns the store while the scene lives, when nothing else made one.
class SceneStore : public Component
{
  public:
    void Awake() override
    {
        m_Db = std::make_unique<Database>();
        m_Db->Init();
    }

  private:
    std::unique_ptr<Database> m_Db;
};

// Opens the first screen once every object of the scene is awake.
class StartScreen : public Component
{
  public:
    GameScreenID screen = GameScreenID::NONE;

    // Init comes before the screen change. Without a MenuController on the same object, nothing is
    // opened.
    void Start() override
    {
        if (auto* m = GetComponent<MenuController>())
        {
            m->Init();
            m->GoToGameScreen(screen, nullptr, true);
        }
    }
};

} // namespace

void AddSampleServices(Kit::Node& scene, const char* consentSetting)
{
    if (!Zel::Core::EventManager::HasInstance())
        scene.Child("EventManager").object()->AddComponent<Zel::Core::EventManager>()->Init();
    if (!Database::Instance())
        scene.Child("Store").object()->AddComponent<SceneStore>();
    if (!AppController::Instance())
        scene.Child("AppController").object()->AddComponent<AppController>();
    if (!GDPRController::Instance())
    {
        // Stored before the controller below is created and initialised, so its Init can already
        // find the value. A setting other than "1" leaves an earlier stored consent as it is.
        if (Settings::GetString(consentSetting) == "1")
            Prefs::SetInt(GDPRController::kUserConsentKey, 1);
        scene.Child("GDPR").object()->AddComponent<GDPRController>()->Init();
    }
}

void StartAtScreen(GameObject& root, GameScreenID id)
{
    root.AddComponent<StartScreen>()->screen = id;
}

} // namespace Sudoku
