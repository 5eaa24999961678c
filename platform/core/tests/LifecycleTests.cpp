#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{
std::vector<std::string> g_Calls;

struct Recorder : Component
{
    std::string tag;
    int order = 0;
    std::function<void(Recorder&)> onUpdate;
    explicit Recorder(std::string t, int o = 0) : tag(std::move(t)), order(o) {}
    int ExecutionOrder() const override { return order; }
    void Awake() override { g_Calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_Calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_Calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_Calls.push_back(tag + ".FixedUpdate"); }
    void Update() override
    {
        g_Calls.push_back(tag + ".Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { g_Calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_Calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { g_Calls.push_back(tag + ".Focus" + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { g_Calls.push_back(tag + ".Pause" + (p ? "1" : "0")); }
    void OnApplicationQuit() override { g_Calls.push_back(tag + ".Quit"); }
};

std::vector<std::string> Take()
{
    auto v = g_Calls;
    g_Calls.clear();
    return v;
}
} // namespace

TEST(Lifecycle, OrderAcrossFramesWithPriorities)
{
    g_Calls.clear();
    Engine engine;
    engine.RegisterScene(0, "Test",
                         [](Scene&)
                         {
                             GameObject* g = GameObject::Create("G");
                             g->AddComponent<Recorder>("late", 10);
                             g->AddComponent<Recorder>("early", -10);
                         });
    engine.LoadSceneNow(0);
    // Awake and OnEnable of a built scene run in execution order.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));

    engine.Tick(0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.Start", "late.Start", "early.FixedUpdate",
                                                "late.FixedUpdate", "early.Update", "late.Update",
                                                "early.LateUpdate", "late.LateUpdate"}));
    engine.Tick(0.01); // no fixed step fits yet
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.Update", "late.Update", "early.LateUpdate",
                                                "late.LateUpdate"}));
    engine.Tick(0.03); // 0.04 s accumulated: two fixed steps
    auto calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "early.FixedUpdate"), 2);

    engine.SetApplicationFocus(false);
    engine.SetApplicationPause(true);
    engine.DispatchQuit();
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.Focus0", "late.Focus0", "early.Pause1", "late.Pause1",
                                                "early.Quit", "late.Quit"}));
    EXPECT_FALSE(Application::isPlaying());
}

TEST(Lifecycle, ComponentAddedMidFrameStartsBeforeItsFirstUpdate)
{
    g_Calls.clear();
    Engine engine;
    GameObject* g = GameObject::Create("G");
    auto* spawner = g->AddComponent<Recorder>("spawner");
    bool spawned = false;
    spawner->onUpdate = [&](Recorder& self)
    {
        if (!spawned)
        {
            spawned = true;
            self.gameObject()->AddComponent<Recorder>("child");
        }
    };
    Take();
    engine.Tick(0.005);
    auto f1 = Take();
    // Awake and OnEnable at once; no Start or Update in the frame it was added.
    EXPECT_EQ(f1, (std::vector<std::string>{"spawner.Start", "spawner.Update", "child.Awake",
                                            "child.OnEnable", "spawner.LateUpdate"}));
    engine.Tick(0.005);
    auto f2 = Take();
    EXPECT_EQ(f2, (std::vector<std::string>{"child.Start", "spawner.Update", "child.Update",
                                            "spawner.LateUpdate", "child.LateUpdate"}));
}

TEST(Lifecycle, DeactivationDisablesAndReactivationEnables)
{
    g_Calls.clear();
    Engine engine;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    child->AddComponent<Recorder>("r");
    engine.Tick(0.01);
    Take();
    parent->SetActive(false);
    engine.Tick(0.01);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST(Lifecycle, AwakeDeferredOnInactiveObject)
{
    g_Calls.clear();
    Engine engine;
    GameObject* g = GameObject::Create("G");
    g->SetActive(false);
    g->AddComponent<Recorder>("r");
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Lifecycle, DestructionDeferredToFrameEnd)
{
    g_Calls.clear();
    Engine engine;
    GameObject* g = GameObject::Create("G");
    auto* r = g->AddComponent<Recorder>("r");
    r->onUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    Take();
    engine.Tick(0.01);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable",
                                                "r.OnDestroy"}));
    engine.Tick(0.01);
    EXPECT_TRUE(Take().empty());
}

TEST(Lifecycle, NeverAwokenComponentGetsNoDestroyHook)
{
    g_Calls.clear();
    Engine engine;
    GameObject* g = GameObject::Create("G");
    g->SetActive(false);
    g->AddComponent<Recorder>("r");
    Destroy(g);
    engine.Tick(0.01);
    EXPECT_TRUE(Take().empty());
}

TEST(Lifecycle, TimeValues)
{
    Engine engine;
    engine.SetTimeScale(0.5);
    engine.Tick(0.1);
    engine.Tick(0.1);
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), 0.1);
    EXPECT_NEAR(Time::time(), 0.1, 1e-12);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-12);
    EXPECT_EQ(Time::frameCount(), 2u);
    EXPECT_NEAR(Time::fixedTime(), 0.1, 1e-9);
}
