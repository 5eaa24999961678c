/*
 * Tests that an object starts once the things it depends on are ready, stepping frames by hand
 * instead of waiting. Fakes stand at both ends: a dependency whose readiness is a plain flag, and
 * an object that counts its starts and can note its id in a journal. The tests create procedures,
 * flip flags, step frames and compare the counts, because a procedure starts its object in a
 * frame's routine pass and not in the call that made it ready. The last test covers
 * ObjectController, whose registration list is shared state that the fixture resets before and
 * after each test.
 */
#include "shell/DeferredInitializer.h"

#include "shell/tests/ShellTestSupport.h"

using namespace Sudoku;

namespace
{

// Counts its starts, so a second start shows as 2. The journal is borrowed and may be null;
// sharing one between objects records their order. SetDependencies drops its argument and
// GetDependencies returns an empty list, so what a procedure waits for here is the list given to
// CreateInitProcedure.
class FakeObject final : public IInitObject
{
  public:
    FakeObject(std::string id, std::vector<std::string>* journal) : m_Id(std::move(id)), m_Journal(journal) {}
    std::string GetInitId() const override { return m_Id; }
    void StartInit() override
    {
        ++starts;
        if (m_Journal)
            m_Journal->push_back(m_Id);
    }
    void SetDependencies(std::vector<IInitDependency*>) override {}
    std::vector<IInitDependency*> GetDependencies() const override { return {}; }
    int starts = 0;

  private:
    std::string m_Id;
    std::vector<std::string>* m_Journal;
};

// Not ready until a test sets the flag. The flag is read at each call, so a change counts from the
// next time the initializer asks.
class FakeDependency final : public IInitDependency
{
  public:
    explicit FakeDependency(std::string id) : m_Id(std::move(id)) {}
    std::string GetInitId() const override { return m_Id; }
    bool DependencyReady() const override { return ready; }
    bool ready = false;

  private:
    std::string m_Id;
};

// The journal is declared ahead of the fake objects that hold its address, so it is built before
// them and destroyed after them.
class DeferredStart : public Testing::ShellTest<DeferredInitializer>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ObjectController::ResetForTests();
        m_Init = DeferredInitializer::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_Init
        // without checking it again.
        ASSERT_NE(m_Init, nullptr);
    }
    void TearDown() override
    {
        // Registered callbacks can hold references to a finished test's locals, so the list is
        // emptied before the next test can run them.
        ObjectController::ResetForTests();
        ShellTest::TearDown();
    }

    DeferredInitializer* m_Init = nullptr;
    std::vector<std::string> m_Journal;
    FakeDependency m_Connection{"ConnectionManager"};
    FakeObject m_Facade{"ChilliConnectService", &m_Journal};
    FakeObject m_Wrapper{"FacebookController", &m_Journal};
};

} // namespace

// Both procedures wait on the same flag, so one pass has to start both, and the shared journal
// shows the order within that pass.
TEST_F(DeferredStart, ProceduresOnOneDependencyStartInTheSameFrameInCreationOrder)
{
    m_Init->CreateInitProcedure(&m_Facade, {&m_Connection});
    m_Init->CreateInitProcedure(&m_Wrapper, {&m_Connection});
    EXPECT_TRUE(m_Log.Contains("[DeferredInitializer] [InitProcedure] Object: ChilliConnectService -- "
                               "Dependencies: ConnectionManager"));
    EXPECT_TRUE(m_Log.Contains("[DeferredInitializer] [InitProcedure] Object: FacebookController -- "
                               "Dependencies: ConnectionManager"));
    // Many frames with the flag down show that waiting alone never starts anything here: the
    // journal stays empty and the routine still runs.
    Frames(30);
    EXPECT_TRUE(m_Journal.empty());
    ASSERT_NE(m_Init->FindProcedure(&m_Facade), nullptr);
    EXPECT_TRUE(m_Init->FindProcedure(&m_Facade)->InitRoutine.IsRunning());

    m_Connection.ready = true;
    Frame();
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"ChilliConnectService", "FacebookController"}));
    // Started, forgotten as routines, kept as entries.
    EXPECT_FALSE(m_Init->FindProcedure(&m_Facade)->InitRoutine.IsRunning());
    EXPECT_NE(m_Init->FindProcedure(&m_Wrapper), nullptr);

    // A dependency that drops and comes back starts nothing again.
    m_Connection.ready = false;
    // The drop lasts several frames, so a procedure that was still polling would see it before the
    // flag returns.
    Frames(5);
    m_Connection.ready = true;
    Frames(5);
    EXPECT_EQ(m_Facade.starts, 1);
    EXPECT_EQ(m_Wrapper.starts, 1);
}

// Covers two ways of becoming ready: dependencies ready before the procedure exists, and one that
// turns ready inside an event handler. In both the count stays 0 until the next frame.
TEST_F(DeferredStart, StartInitRunsOnlyFromTheRoutinePassNeverInsideTheCallThatMadeItReady)
{
    FakeDependency second("Second");
    second.ready = true;
    m_Connection.ready = true;
    m_Init->CreateInitProcedure(&m_Facade, {&m_Connection, &second});
    EXPECT_EQ(m_Facade.starts, 0) << "started inside CreateInitProcedure";
    Frame();
    EXPECT_EQ(m_Facade.starts, 1);

    // A dependency flipped by an event handler: the object starts at the
    // next pass, not inside the handler's send.
    m_Connection.ready = false;
    m_Init->CreateInitProcedure(&m_Wrapper, {&m_Connection});
    Frame();
    // The -1 means the handler has not run. Expecting 0 afterwards therefore proves both that the
    // send reached the handler and that the object had not started inside it.
    int startsInsideSend = -1;
    auto flip = Zel::Core::EventListener::Plain(this, "flip",
                                                [&](const std::any&)
                                                {
                                                    m_Connection.ready = true;
                                                    startsInsideSend = m_Wrapper.starts;
                                                });
    m_Bus->RegisterListener("ConnectionUpdateUp", flip);
    m_Bus->SendEvent("ConnectionUpdateUp");
    EXPECT_EQ(startsInsideSend, 0);
    EXPECT_EQ(m_Wrapper.starts, 0);
    Frame();
    EXPECT_EQ(m_Wrapper.starts, 1);
}

// With A down and B up, the object on {A, B} stays at 0 starts through three frames, while the one
// with an empty list starts. Raising A alone then brings the first to 1.
TEST_F(DeferredStart, ListOrderStopsAtTheFirstUnreadyDependencyAndAnEmptyListIsReady)
{
    FakeDependency a("A"), b("B");
    a.ready = false;
    b.ready = true;
    m_Init->CreateInitProcedure(&m_Facade, {&a, &b});
    m_Init->CreateInitProcedure(&m_Wrapper, {});
    EXPECT_TRUE(m_Log.Contains(
        "[DeferredInitializer] [InitProcedure] Object: ChilliConnectService -- Dependencies: A B"));
    // Exactly one such line must exist; without this check the loop below would pass even if
    // nothing had been logged.
    EXPECT_EQ(m_Log.Count("[InitProcedure] Object: FacebookController -- Dependencies:"), 1u);
    for (auto& line : m_Log.Texts())
    {
        if (line.find("FacebookController -- Dependencies:") != std::string::npos)
        {
            // The match above means the line is not empty, so size() - 1 cannot wrap around.
            EXPECT_EQ(line.substr(line.size() - 1), ":") << "nothing follows the colon without a list";
        }
    }
    Frames(3);
    EXPECT_EQ(m_Facade.starts, 0);
    EXPECT_EQ(m_Wrapper.starts, 1);
    a.ready = true;
    Frame();
    EXPECT_EQ(m_Facade.starts, 1);
}

// The second request has an empty list, which would start the object on the next pass if it were
// accepted. The count staying at 0 shows that the first list still decides.
TEST_F(DeferredStart, DuplicatesAreRefusedWhileWaitingAndAfterFinishing)
{
    m_Init->CreateInitProcedure(&m_Facade, {&m_Connection});
    // Clears the line logged by the first, accepted procedure, so any "[InitProcedure]" found
    // below would come from the duplicate.
    m_Log.Clear();
    m_Init->CreateInitProcedure(&m_Facade, {});
    EXPECT_EQ(
        m_Log.Count("[DeferredInitializer] Procedure already started for InitObject ChilliConnectService"),
        1u);
    EXPECT_FALSE(m_Log.Contains("[InitProcedure]")) << "the duplicate must not start a routine";
    Frames(3);
    EXPECT_EQ(m_Facade.starts, 0);

    m_Connection.ready = true;
    Frame();
    EXPECT_EQ(m_Facade.starts, 1);
    m_Init->CreateInitProcedure(&m_Facade, {});
    // The log was not cleared since the first refusal, so that one and this one make 2.
    EXPECT_EQ(m_Log.Count("Procedure already started for InitObject ChilliConnectService"), 2u);
    Frames(3);
    EXPECT_EQ(m_Facade.starts, 1);
}

// A manual start happens inside the call, without a frame and with the dependency still down. It
// does not cancel the waiting procedure, so the same object is started a second time when the flag
// rises: 1, then 2.
TEST_F(DeferredStart, ManualStartIgnoresTheProcedureWhichStartsTheObjectAgainLater)
{
    m_Init->CreateInitProcedure(&m_Facade, {&m_Connection});
    m_Init->StartObjectInit(&m_Facade);
    EXPECT_EQ(m_Facade.starts, 1);
    EXPECT_TRUE(m_Log.Contains("[DeferredInitializer] Invoking manual object init for ChilliConnectService"));
    m_Connection.ready = true;
    Frame();
    EXPECT_EQ(m_Facade.starts, 2);
    // The manual start leaves the collection alone.
    m_Init->StartObjectInit(&m_Wrapper);
    EXPECT_EQ(m_Init->FindProcedure(&m_Wrapper), nullptr);
}

TEST_F(DeferredStart, ADestroyedInitializerStartsNothing)
{
    m_Init->CreateInitProcedure(&m_Facade, {&m_Connection});
    Platform::Destroy(m_Init->gameObject());
    // This frame lets the destruction take effect before the flag rises. m_Init is not touched
    // after it; only the fake's count is read.
    Frame();
    m_Connection.ready = true;
    Frames(5);
    EXPECT_EQ(m_Facade.starts, 0);
}

// Of the three registrations made before Init, the one whose owner is gone is skipped, and the one
// with a null owner runs as if alive. The result is "B", then "plain".
TEST_F(DeferredStart, ObjectControllerRunsLiveRegistrationsOnceInOrder)
{
    std::vector<std::string> calls;
    Platform::GameObject* a = Platform::GameObject::Create("A");
    Platform::GameObject* b = Platform::GameObject::Create("B");
    auto* labelA = a->AddComponent<Platform::Component>();
    auto* labelB = b->AddComponent<Platform::Component>();
    ObjectController::RegisterForInit(labelA, [&] { calls.push_back("A"); });
    ObjectController::RegisterForInit(labelB, [&] { calls.push_back("B"); });
    ObjectController::RegisterForInit(nullptr,
                                      [&]
                                      {
                                          calls.push_back("plain");
                                          // Registered while the pass runs: not made by it.
                                          ObjectController::RegisterForInit(nullptr, [&]
                                                                            { calls.push_back("inner"); });
                                      });
    // Destroyed at once rather than at a frame, because Init runs next with no frame in between.
    m_Engine->DestroyImmediate(a);
    ObjectController::Init();
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "plain"}));
    ObjectController::RegisterForInit(labelB, [&] { calls.push_back("late"); });
    EXPECT_EQ(calls.size(), 2u) << "a late registrant is not initialised";
    // A, B, plain, inner and late make 5: the entry of the destroyed owner and the two whose
    // callbacks were not run are counted too.
    EXPECT_EQ(ObjectController::RegisteredCount(), 5u) << "the list is never cleared";
}
