/*
 * Builds two pages that can be run by hand, one with the championship tab and one with the
 * leaderboard screen and its season-over popup. Each register function prepares logging and the
 * templates, then registers a screen template and a scene that shows it. The template's builder
 * puts the event bus on the root, adds the content and hands pointers to a small driver component.
 * The driver acts later, from its Start, when those pointers are set. The tab's driver opens the
 * list once, while the leaderboard's driver goes one step further with each tap.
 */
#include "ChampionshipScene.h"

#include "championships/ChampionshipListView.h"
#include "championships/ChampionshipPopups.h"
#include "championships/ChampionshipTemplates.h"
#include "championships/LeaderboardScreen.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku
{

using namespace Platform;

namespace
{
// Opens the tab on its first frame, as the home screen does.
class OpenTab : public Component
{
  public:
    // Set by the scene's builder right after the component is added. While it is null, Start
    // leaves the tab unopened.
    ChampionshipListView* list = nullptr;
    void Start() override
    {
        if (list)
            list->Show("");
    }
};
// The leaderboard samples, one step per tap of "Next".
class LeaderboardSteps : public Component
{
  public:
    LeaderboardScreen* screen = nullptr;
    SeasonIsOverPopup* popup = nullptr;
    // Counts up without wrapping: 0 is the round table, 1 the season board, and 2 or more the
    // popup.
    int step = 0;
    void Start() override { Show(); }
    void Next()
    {
        ++step;
        Show();
    }

  private:
    // Fills the page for the current step from sample values, so no backend or stored round is
    // involved. Taps after the popup has appeared write the same popup values again.
    void Show()
    {
        if (!screen)
            return;
        screen->parts().leaderboardName->SetText("Harbour Lights");
        screen->parts().leaderboardColor->SetColor(LeaderboardScreen::GetChallengeColor("3"));
        if (step == 0)
            screen->ShowSample(LeaderboardScreen::State::LEADERBOARD_FROM_RESULTS, 10);
        else if (step == 1)
            screen->ShowSample(LeaderboardScreen::State::LEADERBOARD, 8);
        else if (popup)
        {
            // The popup is switched on and its fields are written directly, without its own Show,
            // so it needs neither rules nor season results.
            popup->gameObject()->SetActive(true);
            popup->m_SeasonText->SetText(
                Strings::Format(SudokuUtils::GetLocalization(SeasonIsOverPopup::kSeasonTerm), "12"));
            popup->m_SeasonNumber->SetText("S12");
            popup->m_SeasonPlace->SetText(SudokuUtils::GetOrdinalPrefix(3));
            popup->m_SeasonPlaceSuffix->SetText(SudokuUtils::GetOrdinal(3));
            popup->m_ChallengeReward->SetText("+250");
            popup->m_PlayerLevel->SetText("7");
            popup->m_PlayerExp->SetText("420/800");
            Vec3 scale = popup->m_ExpBar->localScale();
            // The bar is filled by its x scale: 420 of 800 gives 0.525. The float literals matter,
            // as whole numbers would divide to 0. The y and z scales stay as they were.
            popup->m_ExpBar->SetLocalScale({420.0f / 800.0f, scale.y, scale.z});
        }
    }
};
} // namespace

void RegisterLeaderboardScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    // The screen and popup templates are registered before the scene, whose builder instantiates
    // both by name.
    ChampionshipTemplates::Register(engine);
    Kit::RegisterTemplate(engine, {"LeaderboardScene", Kit::TemplateKind::Screen},
                          [](GameObject& root)
                          {
                              Kit::Node scene = Kit::Node::Screen(root);
                              root.AddComponent<Zel::Core::EventManager>()->Init();
                              // Added before the screen and popup exist. Its two pointers are
                              // filled further down in this builder, and Show does nothing while
                              // screen is null.
                              auto* steps = root.AddComponent<LeaderboardSteps>();
                              GameObject* screen =
                                  Engine::Current().Instantiate(LeaderboardScreen::kTemplate, &root);
                              screen->SetName(LeaderboardScreen::kTemplate);
                              Kit::Node(screen).Fill();
                              steps->screen = screen->GetComponent<LeaderboardScreen>();
                              GameObject* popup =
                                  Engine::Current().Instantiate(SeasonIsOverPopup::kTemplate, &root);
                              popup->SetName(SeasonIsOverPopup::kTemplate);
                              Kit::Node(popup).Fill();
                              // Hidden until step 2 switches it on. It fills the page and would
                              // otherwise lie over the two tables.
                              popup->SetActive(false);
                              steps->popup = popup->GetComponent<SeasonIsOverPopup>();
                              scene.Child("Next")
                                  .Place(Kit::Place::BottomRight, {160, 120}, {-10, 10})
                                  .OnTap(Kit::Call(steps, &LeaderboardSteps::Next));
                          });
    Kit::RegisterTemplateScene(engine, 0, "LeaderboardScene");
}

void RegisterChampionshipScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    ChampionshipTemplates::Register(engine);
    Kit::RegisterTemplate(
        engine, {"ChampionshipScene", Kit::TemplateKind::Screen},
        [](GameObject& root)
        {
            Kit::Node screen = Kit::Node::Screen(root);
            root.AddComponent<Zel::Core::EventManager>()->Init();
            Kit::Node section = screen.Child("Championships");
            section.Place(Kit::Place::Top,
                          {ChampionshipTemplates::kTabWidth, ChampionshipTemplates::kTabHeight}, {0, -200});
            // BuildTab fills the section and returns its list view, which OpenTab keeps for its
            // Start. The section takes its size from the templates' own constants, so the two stay
            // in step.
            root.AddComponent<OpenTab>()->list = ChampionshipTemplates::BuildTab(*section.object());
        });
    Kit::RegisterTemplateScene(engine, 0, "ChampionshipScene");
}

} // namespace Sudoku
