#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
struct Marker : Component
{
    int value = 0;
};
struct OtherMarker : Component
{
};
} // namespace

TEST(Objects, HierarchyFindAndSiblings)
{
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    GameObject* leaf = GameObject::Create("Leaf", a);
    a->SetActive(false);

    EXPECT_EQ(root->Find("A/Leaf"), leaf); // inactive objects are found
    EXPECT_EQ(root->Find("A/Missing"), nullptr);
    EXPECT_EQ(root->FindDeep("Leaf"), leaf);
    EXPECT_EQ(engine.FindByPath("Root/A/Leaf"), leaf);
    // By name, only what is active in the hierarchy counts.
    GameObject* shown = GameObject::Create("Leaf", b);
    EXPECT_EQ(engine.FindActiveByName("Leaf"), shown);
    shown->SetActive(false);
    EXPECT_EQ(engine.FindActiveByName("Leaf"), nullptr);
    shown->SetActive(true);
    EXPECT_EQ(leaf->GetPath(), "Root/A/Leaf");
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());

    EXPECT_EQ(a->GetSiblingIndex(), 0);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
}

TEST(Objects, ReparentKeepsOrResetsWorldPlacement)
{
    Engine engine;
    GameObject* p1 = GameObject::Create("P1");
    GameObject* p2 = GameObject::Create("P2");
    p2->transform()->SetLocalPosition({100, 50, 0});
    p2->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("C", p1);
    child->transform()->SetLocalPosition({10, 10, 0});

    child->SetParent(p2, true);
    EXPECT_EQ(child->parent(), p2);
    Vec3 world = child->transform()->position();
    EXPECT_FLOAT_EQ(world.x, 10);
    EXPECT_FLOAT_EQ(world.y, 10);
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, -45);

    child->SetParent(p1, false);
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, -45);
    EXPECT_EQ(p2->childCount(), 0u);
}

TEST(Objects, RotationAndPointProjection)
{
    Engine engine;
    GameObject* p = GameObject::Create("P");
    p->transform()->SetLocalRotationZ(90);
    p->transform()->SetLocalPosition({5, 0, 0});
    GameObject* c = GameObject::Create("C", p);
    c->transform()->SetLocalPosition({1, 0, 0});
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 5, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    Vec3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST(Objects, ComponentQueriesInTreeOrder)
{
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    auto* ma = a->AddComponent<Marker>();
    ma->value = 1;
    auto* mb = b->AddComponent<Marker>();
    mb->value = 2;
    root->AddComponent<OtherMarker>();
    a->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), mb);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), ma);
    auto all = root->GetComponentsInChildren<Marker>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], ma);
    EXPECT_EQ(mb->GetComponentInParent<OtherMarker>(), root->GetComponent<OtherMarker>());
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), mb); // inactive objects are not found
    EXPECT_EQ(engine.FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST(Objects, HandlesReportDestroyedAfterFrameEnd)
{
    Engine engine;
    GameObject* g = GameObject::Create("G");
    auto* m = g->AddComponent<Marker>();
    GameObject* child = GameObject::Create("Child", g);
    Ref<GameObject> rg(g), rchild(child);
    Ref<Marker> rm(m);
    Destroy(g);
    EXPECT_TRUE(rg); // still there until the end of the frame
    EXPECT_TRUE(rm);
    engine.Tick(0.016);
    EXPECT_FALSE(rg);
    EXPECT_TRUE(rg.IsDestroyed());
    EXPECT_FALSE(rchild);
    EXPECT_EQ(rm.get(), nullptr);
    Ref<Marker> never;
    EXPECT_FALSE(never.IsDestroyed());
}

TEST(Objects, DestroySingleComponent)
{
    Engine engine;
    GameObject* g = GameObject::Create("G");
    auto* m = g->AddComponent<Marker>();
    Ref<Marker> rm(m);
    Destroy(m);
    EXPECT_EQ(g->GetComponent<Marker>(), nullptr); // pending destruction hides it
    engine.Tick(0.016);
    EXPECT_FALSE(rm);
    EXPECT_TRUE(Ref<GameObject>(g));
}
