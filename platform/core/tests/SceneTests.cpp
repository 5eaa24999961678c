/*
 * Checks how scenes and templates are built and replaced, using a component that counts its Awake
 * and OnDestroy calls. Scene builders are registered under an index and run when that scene is
 * loaded, at once with LoadSceneNow or during a later Tick. Objects are looked up by path before
 * and after the switch to see which ones survived.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
struct Counted : Component
{
    // Both counters are static and so shared by all tests in the program; a test sets the one it
    // reads back to zero first.
    static inline int destroyed = 0;
    static inline int awoken = 0;
    int setting = 0;
    // Starts at -1 so that an Awake that never ran differs from one that saw the default setting
    // of 0.
    int settingAtAwake = -1;
    void Awake() override
    {
        ++awoken;
        settingAtAwake = setting;
    }
    void OnDestroy() override { ++destroyed; }
};
} // namespace

TEST(Scenes, BackgroundLoadHeldAtNinetyPercentUntilAllowed)
{
    Engine engine;
    engine.RegisterScene(0, "Boot",
                         [](Scene&)
                         {
                             GameObject::Create("Splash")->AddComponent<Counted>();
                             GameObject* keeper = GameObject::Create("Keeper");
                             keeper->AddComponent<Counted>();
                             Engine::Current().DontDestroyOnLoad(keeper);
                         });
    engine.RegisterScene(1, "Main", [](Scene&) { GameObject::Create("Root")->AddComponent<Counted>(); });
    Counted::destroyed = 0;
    engine.LoadSceneNow(0);
    // A Ref tests false once its object is destroyed, which a raw pointer could not tell after the
    // switch.
    Ref<GameObject> splash(engine.FindByPath("Splash"));
    Ref<GameObject> keeper(engine.FindByPath("Keeper"));

    auto op = engine.LoadSceneAsync(1);
    // Set before the first Tick, so the load has no frame in which it could activate the scene.
    op->SetAllowSceneActivation(false);
    for (int i = 0; i < 10; ++i)
        engine.Tick(0.02);
    // Ten frames are not enough to get past 0.9: the old scene stays active until activation is
    // allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene()->name(), "Boot");

    bool completed = false;
    op->completed = [&](AsyncOperation&) { completed = true; };
    op->SetAllowSceneActivation(true);
    engine.Tick(0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeScene()->name(), "Main");
    EXPECT_FALSE(splash);
    EXPECT_TRUE(keeper);
    // Only Splash went with the old scene. Keeper was marked to survive, so two Counted remain:
    // Keeper's and the one on Root.
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_NE(engine.FindByPath("Root"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<Counted>().size(), 2u);
}

TEST(Scenes, TemplatesBuildUnderParentWithSettingsBeforeAwake)
{
    Engine engine;
    engine.RegisterTemplate("Row",
                            [](GameObject& root)
                            {
                                auto* c = root.AddComponent<Counted>();
                                c->setting = 7; // a setting made in the builder is seen by Awake
                                GameObject::Create("Label", &root);
                            });
    GameObject* list = GameObject::Create("List");
    Counted::awoken = 0;
    GameObject* row = engine.Instantiate("Row", list);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent(), list);
    EXPECT_NE(row->FindChild("Label"), nullptr);
    EXPECT_EQ(row->GetComponent<Counted>()->settingAtAwake, 7);
    // One instance, one Awake: it is held back until the builder has finished, which is how it can
    // see the setting of 7.
    EXPECT_EQ(Counted::awoken, 1);

    TemplateRef ref{"Row"};
    EXPECT_TRUE(ref.valid());
    EXPECT_NE(ref.Instantiate(list), nullptr);
    EXPECT_EQ(list->childCount(), 2u);

    LogCapture cap;
    // An unknown name yields null and a log entry holding that name, not an exception.
    EXPECT_EQ(engine.Instantiate("Missing"), nullptr);
    EXPECT_TRUE(cap.Contains("Missing"));
}

TEST(Scenes, LoadSceneReplacesAtFrameEnd)
{
    Engine engine;
    engine.RegisterScene(0, "A", [](Scene&) { GameObject::Create("InA"); });
    engine.RegisterScene(1, "B", [](Scene&) { GameObject::Create("InB"); });
    engine.LoadSceneNow(0);
    engine.LoadScene(1);
    // LoadScene only asks for the change; the old objects stay usable until the Tick completes.
    EXPECT_NE(engine.FindByPath("InA"), nullptr);
    engine.Tick(0.02);
    EXPECT_EQ(engine.FindByPath("InA"), nullptr);
    EXPECT_NE(engine.FindByPath("InB"), nullptr);
}
