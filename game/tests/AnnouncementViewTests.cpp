// The announcements on the virtual clock: entry and exit timings, an
// interrupted entry, the second-chance view's background fade, and the
// controller's second chance played through the real view.

#include "GameTestKit.h"

#include "game/AnnouncementView.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::GameObject;

namespace
{

template <class View> View* MakeView(const char* name)
{
    GameObject* root = GameObject::Create(name);
    for (const char* part : {"Background", "Header"})
    {
        GameObject* child = GameObject::Create(part);
        child->SetParent(root);
        child->AddComponent<Platform::CanvasGroup>();
    }
    for (const char* part : {"Rays", "Mascot", "Icon", "Title"})
        GameObject::Create(part)->SetParent(root);
    root->SetActive(false);
    auto* view = root->AddComponent<View>();
    view->Bind();
    return view;
}

class AnnouncementTest : public GameTest
{
  protected:
    // Steps 0.1 s frames until the flag is set (at most max seconds);
    // returns the seconds stepped.
    double StepUntil(const bool& flag, double max)
    {
        double t = 0;
        while (!flag && t < max + 1e-6)
        {
            Frames(1, 0.1);
            t += 0.1;
        }
        return t;
    }
};

float Alpha(GameObject* o)
{
    return o->GetComponent<Platform::CanvasGroup>()->alpha();
}

TEST_F(AnnouncementTest, EntryThenExitTakeTwoPointTwoSeconds)
{
    auto* view = MakeView<AutoNotesView>("AutoNotes");
    bool entered = false, left = false;
    view->Show([&] { entered = true; });
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(view->title()->transform()->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(view->rays()->transform()->localScale().x, 0.f);
    EXPECT_NEAR(StepUntil(entered, 3), 1.2, 1e-6);
    EXPECT_FLOAT_EQ(Alpha(view->header()), 1.f);
    EXPECT_FLOAT_EQ(view->mascot()->transform()->localScale().x, 1.f);
    view->Hide([&] { left = true; });
    EXPECT_NEAR(StepUntil(left, 3), 1.0, 1e-6);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(view->title()->transform()->localScale().x, 0.f);
    EXPECT_FLOAT_EQ(Alpha(view->background()), 0.f);
}

TEST_F(AnnouncementTest, HideOnAnInactiveViewEndsAfterOneSecond)
{
    auto* view = MakeView<SecondChanceView>("SecondChance");
    bool left = false;
    view->Hide([&] { left = true; });
    EXPECT_NEAR(StepUntil(left, 3), 1.0, 1e-6);
}

TEST_F(AnnouncementTest, AnInterruptedEntryNeverCompletes)
{
    auto* view = MakeView<AutoNotesView>("AutoNotes");
    int first = 0, second = 0;
    view->Show([&] { ++first; });
    Frames(5, 0.1);
    view->Show([&] { ++second; });
    Frames(30, 0.1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AnnouncementTest, ASecondChanceShowLeavesTheExitsBackgroundFadeRunning)
{
    // Same sequence on both views: the auto-notes view cancels the exit's
    // background fade, the second-chance view keeps it (one tween more).
    auto run = [this](AnnouncementView* view)
    {
        view->Show(nullptr);
        Frames(13, 0.1);
        view->Hide(nullptr);
        Frames(6, 0.1); // the exit's background fade has started
        view->Show(nullptr);
        return Platform::Tween::count();
    };
    const int autoNotes = run(MakeView<AutoNotesView>("AutoNotes"));
    Frames(40, 0.1);
    auto* second = MakeView<SecondChanceView>("SecondChance");
    const int secondChance = run(second);
    EXPECT_EQ(secondChance, autoNotes + 1);
    // Both fades act on the background: the exit's pulls it down for a while.
    Frames(1, 0.1);
    EXPECT_LT(Alpha(second->background()), 1.f);
}

} // namespace

#include "game/AnnouncementTemplates.h"
#include "shell/kit/Examples.h"

namespace
{
TEST_F(AnnouncementTest, TheTemplatesHoldEveryPartAndPlay)
{
    Kit::RegisterKitTemplates(engine);
    AnnouncementTemplates::Register(engine);
    for (const char* name :
         {AnnouncementTemplates::kAutoNotesTemplate, AnnouncementTemplates::kSecondChanceTemplate})
    {
        SCOPED_TRACE(name);
        GameObject* o = engine.Instantiate(name);
        ASSERT_NE(o, nullptr);
        auto* view = o->GetComponent<AnnouncementView>();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(o->activeSelf());
        for (GameObject* part :
             {view->rays(), view->mascot(), view->icon(), view->header(), view->background()})
            EXPECT_NE(part, nullptr);
        bool entered = false, left = false;
        view->Show([&] { entered = true; });
        EXPECT_NEAR(StepUntil(entered, 3), 1.2, 1e-6);
        view->Hide([&] { left = true; });
        EXPECT_NEAR(StepUntil(left, 3), 1.0, 1e-6);
        EXPECT_FALSE(o->activeSelf());
    }
}
} // namespace
