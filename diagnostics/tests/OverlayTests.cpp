// The debug overlay (frame rate, readouts, log rows, buttons, its functions,
// the swipe values) and the step-by-step solver view on a game.

#include "game/tests/GameTestKit.h"

#include "data/ChallengeRules.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "diagnostics/DebugEconomy.h"
#include "diagnostics/DebugOverlay.h"
#include "diagnostics/DebugSettings.h"
#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugTemplates.h"
#include "diagnostics/Inspector.h"
#include "diagnostics/OverlayFunctions.h"
#include "diagnostics/PuzzleSolverView.h"
#include "foundation/M.h"
#include "game/GameController.h"
#include "game/IInGameScreen.h"
#include "platform/backend/Client.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/popups/Popups.h"
#include "sudoku/PuzzleGenerator.h"
#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"

#include <any>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::Color;
using Platform::GameObject;
using Zel::Debugging::LogType;

namespace
{

// A single step of this length is enough to complete a frame rate sample.
constexpr float FPS_FLUSH = DebugInfo::FPS_UPDATE;

bool Near(Color a, Color b)
{
    // Allows 0.01 on red, green and blue, since blended colours are floats; alpha is not compared.
    auto close = [](float x, float y) { return std::abs(x - y) < 0.01f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

class OverlayTest : public GameTest
{
  protected:
    OverlayTest()
    {
        // The templates have to be registered before the overlay can be made from one by name.
        Diagnostics::RegisterOverlayTemplates(engine);
        overlay = engine.Instantiate(DebugInfo::kTemplate);
        info = overlay->GetComponent<DebugInfo>();
        Frames(1);
    }
    ~OverlayTest() override
    {
        // A test that destroys the overlay itself must set the pointer to null, or it would be
        // destroyed twice.
        if (overlay)
            engine.DestroyImmediate(overlay);
    }
    GameObject* overlay = nullptr;
    DebugInfo* info = nullptr;
};

TEST_F(OverlayTest, RegistersWhileItLivesAndTheEntryPointsDoNothingWithoutIt)
{
    EXPECT_EQ(&IDebugInfo::Get(), info);
    EXPECT_EQ(DebugInfo::Instance(), info);
    engine.DestroyImmediate(overlay);
    overlay = nullptr;
    EXPECT_EQ(DebugInfo::Instance(), nullptr);
    // Get() returns a reference, so without an overlay it gives some other object that takes the
    // calls; callers need no null check.
    EXPECT_NE(&IDebugInfo::Get(), static_cast<IDebugInfo*>(info));
    // No overlay, no view: nothing happens and nothing fails.
    IDebugInfo::Get().SetPuzzleStrategy("Hidden Single");
    IDebugInfo::Get().ShowSolverView();
    EXPECT_FALSE(IDebugInfo::Get().SolverViewOpen());
    DebugInfo::ClearNotifications();
    PuzzleSolverView::Show(nullptr, nullptr);
    PuzzleSolverView::Hide();
    EXPECT_FALSE(PuzzleSolverView::IsOpen());
    DebugFunctions::GiveDiceRoll(5); // no store, no player: nothing
}

TEST_F(OverlayTest, TheFrameRateFollowsTheSlowestFrameOfEachHalfSecond)
{
    Platform::Text* fps = info->parts().fpsLabel.get();
    ASSERT_NE(fps, nullptr);
    info->StepFrameRate(FPS_FLUSH); // ends the sample the fixture's frame began
    fps->SetText("");
    // 30 frames of 1/60 s reach the half second on the 30th (in float).
    for (int i = 0; i < 29; ++i)
        info->StepFrameRate(1.0f / 60);
    EXPECT_EQ(fps->text(), "");
    info->StepFrameRate(1.0f / 60);
    EXPECT_EQ(fps->text(), "60.00");
    EXPECT_TRUE(Near(fps->color(), Color(0, 1, 0, 1)));

    // The argument is a frame's length in seconds, not a rate: 0.05 is 20 frames a second and red,
    // 1/32.5 is an even mix of red and green, and 0.001 is 1000 a second and no greener than full
    // green.
    EXPECT_TRUE(Near(DebugInfo::FrameRateColour(0.05f), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(DebugInfo::FrameRateColour(1 / 32.5f), Color(0.5f, 0.5f, 0, 1)));
    EXPECT_TRUE(Near(DebugInfo::FrameRateColour(0.001f), Color(0, 1, 0, 1)));
}

TEST_F(OverlayTest, ReadoutsAreWrittenAsTheGameReportsThem)
{
    // Below one the leading zero goes, so 0.4 reads .4, while 3.0 keeps its decimal. 4.25 is exact
    // in binary and so a true tie: it has to round up to 4.3, where rounding to even would give
    // 4.2.
    const struct
    {
        float rating;
        const char* text;
    } cases[] = {{0.4f, "pr: .4"}, {4.25f, "pr: 4.3"}, {3.0f, "pr: 3.0"}};
    for (const auto& c : cases)
    {
        IDebugInfo::Get().SetPuzzleDifficultyRating(c.rating);
        EXPECT_EQ(info->parts().puzzleRatingLabel->text(), c.text);
    }
    EXPECT_TRUE(info->parts().puzzleRatingLabel->gameObject()->activeSelf());
    // Clearing hides the label's object, so the check is on its active state and not on its text.
    info->ClearPuzzleRating();
    EXPECT_FALSE(info->parts().puzzleRatingLabel->gameObject()->activeSelf());

    IDebugInfo::Get().SetPuzzleStrategy("X-Wing");
    EXPECT_EQ(info->parts().puzzleStrategyLabel->text(), "s: X-Wing");
    IDebugInfo::Get().ClearPuzzleStrategy();
    EXPECT_FALSE(info->parts().puzzleStrategyLabel->gameObject()->activeSelf());

    Frames(1);
    EXPECT_EQ(info->parts().connectionStatusLabel->text(), "ConnMan: Offline");
    EXPECT_EQ(info->parts().backendLabel->text(), "ChilliConnectService: Not Authenticated");
    EXPECT_EQ(DebugInfo::BuildMetadataLines().size(), 3u);
    // Finding the key at position 0 makes this a prefix test; the value after it may differ
    // between builds.
    EXPECT_EQ(DebugInfo::BuildMetadataLines()[0].rfind("[PERFORCE_CHANGELIST] ", 0), 0u);
}

TEST_F(OverlayTest, TheWindowOpensWithTheButtonsOfTheOverlayFunctions)
{
    EXPECT_FALSE(info->parts().logWindow->activeSelf());
    info->ToggleDebug();
    EXPECT_TRUE(info->parts().logWindow->activeSelf());
    std::vector<std::string> names;
    for (size_t i = 0; i < info->parts().functionsParent->transform()->childCount(); ++i)
        names.push_back(info->parts().functionsParent->transform()->GetChild(i)->gameObject()->name());
    // The names are compared in child order, so the order of the buttons is fixed too. The form
    // test below relies on GiveDiceRoll being the first.
    EXPECT_EQ(names, (std::vector<std::string>{"GiveDiceRoll", "RTA", "BugFixer", "SeasonOver",
                                               "ClearNotifications"}));
    info->ToggleDebug();
    EXPECT_FALSE(info->parts().logWindow->activeSelf());
}

TEST_F(OverlayTest, LogRowsAreColouredByLevelAndTheNewestAreKept)
{
    GameObject* row = engine.Instantiate(LogLine::kTemplate);
    auto* line = row->GetComponent<LogLine>();
    // Taken before any content is set, so this is the template's own colour.
    const Color plain = line->parts().text->color();
    line->SetContent("boom", LogType::Error, "at Sudoku::Database::Init()");
    // Error and Exception share one colour: the row was set with the first and is compared with
    // the second.
    EXPECT_TRUE(Near(line->parts().text->color(), LogLine::ColourFor(LogType::Exception, plain)));
    EXPECT_FALSE(Near(line->parts().text->color(), plain));
    // The full text is the message, a line break and the stack; without a stack no break is added,
    // as the warning below shows.
    EXPECT_EQ(line->parts().full->text(), "boom\nat Sudoku::Database::Init()");
    line->SetContent("careful", LogType::Warning, "");
    EXPECT_FALSE(Near(line->parts().text->color(), plain));
    EXPECT_EQ(line->parts().full->text(), "careful");
    // The row was last a warning, so this also proves that a reused row goes back to the plain
    // colour.
    for (LogType t : {LogType::Log, LogType::Assert})
    {
        line->SetContent("fine", t, "");
        EXPECT_TRUE(Near(line->parts().text->color(), plain));
    }
    Frames(1);
    line->parts().button->onClick().Invoke();
    EXPECT_TRUE(line->parts().full->gameObject()->activeSelf());
    engine.DestroyImmediate(row);

    for (int i = 0; i < 505; ++i)
        info->OnLogMessageReceived("line " + std::to_string(i), "", LogType::Log);
    Frames(1);
    EXPECT_EQ(info->rowCount(), 500u);
    const auto* content = info->parts().logContent->transform();
    ASSERT_GT(content->childCount(), 0u);
    EXPECT_EQ(content->GetChild(0)->gameObject()->GetComponent<LogLine>()->log(), "line 5");
}

TEST_F(OverlayTest, AFunctionWithParametersOpensTheDebugMenusForm)
{
    // The form belongs to the debug menu, whose templates are registered apart from the overlay's.
    Diagnostics::RegisterDebugTemplates(engine);
    GameObject* dice = info->parts().functionsParent->transform()->GetChild(0)->gameObject();
    ASSERT_EQ(dice->name(), "GiveDiceRoll");
    // GiveDiceRoll takes a number, so the click opens a form to ask for it instead of calling the
    // function at once.
    dice->GetComponent<DebugButton>()->Click();
    GameObject* menu = Zel::Debugging::DebugSystemCore::Instance()->settings();
    ASSERT_NE(menu, nullptr);
    auto* settings = menu->GetComponent<Zel::Debugging::DebugSettings>();
    ASSERT_TRUE(settings->parts().debugFunctionPopup->activeSelf());
    // One input for the one parameter.
    EXPECT_EQ(settings->parameterInputs().size(), 1u);
    Frames(2); // the menu's own start keeps the form open
    EXPECT_TRUE(settings->parts().debugFunctionPopup->activeSelf());
    // The fixture destroys just the overlay, so the menu has to be removed here.
    engine.DestroyImmediate(menu);
}

TEST_F(OverlayTest, AButtonCallsItsFunctionAndAFailureIsLogged)
{
    // Static, so that the lambda can count without a capture; set back to zero because a static
    // keeps its value if the test is run again in the same process.
    static int s_Calls = 0;
    s_Calls = 0;
    Zel::Debugging::DebugFunction f;
    f.module = "Sudoku";
    f.name = "Poke";
    f.marker = Zel::Debugging::DebugMarker::Overlay;
    f.invoke = [](const std::vector<Zel::Debugging::DebugValue>&) { ++s_Calls; };
    GameObject* object = engine.Instantiate(DebugButton::kTemplate);
    auto* button = object->GetComponent<DebugButton>();
    button->SetMethod(f);
    Frames(1);
    // Goes through the button's click event, which proves that the component is wired to it. The
    // failing case below calls Click() directly.
    object->GetComponent<Platform::Button>()->onClick().Invoke();
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(object->transform()->GetChild(0)->gameObject()->GetComponent<Platform::Text>()->text(), "Poke");

    // The exception must not leave Click(): it ends as a log line with the function's name and the
    // exception's text.
    f.invoke = [](const std::vector<Zel::Debugging::DebugValue>&) { throw std::runtime_error("no store"); };
    button->SetMethod(f);
    button->Click();
    EXPECT_TRUE(log.Contains("Debug function 'Poke' failed: no store"));
    engine.DestroyImmediate(object);
}

// Stands in for a real popup and keeps the arguments, one outer entry for each call of Show.
class RecordingPopup : public BasePopup
{
  public:
    void Show(std::vector<std::any> args) override { shown.push_back(std::move(args)); }
    std::vector<std::vector<std::any>> shown;
};

TEST_F(OverlayTest, SeasonOverShowsTheSamplePopupOnlyWhenThereIsOne)
{
    DebugFunctions::SeasonOver(); // no popup manager: nothing
    GameObject* empty = GameObject::Create("NoPopups");
    empty->AddComponent<PopupManager>();
    DebugFunctions::SeasonOver(); // no popup of that type: nothing
    // Removed before the next stage, so that the manager with a popup is the only one the function
    // can find.
    engine.DestroyImmediate(empty);
    GameObject* popups = GameObject::Create("Popups");
    // The popup is in place under the parent, with its type set, before the manager is added
    // there.
    auto* popup = GameObject::Create("SeasonOver", popups)->AddComponent<RecordingPopup>();
    popup->SetPopupType(BasePopup::PopupType::SEASON_IS_OVER);
    popups->AddComponent<PopupManager>();
    DebugFunctions::SeasonOver();
    // The sizes are asserted first because the lines below index into them.
    ASSERT_EQ(popup->shown.size(), 1u);
    ASSERT_EQ(popup->shown[0].size(), 2u);
    // any_cast needs the exact type stored and throws on another, so this also fixes the argument
    // types and their order: the rules first, then the season data.
    const auto rules = std::any_cast<ChampionshipTypeRules>(popup->shown[0][0]);
    EXPECT_EQ(rules.Id, 1);
    EXPECT_EQ(rules.Type, "BROWN");
    const auto data = std::any_cast<User::SeasonEndData>(popup->shown[0][1]);
    EXPECT_EQ(std::tie(data.Reward, data.Season, data.Rank, data.Points), std::make_tuple(20, 30, 1, 40));
    engine.DestroyImmediate(popups);
}

TEST(DebugSwipeTest, TypedValuesAreStoredOnlyWhenTheyAreNumbers)
{
    // A comma counts as a decimal point, so "1,5" is 1.5, but a second separator of either kind is
    // refused. So are trailing letters and "inf", which the standard parsers would accept. No
    // value is distinct from zero, so bad text can't pass for 0.
    const struct
    {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"0.5", 0.5f},           {"1,5", 1.5f},        {"-2", -2.0f},
                 {"abc", std::nullopt},   {"", std::nullopt},   {"1.5,0", std::nullopt},
                 {"1,5,0", std::nullopt}, {"2x", std::nullopt}, {"inf", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(DebugSwipe::ParseNumber(c.text), c.value) << c.text;
}

TEST_F(OverlayTest, ASwipeValueIsStoredAndAnnounced)
{
    EventRecorder events({DebugSwipe::kEvent});
    DebugSwipe swipe;
    swipe.SetHorzVal("0.5");
    // One accepted value sends one event; the count is still 1 after the refused text below, so a
    // refusal announces nothing.
    EXPECT_EQ(events.Count(DebugSwipe::kEvent), 1u);
    // The value is static: it is read through the class and outlives the swipe object.
    EXPECT_EQ(DebugSwipe::horzValue, 0.5f);
    EXPECT_TRUE(log.Contains("HORZ SWIPE IS NOW 0.5"));
    swipe.SetHorzVal("abc");
    EXPECT_EQ(DebugSwipe::horzValue, 0.5f);
    EXPECT_EQ(events.Count(DebugSwipe::kEvent), 1u);
    swipe.SetFakeDPI("1,5");
    EXPECT_EQ(DebugSwipe::fakeDPI, 1.5f);
}

// ---- the economy table -----------------------------------------------------------------

TEST_F(OverlayTest, TheEconomyTableIsFetchedFromThisMachineOnly)
{
    Platform::Testing::LoopbackServer server;
    server.server().Get("/economy.json", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(R"({"energy_cap": 5})", "application/json"); });
    server.Start();
    auto* economy = GameObject::Create("DebugEconomy")->AddComponent<DebugEconomy>();
    // Drives the HTTP service by hand, since no frames run while waiting. Running out of time is
    // not a failure in itself, so the callers check the result again afterwards.
    auto pollUntil = [&](const std::function<bool()>& done)
    {
        // Bounded: ten seconds at the most.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until)
        {
            Platform::Http::Poll();
            std::this_thread::yield();
        }
    };

    economy->localUrl = server.Url("/economy.json");
    economy->FetchJson();
    pollUntil([&] { return economy->fetched; });
    EXPECT_TRUE(economy->fetched);
    EXPECT_TRUE(log.Contains("[DEBUG_ECONOMY] JSON fetched successfully!"));
    // Nothing keeps the table: every value is -1.
    EXPECT_EQ(economy->GetVal("energy_cap"), -1);
    EXPECT_EQ(economy->GetVal(Global::Economy::ENERGY_CAP), -1);

    // Set back by hand, so that the failed request can be seen to leave it false.
    economy->fetched = false;
    economy->localUrl = server.Url("/missing.json");
    economy->FetchJsonAsync();
    // A failure sets no flag, so the wait is for the status code in the log.
    pollUntil([&] { return log.Contains("404"); });
    EXPECT_FALSE(economy->fetched);
    EXPECT_TRUE(log.Contains("404"));

    // An address the check refuses (the any-address, which stays on this
    // machine even if it were dialled); the check alone sees an outside one.
    economy->localUrl = "http://0.0.0.0:1/economy.json";
    // No polling follows: the refusal is logged within the call itself, before any answer could
    // come.
    economy->FetchJson();
    EXPECT_TRUE(log.Contains("The economy table's address is not on this machine"));
    EXPECT_FALSE(Platform::Backend::IsLoopbackEndpoint("http://10.0.0.1/economy.json"));
    server.Stop();
}

// ---- the runtime inspector -----------------------------------------------------------

TEST_F(OverlayTest, TheInspectorRegistersAndItsRowsFindTheirParts)
{
    GameObject* panel = GameObject::Create("Inspector");
    // Made before the component is added, because the inspector's content is expected to be set
    // straight afterwards.
    Kit::Node::Of(*panel).Child("Content");
    auto* inspector = panel->AddComponent<Inspector>();
    EXPECT_EQ(Inspector::Instance(), inspector);
    EXPECT_NE(inspector->m_Content, nullptr);
    // The arguments are a name, a value, a setter that does nothing and a check that accepts
    // values above zero.
    inspector->Add<float>(
        "speed", 1.5f, [](float) {}, [](float v) { return v > 0; }); // no row
    EXPECT_EQ(inspector->transform()->Find("Content")->childCount(), 0u);

    // The row has two labels, one under the button and one directly below the row, to show that
    // the components tell them apart.
    GameObject* row = GameObject::Create("Row", panel);
    row->AddComponent<Platform::LayoutElement>();
    row->AddComponent<Platform::HorizontalLayoutGroup>();
    GameObject* button = GameObject::Create("Button", row);
    button->AddComponent<Platform::Button>();
    GameObject::Create("Label", button)->AddComponent<Platform::Text>();
    GameObject::Create("Label", row)->AddComponent<Platform::Text>();
    auto* asButton = row->AddComponent<Zel::InspectorButton>();
    asButton->Init();
    EXPECT_NE(asButton->m_LayoutElement, nullptr);
    EXPECT_NE(asButton->m_LayoutGroup, nullptr);
    // The button component must pick the label inside the button, not the row's own.
    EXPECT_EQ(asButton->label(),
              button->transform()->Find("Label")->gameObject()->GetComponent<Platform::Text>());
    auto* asEntry = row->AddComponent<Zel::InspectorEntry>();
    asEntry->Init();
    EXPECT_NE(asEntry->m_Button, nullptr);
    // On the same row the entry has to find a different label from the button's.
    EXPECT_NE(asEntry->label(), asButton->label());
    auto* asInput = row->AddComponent<Zel::InspectorInput>();
    asInput->Init();
    // A part that isn't there leaves a null pointer, and Init() still returns.
    EXPECT_EQ(asInput->m_InputField, nullptr); // no input field under this row
    engine.DestroyImmediate(panel);
    // Destroying the parent takes the inspector with it, and the instance pointer is cleared.
    EXPECT_EQ(Inspector::Instance(), nullptr);
}

// ---- dice rolls on the local player --------------------------------------------------

class DiceRollTest : public GameTest
{
  protected:
    DiceRollTest()
    {
        // Members are built before this body runs, so the temporary folder exists by now. The data
        // folder, the preferences file and the user id are all set before the store starts, which
        // keeps the test off the machine's real data.
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        GamePlayerProfile::Instance()->SetUserId("1");
        store = GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
    }
    int Rolls()
    {
        Database::UserPtr me = store->GetUser();
        // -1 stands for no player or no board data, so it can't be mistaken for a player with 0
        // rolls.
        return me && me->landoraBoardData() ? me->landoraBoardData()->diceRolls() : -1;
    }
    Platform::Testing::TempFolder m_Temp;
    Database* store = nullptr;
};

TEST_F(DiceRollTest, RollsAreAddedToTheLocalPlayerWithinRange)
{
    ASSERT_NE(store->GetUser(), nullptr);
    DebugFunctions::GiveDiceRoll(5); // no board data yet: a fresh one first
    EXPECT_EQ(Rolls(), 5);
    // Zero and negative numbers are refused and leave the 5 rolls as they were.
    for (int bad : {0, -3})
    {
        DebugFunctions::GiveDiceRoll(bad);
        EXPECT_EQ(Rolls(), 5);
    }
    EXPECT_TRUE(log.Contains("Invalid number of rolls"));
    // 5 plus the largest int would overflow, so the whole gift is refused instead of being cut to
    // fit.
    DebugFunctions::GiveDiceRoll(std::numeric_limits<int>::max());
    EXPECT_EQ(Rolls(), 5);
    // The limit is on the sum: the largest int less 5, added to the 5 held, lands exactly on the
    // largest int and is accepted.
    DebugFunctions::GiveDiceRoll(std::numeric_limits<int>::max() - 5);
    EXPECT_EQ(Rolls(), std::numeric_limits<int>::max());
}

// ---- the solver view -------------------------------------------------------------------

class Screen : public IInGameScreen
{
  public:
    // Is the current screen for as long as it lives. Its grid stays null until the fixture sets
    // it.
    Screen() { SetCurrent(this); }
    ~Screen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    GridView* grid = nullptr;
};

class SolverViewTest : public GridTest
{
  protected:
    SolverViewTest()
    {
        PuzzleGenerator::Init();
        // The screen gets its grid before the controller is created and enters a game.
        screen.grid = grid;
        GameObject* popups = GameObject::Create("Popups");
        popups->AddComponent<PopupManager>();
        controller = GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
        // A known starting value: the tests compare the settings with DEFAULTS once the view has
        // closed.
        SetModifiers(GamePlayModifiers::DEFAULTS);
        controller->EnterGameMode(game);
        Diagnostics::RegisterOverlayTemplates(engine);
        overlay = engine.Instantiate(DebugInfo::kTemplate);
        info = overlay->GetComponent<DebugInfo>();
        Frames(1);
        // The view comes with the overlay and exists while closed, so the instance can be fetched
        // before anything is shown.
        view = PuzzleSolverView::Instance();
    }
    // There is no null check here, so a test that destroys the overlay must put another object in
    // its place.
    ~SolverViewTest() override { engine.DestroyImmediate(overlay); }

    // Returns a copy, as Notes() does, so a result kept before the view opens is a snapshot to
    // compare with later.
    std::vector<std::uint8_t> Digits() const { return grid->gridData()->GetData(); }
    std::vector<std::uint16_t> Notes() const { return grid->gridData()->GetNotes(); }
    // Cells are numbered row by row, 0 to 80, and a dot marks a blank; -1 means that there is
    // none.
    int FirstBlank() const
    {
        for (int i = 0; i < 81; ++i)
            if (kGivens[static_cast<size_t>(i)] == '.')
                return i;
        return -1;
    }
    int Solution(int i) const { return kSolution[static_cast<size_t>(i)] - '0'; }
    // A wrong digit for the cell that clashes with nothing.
    void WriteNote(int i, std::uint16_t notes) { controller->SetCellNotes(Cell(i / 9, i % 9), notes); }

    Screen screen;
    GameController* controller = nullptr;
    GameObject* overlay = nullptr;
    DebugInfo* info = nullptr;
    PuzzleSolverView* view = nullptr;
};

TEST_F(SolverViewTest, ClosingWithoutApplyRestoresTheGridAndTheSettings)
{
    ASSERT_NE(view, nullptr);
    const int blank = FirstBlank();
    // A single note, so that the candidates the view writes over it can be told from the player's
    // own.
    WriteNote(blank, 0b10);
    const auto digits = Digits();
    const auto notes = Notes();
    // Opens the view by way of the overlay's switch; the later tests call Show() directly.
    info->SolverModeChanged(true);
    ASSERT_TRUE(PuzzleSolverView::IsOpen());
    EXPECT_TRUE(info->parts().solverToggle->isOn());
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // Candidates instead of the player's notes; the highlight settings switched.
    EXPECT_NE(Notes()[static_cast<size_t>(blank)], 0b10);
    EXPECT_EQ(GamePlayerProfile::Instance()->gamePlayModifiers() & GamePlayModifiers::HIGHLIGHT_NOTES_MASK,
              GamePlayModifiers::HIGHLIGHT_NOTES);

    // Presses alternate: the first finds a step and names its strategy, the second carries it out.
    // visualise() is true when the next press will look for a step and false while a found one is
    // waiting.
    view->NextStep();
    EXPECT_FALSE(view->visualise());
    EXPECT_TRUE(info->parts().puzzleStrategyLabel->gameObject()->activeSelf());
    view->NextStep();
    EXPECT_TRUE(view->visualise());

    info->SolverModeChanged(false);
    EXPECT_FALSE(PuzzleSolverView::IsOpen());
    // A step has been carried out by now, so matching digits mean that closing took it back.
    EXPECT_EQ(Digits(), digits);
    EXPECT_EQ(Notes(), notes);
    EXPECT_EQ(GamePlayerProfile::Instance()->gamePlayModifiers(), GamePlayModifiers::DEFAULTS);
}

TEST_F(SolverViewTest, ApplyKeepsTheSolverDigitsAndThePlayerNotes)
{
    const auto notes = Notes();
    PuzzleSolverView::Show(controller, grid);
    view->NextStep();
    ASSERT_FALSE(view->latestResults().empty());
    view->NextStep();
    // Kept before applying. Despite the name, the puzzle has just one step carried out, not the
    // full solution.
    const libsud::Puzzle solved = view->puzzle();
    view->ApplyToGame();
    // Closing after an apply must leave the new digits; without the apply it would put the old
    // ones back.
    PuzzleSolverView::Hide();
    int filled = 0;
    for (size_t i = 0; i < 81; ++i)
    {
        EXPECT_EQ(Digits()[i], solved.data[i]) << i;
        // Counts filled cells that were not givens, so the test can't pass on a step that changed
        // nothing.
        filled += Digits()[i] != 0 && kGivens[i] == '.' ? 1 : 0;
    }
    EXPECT_GT(filled, 0);
    // Notes as the player had them (the filled cells hold none to show).
    for (size_t i = 0; i < 81; ++i)
    {
        // Cells that now have a digit are skipped, since their notes may differ from the player's.
        if (Digits()[i] == 0)
        {
            EXPECT_EQ(Notes()[i], notes[i]) << i;
        }
    }
}

// A puzzle that needs naked pairs after the singles, with its solution.
std::shared_ptr<Game> PairsGame()
{
    const std::string givens =
        ".473.......51...4...8..7....5..6.9..97...1.6.....3.8..2...1.59..3..........49..38";
    libsud::Puzzle p;
    for (size_t i = 0; i < 81; ++i)
        p.data[i] = static_cast<std::uint8_t>(givens[i] == '.' ? 0 : givens[i] - '0');
    // The mask is worked out from the digits, so they must all be in place first, and it has to be
    // ready before Solve() runs.
    libsud::PuzzleSolver::FillPuzzleMask(p);
    libsud::Puzzle::Rating rating;
    // Solves in place: p starts with the givens and is read below as the solution. The strategy
    // mask is the generator's own.
    libsud::PuzzleSolver::Solve(p, rating, nullptr, PuzzleGenerator::GeneratorStrategyMask());
    std::string solution;
    for (size_t i = 0; i < 81; ++i)
        solution += static_cast<char>('0' + p.data[i]);
    auto game = std::make_shared<Game>();
    // The solution goes first and the givens second; both are strings, so swapping them would
    // still compile.
    game->SetPuzzle(std::make_shared<Data::Puzzle>(MakePuzzle(solution, givens)));
    return game;
}

TEST_F(SolverViewTest, CheapStepsShowAllTheirResultsOthersOnlyTheFirst)
{
    controller->EnterGameMode(PairsGame());
    PuzzleSolverView::Show(controller, grid);
    bool sawCheap = false, sawOther = false;
    // One pass is a full step of two presses. The bound of 200 ends the loop even if one of the
    // two kinds never turns up.
    for (int step = 0; step < 200 && !(sawCheap && sawOther); ++step)
    {
        view->NextStep();
        // Still true after a press that should find something means that nothing was found.
        if (view->visualise())
            break; // nothing found: solved or stuck
        bool cheap = true;
        // Strategies numbered 0 and 1 are the cheap ones; a single higher one makes the step count
        // as other.
        for (const auto& r : view->latestResults())
            cheap = cheap && r->strategy <= 1;
        // A cheap step with a single result proves nothing, so the flag waits for one with two or
        // more.
        if (cheap && view->latestResults().size() > 1)
            sawCheap = true;
        if (!cheap)
        {
            EXPECT_EQ(view->latestResults().size(), 1u);
            sawOther = true;
        }
        // Carries out the step just found, so that the next pass starts by looking again.
        view->NextStep();
    }
    // Without these two checks the loop could end early and the test would pass without seeing
    // both kinds.
    EXPECT_TRUE(sawCheap);
    EXPECT_TRUE(sawOther);
    // A solved grid: one more press finds nothing and keeps the phase.
    PuzzleSolverView::Hide();
}

TEST_F(SolverViewTest, ReloadShowsTheGivensAndResetThePlayersGrid)
{
    const int blank = FirstBlank();
    // The player's digit is the right one, so the grid stays solvable and differs from the givens
    // in this cell alone.
    controller->SetCellValue(Cell(blank / 9, blank % 9), Solution(blank));
    PuzzleSolverView::Show(controller, grid);
    view->NextStep(); // a step found: Reload and Reset go back to finding one
    view->ReloadPuzzle();
    EXPECT_TRUE(view->visualise());
    // Reloading shows the givens without the player's digit, and the emptied cell gets candidates
    // as notes.
    EXPECT_EQ(Cell(blank / 9, blank % 9)->number(), 0);
    EXPECT_NE(Cell(blank / 9, blank % 9)->notes(), 0u);
    for (size_t i = 0; i < 81; ++i)
        EXPECT_EQ(view->puzzle().data[i], kGivens[i] == '.' ? 0 : kGivens[i] - '0') << i;
    // Finds a step again, so that visualise() is false before the reset and its return to true
    // means something.
    view->NextStep();
    view->ResetToGame();
    EXPECT_TRUE(view->visualise());
    // Reset goes back to the player's grid, not to the givens, so the digit is there again and
    // stays after closing.
    EXPECT_EQ(Cell(blank / 9, blank % 9)->number(), Solution(blank));
    PuzzleSolverView::Hide();
    EXPECT_EQ(Cell(blank / 9, blank % 9)->number(), Solution(blank));
}

TEST_F(SolverViewTest, ASaveOrASecondOpeningNeverStoresCandidatesAsNotes)
{
    const int blank = FirstBlank();
    WriteNote(blank, 0b100);
    const auto notes = Notes();
    PuzzleSolverView::Show(controller, grid);
    // If this call took a new snapshot, the candidates on the grid would be kept as the player's
    // notes and put back on closing.
    PuzzleSolverView::Show(controller, grid); // open already: nothing
    // Saving closes the view first, so the notes are the player's again; the switch in the overlay
    // goes off with it.
    controller->SaveGame(Game::Status::PAUSED, false);
    EXPECT_FALSE(PuzzleSolverView::IsOpen());
    EXPECT_FALSE(info->parts().solverToggle->isOn());
    EXPECT_EQ(Notes(), notes);

    // Destroyed while open: the player's settings come back.
    PuzzleSolverView::Show(controller, grid);
    // The view goes with the overlay and no Hide() is called, so its destruction has to restore
    // the settings.
    engine.DestroyImmediate(overlay);
    // Gives the fixture's destructor something to destroy in place of the overlay that is already
    // gone.
    overlay = GameObject::Create("Nothing");
    EXPECT_EQ(GamePlayerProfile::Instance()->gamePlayModifiers(), GamePlayModifiers::DEFAULTS);
    EXPECT_EQ(PuzzleSolverView::Instance(), nullptr);
}

} // namespace
