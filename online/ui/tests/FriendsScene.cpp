/*
 * Builds a friends scene that scripts can play without a real backend. The root holds an event
 * bus, a connection marked as up, the friends screen and a label; a host component owns the data
 * store and the fake backend, and prepares both before it shows the screen. A search goes from the
 * screen to the fake account, which stores the found player and answers through the callback. An
 * invite comes back over the bus, and the host writes the challenged id into the label, where a
 * script can read it.
 */
#include "online/ui/tests/FriendsScene.h"

#include "online/tests/ServiceFakes.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "online/ui/FriendsScreen.h"
#include "platform/ui/Text.h"
#include "shell/ConnectionManager.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/WidgetTemplates.h"

#include <memory>

namespace Sudoku::Tests
{

using namespace Platform;

namespace
{

constexpr const char* kFoundId = "player-ann";

// Knows one player by user name; every other name is unknown.
class SceneAccount final : public Sudoku::Testing::FakeAccountSystem
{
  public:
    std::string ChilliConnectUserName() const override { return "me"; }
    // Answers before it returns, so callers get their callback inside the request. The match is
    // exact: "ann" gives code 0 and the user, while "Ann" or an empty name gives -1 and null.
    void PlayerProfileByUserNameRequest(const std::string& userName, bool, UserCallback callback) override
    {
        Database* db = Database::Instance();
        std::shared_ptr<User> user;
        if (userName == "ann" && db)
        {
            // A repeated search returns the stored user instead of a new one, so anything the
            // screen has recorded on it is kept.
            user = db->FindUser(kFoundId);
            if (!user)
            {
                user = std::make_shared<User>();
                user->SetId(kFoundId);
                user->SetDisplayName("Ann");
                db->UpdateUser(user);
            }
        }
        if (callback)
            callback(user ? 0 : -1, user);
    }
};

class SceneBackend final : public Sudoku::Testing::FakeServiceProvider
{
  public:
    SceneAccount account;
    // The interface hands out a mutable account from a const method, hence the cast; the backend
    // object itself is not const.
    IAccountSystem* AccountSystem() const override { return const_cast<SceneAccount*>(&account); }
};

// Owns the scene's store and backend; shows the screen on its first frame.
class FriendsSceneHost final : public Component
{
  public:
    Ref<FriendsScreen> screen;
    Ref<Text> challenged;
    void Start() override
    {
        // The store must be ready before the screen is shown, since the fake account looks players
        // up through Database::Instance().
        m_Db = std::make_unique<Database>();
        m_Db->Init();
        // The same id goes into the profile and the stored user below, so that the current player
        // can be found in the store.
        GamePlayerProfile::Instance()->SetUserId("me");
        auto me = std::make_shared<User>();
        me->SetId("me");
        m_Db->UpdateUser(me);
        // The listener captures this handle by value and tests it before use, rather than reaching
        // through the host.
        Ref<Text> label = challenged;
        Zel::Core::EventManager::Instance().RegisterListener(
            EventNames::FriendChallenged,
            Zel::Core::EventListener::Plain(this, "FriendsScene.Challenged",
                                            [label](const std::any& arg)
                                            {
                                                // The pointer form of any_cast gives null for an
                                                // argument of another type, so such an event leaves
                                                // the label alone.
                                                const auto* id = std::any_cast<std::string>(&arg);
                                                if (label && id)
                                                    label->SetText(*id);
                                            }));
        if (screen)
        {
            // Set before Show, so that the first show already uses the fake backend.
            screen->SetServices(&m_Backend, nullptr);
            screen->Show(nullptr);
        }
    }
    void OnDestroy() override
    {
        // The bus hangs under the same root and may be torn down first. The listener is named by
        // the same owner and label as at registration; its function can stay empty.
        if (Zel::Core::EventManager::HasInstance())
            Zel::Core::EventManager::Instance().UnregisterListener(
                EventNames::FriendChallenged,
                Zel::Core::EventListener::Plain(this, "FriendsScene.Challenged", {}));
        // The store and the profile are reached globally, so both are cleared to keep this scene's
        // player out of the next one.
        m_Db.reset();
        GamePlayerProfile::ResetInstance();
    }

  private:
    std::unique_ptr<Database> m_Db;
    SceneBackend m_Backend;
};

void BuildFriendsScene(GameObject& root)
{
    Kit::Node scene = Kit::Node::Screen(root);
    // The bus and the connection come before the screen, which relies on both once it runs.
    if (GameObject* bus = GameObject::Create("EventManager", &root))
        bus->AddComponent<Zel::Core::EventManager>()->Init();
    if (GameObject* connection = GameObject::Create("Connection", &root))
        connection->AddComponent<ConnectionManager>()->SetConnectionStatus(true);
    auto* host = root.AddComponent<FriendsSceneHost>();
    host->challenged = scene.Child("Challenged")
                           .Place(Kit::Place::Bottom, {600, 80}, {0, 20})
                           .Literal("none", Theme::Type::Caption)
                           .label();
    if (GameObject* g = Engine::Current().Instantiate(FriendsScreen::kTemplate, &root))
    {
        g->SetName(FriendsScreen::kTemplate);
        // The bottom inset of 120 leaves room for the label, which covers 20 to 100.
        Kit::Node(g).Fill(0, 120, 0, 0);
        host->screen = g->GetComponent<FriendsScreen>();
    }
}

} // namespace

// Call this before the scene is loaded: building it instantiates the screen by template name, and
// the screen in turn uses the kit and widget templates.
void RegisterFriendsScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    RegisterWidgetTemplates(engine);
    FriendsScreen::Register(engine);
    Kit::RegisterTemplate(engine, {"FriendsScene", Kit::TemplateKind::Screen}, BuildFriendsScene);
    Kit::RegisterTemplateScene(engine, 0, "FriendsScene");
}

} // namespace Sudoku::Tests
