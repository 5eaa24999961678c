/*
 * Runs the match screen as a set of states. SpecificShow moves its arguments into the challenge,
 * game and opponent members, ChangeState records the state, and RecalculateLayout shows that
 * state's objects, picks the panel pair and fills it. Player details come from the local store or
 * later from the account service; both routes end in SetDBPlayerInfo, which chooses the panel by
 * user id. The chosen hints and difficulty go into a new practice game, and the game is handed on
 * through the EnterGameMode event. Replies that arrive after Hide are dropped.
 */
#include "challenges/ResultsScreen.h"

#include "board/IRewardSystem.h"
#include "challenges/DifficultyPickers.h"
#include "challenges/ScoreTables.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/NumPadItem.h"
#include "platform/motion/Animator.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/kit/Art.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/seams/IGameController.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Zel::Analytics::AnalyticsEvent;
using Zel::Analytics::AnalyticsSystem;
using Zel::Debugging::M;

namespace
{
// Stands in while no prompts object is set, so callers can use Instance() without a null check.
IMatchScreenPrompts s_NoPrompts;
IMatchScreenPrompts* s_Prompts = nullptr;

constexpr std::string_view kUpdateDifficulty = "UpdateDifficulty";
constexpr std::string_view kFBPicture = EventNames::FBPictureFetched;

std::shared_ptr<Sprite> UnknownAvatar()
{
    return Sprites::Load(std::string(Art::DefaultAvatar));
}

// Display names are stored encoded: double underscores stand for blanks.
std::string DecodedName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // Only a pair becomes a blank: "a__b" gives "a b", a single underscore stays, and "a___b"
        // gives "a _b" because pairs are taken from the left. The length check keeps a trailing
        // underscore from looking past the end.
        if (name[i] == '_' && i + 1 < name.size() && name[i + 1] == '_')
        {
            out.push_back(' ');
            ++i;
        }
        else
            out.push_back(name[i]);
    }
    return out;
}

// Gives 0 when there is no game or no puzzle, so callers can pass the result straight on but
// cannot tell a missing puzzle from difficulty 0.
int PuzzleDifficulty(const GamePtr& game)
{
    if (!game)
        return 0;
    auto puzzle = game->puzzle();
    return puzzle ? puzzle->difficulty() : 0;
}

void PressSound()
{
    if (AudioController* audio = AudioController::Instance())
        audio->PlayAudioFile(EAudioFile::SoundButtonPress);
}

// True once after a game the player gave up: its time shows as "-:--", and
// the flag is spent so the next panel shows its real time.
bool TakeJustForfeited()
{
    GameController* gc = GameController::Instance();
    if (!gc || !gc->hasJustForfeited)
        return false;
    // Reading the flag changes it, so this must be called only when the time is about to be
    // written. Both callers ask only when completion is below 1; a full grid leaves the flag set.
    gc->hasJustForfeited = false;
    return true;
}

// Tells whether the hint is in the game's list at all, whatever its Enabled or Used values are.
// SecondChanceSpent is the check that looks at use.
bool HasHint(const GamePtr& game, Data::Hint::EHintType type)
{
    if (!game || !game->gameHints())
        return false;
    const auto& list = *game->gameHints();
    return std::any_of(list.begin(), list.end(), [type](const Data::Hint& h) { return h.IsType(type); });
}

// Whether the game's second chance has been spent on a wrong digit.
bool SecondChanceSpent(const GamePtr& game)
{
    if (!game || !game->gameHints())
        return false;
    const auto& list = *game->gameHints();
    return std::any_of(list.begin(), list.end(),
                       [](const Data::Hint& h)
                       { return h.IsType(Data::Hint::EHintType::SecondChance) && h.Used > 0; });
}

// "Perfect game!" and the thumbs-up belong to a grid solved without help
// and without a second chance; another full grid shows its check only.
void ShowCompliment(Results& panel, float completion, int helpUsed, bool secondChanceSpent)
{
    // Must run after the panel's SetLabelCompletion, which switches the compliment on for every
    // full grid. This call then takes it back where it was not earned: completion 1 with helpUsed
    // 2 ends with it off.
    panel.ToggleMrLAndCompliment(completion == 1.0f && helpUsed == 0 && !secondChanceSpent);
}
} // namespace

IMatchScreenPrompts& IMatchScreenPrompts::Instance()
{
    return s_Prompts ? *s_Prompts : s_NoPrompts;
}
void IMatchScreenPrompts::SetInstance(IMatchScreenPrompts* prompts)
{
    s_Prompts = prompts;
}

// ---- life ----

void ResultsScreen::Awake()
{
    BaseScreen::Awake();
    // The setup pair is only the starting choice; RecalculateLayout points these two members at
    // other panels for other states.
    m_PlayerResults = m_Parts.challengePlayerResults;
    m_OpponentResults = m_Parts.challengeOpponentResults;
    // Kept for the screen's life; OnRegainConnection itself decides whether
    // a relayout is safe.
    Zel::Core::EventManager::Instance().RegisterListener(
        EventNames::ConnectionUpdateUp,
        Zel::Core::EventListener::Plain(this, "ResultsScreen.OnRegainConnection",
                                        [this](const std::any&) { OnRegainConnection(); }));
}

// The toggles report user changes here. SpecificShow also calls the same two handlers itself, so
// the hint list does not depend on whether SetState raises this event.
void ResultsScreen::Start()
{
    if (m_Parts.autoNotesOn)
        m_Parts.autoNotesOn->OnToggleChanged().AddListener([this](const std::string&, bool on)
                                                           { AutoNotesToggle(on); });
    if (m_Parts.secondChangeToggle)
        m_Parts.secondChangeToggle->OnToggleChanged().AddListener([this](const std::string&, bool on)
                                                                  { SecondChanceToggle(on); });
}

void ResultsScreen::OnDestroy()
{
    // Removes the two listeners that exist only while the screen is shown, in case it is destroyed
    // without a Hide before.
    Listen(false);
    if (Zel::Core::EventManager::HasInstance())
        Zel::Core::EventManager::Instance().UnregisterListener(
            EventNames::ConnectionUpdateUp,
            Zel::Core::EventListener::Plain(this, "ResultsScreen.OnRegainConnection", {}));
}

void ResultsScreen::Listen(bool on)
{
    // Makes repeated calls harmless: a second SpecificShow without a Hide in between does not
    // register twice. The flag changes only when there is an event manager to act on.
    if (on == m_Listening || !Zel::Core::EventManager::HasInstance())
        return;
    m_Listening = on;
    auto& bus = Zel::Core::EventManager::Instance();
    // The same owner and name are built for adding and for removing, so one pair of variables
    // serves both branches.
    auto picture = Zel::Core::EventListener::Plain(this, "ResultsScreen.OnFBPictureFetched",
                                                   [this](const std::any&) { OnFBPictureFetched(); });
    auto difficulty = Zel::Core::EventListener::Plain(this, "ResultsScreen.OnUpdateDifficulty",
                                                      [this](const std::any&) { OnUpdateDifficulty(); });
    if (on)
    {
        bus.RegisterListener(kFBPicture, picture);
        bus.RegisterListener(kUpdateDifficulty, difficulty);
    }
    else
    {
        bus.UnregisterListener(kFBPicture, picture);
        bus.UnregisterListener(kUpdateDifficulty, difficulty);
    }
}

// ---- show and hide ----

void ResultsScreen::SpecificShow(const ScreenArgsPtr& screenArgs)
{
    // The animator goes back to its start before anything is filled, so the result of the match
    // shown before does not play over the new one.
    ResetGameResultAnimations(true);
    Listen(true);
    // Forgets the opponent of the last visit. States that need one get it again from the arguments
    // in FetchPlayerInfo.
    m_Opponent = nullptr;
    m_BlockInput = false;
    m_NudgePending = false;
    // Has to be set before ChangeState below: the layout asks for player details, and
    // FillUserMatchInfo drops replies while this is false.
    m_Shown = true;

    // Null arguments are a normal request to show the last state again. Arguments of another type
    // are treated the same way, but with a warning.
    auto args = std::dynamic_pointer_cast<ResultsArgs>(screenArgs);
    if (screenArgs && !args)
        M::LogWarning(kLogChannel, "arguments are not ResultsArgs; showing the last state again");
    if (args)
    {
        m_Args = args;
        m_AnimationResult = 0;
        m_ChallengeRules = args->challengeRules;
        // Empties the panels before new data is asked for, so a slow reply never leaves the
        // previous opponent's name and score on view.
        ClearPanels();
        m_Challenge = nullptr;
        m_Game = nullptr;
        if (args->challenge)
        {
            m_Challenge = args->challenge;
            // The code below and the fill methods read the challenge's game, so one is created
            // here when the challenge has none yet.
            if (!m_Challenge->game())
                if (Database* db = Database::Instance())
                    db->CreateChallengeGame(m_Challenge);
            // Daily challenges and rematches keep result 0. Otherwise a value supplied by the
            // caller wins, and -1 asks for it to be worked out from the two scores.
            if (m_Challenge->isDailyChallenge())
                m_Game = m_Challenge->game();
            else if (args->state == ResultsState::REMATCH)
                m_AnimationResult = 0;
            else if (args->matchAnimationResult != -1)
                m_AnimationResult = args->matchAnimationResult;
            else
                m_AnimationResult = GetAnimationResult(m_Challenge);
            // For a match the game given in the arguments comes before the challenge's own. A
            // daily challenge has already taken its own game and gets here only if that was null.
            if (!m_Game)
                m_Game = args->game ? args->game : m_Challenge->game();
        }
        else if (args->game)
            m_Game = args->game;
    }
    else if (m_AnimationResult == 1 || m_AnimationResult == 2)
        m_AnimationResult += 2;

    // Both hints start switched on at each show. The list is emptied first and the two toggle
    // calls then put one entry of each type back.
    m_Hints->clear();
    m_ShouldStoreDifficulty = true;
    AutoNotesToggle(true);
    SecondChanceToggle(true);
    if (m_Parts.autoNotesOn)
        m_Parts.autoNotesOn->SetState(true);
    if (m_Parts.secondChangeToggle)
        m_Parts.secondChangeToggle->SetState(true);

    // Covers a first show without usable arguments; ChangeState below reads m_Args without a
    // check.
    if (!m_Args)
    {
        M::LogWarning(kLogChannel, "shown without arguments before any; opening PRACTICESTART");
        m_Args = std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART);
    }
    ChangeState(m_Args->state);
    // Comes after ChangeState because the title depends on the new state.
    SetupScreenTitle();
    if (m_Parts.blockPanel)
        m_Parts.blockPanel->SetActive(false);
    if (panel())
        panel()->SetActive(true);
}

void ResultsScreen::Hide()
{
    BaseScreen::Hide();
    // From here on, replies still under way are dropped. State, arguments, challenge and game are
    // kept, so a later show without arguments can bring the same view back.
    m_Shown = false;
    // A new list is made instead of clearing the old one, so anyone still holding the old list
    // does not see it change.
    m_Hints = std::make_shared<HintList>();
    if (m_Parts.blockPanel)
        m_Parts.blockPanel->SetActive(false);
    ResetGameResultAnimations(true);
    ClearPanels();
    Listen(false);
    if (panel())
        panel()->SetActive(false);
}

void ResultsScreen::ClearPanels()
{
    for (Results* r : {m_PlayerResults.get(), m_OpponentResults.get()})
        if (r)
        {
            // The name is emptied separately because the panel's Clear leaves it alone.
            r->SetPlayerName("");
            r->Clear(UnknownAvatar());
        }
}

// The arguments stay, and with them their own reference to the challenge; only the working members
// are dropped.
void ResultsScreen::ClearAllInfo()
{
    ClearPanels();
    m_Challenge = nullptr;
    m_Game = nullptr;
}

void ResultsScreen::FillRematchScreen()
{
    m_PlayerResults = m_Parts.challengePlayerResults;
    m_OpponentResults = m_Parts.challengeOpponentResults;
    // Comes before the fetch, since ToggleUI also switches off the check and the compliment that a
    // fill may set.
    if (m_OpponentResults)
        m_OpponentResults->ToggleUI(true, false, false);
    FetchPlayerInfo(true);
}

void ResultsScreen::ResetGameResultAnimations(bool immediate)
{
    auto* animator = GetComponent<Animator>();
    if (!animator)
        return;
    // Immediate jumps to the "Init" animation at once. Without it only the parameter is reset, and
    // the animator leaves its present animation by its own transitions.
    if (immediate)
        animator->Play("Init");
    animator->SetInteger("GameResult", 0);
}

// ---- states ----

bool ResultsScreen::EnteredMenuFromGameFinished() const
{
    // True also guarantees that m_Args is set, and the callers rely on this when they clear
    // fromGame. Once it is cleared, the same finished game no longer counts as just left.
    const bool fromGameState =
        m_State == ResultsState::COMPLETE || m_State == ResultsState::WAITINGFROMMENU ||
        m_State == ResultsState::WAITINGFROMGAME || m_State == ResultsState::PRACTICEEND;
    return fromGameState && m_Args && m_Args->fromGame;
}

void ResultsScreen::ChangeState(ResultsState state)
{
    // COUNT is the end marker and not a state. A value outside the range leaves both the present
    // and the previous state untouched and sends no event.
    if (state < ResultsState::COMPLETE || state >= ResultsState::COUNT)
    {
        M::LogError(kLogChannel, "no such state " + ToString(state) + "; state unchanged");
        return;
    }
    // BackButtonCallback returns here from STATS, so the old state is saved before it is
    // overwritten.
    m_previousState = m_State;
    m_State = state;
    // The layout is finished before the event goes out, so listeners find the screen already
    // arranged.
    RecalculateLayout();
    Zel::Core::EventManager::Instance().SendEvent(EventNames::GameScreenStateChanged,
                                                  static_cast<std::int32_t>(state));
}

// Several states share one group, for example the practice and daily start states. Null is
// returned for values without a group, and RecalculateLayout skips those.
const ResultsScreen::Group* ResultsScreen::GroupOf(ResultsState state) const
{
    switch (state)
    {
    case ResultsState::COMPLETE:
        return &m_Parts.finishedStateElements;
    case ResultsState::PRACTICESTART:
    case ResultsState::DAILY_CHALLENGE_START:
        return &m_Parts.practiceStateElements;
    case ResultsState::WAITINGFROMMENU:
        return &m_Parts.waitingStateElements;
    case ResultsState::WAITINGFROMGAME:
        return &m_Parts.waitingGameStateElements;
    case ResultsState::STATS:
        return &m_Parts.statsStateElements;
    case ResultsState::REMATCH:
        return &m_Parts.rematchStateElements;
    case ResultsState::CHALLENGE:
        return &m_Parts.challengeStateElements;
    case ResultsState::DAILY_CHALLENGE_RESUME:
    case ResultsState::PRACTICERESUME:
        return &m_Parts.practiceResumeStateElements;
    case ResultsState::DAILY_CHALLENGE_END:
    case ResultsState::PRACTICEEND:
        return &m_Parts.practiceEndStateElements;
    case ResultsState::INPROGRESS:
        return &m_Parts.inProgressStateElements;
    case ResultsState::FINDMATCH:
        return &m_Parts.findMatchStateElements;
    case ResultsState::CREATEFRIENDMATCH:
        return &m_Parts.friendsMatchStateElements;
    case ResultsState::NEW:
        return &m_Parts.newStateElements;
    default:
        return nullptr;
    }
}

void ResultsScreen::RecalculateLayout()
{
    // Everything in all groups is hidden before the present group is shown. Doing both in one pass
    // could hide an object that two groups share right after showing it.
    for (int s = 0; s < static_cast<int>(ResultsState::COUNT); ++s)
        if (const Group* g = GroupOf(static_cast<ResultsState>(s)))
            for (const auto& o : *g)
                if (o)
                    o->SetActive(false);
    const bool daily = m_Args && m_Args->isDailyChallenge;
    if (const Group* g = GroupOf(m_State))
        for (const auto& o : *g)
            if (o)
                o->SetActive(!(daily && o->name() == "RightIconContainer"));

    UpdateHints();
    UpdateDifficultyLabel();

    // Must come first in a case: the helpers below and SetDBPlayerInfo act on whichever pair these
    // members point to at that moment.
    auto usePair = [this](Results* player, Results* opponent)
    {
        m_PlayerResults = player;
        m_OpponentResults = opponent;
    };
    auto visible = [](Results* r, bool on)
    {
        if (r)
            r->ToggleUI(on, false, false);
    };
    auto statusOff = [this]()
    {
        for (Results* r : {m_PlayerResults.get(), m_OpponentResults.get()})
            if (r)
            {
                r->DisableAllStatusContainers();
                r->ToggleWinnerObjects(false);
            }
    };
    // Follows visible(), because ToggleUI switches the completion check off. Without a challenge
    // the marks stay as they are.
    auto checks = [this]()
    {
        if (!m_Challenge)
            return;
        if (m_PlayerResults)
            m_PlayerResults->ToggleCompletionCheckOn(m_Challenge->playerCompletion() == 1.0f);
        if (m_OpponentResults)
            m_OpponentResults->ToggleCompletionCheckOn(m_Challenge->opponentCompletion() == 1.0f);
    };

    switch (m_State)
    {
    case ResultsState::COMPLETE:
        usePair(m_Parts.challengeEndPlayerResults.get(), m_Parts.challengeEndOpponentResults.get());
        FetchPlayerInfo(true);
        visible(m_PlayerResults.get(), true);
        visible(m_OpponentResults.get(), true);
        SetWinStatus();
        checks();
        if (m_Parts.mainMenuButton && m_Parts.rematchButton)
        {
            m_Parts.mainMenuButton->SetActive(true);
            m_Parts.rematchButton->SetActive(false);
        }
        break;
    case ResultsState::PRACTICESTART:
        FillPracticeStart(true);
        break;
    case ResultsState::WAITINGFROMMENU:
    case ResultsState::WAITINGFROMGAME:
        usePair(m_Parts.challengeEndPlayerResults.get(), m_Parts.challengeEndOpponentResults.get());
        visible(m_PlayerResults.get(), true);
        visible(m_OpponentResults.get(), true);
        // Clears marks left on both panels by an earlier result; afterwards only the player's
        // panel gets the waiting mark (-2).
        statusOff();
        if (m_PlayerResults)
            m_PlayerResults->SetWinStatus(-2);
        checks();
        FetchPlayerInfo(true);
        UpdateNudgeButton();
        break;
    case ResultsState::STATS:
        FillStatsScreen();
        break;
    case ResultsState::REMATCH:
        usePair(m_Parts.challengePlayerResults.get(), m_Parts.challengeOpponentResults.get());
        visible(m_OpponentResults.get(), true);
        FetchPlayerInfo(true);
        // The picker is set to the old match's difficulty, which the player did not choose as a
        // preference. With this false, OnClickPracticeButton does not store it as the default.
        m_ShouldStoreDifficulty = false;
        if (m_Parts.bottomDiffCtrl && m_Args && m_Args->challenge)
            if (auto g = m_Args->challenge->game())
                m_Parts.bottomDiffCtrl->SetDifficulty(PuzzleDifficulty(g));
        break;
    case ResultsState::CHALLENGE:
        usePair(m_Parts.challengePlayerResults.get(), m_Parts.challengeOpponentResults.get());
        IMatchScreenPrompts::Instance().CheckGameSetupLesson();
        visible(m_OpponentResults.get(), true);
        FetchPlayerInfo(true);
        break;
    case ResultsState::DAILY_CHALLENGE_START:
        FillDailyChallengeStart(true);
        break;
    case ResultsState::DAILY_CHALLENGE_RESUME:
    case ResultsState::DAILY_CHALLENGE_END:
        // Daily challenges get no ranking table, not even at the end; the second true also leaves
        // out the difficulty and hint marks.
        FillPractice(false, true);
        break;
    case ResultsState::INPROGRESS:
        usePair(m_Parts.challengeInProgressPlayerResults.get(),
                m_Parts.challengeInProgressOpponentResults.get());
        visible(m_PlayerResults.get(), true);
        // The opponent's values stay hidden while the match is in progress; FetchPlayerInfo still
        // fills the labels underneath.
        visible(m_OpponentResults.get(), false);
        statusOff();
        checks();
        FetchPlayerInfo(true);
        break;
    case ResultsState::FINDMATCH:
        if (m_OpponentResults)
            m_OpponentResults->SetAvatar(UnknownAvatar());
        IMatchScreenPrompts::Instance().CheckGameSetupLesson();
        usePair(m_Parts.challengePlayerResults.get(), m_Parts.challengeOpponentResults.get());
        visible(m_OpponentResults.get(), false);
        // The level is emptied by hand since ToggleUI does not cover that label.
        if (m_OpponentResults && m_OpponentResults->m_PlayerLevel)
            m_OpponentResults->m_PlayerLevel->SetText("");
        // With false no opponent is built from the arguments. After SpecificShow m_Opponent is
        // null, so only the player's own details are filled in.
        FetchPlayerInfo(false);
        if (m_Parts.bottomDiffCtrl)
            m_Parts.bottomDiffCtrl->ResetDifficulty(true);
        break;
    case ResultsState::CREATEFRIENDMATCH:
        usePair(m_Parts.challengePlayerResults.get(), m_Parts.challengeOpponentResults.get());
        visible(m_OpponentResults.get(), true);
        FetchPlayerInfo(true);
        m_ShouldStoreDifficulty = true;
        // The reset can raise "UpdateDifficulty", and OnUpdateDifficulty then refills both panels
        // with the best values for the new difficulty.
        if (m_Parts.bottomDiffCtrl)
            m_Parts.bottomDiffCtrl->ResetDifficulty(true);
        break;
    case ResultsState::NEW:
        IMatchScreenPrompts::Instance().CheckGameSetupLesson();
        // No pair is chosen in this state; the panels already in use are filled.
        visible(m_OpponentResults.get(), true);
        FetchPlayerInfo(true);
        if (m_Parts.bottomDiffCtrl)
            m_Parts.bottomDiffCtrl->ResetDifficulty(true);
        break;
    case ResultsState::PRACTICEEND:
        FillPractice(true, false);
        break;
    case ResultsState::PRACTICERESUME:
        FillPractice(false, false);
        break;
    default:
        break;
    }
}

void ResultsScreen::SetupScreenTitle()
{
    if (!m_Parts.screenTitle)
        return;
    std::string term;
    // Practice is recognised by the state alone, and this test comes first. A daily challenge is
    // recognised by the challenge object, and everything else counts as head to head.
    if (m_State == ResultsState::PRACTICESTART || m_State == ResultsState::PRACTICEEND ||
        m_State == ResultsState::PRACTICERESUME)
        term = "Main MenuProfile/Button/GameMode/Practice";
    else if (m_Challenge && m_Challenge->isDailyChallenge())
        term = "In Game/Button/DailyChallenge";
    else
        term = "Profile/Text/Stats/HeadtoHead";
    m_Parts.screenTitle->SetText(Strings::ToUpper(SudokuUtils::GetLocalization(term)));
}

void ResultsScreen::UpdateDifficultyLabel()
{
    // Without a challenge the name is empty, so the captions are still written but name no
    // difficulty. A challenge without a game uses difficulty 0.
    const std::string name =
        m_Challenge ? Global::GetDifficultyName(PuzzleDifficulty(m_Challenge->game()), true) : std::string();
    if (m_Parts.bestScoreLabel)
        m_Parts.bestScoreLabel->SetText(
            Strings::Format(SudokuUtils::GetLocalization("H2HPractice/Text/BestModeScore"), name));
    if (m_Parts.bestTimeLabel)
        m_Parts.bestTimeLabel->SetText(
            Strings::Format(SudokuUtils::GetLocalization("H2HPractice/Text/BestModeTime"), name));
    if (m_Parts.difficultyLabel)
        m_Parts.difficultyLabel->SetText(name);
}

void ResultsScreen::UpdateHints()
{
    if (!m_Challenge)
        return;
    auto game = m_Challenge->game();
    if (!game || !game->gameHints())
        return;
    for (const auto& h : *game->gameHints())
    {
        // The "off" mark shows when the hint is listed but not enabled. A hint missing from the
        // list leaves its mark unchanged.
        if (h.IsType(Data::Hint::EHintType::AutoNotes) && m_Parts.autoNotesOffObj)
            m_Parts.autoNotesOffObj->SetActive(!h.Enabled);
        if (h.IsType(Data::Hint::EHintType::SecondChance) && m_Parts.secondChanceOffObj)
            m_Parts.secondChanceOffObj->SetActive(!h.Enabled);
    }
}

// ---- player info ----

bool ResultsScreen::Online() const
{
    return ConnectionManager::IsConnected();
}

void ResultsScreen::FetchPlayerInfo(bool forceOpponent)
{
    if (forceOpponent)
    {
        m_Opponent = std::make_shared<User>();
        m_Opponent->SetId(m_Args ? m_Args->opponentId : std::string());
    }
    if (m_Parts.bottomDiffCtrl)
        m_Parts.bottomDiffCtrl->ToggleInput(true);
    Database* db = Database::Instance();
    // Offline, both players come from the local store at once. An opponent the store does not know
    // leaves the panel as it was.
    if (!Online())
    {
        if (!db)
            return;
        if (auto me = db->GetUser())
            SetDBPlayerInfo(me);
        if (m_Opponent && !m_Opponent->id().empty())
            if (auto opp = db->FindUser(m_Opponent->id()))
                SetDBPlayerInfo(opp);
        return;
    }
    IServiceProvider* backend = AppController::CurrentBackend();
    UserPtr me = db ? db->GetUser() : nullptr;
    // Online data needs all three of these. Without them the screen is left the same way as with
    // the back button, including its rating prompt after a finished game.
    if (!backend || !backend->IsInitialized() || !me)
    {
        M::LogWarning(kLogChannel, "online without the backend or a local player; leaving the screen");
        BackButtonCallback({});
        return;
    }
    auto reply = [this](int code, UserPtr user) { FillUserMatchInfo(code, user); };
    // The local record is used directly once it has a user name; an empty name means the details
    // still have to be fetched.
    if (me->userName().empty())
        GetPlayerDetails(me->id(), reply);
    else
        SetDBPlayerInfo(me);
    // The opponent is fetched from the service even if the store has a copy, so scores and level
    // are current.
    if (m_Opponent && !m_Opponent->id().empty())
        GetPlayerDetails(m_Opponent->id(), reply);
}

// Code 0 stands for success and 1 for failure. The callback may run before this returns (no id,
// offline, no service) or later with the reply, so callers must be ready for both.
void ResultsScreen::GetPlayerDetails(const std::string& id, const std::function<void(int, UserPtr)>& callback)
{
    if (id.empty())
    {
        callback(1, nullptr);
        return;
    }
    Database* db = Database::Instance();
    if (!Online())
    {
        // Success with a null user is possible here when the store has no such id, so receivers
        // must test the user as well as the code.
        callback(0, db ? db->FindUser(id) : nullptr);
        return;
    }
    IServiceProvider* backend = AppController::CurrentBackend();
    IAccountSystem* accounts = backend ? backend->AccountSystem() : nullptr;
    if (!accounts)
    {
        M::LogWarning(kLogChannel, "no account service for the details of " + id);
        callback(1, nullptr);
        return;
    }
    // The reply may come after the screen object is gone.
    Ref<ResultsScreen> self(this);
    accounts->PlayerProfileByIDRequest(id,
                                       [self, callback](int code, const UserPtr& user)
                                       {
                                           if (self)
                                               callback(code, user);
                                       });
}

void ResultsScreen::FillUserMatchInfo(int code, const UserPtr& user)
{
    if (code != 0 || !user)
        return;
    // The check comes before the ids are compared, because Hide has cleared the panels and a late
    // reply would fill them again.
    if (!m_Shown)
    {
        M::LogWarning(kLogChannel, "details of " + user->id() + " arrived while hidden; dropped");
        return;
    }
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    const bool isMe = me && me->id() == user->id();
    const bool isOpponent = m_Opponent && m_Opponent->id() == user->id();
    // SetDBPlayerInfo treats anyone who is not the local player as the opponent. Without this
    // test, a late reply about the opponent of an earlier match would land in the present
    // opponent's panel.
    if (!isMe && !isOpponent)
    {
        M::LogWarning(kLogChannel, "details of " + user->id() + " are for no one shown; dropped");
        return;
    }
    SetDBPlayerInfo(user);
}

// Final step of both the local and the online route. It stores the user as player or opponent,
// sets the picture, and lets the state decide between match values and overall totals.
void ResultsScreen::SetDBPlayerInfo(const UserPtr& user)
{
    if (!user)
        return;
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    const bool isMe = me && me->id() == user->id();
    Results* panel = nullptr;
    if (!isMe)
    {
        m_Opponent = user;
        panel = m_OpponentResults.get();
    }
    else
    {
        m_Player = user;
        panel = m_PlayerResults.get();
    }
    if (!panel)
        return;
    panel->SetAvatar(LoadAvatar(user, isMe));
    switch (m_State)
    {
    case ResultsState::COMPLETE:
        // The result is marked as seen and stored the first time it is shown. The test keeps later
        // refreshes from writing the game again.
        if (auto game = m_Challenge ? m_Challenge->game() : nullptr; game && !game->seenResults())
        {
            game->SetSeenResults(true);
            if (db)
                db->UpdateGame(game);
        }
        FillH2HBox(isMe, user, panel, true);
        break;
    case ResultsState::WAITINGFROMMENU:
    case ResultsState::INPROGRESS:
        FillH2HBox(isMe, user, panel, true);
        break;
    case ResultsState::WAITINGFROMGAME:
        // The opponent may have finished while the player waited. The game is then marked as seen
        // and the screen moves on to COMPLETE.
        if (!isMe && m_Challenge)
            if (auto data = m_Challenge->opponentData(); data && data->gameStatus() == "FINISHED")
            {
                if (auto game = m_Challenge->game())
                {
                    game->SetSeenResults(true);
                    if (db)
                        db->UpdateGame(game);
                }
                ChangeState(ResultsState::COMPLETE);
                // ChangeState has already laid out and filled the panels for COMPLETE; going on
                // would write the values a second time.
                return;
            }
        FillH2HBox(isMe, user, panel, true);
        break;
    // States such as FINDMATCH or CHALLENGE have no match result to show, so the player's totals
    // and best values are filled in.
    default:
        FillResultsTotalMatches(user, panel);
        break;
    }
}

void ResultsScreen::FillH2HBox(bool isPlayer, const UserPtr& user, Results* panel, bool showInfo)
{
    // The user is not checked here; SetDBPlayerInfo has already turned a null one away.
    if (!m_Challenge || !panel)
        return;
    auto data = isPlayer ? m_Challenge->currentPlayerData() : m_Challenge->opponentData();
    const float completion = isPlayer ? m_Challenge->playerCompletion() : m_Challenge->opponentCompletion();
    // Missing player data counts as zero throughout: the time then shows as "-:--", the score as
    // "-" and help used as "0".
    const std::int64_t time = data ? data->time() : 0;
    // Below 1 the caption names a plain time, from 1 on it names a completion time. Passing a
    // fixed 1.0f shows 100% and switches the check on even if the stored value is above 1, since
    // the panel tests for exact equality.
    if (completion < 1.0f)
    {
        panel->SetLabelCompletion(completion);
        panel->SetLabelChallengeTime(TakeJustForfeited() ? 0 : time);
    }
    else
    {
        panel->SetLabelCompletion(1.0f);
        panel->SetLabelCompletionTime(time);
    }
    panel->SetLabelChallengeScore(showInfo && data ? data->score() : 0);
    panel->SetPlayerName(DecodedName(user->displayName()));
    panel->SetPlayerLevel(SudokuUtilsPlayer::GetLevelForUser(user.get()));
    panel->SetWinStreak(user->winStreak());
    panel->SetHelpUsed(data ? data->helpUsed() : 0);
    ShowCompliment(*panel, completion, data ? data->helpUsed() : 0,
                   isPlayer && SecondChanceSpent(m_Challenge->game()));
}

void ResultsScreen::FillResultsTotalMatches(const UserPtr& user, Results* panel)
{
    panel->SetPlayerName(DecodedName(user->displayName()));
    panel->SetPlayerLevel(SudokuUtilsPlayer::GetLevelForUser(user.get()));
    // The completion label carries the number of finished games here, without a percent sign. A
    // user without statistics gets 0 for the best values, which the panel shows as "-" and "-:--".
    panel->SetLabelTotalGames(user->totalGamesFinished());
    const int d = GetDifficulty();
    const std::string name = Global::GetDifficultyName(d, true);
    panel->SetLabelBestScore(name, user->h2hStats() ? user->h2hStats()->GetBestScoreForDifficulty(d) : 0);
    panel->SetLabelBestTime(name, user->h2hStats() ? user->h2hStats()->GetBestTimeForDifficulty(d) : 0);
    panel->SetWinStreak(user->winStreak());
}

int ResultsScreen::GetDifficulty()
{
    // A visible picker wins over the challenge, because the player may be changing it right now.
    // With it hidden the challenge's puzzle decides. Without a challenge the picker is asked even
    // when hidden, and without a picker the answer is 0.
    if ((m_Parts.bottomDiffCtrl && m_Parts.bottomDiffCtrl->gameObject()->activeInHierarchy()) || !m_Challenge)
        return m_Parts.bottomDiffCtrl ? m_Parts.bottomDiffCtrl->GetDifficulty() : 0;
    return PuzzleDifficulty(m_Challenge->game());
}

std::shared_ptr<Sprite> ResultsScreen::LoadAvatar(const UserPtr& user, bool /*isLocal*/)
{
    // The picture of the equipped avatar's unlockable (else the unlockable
    // "1"); without a catalogue entry the unknown-player picture.
    IRewardSystem* rewards = AppController::CurrentRewards();
    if (!user || !rewards)
        return UnknownAvatar();
    const auto& all = rewards->Unlockables();
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Unlockable& u) { return u.id == user->equippedAvatar(); });
    // An equipped id that the catalogue does not know falls back to the entry "1" before the
    // unknown picture is used.
    if (it == all.end())
        it = std::find_if(all.begin(), all.end(), [](const Unlockable& u) { return u.id == "1"; });
    if (it == all.end())
        return UnknownAvatar();
    auto sprite = Sprites::Load("UI/Avatars/" + it->name);
    return sprite ? sprite : UnknownAvatar();
}

// ---- practice ----

void ResultsScreen::FillPracticeStart(bool resetDiff)
{
    // The picker's reset re-enters here through "UpdateDifficulty": the
    // inner fill writes the captions for the new value, the outer one stops.
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    if (!me || !m_Parts.practiceStartResults)
        return;
    IMatchScreenPrompts::Instance().CheckGameSetupLesson();
    // OnUpdateDifficulty calls this method with false, which keeps the reset and its event from
    // triggering each other without end.
    if (resetDiff && m_Parts.bottomDiffCtrl)
        m_Parts.bottomDiffCtrl->ResetDifficulty(true);
    Results* panel = m_Parts.practiceStartResults.get();
    // Read after the reset, so the caption and the best values belong to the same, new difficulty.
    const int d = GetDifficulty();
    const std::string name = Global::GetDifficultyName(d, true);
    auto* stats = me->practiceStats();
    panel->SetLabelTotalGames(stats ? stats->GetTotalGames() : 0);
    panel->SetLabelBestScore(name, stats ? stats->GetBestScoreForDifficulty(d) : 0);
    panel->SetLabelBestTime(name, stats ? stats->GetBestTimeForDifficulty(d) : 0);
    panel->SetPlayerName(DecodedName(me->displayName()));
    panel->SetPlayerLevel(SudokuUtilsPlayer::GetLevelForUser(me.get()));
    panel->SetAvatar(LoadAvatar(me, true));
    panel->SetWinStreak(me->winStreak());
    panel->SetAutonotes(m_IsAutoNotesOn);
    panel->SetSecondChance(m_SecondChanceOn);
}

void ResultsScreen::FillDailyChallengeStart(bool resetDiff)
{
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    if (!me || !m_Parts.practiceStartResults)
        return;
    if (resetDiff && m_Parts.bottomDiffCtrl)
        m_Parts.bottomDiffCtrl->ResetDifficulty(true);
    Results* panel = m_Parts.practiceStartResults.get();
    const int d = GetDifficulty();
    const std::string name = Global::GetDifficultyName(d, true);
    // Daily challenges draw on the head-to-head statistics, while FillPracticeStart uses the
    // practice ones, although both write to the same panel.
    panel->SetLabelTotalGames(me->totalGamesFinished());
    panel->SetLabelBestScore(name, me->h2hStats() ? me->h2hStats()->GetBestScoreForDifficulty(d) : 0);
    panel->SetLabelBestTime(name, me->h2hStats() ? me->h2hStats()->GetBestTimeForDifficulty(d) : 0);
    panel->SetPlayerLevel(SudokuUtilsPlayer::GetLevelForUser(me.get()));
}

void ResultsScreen::FillPractice(bool showTable, bool daily)
{
    Results* panel = m_Parts.practiceEndResults.get();
    if (!panel)
        return;
    // Puts placeholders everywhere first. Without a game the values below are skipped and the
    // placeholders stay.
    panel->Clear(nullptr);
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    // A blank user lets the level, picture and name calls below run without further null checks.
    if (!me)
        me = std::make_shared<User>();
    panel->SetPlayerLevel(SudokuUtilsPlayer::GetLevelForUser(me.get()));
    if (m_Game)
    {
        const float completion = m_Game->playerCompletion();
        panel->SetLabelCompletion(completion);
        panel->ToggleCompletionCheckOn(completion == 1.0f);
        // An unfinished grid shows the time played, or "-:--" right after giving up; a finished
        // one shows its completion time.
        if (completion < 1.0f)
            panel->SetLabelChallengeTime(TakeJustForfeited() ? 0 : m_Game->gameTime());
        else
            panel->SetLabelCompletionTime(m_Game->gameTime());
        panel->SetLabelChallengeScore(m_Game->score());
        panel->SetHelpUsed(m_Game->helpUsed());
        ShowCompliment(*panel, completion, m_Game->helpUsed(), SecondChanceSpent(m_Game));
    }
    panel->SetAvatar(LoadAvatar(me, true));
    panel->SetPlayerName(DecodedName(me->displayName()));
    if (!daily)
    {
        panel->SetDifficulty(Global::GetDifficultyName(PuzzleDifficulty(m_Game), true));
        panel->SetAutonotes(HasHint(m_Game, Data::Hint::EHintType::AutoNotes));
        panel->SetSecondChance(HasHint(m_Game, Data::Hint::EHintType::SecondChance));
    }
    if (m_Parts.practiceScoreTableParent)
        if (Transform* frame = m_Parts.practiceScoreTableParent->transform()->parent())
        {
            frame->gameObject()->SetActive(showTable);
            if (showTable)
                FillPracticeRanking();
        }
    if (!daily)
        if (MenuController* menus = MenuController::Instance())
            menus->ShowGameScreens(false);
}

void ResultsScreen::FillPracticeRanking()
{
    // Not checked here: FillPractice calls this only when the container exists.
    GameObject* container = m_Parts.practiceScoreTableParent.get();
    // Old rows leave the container at once (destruction waits for the end of
    // the frame), so the divider's sibling index counts only the new rows.
    std::vector<GameObject*> old;
    // Rows are collected first and detached afterwards, because detaching during the walk would
    // shift the child indexes and skip rows. Only children with a row component are taken, so the
    // divider survives.
    for (std::size_t i = 0; i < container->transform()->childCount(); ++i)
    {
        GameObject* child = container->transform()->GetChild(i)->gameObject();
        if (child->GetComponent<PracticeScoreTableEntry>())
            old.push_back(child);
    }
    for (GameObject* row : old)
    {
        row->SetParent(static_cast<GameObject*>(nullptr), false);
        Destroy(row);
    }
    GameObject* line = container->FindChild("Line");
    if (line)
        line->SetActive(false);
    // Cleared before the early return below, so an order from the previous fill cannot show the
    // divider in an empty table.
    drawLine = false;
    Database* db = Database::Instance();
    if (!db || !m_Game)
        return;
    const auto rows = db->menus().PracticeGameTableForGame(m_Game);
    for (const auto& row : rows)
    {
        GameObject* o = Engine::Current().Instantiate(m_Parts.practiceScoreTableEntryTemplate, container);
        auto* entry = o ? o->GetComponent<PracticeScoreTableEntry>() : nullptr;
        // A template that cannot be created or lacks the row component would fail for each row, so
        // filling ends at the first failure.
        if (!entry)
        {
            M::LogError(kLogChannel, "no practice row template " + m_Parts.practiceScoreTableEntryTemplate);
            return;
        }
        entry->SetData({SudokuUtils::PrettifyDateTime(row.date),
                        Global::GetDifficultyName(PuzzleDifficulty(row.game), true),
                        std::int64_t{row.score}});
        // The divider needs at least four rows. Four rows and the line make five children with
        // indexes 0 to 4, so the index 4 used in LateUpdate exists; with three rows no line is
        // drawn.
        if (row.position == 2 && rows.size() >= 4)
            drawLine = true;
    }
}

// Places the divider after the fill has finished. The order is given in the middle of the row
// loop, when later rows are not there yet and the index would not hold. The flag is cleared
// afterwards, so the work is done once per fill.
void ResultsScreen::LateUpdate()
{
    if (!drawLine || !m_Parts.practiceScoreTableParent)
        return;
    if (GameObject* line = m_Parts.practiceScoreTableParent->FindChild("Line"))
    {
        line->SetActive(true);
        line->transform()->SetSiblingIndex(4);
    }
    drawLine = false;
}

void ResultsScreen::FillStatsScreen()
{
    if (!m_Parts.statsController)
        return;
    m_Parts.statsController->ClearStats();
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    UserPtr opponent = m_Opponent;
    if (!opponent || opponent->id().empty())
        opponent = m_Challenge ? m_Challenge->opponent() : nullptr;
    if (!me || !opponent)
    {
        M::LogWarning(kLogChannel, "Missing users");
        return;
    }
    m_Parts.statsController->SetAvatars(LoadAvatar(me, true), LoadAvatar(opponent, false));
    m_Parts.statsController->SetLabels(DecodedName(me->displayName()), DecodedName(opponent->displayName()));
    // The store is known to exist here, since the local user came from it. Each row is copied into
    // its own shared object, so the entries do not depend on the result list staying alive.
    if (auto best = db->menus().BestScoresTableWithOpponent(opponent, 5))
        for (const auto& row : *best)
            m_Parts.statsController->AddScoreTableEntry(std::make_shared<BestScoresTableEntry>(row));
    if (auto latest = db->menus().LatestScoresTableWithOpponent(opponent, 5))
        for (const auto& row : *latest)
            m_Parts.statsController->AddResultsTableEntry(std::make_shared<LastestScoresTableEntry>(row));
}

// ---- hints ----

void ResultsScreen::SetHint(Data::Hint::EHintType type, bool on)
{
    auto& list = *m_Hints;
    // Old entries of the type go first, so the list holds at most one per type however often a
    // toggle is pressed. Switched off means no entry at all, which HasHint reads as absent.
    list.erase(
        std::remove_if(list.begin(), list.end(), [type](const Data::Hint& h) { return h.IsType(type); }),
        list.end());
    if (on)
        list.emplace_back(type, true, 1, 0);
}

// Keeps three places in step: the flag that FillPracticeStart reads when it redraws, the mark on
// the start panel, and the entry in the hint list that goes into the new game.
void ResultsScreen::AutoNotesToggle(bool on)
{
    m_IsAutoNotesOn = on;
    if (m_Parts.practiceStartResults)
        m_Parts.practiceStartResults->SetAutonotes(on);
    SetHint(Data::Hint::EHintType::AutoNotes, on);
}

void ResultsScreen::SecondChanceToggle(bool on)
{
    m_SecondChanceOn = on;
    if (m_Parts.practiceStartResults)
        m_Parts.practiceStartResults->SetSecondChance(on);
    SetHint(Data::Hint::EHintType::SecondChance, on);
}

// ---- actions ----

void ResultsScreen::OnClickPracticeButton()
{
    // A daily challenge already has its puzzle, so its game is entered and nothing is generated.
    if (m_Game && m_Game->isDailyChallengeGame())
    {
        EnterGame();
        return;
    }
    const int d = m_Parts.bottomDiffCtrl ? m_Parts.bottomDiffCtrl->GetDifficulty() : 0;
    // Remembers the choice for next time, except after a rematch, where the picker was set by the
    // screen.
    if (m_ShouldStoreDifficulty && GamePlayerProfile::HasInstance())
        GamePlayerProfile::Instance()->SetInt("DefaultDifficulty", d);
    PuzzleGenerator::Generate(d,
                              [this](int code, const PuzzleGenerator::PuzzlePtr& puzzle)
                              {
                                  Database* db = Database::Instance();
                                  // A failure leaves the screen open with its old game, so the
                                  // player can press the button again.
                                  if (code != 0 || !puzzle || !db)
                                      return;
                                  GamePtr game = db->CreatePracticeGame(*puzzle);
                                  if (!game)
                                  {
                                      M::LogError(kLogChannel, "the store made no practice game");
                                      return;
                                  }
                                  m_Game = game;
                                  // A copy: Hide replaces the screen's own list.
                                  m_Game->SetGameHints(std::make_shared<HintList>(*m_Hints));
                                  // Sent after the hints are attached, so the receivers get a game
                                  // that already has them.
                                  Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode,
                                                                                m_Game);
                                  Hide();
                              });
}

void ResultsScreen::EnterGame()
{
    Database* db = Database::Instance();
    if (m_Challenge && db)
        if (auto fresh = db->FindChallenge(m_Challenge->id()))
            m_Challenge = fresh;
    if (m_Challenge)
        m_Game = m_Challenge->game();
    if (!m_Game)
    {
        M::LogError(kLogChannel, "no game to enter");
        return;
    }
    Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, m_Game);
    Hide();
}

void ResultsScreen::OnClickResumeButton()
{
    // The challenge's game comes first, as in EnterGame, but the challenge is not read again from
    // the store and this method does not call Hide.
    GamePtr game = m_Challenge ? m_Challenge->game() : m_Game;
    if (!game)
    {
        M::LogError(kLogChannel, "no game to resume");
        return;
    }
    Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
}

void ResultsScreen::OnClickStatsButton()
{
    ResetGameResultAnimations(true);
    // ChangeState remembers the state left here, so the back button can return to it.
    ChangeState(ResultsState::STATS);
}

void ResultsScreen::OnClickRematchButton()
{
    PressSound();
    // The checks run in order: connection first, then the limit on active matches, and only then
    // the state change. A refusal leaves the present result on view.
    if (!Online())
    {
        if (!ConnectionManager::ShowLostConnection())
            M::LogWarning(kLogChannel, "rematch needs a connection");
        return;
    }
    IServiceProvider* backend = AppController::CurrentBackend();
    // Without a match service the limit cannot be asked for, and the rematch screen opens anyway.
    if (IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
        matches && matches->ReachedActiveH2HMatchLimit())
    {
        if (PopupManager* popups = PopupManager::Instance())
            if (BasePopup* popup = popups->FindPopup(BasePopup::PopupType::MAX_ACTIVE_MATCHES))
                popup->Show({});
        return;
    }
    ResetGameResultAnimations(true);
    ChangeState(ResultsState::REMATCH);
}

void ResultsScreen::OnClickMainMenu()
{
    PressSound();
    // Spends the mark of a just finished game, so a later use of the back button does not treat it
    // as new. The rating prompt is asked for in either case.
    if (EnteredMenuFromGameFinished())
        m_Args->fromGame = false;
    IMatchScreenPrompts::Instance().CheckRatingPrompt({});
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

void ResultsScreen::BackButtonCallback(const std::any&)
{
    if (EnteredMenuFromGameFinished())
    {
        // Cleared before the prompt is called, so going back again takes the plain route below.
        m_Args->fromGame = false;
        // The prompt may go to the menu again from its callback; going there
        // twice is harmless.
        IMatchScreenPrompts::Instance().CheckRatingPrompt([this] { GoToMenu(); });
        GoToMenu();
        return;
    }
    if (m_State == ResultsState::STATS)
    {
        // The result has been on view before the statistics opened, so on return it counts as
        // seen: 1 becomes 3 and 2 becomes 4.
        if (m_AnimationResult == 1 || m_AnimationResult == 2)
            m_AnimationResult += 2;
        ChangeState(m_previousState);
        return;
    }
    GoToMenu();
}

void ResultsScreen::GoToMenu()
{
    if (MenuController* menus = MenuController::Instance())
        menus->ResetToMainMenu();
}

void ResultsScreen::ShowSetupInfo()
{
    IMatchScreenPrompts::Instance().ShowGameSetupLessonAgain();
}

// Codes: 1 a win and 2 a loss not yet seen, 3 and 4 the same already seen, 0 for a draw or a match
// that is still open. With 500 against 300 points and an unseen game the answer is 1. A side
// without data counts as 0 points.
int ResultsScreen::GetAnimationResult(const ChallengePtr& challenge)
{
    if (!challenge || !(challenge->completed() || challenge->expired()))
        return 0;
    auto mine = challenge->currentPlayerData();
    auto theirs = challenge->opponentData();
    const std::int64_t my = mine ? mine->score() : 0;
    const std::int64_t their = theirs ? theirs->score() : 0;
    auto game = challenge->game();
    const bool unseen = game && game->visualStatus() == Game::VisualStatus::COMPLETE_UNSEEN;
    if (their < my)
        return unseen ? 1 : 3;
    if (my < their)
        return unseen ? 2 : 4;
    M::LogWarning(kLogChannel, "draw!");
    return 0;
}

// ---- nudge ----

bool ResultsScreen::CanNudge() const
{
    if (!m_Challenge)
        return false;
    IServiceProvider* backend = AppController::CurrentBackend();
    const DateTime now = backend ? backend->GetCorrectedServerTime() : Clock::UtcNow();
    // The stored time is the end of the waiting period, not the moment of sending. After a nudge
    // at 12:00 it is 12:30: at 12:10 the difference is +1200 seconds and the answer is no, at
    // 12:31 it is -60 and the answer is yes.
    return (m_Challenge->lastNudge() - now).TotalSeconds() < 0;
}

void ResultsScreen::UpdateNudgeButton()
{
    // Looked up by name on first need and then kept. The button is expected on the first child of
    // the container.
    if (!m_NudgeButton)
    {
        const Group& g = m_State == ResultsState::WAITINGFROMGAME ? m_Parts.waitingGameStateElements
                                                                  : m_Parts.waitingStateElements;
        for (const auto& o : g)
            if (o && o->name() == "NudgeButtonContainer" && o->transform()->childCount() > 0)
                m_NudgeButton = o->transform()->GetChild(0)->gameObject()->GetComponent<Platform::Button>();
    }
    if (!m_NudgeButton)
        return;
    // Half transparent shows that the button does not react, either because the waiting period
    // runs or because a request is under way.
    const bool usable = CanNudge() && !m_NudgePending;
    m_NudgeButton->SetInteractable(usable);
    if (auto* image = m_NudgeButton->gameObject()->GetComponent<Image>())
        image->SetColor(usable ? Color::white() : Color(1, 1, 1, 0.5f));
}

void ResultsScreen::OnClickNudgeButton()
{
    if (!Online())
    {
        ConnectionManager::ShowLostConnection();
        return;
    }
    // One nudge at a time: a second tap while one is on its way sends nothing.
    if (m_NudgePending || !m_NudgeButton || !CanNudge() || !m_Challenge)
        return;
    IServiceProvider* backend = AppController::CurrentBackend();
    IPushNotificationSystem* push = backend ? backend->PushNotificationSystem() : nullptr;
    if (!push)
    {
        M::LogWarning(kLogChannel, "no push notification service; no nudge sent");
        return;
    }
    PushNotificationParams params;
    params.ChilliConnectID = m_Opponent ? m_Opponent->id() : std::string();
    params.MatchID = m_Challenge->id();
    // Set before the request goes out, so it holds even if the reply comes at once.
    m_NudgePending = true;
    Ref<ResultsScreen> self(this);
    // The challenge is held for the reply. The screen may show another match by then, and the
    // waiting time must go to the one that was nudged.
    ChallengePtr match = m_Challenge;
    push->SendPushNotificationRequest(params,
                                      [self, match](int code)
                                      {
                                          if (!self)
                                              return;
                                          self->OnNudgeSent(code, match);
                                      });
}

void ResultsScreen::OnNudgeSent(int code, const ChallengePtr& match)
{
    // Cleared for a refusal too, so the player can try again; the waiting period is started only
    // on success.
    m_NudgePending = false;
    if (code != 0)
    {
        M::LogWarning(kLogChannel, "the nudge was refused (code " + std::to_string(code) + ")");
        return;
    }
    if (m_NudgeButton)
    {
        m_NudgeButton->SetInteractable(false);
        if (auto* image = m_NudgeButton->gameObject()->GetComponent<Image>())
            image->SetColor(Color(1, 1, 1, 0.5f));
    }
    IServiceProvider* backend = AppController::CurrentBackend();
    // Uses the same clock as CanNudge, server time when there is a backend, so the two times can
    // be compared.
    const DateTime now = backend ? backend->GetCorrectedServerTime() : Clock::UtcNow();
    match->SetLastNudge(now + TimeSpan::FromMinutes(30));
    // Stored so that the waiting period also holds after the challenge is read again.
    if (Database* db = Database::Instance())
        db->UpdateChallenge(match);
    if (auto analytics = AnalyticsSystem::Instance())
        analytics->LogEvent(AnalyticsEvent("NudgePressed").AddParameter("Location", "Main Menu"));
}

// ---- events ----

bool ResultsScreen::IsOnTop() const
{
    MenuController* menus = MenuController::Instance();
    if (!menus || menus->navigationStack().empty())
        return false;
    return menus->navigationStack().back() == GameScreenID::MATCH_SCREEN;
}

void ResultsScreen::OnRegainConnection()
{
    // A game in play leaves this screen on the stack; laying it out then
    // would hide the grid the player is using.
    const bool inGame = IGameController::Instance() && IGameController::Instance()->currentGame() &&
                        !gameObject()->activeInHierarchy();
    if (!m_Shown || !gameObject()->activeInHierarchy() || !IsOnTop() || inGame ||
        m_State == ResultsState::COUNT)
        return;
    // Filling the layout again calls FetchPlayerInfo in most states, which now takes the online
    // route and replaces values from the local store.
    RecalculateLayout();
}

void ResultsScreen::OnUpdateDifficulty()
{
    // The start panel is not part of the player and opponent pair, so it has its own refill. False
    // keeps the picker from being reset to another value while the user is choosing.
    if (m_State == ResultsState::PRACTICESTART)
    {
        FillPracticeStart(false);
        return;
    }
    if (m_Player)
        SetDBPlayerInfo(m_Player);
    if (m_Opponent && !m_Opponent->userName().empty())
        SetDBPlayerInfo(m_Opponent);
}

void ResultsScreen::OnFBPictureFetched()
{
    MenuController* menus = MenuController::Instance();
    if (!menus || menus->GetPreviousGameScreenID() != GameScreenID::MATCH_SCREEN)
        return;
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    if (!me)
        return;
    // The practice end panel is listed by itself because the pair members do not point to it. Only
    // the local player's picture and name are refreshed, and the opponent's panel is left alone.
    for (Results* r : {m_PlayerResults.get(), m_Parts.practiceEndResults.get()})
        if (r)
        {
            r->SetAvatar(LoadAvatar(me, true));
            r->SetPlayerName(DecodedName(me->displayName()));
        }
}

} // namespace Sudoku
