#include "foundation/CoroutineExecutor.h"
#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "testing/FoundationFixture.h"

#include <thread>

using Zel::Utils::CoroutineExecutor;
using Zel::Utils::ScriptableSingleton;
using Zel::Utils::Singleton;

namespace Zel::Testing
{
struct Manager : Zel::Utils::Singleton<Manager>
{
    Manager* seenInAwake = nullptr;
    void Awake() override { seenInAwake = Instance(); }
};

struct Settings : Zel::Utils::ScriptableSingleton<Settings>
{
    int value = 1;
    int created = 0;
    void OnCreate() override { ++created; }
};
} // namespace Zel::Testing

using Zel::Testing::Manager;

namespace
{
class Singletons : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Manager::ResetForTests();
        CoroutineExecutor::ResetForTests();
        Zel::Debugging::M::Init("");
        m_Engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override
    {
        m_Engine.reset();
        Manager::ResetForTests();
        CoroutineExecutor::ResetForTests();
        FoundationTest::TearDown();
    }
    std::unique_ptr<Platform::Engine> m_Engine;
};
} // namespace

TEST_F(Singletons, FirstUseCreatesOnePersistentObjectNamedAfterTheType)
{
    CoroutineExecutor* first = CoroutineExecutor::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "(singleton) Zel.Utils.CoroutineExecutor");
    EXPECT_EQ(first->gameObject()->scene(), m_Engine->persistentScene());
    EXPECT_TRUE(
        m_Log.Contains("[Singleton] An instance of Zel.Utils.CoroutineExecutor is needed in the scene"));
    EXPECT_EQ(CoroutineExecutor::Instance(), first);
    EXPECT_EQ(m_Engine->FindObjectsOfType<CoroutineExecutor>().size(), 1u);
}

TEST_F(Singletons, PlacedComponentIsFoundAndAwakeMayAskForIt)
{
    Manager* placed = Platform::GameObject::Create("Managers")->AddComponent<Manager>();
    EXPECT_EQ(placed->seenInAwake, placed); // found by the lookup during its own Awake
    EXPECT_EQ(Manager::Instance(), placed);
    EXPECT_FALSE(m_Log.Contains("is needed in the scene"));
}

TEST_F(Singletons, InactiveComponentsAreNotFound)
{
    auto* holder = Platform::GameObject::Create("Off");
    holder->SetActive(false);
    Manager* hidden = holder->AddComponent<Manager>();
    Manager* got = Manager::Instance();
    EXPECT_NE(got, hidden);
    EXPECT_EQ(got->gameObject()->name(), "(singleton) Zel.Testing.Manager");
}

TEST_F(Singletons, TwoPlacedComponentsLogAnErrorAndUseTheFirst)
{
    Manager* a = Platform::GameObject::Create("A")->AddComponent<Manager>();
    Manager::ResetForTests(); // forget the instance cached by a's Awake
    Platform::GameObject::Create("B")->AddComponent<Manager>();
    Manager::ResetForTests();
    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_TRUE(m_Log.Contains("[Singleton] Something went really wrong  - there should never be more than 1 "
                               "singleton! Reopening the scene "
                               "might fix it."));
}

TEST_F(Singletons, DestroyedInstanceAnswersNullWithAWarningForTheRestOfTheRun)
{
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    Platform::Destroy(m->gameObject());
    m_Engine->Tick(0.02);
    EXPECT_TRUE(Manager::applicationIsQuitting());
    Platform::GameObject::Create("Late")->AddComponent<Manager>();
    m_Log.Clear();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(
        m_Log.Count("[Singleton] Instance 'Zel.Testing.Manager' already destroyed on application quit. Won't "
                    "create again - returning null."),
        2u);
}

TEST_F(Singletons, NothingIsCreatedWhileTheAppIsNotRunning)
{
    m_Engine->SetPlaying(false);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(m_Engine->FindObjectsOfType<Manager>(true).empty());
}

TEST_F(Singletons, ConcurrentFirstUsesCreateOneInstance)
{
    std::vector<Manager*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Manager::Instance(); });
    for (auto& t : threads)
        t.join();
    for (Manager* m : seen)
        EXPECT_EQ(m, seen[0]);
    EXPECT_EQ(m_Engine->FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(Singletons, DelayedExecuteWaitsAtLeastOneFrameBeforeEachAction)
{
    m_Engine->Tick(0.02);
    CoroutineExecutor* exec = CoroutineExecutor::Instance();
    const uint64_t start = m_Engine->time().frameCount;
    uint64_t actionFrame = 0, callbackFrame = 0;
    exec->DelayedExecute([&] { actionFrame = m_Engine->time().frameCount; }, 0.0f,
                         [&] { callbackFrame = m_Engine->time().frameCount; }, 0.0f);
    EXPECT_EQ(actionFrame, 0u); // not within the call
    for (int i = 0; i < 3; ++i)
        m_Engine->Tick(0.02);
    EXPECT_EQ(actionFrame, start + 1);
    EXPECT_EQ(callbackFrame, start + 2);

    // Waits count game time: 0.25 s before and 0.125 s after, at frames of
    // 0.0625 s (values exact in binary, so no rounding blurs the count).
    const uint64_t start2 = m_Engine->time().frameCount;
    actionFrame = callbackFrame = 0;
    exec->DelayedExecute([&] { actionFrame = m_Engine->time().frameCount; }, 0.25f,
                         [&] { callbackFrame = m_Engine->time().frameCount; }, 0.125f);
    for (int i = 0; i < 20; ++i)
        m_Engine->Tick(0.0625);
    EXPECT_EQ(actionFrame, start2 + 4);
    EXPECT_EQ(callbackFrame, start2 + 6);
}

TEST_F(Singletons, DelayedExecuteWithoutActionsAndStopAll)
{
    CoroutineExecutor* exec = CoroutineExecutor::Instance();
    Platform::RoutineHandle empty = exec->DelayedExecute(nullptr, 0.0f, nullptr, 0.0f);
    m_Engine->Tick(0.02);
    m_Engine->Tick(0.02);
    EXPECT_FALSE(empty.IsRunning());

    bool ran = false;
    Platform::RoutineHandle pending = exec->DelayedExecute([&] { ran = true; }, 1.0f);
    exec->GlobalStopAllCoroutines();
    for (int i = 0; i < 60; ++i)
        m_Engine->Tick(0.02);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(pending.IsRunning());
}

TEST_F(Singletons, ScriptableSingletonFallsBackToDefaultsOnce)
{
    Zel::Testing::Settings::ResetForTests();
    Zel::Testing::Settings* s = Zel::Testing::Settings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->created, 1);
    EXPECT_EQ(Zel::Testing::Settings::Instance(), s);
    EXPECT_EQ(s->created, 1);
    EXPECT_EQ(m_Log.Count("[ScriptableSingleton] No instance of Settings found, using default values"), 1u);
    Zel::Testing::Settings::ResetForTests();
}
