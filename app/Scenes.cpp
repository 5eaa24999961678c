#include "app/Scenes.h"

#include "app/OnlineHost.h"
#include "app/ServiceFactory.h"

#include "board/RegionalBoardManager.h"
#include "board/ui/BoardTemplates.h"
#include "board/ui/JailPopups.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/LevelUpPopup.h"
#include "board/ui/UnlockablePickers.h"

#include "challenges/ChallengeTemplates.h"
#include "challenges/DailyChallenges.h"
#include "challenges/DailyTemplates.h"
#include "challenges/GameEndRoutes.h"
#include "challenges/HeadToHeadTemplates.h"
#include "challenges/HubTemplates.h"
#include "challenges/ResultsScreen.h"
#include "challenges/TopRightScreen.h"
#include "championships/ChampionshipPopups.h"
#include "championships/ChampionshipProfileEntry.h"
#include "championships/ChampionshipTemplates.h"
#include "championships/LeaderboardScreen.h"
#include "diagnostics/DebugTemplates.h"
#include "foundation/MessageBox.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "game/school/HelpPopups.h"
#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "online/SocialNetworkController.h"
#include "online/ui/FacebookLinkPopup.h"
#include "online/ui/FriendsScreen.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/MainScene.h"
#include "shell/audio/AudioController.h"
#include "shell/boot/BootScene.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/home/HomeSeams.h"
#include "shell/home/HomeTemplates.h"
#include "shell/home/MainMenu.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/libsud/Puzzle.h"

namespace Sudoku
{

namespace
{
using namespace Platform;

// The lessons and the rating prompt the home screen and the match screen
// ask for, answered by the lesson controller and the feedback manager.
// "LetsStart" points the new player at the first championship card: without
// a championship list it would only block the menu for its seconds at every
// visit (it is seen once its content shows), so it waits for one.
class HomeLessons : public IHomeLessons
{
  public:
    bool CheckLetsStartBlockMenu() override
    {
        FTUE* ftue = FTUE::Instance();
        // Offline the tab has only offline cards to point at: no lesson.
        return ftue && IChampionshipListView::Instance() && ConnectionManager::IsConnected() &&
               ftue->CheckFTUE(ELesson::LetsStart, {FTUELetsStart::EState::BlockMenu});
    }
};

class MatchScreenPrompts : public IMatchScreenPrompts
{
  public:
    void CheckGameSetupLesson() override
    {
        if (FTUE* ftue = FTUE::Instance())
            ftue->CheckFTUE(ELesson::GameSetup);
    }
    void ShowGameSetupLessonAgain() override
    {
        if (FTUE* ftue = FTUE::Instance())
        {
            ftue->MarkSeenLesson(ELesson::GameSetup, false);
            ftue->CheckFTUE(ELesson::GameSetup);
        }
    }
    bool CheckRatingPrompt(const std::function<void()>& then) override
    {
        AppFeedbackManager* feedback = AppFeedbackManager::Instance();
        return feedback && feedback->CheckPopupShow(then, false);
    }
};

HomeLessons s_HomeLessons;
MatchScreenPrompts s_MatchScreenPrompts;
// The regional board: the tile names of the board screen and the names of
// the championships and daily challenges.
RegionalBoardManager s_RegionalBoards;
// The daily cards, made in the daily popup.
DailyCardFactory s_DailyCards;

// What the main scene needs of the layers above the shell: the in-game
// controller on the root, the puzzle-mode hub (TOP_RIGHT), the match screen
// and the school on the main canvas with their popups.
MainSceneExtensions GameExtensions()
{
    MainSceneExtensions ext;
    ext.root = [](GameObject& root, AppController& app)
    {
        IHomeLessons::SetInstance(&s_HomeLessons);
        static ChampionshipProfileEntryFactory s_ProfileEntries;
        IChampionshipProfileEntryFactory::SetInstance(&s_ProfileEntries);
        IMatchScreenPrompts::SetInstance(&s_MatchScreenPrompts);
        IDailyCardFactory::SetInstance(&s_DailyCards);
        static UnlockablePickerFactory s_Pickers;
        IUnlockablePickerFactory::SetInstance(&s_Pickers);
        auto* controller = root.AddComponent<GameController>();
        Ref<GameController> ref(controller);
        app.SetGameController(controller,
                              [ref]
                              {
                                  if (GameController* c = ref.get())
                                  {
                                      IGameController::SetInstance(c);
                                      // Where a finished game goes.
                                      static GameEndRoutes s_Routes;
                                      IGameEnded::SetInstance(&s_Routes);
                                      c->Init();
                                  }
                              });
    };
    ext.mainCanvas = [](GameObject& canvas, GameObject& popups, MenuController& menus)
    {
        Engine& engine = Engine::Current();
        // The championship tab in the home screen's championship section.
        if (auto* home = canvas.GetComponentInChildren<MainMenu>(true))
            if (Kit::Node section = Kit::Node(home->gameObject()).Find("Panel/Championships");
                section.valid())
                ChampionshipTemplates::InstallChampionshipTab(*section.object());
        MountScreen(canvas, menus, GameScreenID::TOP_RIGHT, "TopRightScreen",
                    ScreenMount().Above(kMainSceneBarHeight).Hidden());
        MountScreen(canvas, menus, GameScreenID::MATCH_SCREEN, MatchScreen::kTemplate,
                    ScreenMount().Named("ResultsScreen").Hidden());
        MountScreen(canvas, menus, GameScreenID::FRIENDS_SCREEN, FriendsScreen::kTemplate,
                    ScreenMount().Above(kMainSceneBarHeight).Hidden());
        MountScreen<LandoraBoardScreen>(canvas, menus, GameScreenID::BOARD, LandoraBoardScreen::kTemplate,
                                        ScreenMount().Hidden());
        MountScreen(canvas, menus, GameScreenID::LEADERBOARD, LeaderboardScreen::kTemplate,
                    ScreenMount().Hidden());
        SchoolTemplates::BuildSchool(&canvas, nullptr);
        if (auto* school = canvas.GetComponentInChildren<SudokuSchoolScreen>(true))
        {
            DropScreenBackground(*school->gameObject());
            menus.SetScreen(GameScreenID::SCHOOL, school);
        }
        // The school's in-game pages open in the game screen's school area.
        // (The school is not awake yet while the scene is built: found by
        // its component, not by its instance.)
        if (auto* school = canvas.GetComponentInChildren<SchoolBase>(true))
            if (auto* area = canvas.GetComponentInChildren<InGameSchool>(true))
                school->SetGameScreen(area);
        for (std::string_view name : {std::string_view("DeleteChallengePopup"),
                                      ChallengeTemplates::kMaxActiveMatchesPopup,
                                      ChallengeTemplates::kMaxInvitesOppPopup,
                                      ChallengeTemplates::kMaxInvitesPopup,
                                      std::string_view(HelpHintConfirmPopup::kTemplate),
                                      std::string_view(HelpStrategyNamePopup::kTemplate),
                                      std::string_view(ValidateConfirmPopup::kTemplate),
                                      std::string_view(FacebookLinkPopup::kTemplate),
                                      DailyTemplates::kPopup,
                                      DailyTemplates::kRewardsPopup,
                                      DailyTemplates::kResultsPopup,
                                      DailyTemplates::kCompletedPopup,
                                      std::string_view(LevelUpPopup::kTemplate),
                                      std::string_view(InLandoraBoardJailPopup::kTemplate),
                                      std::string_view(DailyDiceRollClaimPopup::kTemplate),
                                      HeadToHeadTemplates::kCompletedPopup,
                                      HeadToHeadTemplates::kWonPopup,
                                      HeadToHeadTemplates::kTiePopup,
                                      HeadToHeadTemplates::kLostPopup,
                                      std::string_view(RoundIsOverPopup::kTemplate),
                                      std::string_view(SeasonPointsPopup::kTemplate),
                                      std::string_view(HallOfFamePointsPopup::kTemplate),
                                      std::string_view(ChampionshipCompletedPopup::kTemplate),
                                      std::string_view(SeasonIsOverPopup::kTemplate)})
            if (GameObject* p = engine.Instantiate(std::string(name), &popups))
            {
                p->SetName(std::string(name));
                p->SetActive(false);
            }
        // The home's board button shows the claimed roll at once.
        if (auto* claim = popups.GetComponentInChildren<DailyDiceRollClaimPopup>(true))
            if (auto* home = canvas.GetComponentInChildren<MainMenu>(true))
                claim->SetOnClaimed(
                    [ref = Ref<MainMenu>(home)]
                    {
                        if (MainMenu* h = ref.get())
                            h->RefreshBoardButton();
                    });
    };
    // The in-game screen and its pause screen. The screen is set up by the
    // menus' start-up (the root's step 7, once the bus is live).
    ext.gridCanvas = [](GameObject& grid, GameObject& canvas, MenuController& menus)
    {
        Engine& engine = Engine::Current();
        GameObject* screenObject = engine.Instantiate(GameScreen::kTemplate, &canvas);
        auto* screen = screenObject ? screenObject->GetComponent<GameScreen>() : nullptr;
        if (!screen)
            return;
        screenObject->SetName(GameScreen::kTemplate);
        Kit::Node(screenObject).Fill();
        GameObject* gridObject = engine.Instantiate(GridTemplates::kGridTemplate, &grid);
        screen->SetGrid(&grid, gridObject ? gridObject->GetComponent<GridView>() : nullptr);
        std::vector<CanvasScaler*> scalers;
        for (GameObject* c : {&canvas, &grid})
            if (auto* scaler = c->GetComponent<CanvasScaler>())
                scalers.push_back(scaler);
        screen->SetAdjustableCanvasScalers(scalers);
        screenObject->SetActive(false);
        if (GameObject* pauseObject = engine.Instantiate(PauseScreen::kTemplate, &canvas))
        {
            pauseObject->SetName(PauseScreen::kTemplate);
            Kit::Node(pauseObject).Fill();
            screen->SetPauseScreen(pauseObject->GetComponent<PauseScreen>());
        }
        if (auto* school = canvas.GetComponentInChildren<SchoolBase>(true))
            if (auto* area = screenObject->GetComponentInChildren<InGameSchool>(true))
                school->SetGameScreen(area);
        // The game and its pause screen lie below the game container: the
        // pages a paused game opens (settings, the school) cover them whole.
        if (GameObject* container = canvas.FindChild("GameContainer"))
        {
            const int below = container->GetSiblingIndex();
            screenObject->SetSiblingIndex(below);
            if (GameObject* pauseObject = canvas.FindChild(PauseScreen::kTemplate))
                pauseObject->SetSiblingIndex(below + 1);
        }
        menus.SetGameScreens({screen});
    };
    ext.socialWrapper = [](GameObject& object) { object.AddComponent<SocialNetworkController>(); };
    return ext;
}
} // namespace

void RegisterGameScenes(Platform::Engine& engine)
{
    // "puzzle.seed" (0: seeded from the clock) makes the puzzles a run draws
    // and their disguise repeatable, for scripted runs.
    if (const std::int64_t seed = Settings::GetInt("puzzle.seed", 0); seed != 0)
        libsud::Puzzle::SeedRandom(static_cast<std::uint64_t>(seed));
    AppController::SetServiceFactory(std::make_shared<GameServiceFactory>());
    IRegionalBoardManager::SetInstance(&s_RegionalBoards);
    SudokuUtilsPlayer::SetRegionalBoards(
        std::shared_ptr<IRegionalBoards>(std::shared_ptr<void>(), &s_RegionalBoards));
    GameOnlineHost::InstallForGame();
    Kit::RegisterKitTemplates(engine);
    Zel::UI::IMessageBoxBuilder::SetInstance(&ThemedMessageBoxBuilder());
    RegisterConnectivityTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    RegisterLessonTemplates(engine);
    RegisterProfileTemplates(engine);
    RegisterSettingsTemplates(engine);
    RegisterHomeTemplates(engine);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    AnnouncementTemplates::Register(engine);
    GameScreenTemplates::Register(engine);
    PauseScreen::Register(engine);
    SchoolTemplates::Register(engine);
    ChallengeTemplates::Register(engine);
    DailyTemplates::Register(engine);
    HeadToHeadTemplates::Register(engine);
    ChampionshipTemplates::Register(engine);
    RegisterHubTemplates(engine);
    MatchScreen::Register(engine);
    BoardTemplates::Register(engine);
    FacebookLinkPopup::Register(engine);
    FriendsScreen::Register(engine);
    RegisterBootTemplates(engine);
    Diagnostics::RegisterDebugTemplates(engine);
    // The debug tools, only with "debug.tools" on.
    Diagnostics::InstallDebugTools();
    engine.RegisterScene(0, "Boot", BuildBootScene);
    engine.RegisterScene(1, "Main", [](Platform::Scene&) { BuildMainScene(GameExtensions()); });
}

} // namespace Sudoku
