/*
 * Shows a championship's leaderboards: the table of one round, built from the match, and the paged
 * season and HoF boards, built from backend replies. SpecificShow stores the arguments, then
 * UpdateUI resets the layout and builds the view that m_State asks for; from there Update drives
 * the reveal, the scrolling, the polling and the loading of further pages. Loaded boards are kept
 * in one map per tab, keyed by championship type, so a board with pages is shown again without a
 * request. Replies arrive in callbacks that hold a Ref to the screen and the m_Generation of the
 * request; Cleanup raises that number, which makes late replies drop out.
 */
#include "championships/LeaderboardScreen.h"

#include "championships/ChampionshipPopups.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/DBIndex.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/MenuQueries.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/Analytics.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/consent/GDPRController.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/kit/PictureSprite.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
constexpr const char* kRoundTitleTerm = "Leaderboards/Text/Round";
constexpr const char* kBoardsTitleTerm = "Profile/Button/ChamptionshipsLeaderboards";
// The selected tab is drawn 10% taller; its width stays the same.
constexpr Vec3 kSelectedTab{1, 1.1f, 1};

void PressSound()
{
    if (AudioController* audio = AudioController::Instance())
        audio->PlayAudioFile(EAudioFile::SoundButtonPress);
}

// A part that is not set is skipped, so the layout code can name its parts without testing each
// one first.
void SetActive(const Ref<GameObject>& o, bool on)
{
    if (o)
        o->SetActive(on);
}

// Switches the whole game object of the component, not just the component.
template <class T> void SetActive(const Ref<T>& c, bool on)
{
    if (c)
        c->gameObject()->SetActive(on);
}

void SetLabel(const Ref<Text>& label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

// Null unless the backend is authenticated. OnContinueClicked uses this to decide whether a season
// score can be fetched; the page and context requests take the match system from the backend
// without this test.
IMatchSystem* Matches()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend && backend->IsAuthenticated() ? backend->MatchSystem() : nullptr;
}

// Empty without a database or a stored user. Code that compares ids has to rule out the empty id
// first, or a row without an id would pass for the player's own.
std::string LocalUserId()
{
    if (Database* db = Database::Instance())
        if (auto user = db->GetUser())
            return user->id();
    return {};
}

// The profile's id comes first; the stored user is the fallback when there is no profile instance.
std::string ProfileUserId()
{
    return GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance()->userId() : LocalUserId();
}

// The local player's result in a round (none without one).
std::optional<ChallengePlayerResult> PlayerResult(const std::shared_ptr<Challenge>& match)
{
    if (!match)
        return std::nullopt;
    std::shared_ptr<ChallengePlayerData> me = match->currentPlayerData();
    return me ? me->result() : std::nullopt;
}
// The look of a highlighted row once its bar has grown.
void Highlighted(LeaderboardEntry& entry)
{
    entry.ShowHighlight(true);
    if (GameObject* bar = entry.parts().highlight.get())
    {
        // ShowHighlight starts the bar at zero width and lets a tween widen it. That tween is
        // cancelled before the full scale is set, otherwise it would go on changing the width.
        Tween::Cancel(bar);
        bar->transform()->SetLocalScale({1, 1, 1});
    }
}
} // namespace

// ---- the row ----

void LeaderboardEntry::SetupCommon(const std::string& rank, const std::string& name, int level,
                                   const std::string& score, bool finished)
{
    SetActive(m_Parts.rankUpIcon, false);
    SetActive(m_Parts.rankDownIcon, false);
    std::string trimmed = rank;
    // Cuts blanks and tabs from both ends, so " 12 " becomes "12". A blank text ends up empty: the
    // first erase gets npos as its length and removes everything, and in the second npos + 1 wraps
    // to 0, which is valid on an empty string.
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    SetLabel(m_Parts.rank, trimmed);
    SetLabel(m_Parts.playerName, SudokuUtils::GetPlayerShortName(name));
    SetLabel(m_Parts.score, score);
    m_ChampionshipFinished = finished;
    // A score of "-" is the marker for a player without a result yet. It swaps level, name, avatar
    // and score for the waiting look, so callers choose the look through the score text alone.
    const bool shown = score != "-";
    SetActive(m_Parts.level, shown);
    SetLabel(m_Parts.levelLabel, std::to_string(level));
    SetActive(m_Parts.playerName, shown);
    SetActive(m_Parts.placementContainer, false);
    SetActive(m_Parts.avatarContainer, shown);
    SetActive(m_Parts.scoreContainer, shown);
    SetActive(m_Parts.waitingContainer, !shown);
}

// A row of the round table: help and score stand in their own columns, and the points column
// appears once the championship is finished.
void LeaderboardEntry::SetupChampionshipRound(const std::string& rank, const std::string& name, int level,
                                              const std::string& score, const std::string& help,
                                              bool finished, int points)
{
    SetupCommon(rank, name, level, score, finished);
    // Brings the score back to its own column in case Setup moved it earlier.
    PlaceScore(false);
    SetLabel(m_Parts.help, help);
    SetActive(m_Parts.helpContainer, true);
    SetActive(m_Parts.pointsContainer, finished);
    if (finished)
        SetLabel(m_Parts.points, std::to_string(points));
}

// A row of a season or HoF board, also used for the player's context rows.
void LeaderboardEntry::Setup(const std::string& rank, const std::string& name, int level,
                             const std::string& score, bool finished)
{
    SetupCommon(rank, name, level, score, finished);
    // A board has no points column: its score stands under the "points" heading.
    PlaceScore(true);
    SetActive(m_Parts.helpContainer, false);
    SetActive(m_Parts.pointsContainer, false);
    // The row starts without its bar; the player's own rows get it at the end of the reveal, in
    // RevealStep.
    ShowHighlight(false);
}

// Moves the score container between its own place and that of the points container. Both have to
// exist with a RectTransform, otherwise nothing moves.
void LeaderboardEntry::PlaceScore(bool inPointsColumn)
{
    auto* score =
        m_Parts.scoreContainer ? dynamic_cast<RectTransform*>(m_Parts.scoreContainer->transform()) : nullptr;
    auto* points = m_Parts.pointsContainer
                       ? dynamic_cast<RectTransform*>(m_Parts.pointsContainer->transform())
                       : nullptr;
    if (!score || !points)
        return;
    // The home position is read once, before the first move. Reading it again after a move would
    // store the points column as home, and the score could not get back.
    if (!m_ScoreHome)
        m_ScoreHome = score->anchoredPosition();
    score->SetAnchoredPosition(inPointsColumn ? points->anchoredPosition() : *m_ScoreHome);
}

bool LeaderboardEntry::highlighted() const
{
    return m_Parts.highlight && m_Parts.highlight->activeSelf();
}

void LeaderboardEntry::ShowHighlight(bool show)
{
    GameObject* bar = m_Parts.highlight.get();
    // A repeated call with the same state does nothing, so a bar that is already shown does not
    // start growing again.
    if (!bar || bar->activeSelf() == show)
        return;
    bar->SetActive(show);
    if (!show)
        return;
    // The bar grows in width from zero; height and depth keep their scale.
    bar->transform()->SetLocalScale({0, 1, 1});
    Tween::ScaleX(bar, 1, kHighlightSeconds).SetEase(Ease::OutQuad);
}

// A missing or placeholder picture is ignored, which leaves the row with the picture it has. That
// makes the method fit for late avatar replies.
void LeaderboardEntry::SetAvatarSprite(const AvatarPicturePtr& picture)
{
    if (!m_Parts.playerAvatar || !picture || AvatarPictures::IsPlaceholder(picture))
        return;
    if (auto sprite = Kit::PictureSprite(picture))
        m_Parts.playerAvatar->SetSprite(std::move(sprite));
}

// ---- one board ----

void LeaderboardScreen::PagedLeaderboardEntries::AddEntries(std::vector<Ref<LeaderboardEntry>> rows)
{
    // Counted before the move, because rows is no longer usable for its size afterwards. A page
    // without rows is stored too, and LayoutBoards then treats the board as loaded.
    m_EntriesCount += static_cast<int>(rows.size());
    PagedEntries.push_back(std::move(rows));
}

bool LeaderboardScreen::PagedLeaderboardEntries::CanLoadNextPage() const
{
    // Both values at -1 stand for a board whose size is not known, so a page may be asked for.
    if (PageSize == -1 && TotalEntries == -1)
        return true;
    // A reply without a usable page size or total cannot say how many pages
    // there are: the board is complete.
    if (PageSize <= 0 || TotalEntries < 0)
        return false;
    if (m_EntriesCount >= TotalEntries)
        return false;
    // Rounds up to whole pages: 45 entries at 20 a page give (45 + 19) / 20 = 3. CurrentPage is
    // the next page to ask for, so page 3 is still allowed and page 4 is not.
    const int pages = (TotalEntries + PageSize - 1) / PageSize;
    return CurrentPage <= pages;
}

void LeaderboardScreen::PagedLeaderboardEntries::SetContextScoreEntries(
    std::vector<Ref<LeaderboardEntry>> rows)
{
    ContextScoreEntries = std::move(rows);
}

// Destroys the row objects, the context rows and the loading icon. Page number, totals and entry
// count are left as they are; Cleanup erases the board itself right after this call.
void LeaderboardScreen::PagedLeaderboardEntries::Clear()
{
    for (auto& page : PagedEntries)
        for (auto& row : page)
            if (row)
                Platform::Destroy(row->gameObject());
    PagedEntries.clear();
    if (ContextScoreEntries)
        for (auto& row : *ContextScoreEntries)
            if (row)
                Platform::Destroy(row->gameObject());
    ContextScoreEntries.reset();
    if (LoadingIcon)
        Platform::Destroy(LoadingIcon.get());
    LoadingIcon = {};
}

// ---- the screen ----

void LeaderboardScreen::SetParts(Parts parts)
{
    m_Parts = std::move(parts);
}

// Back, continue and main menu get the same listener: clean up, then leave. The listener holds a
// Ref and tests it, so a click after the screen is gone does nothing.
void LeaderboardScreen::Awake()
{
    BaseScreen::Awake();
    Ref<LeaderboardScreen> self(this);
    for (const Ref<Button>& button : {m_Parts.backButton, m_Parts.continueButton, m_Parts.mainMenuButton})
        if (button)
            button->onClick().AddListener(
                [self]
                {
                    if (LeaderboardScreen* s = self.get())
                    {
                        s->Cleanup();
                        s->GoToPreviousScreen();
                    }
                });
}

void LeaderboardScreen::OnDestroy()
{
    // An id of 0 means there is no subscription. The listener is taken off here as well as in
    // Hide, for a screen that is destroyed while still shown.
    if (m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
            db->ChallengeUpdated.Remove(m_ChallengeUpdatedId);
    m_ChallengeUpdatedId = 0;
    StopTweens();
}

// Turns the index of a championship, given as text, into its colour. "3" gives {247, 148, 29},
// about (0.97, 0.58, 0.11) after the division by 255.
Color LeaderboardScreen::GetChallengeColor(const std::string& index)
{
    static constexpr std::array<std::array<int, 3>, kBoards> kColours = {{{149, 84, 54},
                                                                          {171, 225, 250},
                                                                          {216, 61, 150},
                                                                          {247, 148, 29},
                                                                          {237, 28, 36},
                                                                          {250, 234, 37},
                                                                          {43, 170, 90},
                                                                          {19, 112, 183}}};
    int i = -1;
    const char* end = index.data() + index.size();
    auto [ptr, ec] = std::from_chars(index.data(), end, i);
    // The whole text has to be a number within the table. An empty text, "3a", " 3" and "-1" all
    // end in white instead of reading outside the array.
    if (ec != std::errc() || ptr != end || i < 0 || i >= kBoards)
        return Color::white();
    return {kColours[i][0] / 255.0f, kColours[i][1] / 255.0f, kColours[i][2] / 255.0f, 1};
}

// Returns the season points before and after the round. With a season score of 120 and 25 round
// points the pair is {95, 120}.
std::pair<int, int> LeaderboardScreen::SeasonPointsOf(int updatedSeasonScore, int roundPoints)
{
    // -1 means the season score is not known: the count then runs from 0 to the round's own
    // points.
    if (updatedSeasonScore == -1)
        return {0, roundPoints};
    // Keeps the pair in order when the season score is lower than the round points: 10 and 25 give
    // {0, 25}, not {-15, 10}.
    return {std::max(updatedSeasonScore - roundPoints, 0), std::max(updatedSeasonScore, roundPoints)};
}

// Takes over the arguments and builds the view. Arguments of another type, or none, are logged and
// leave the screen's state as it was.
void LeaderboardScreen::SpecificShow(const ScreenArgsPtr& args)
{
    auto record = std::dynamic_pointer_cast<LeaderboardArgs>(args);
    if (!record)
    {
        M::LogError(kLogChannel, "The leaderboard screen needs its arguments: not set up");
        return;
    }
    // The menu event is logged with the user's consent and not without it.
    if (GDPRController::HasUserConsent())
        if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
        {
            Zel::Analytics::AnalyticsEvent e(Zel::Analytics::Events::MenuOpened);
            e.AddParameter("Menu", "Leaderboards");
            analytics->LogEvent(e);
        }
    m_Args = record;
    m_Championship = record->championship;
    m_ChampionshipRules = record->championshipRules;
    m_ChampIdx = record->champIdx;
    m_PlayerEntries.clear();
    // None keeps the tab chosen earlier. Reopen depends on this: it passes None after OnClickTab
    // has set the new tab.
    if (record->activeTab != static_cast<int>(EActiveTab::None))
    {
        m_CurrentActiveTab = record->activeTab;
        UpdateSelectedLeaderboardTabButton();
    }
    SetLabel(m_Parts.leaderboardName,
             SudokuUtilsPlayer::GetChampionshipNameFromRules(&m_ChampionshipRules, ""));
    if (m_Parts.leaderboardColor)
        m_Parts.leaderboardColor->SetColor(GetChallengeColor(std::to_string(m_ChampIdx)));
    if (GameObject* p = panel())
        p->SetActive(true);
    // Has to be set before UpdateUI, since LayoutBoards tests it before it asks for the context
    // scores.
    m_IsShowing = true;
    SetActive(m_Parts.blockPanel, false);
    m_State = record->state;
    m_SeeResults = record->seeResults;
    const bool completed = m_Championship && m_Championship->isCompleted();
    UpdateUI();
    if (completed)
        CheckWinner();
    // Subscribes once. A second show without a Hide in between finds the id set and adds no second
    // listener, which would handle each update twice.
    if (!m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
        {
            Ref<LeaderboardScreen> self(this);
            m_ChallengeUpdatedId = db->ChallengeUpdated.Add(
                [self](const ChallengePtr& match)
                {
                    if (LeaderboardScreen* s = self.get())
                        s->OnChampionshipUpdated(match);
                });
        }
    // Starts the timer full, so the first Update of a running championship polls at once instead
    // of waiting a whole interval.
    m_UpdateTimer = kPollSeconds;
}

// Hides the panel and ends the subscription. Loaded boards and rows stay in place; Cleanup is what
// destroys them.
void LeaderboardScreen::Hide()
{
    BaseScreen::Hide();
    if (GameObject* p = panel())
        p->SetActive(false);
    m_IsShowing = false;
    if (m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
            db->ChallengeUpdated.Remove(m_ChallengeUpdatedId);
    // Set to 0 even without a database, so that the next show subscribes again.
    m_ChallengeUpdatedId = 0;
}

// Common starting point of the layouts: the parts that differ between them go off, and each layout
// then turns on its own. The block panel, the continue button and the main menu button are not
// reset here.
void LeaderboardScreen::ResetLayout()
{
    HideAllSeasonAndHoF();
    SetActive(m_Parts.tabsParent, false);
    ToggleBoardButtons(false);
    SetActive(m_Parts.backButton, false);
    SetActive(m_Parts.leaderboardContainer, false);
    SetActive(m_Parts.leaderboardButtonContainer, false);
    SetActive(m_Parts.bottomContextScoreContainer, false);
}

// Rebuilds the view for m_State. With a state other than the two below, the screen stays in the
// bare form left by ResetLayout.
void LeaderboardScreen::UpdateUI()
{
    ResetLayout();
    if (m_State == State::LEADERBOARD_FROM_RESULTS)
        LayoutRoundTable();
    else if (m_State == State::LEADERBOARD)
        LayoutBoards();
}

// Switches the screen's own column parts. The rows choose their columns separately, in
// SetupChampionshipRound and Setup, so the two have to agree.
void LeaderboardScreen::ShowColumns(bool help, bool score, bool points)
{
    SetActive(m_Parts.helpContainer, help);
    SetActive(m_Parts.scoreContainer, score);
    SetActive(m_Parts.pointsContainer, points);
}

// Builds the round table: rows first, then the scroll setup, then the reveal, which works on the
// finished container.
void LeaderboardScreen::LayoutRoundTable()
{
    if (FTUE* ftue = FTUE::Instance())
        ftue->CheckFTUE(ELesson::Championships);
    SetLabel(m_Parts.headerLabel, Strings::ToUpper(SudokuUtils::GetLocalization(kRoundTitleTerm)));
    SetActive(m_Parts.leaderboardContainer, true);
    SetActive(m_Parts.leaderboardButtonContainer, true);
    SetActive(m_Parts.backButton, false);
    SetActive(m_Parts.blockPanel, true);
    // Continue leads on once the round is expired or completed; before that the main menu button
    // takes its place. The points column is stricter and waits for completion.
    const bool over = m_Championship && (m_Championship->expired() || m_Championship->isCompleted());
    SetActive(m_Parts.continueButton, over);
    SetActive(m_Parts.mainMenuButton, !over);
    PopulateLeaderboard();
    ToggleTabs(false);
    ToggleBoardButtons(false);
    if (m_Parts.leaderboardContent)
        m_Parts.leaderboardContent->gameObject()->SetActive(true);
    if (m_Parts.scrollRect)
    {
        m_Parts.scrollRect->SetContent(m_Parts.leaderboardContent.get());
        m_Parts.scrollRect->SetVerticalNormalizedPosition(0);
    }
    // Sets the content to (0, 0) before HideEntries adds its sideways offset. Without this,
    // repeated layouts could add one offset to another.
    ScrollToTop();
    ShowColumns(true, true, m_Championship && m_Championship->isCompleted());
    // The container goes out of view first; RevealEntries then records that shifted position and
    // brings it back over the next updates.
    HideEntries(m_Parts.leaderboardContent.get());
    RevealEntries(m_Parts.leaderboardContent.get());
}

void LeaderboardScreen::PopulateLeaderboard()
{
    // The old rows go first, as this runs again with each championship update and would otherwise
    // fill the table twice.
    ClearLeaderboard();
    if (!m_Championship)
        return;
    auto rows = MenuQueries::GetChampionshipLeaderboard(m_Championship);
    if (!rows)
        return;
    for (int i = 0; i < static_cast<int>(rows->size()); ++i)
        CreateLeaderboardEntry(i, (*rows)[static_cast<std::size_t>(i)]);
}

// Makes one row of the round table; index is the position from 0, so the row with index 0 shows
// rank "1".
void LeaderboardScreen::CreateLeaderboardEntry(int index, const ChampionshipLeaderboardEntry& row)
{
    const bool mine = !row.playerId.empty() && row.playerId == LocalUserId();
    if (!m_Parts.leaderboardContent)
        return;
    GameObject* object =
        Engine::Current().Instantiate(LeaderboardEntry::kTemplate, m_Parts.leaderboardContent->gameObject());
    auto* entry = object ? object->GetComponent<LeaderboardEntry>() : nullptr;
    if (!entry)
        return;
    const bool completed = m_Championship->isCompleted();
    // Score and help stay hidden until the player has finished or the whole championship is
    // completed. The "-" passed instead puts the row into its waiting look.
    const bool shown = row.status == Game::Status::FINISHED || completed;
    entry->SetupChampionshipRound(std::to_string(index + 1), row.playerName.empty() ? "-" : row.playerName,
                                  row.playerLevel, shown ? std::to_string(row.score) : "-",
                                  shown ? std::to_string(row.helpUsed) : "-", completed, row.roundPoints);
    entry->SetAvatarSprite(row.playerAvatar);
    // ScrollToEntry finds a row by its index in this list, so rows have to be added in table
    // order.
    m_LeaderboardEntries.emplace_back(entry);
    // Rows collected here get their highlight bar when the reveal ends.
    if (mine)
        m_PlayerEntries.emplace_back(entry);
}

// Handles a completed championship: finds the player's place and either scrolls to it or to the
// top. It does nothing while the match is running or in the RESULTS state.
void LeaderboardScreen::CheckWinner()
{
    if (!m_Championship || !m_Championship->isCompleted() || m_State == State::RESULTS)
        return;
    // Counts from 0; -1 remains when the player is not in the table or has no id.
    int place = -1;
    if (auto rows = MenuQueries::GetChampionshipLeaderboard(m_Championship))
    {
        const std::string me = ProfileUserId();
        for (std::size_t i = 0; i < rows->size(); ++i)
            if (!me.empty() && (*rows)[i].playerId == me)
            {
                place = static_cast<int>(i);
                break;
            }
    }
    GamePtr game = m_Championship->game();
    Database* db = Database::Instance();
    // Results seen before need no more than taking the game out of the championship index.
    if (game && game->seenResults())
    {
        if (db && db->dBIndex())
            db->dBIndex()->RemoveChampionshipGame(game.get());
        return;
    }
    // Index 3 is fourth place. From there down the results are marked as seen at once and the list
    // scrolls to the player's row; with 0 to 2, or -1, the list goes to the top.
    if (place >= 3)
    {
        FinishChampionship(place);
        ScrollToEntry(place);
    }
    else
        ScrollToTop();
    SetActive(m_Parts.blockPanel, true);
}

void LeaderboardScreen::FinishChampionship(int /*place*/)
{
    GamePtr game = m_Championship ? m_Championship->game() : nullptr;
    Database* db = Database::Instance();
    if (game)
    {
        // The flag is set before UpdateGame, so the game handed to the database already carries
        // it. The next CheckWinner then takes its branch for seen results.
        game->SetSeenResults(true);
        if (db)
        {
            db->UpdateGame(game);
            if (db->dBIndex())
                db->dBIndex()->RemoveChampionshipGame(game.get());
        }
    }
    SetActive(m_Parts.blockPanel, false);
}

void LeaderboardScreen::ScrollToTop()
{
    if (m_Parts.leaderboardContent)
        m_Parts.leaderboardContent->SetAnchoredPosition({0, 0});
}

// Sets the target and leaves the movement to UpdateScrollToEntry. An index outside the list is
// ignored.
void LeaderboardScreen::ScrollToEntry(int index)
{
    if (!m_Parts.scrollRect || index < 0 || index >= static_cast<int>(m_LeaderboardEntries.size()))
        return;
    m_TargetEntry = m_LeaderboardEntries[static_cast<std::size_t>(index)];
    m_UpdateScrollToEntry = true;
}

// Moves the list towards m_TargetEntry a little with each Update, and gives scrolling back to the
// user when it is done.
void LeaderboardScreen::UpdateScrollToEntry()
{
    if (!m_Parts.scrollRect)
        return;
    // With no target, or one whose row has been destroyed, the scroll ends and vertical dragging
    // is on again.
    if (!m_UpdateScrollToEntry || !m_TargetEntry || !m_Parts.viewPort || !m_Parts.leaderboardContent)
    {
        m_UpdateScrollToEntry = false;
        m_Parts.scrollRect->SetVertical(true);
        return;
    }
    // Dragging is off during the movement, so the user and the code do not pull the list in
    // different directions.
    m_Parts.scrollRect->SetVertical(false);
    m_EntryScrollDelta = m_Parts.viewPort->position().y - m_TargetEntry->transform()->position().y;
    const float position = m_Parts.scrollRect->verticalNormalizedPosition();
    // Ends when the gap is small enough or the list has reached an end of its range. The second
    // test matters for rows near the ends, which may not be able to line up with the view port.
    if (std::fabs(m_EntryScrollDelta) > kScrollDone && position >= 0 && position <= 1.01f)
    {
        Vec2 p = m_Parts.leaderboardContent->anchoredPosition();
        // Takes a tenth of the gap each time, so the movement slows down: where world and local
        // units match, a gap of 200 moves 20, the remaining 180 moves 18. The speed depends on the
        // frame rate.
        m_Parts.leaderboardContent->SetAnchoredPosition({p.x, p.y + m_EntryScrollDelta * 0.1f});
    }
    else
    {
        m_UpdateScrollToEntry = false;
        m_Parts.scrollRect->SetVertical(true);
    }
}

// Moves the container one canvas width to the right, out of view, and remembers the distance for
// RevealStep to take back. Without a canvas the width is taken as 1080.
void LeaderboardScreen::HideEntries(RectTransform* container)
{
    if (!container)
        return;
    m_RevealParent = container;
    float width = 1080;
    if (auto* canvas = GetComponentInParent<Canvas>())
        if (auto* rt = dynamic_cast<RectTransform*>(canvas->transform()))
            width = rt->size().x;
    Vec2 p = container->anchoredPosition();
    container->SetAnchoredPosition({p.x + width, p.y});
    m_RevealWidth = width;
}

void LeaderboardScreen::RevealEntries(RectTransform* container)
{
    // A reveal under way is not restarted; a second call is dropped.
    if (m_Animating || !container)
        return;
    m_RevealParent = container;
    m_Animating = true;
    m_RevealStep = 1;
    // The first step runs at once, the others follow one per Update.
    RevealStep();
}

// One step of the reveal: 1 adds the mask and notes the position, 2 turns the layout components
// off, 3 notes the height and folds the container, 4 moves it into view and starts the tweens.
// m_RevealStep is 0 when there is nothing left to step.
void LeaderboardScreen::RevealStep()
{
    RectTransform* container = m_RevealParent.get();
    // The container was destroyed in between. m_Animating has to be cleared too, or no later
    // reveal could start and tab clicks would stay blocked.
    if (!container)
    {
        m_RevealStep = 0;
        m_Animating = false;
        return;
    }
    GameObject* object = container->gameObject();
    switch (m_RevealStep)
    {
    case 1:
    {
        // After an interrupted reveal the container still carries them.
        auto* mask = object->GetComponent<Mask>();
        if (!mask)
            mask = object->AddComponent<Mask>();
        mask->SetShowMaskGraphic(false);
        if (!object->GetComponent<Image>())
            object->AddComponent<Image>();
        m_RevealPosition = container->anchoredPosition();
        if (m_RevealWidth <= 0)
            m_RevealWidth = 1080;
        break;
    }
    case 2:
        // Layout group and size fitter are switched off before the height is changed, so they do
        // not work against the heights set by the steps that follow.
        if (auto* layout = object->GetComponent<VerticalLayoutGroup>())
            layout->SetEnabled(false);
        if (auto* fitter = object->GetComponent<ContentSizeFitter>())
            fitter->SetEnabled(false);
        break;
    case 3:
        // The full height has to be read before the container is folded to 0; the tween grows back
        // to this value.
        m_RevealHeight = container->size().y;
        container->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 0);
        break;
    case 4:
    {
        // Undoes the shift of HideEntries: a container moved from x 0 to 1080 goes back to 1080 -
        // 1080 = 0. It can be in view now because its height is 0. The width is then cleared, as
        // it has been used up.
        container->SetAnchoredPosition({m_RevealPosition.x - m_RevealWidth, m_RevealPosition.y});
        m_RevealWidth = 0;
        // Tweens of an earlier reveal are stopped before their handles are overwritten; after that
        // they could no longer be cancelled.
        StopTweens();
        Ref<RectTransform> target(container);
        // Unrolls the rows from the top value 0 to the full height while the mask cuts off what
        // lies outside.
        m_UnmaskTween = Tween::Value(object, 0.0f, m_RevealHeight, kUnmaskSeconds)
                            .SetEase(Ease::OutQuad)
                            .SetOnUpdate(
                                [target](float h)
                                {
                                    if (RectTransform* rt = target.get())
                                        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
                                })
                            .SetOnComplete(
                                [target]
                                {
                                    RectTransform* rt = target.get();
                                    if (!rt)
                                        return;
                                    // The mask and its image were needed for the unrolling alone.
                                    // Layout group and fitter come back on so that rows of later
                                    // pages are placed and the container can grow with them.
                                    GameObject* o = rt->gameObject();
                                    if (auto* mask = o->GetComponent<Mask>())
                                        Platform::Destroy(mask);
                                    if (auto* image = o->GetComponent<Image>())
                                        Platform::Destroy(image);
                                    if (auto* layout = o->GetComponent<VerticalLayoutGroup>())
                                        layout->SetEnabled(true);
                                    if (auto* fitter = o->GetComponent<ContentSizeFitter>())
                                        fitter->SetEnabled(true);
                                });
        Ref<LeaderboardScreen> self(this);
        // The bars appear after a delay, and this call also ends the animation. Until then clicks
        // on tabs and board buttons, championship updates and new reveals are ignored.
        m_HighlightTween = Tween::DelayedCall(gameObject(), kHighlightDelay,
                                              [self]
                                              {
                                                  LeaderboardScreen* s = self.get();
                                                  if (!s)
                                                      return;
                                                  for (const RowRef& row : s->m_PlayerEntries)
                                                      if (row)
                                                          row->ShowHighlight(true);
                                                  s->m_Animating = false;
                                              });
        // Returns without the increment below; 0 tells Update that there is no further step.
        m_RevealStep = 0;
        return;
    }
    default:
        m_RevealStep = 0;
        return;
    }
    ++m_RevealStep;
}

void LeaderboardScreen::StopTweens()
{
    if (m_UnmaskTween)
        Tween::Cancel(m_UnmaskTween);
    if (m_HighlightTween)
        Tween::Cancel(m_HighlightTween);
    // Emptying the handles makes a second call harmless, for example from Cleanup and then
    // OnDestroy.
    m_UnmaskTween = {};
    m_HighlightTween = {};
}

// Destroys the round table's rows and drops what refers to them: the player's rows and the scroll
// target. Board rows are not destroyed here, but they do leave m_PlayerEntries.
void LeaderboardScreen::ClearLeaderboard()
{
    for (const RowRef& row : m_LeaderboardEntries)
        if (row)
            Platform::Destroy(row->gameObject());
    m_LeaderboardEntries.clear();
    m_PlayerEntries.clear();
    m_TargetEntry = {};
    m_UpdateScrollToEntry = false;
}

// Puts the screen back to an empty state before it is left: rows, boards, reveal and requests
// under way.
void LeaderboardScreen::Cleanup()
{
    ClearLeaderboard();
    for (BoardMap* map : {&m_SeasonLeaderboards, &m_HoFLeaderboards})
    {
        for (auto& [partition, board] : *map)
            board.Clear();
        map->clear();
    }
    // Reset by hand, because a page reply from an older generation is dropped before it gets to
    // the line that clears the flag.
    m_LoadingPage = false;
    // The delayed call that normally clears this flag is cancelled below, so it has to be cleared
    // here.
    m_Animating = false;
    m_RevealStep = 0;
    StopTweens();
    // Requests sent before this point carry the old number, and their replies are ignored. Without
    // this a late page would fill a board that has just been cleared.
    ++m_Generation;
}

void LeaderboardScreen::GoToPreviousScreen()
{
    if (MenuController* menus = MenuController::Instance())
        menus->GoToPreviousScreen();
    if (AppFeedbackManager* feedback = AppFeedbackManager::Instance())
        feedback->CheckPopupShow(nullptr, false);
}

void LeaderboardScreen::BackButtonCallback(const std::any&)
{
    // Reacts just while the back button is visible. The round table hides that button, so this
    // callback does nothing there.
    if (!m_Parts.backButton || !m_Parts.backButton->gameObject()->activeInHierarchy())
        return;
    OnBackClicked();
}

void LeaderboardScreen::OnBackClicked()
{
    Cleanup();
    GoToPreviousScreen();
}

// Per-frame work: the next reveal step, the scroll to a row, the poll of a running championship
// and, on the boards, the check for a further page.
void LeaderboardScreen::Update()
{
    if (m_RevealStep > 0)
        RevealStep();
    UpdateScrollToEntry();
    // Polling needs a visible screen and an unfinished match; the boards opened without a
    // championship do not poll.
    if (m_IsShowing && m_Championship && !m_Championship->isCompleted())
    {
        m_UpdateTimer += static_cast<float>(Time::deltaTime());
        if (m_UpdateTimer >= kPollSeconds)
        {
            m_UpdateTimer = 0;
            // No callback goes with the request. The screen takes up changes through its
            // ChallengeUpdated listener.
            if (IServiceProvider* backend = AppController::CurrentBackend())
                if (IMatchSystem* matches = backend->MatchSystem())
                    matches->ChallengeInfoRequest(m_Championship, nullptr, -1);
        }
    }
    if (m_State == State::LEADERBOARD)
        CheckLoadMore();
}

// Handles updates of the shown match while the screen is visible. One that comes during a reveal
// is passed over, since UpdateUI would replace the rows being animated.
void LeaderboardScreen::OnChampionshipUpdated(const ChallengePtr& match)
{
    if (!m_IsShowing || !m_Championship || m_Animating || !match || match->id() != m_Championship->id())
        return;
    // The event's match object replaces the old one before the rebuild, so the rows are made from
    // the new data.
    m_Championship = match;
    UpdateUI();
    if (m_Championship->isCompleted())
        CheckWinner();
}

// Switches to the round table. A completed match is checked for the player's place, a running one
// is polled at the next Update because the timer is set full.
void LeaderboardScreen::OnLeaderboardClicked()
{
    m_State = State::LEADERBOARD_FROM_RESULTS;
    UpdateUI();
    if (m_Championship && m_Championship->isCompleted())
        CheckWinner();
    else
        m_UpdateTimer = kPollSeconds;
}

void LeaderboardScreen::OnHOFClicked()
{
    m_State = State::LEADERBOARD;
    UpdateUI();
}

// Starts the way from the round table to the season points popup: takes the player's round points,
// asks for the season score and passes both on.
void LeaderboardScreen::OnContinueClicked()
{
    std::optional<ChallengePlayerResult> result = PlayerResult(m_Championship);
    if (!result)
        M::LogWarning(kLogChannel, "No result of the player in this round: continuing with 0 round points");
    const int roundPoints = result ? result->roundPoints() : 0;
    IMatchSystem* matches = Matches();
    if (!matches)
    {
        // Without an authenticated backend the popup still appears; -1 makes it count from 0 to
        // the round points.
        SeasonPointsPopup(-1, roundPoints);
        return;
    }
    Ref<LeaderboardScreen> self(this);
    const int generation = m_Generation;
    matches->LeaderboardGetPlayerScoreRequest(
        [self, roundPoints, generation](int code, const Json* reply, const std::optional<std::string>&,
                                        const std::optional<std::string>&)
        {
            LeaderboardScreen* s = self.get();
            if (!s || s->m_Generation != generation)
                return;
            if (code != 0)
            {
                s->SeasonPointsPopup(-1, roundPoints);
                return;
            }
            // The number lies one level down: in a reply of {"Score": {"Score": 120}} the outer
            // field is the record and the inner one gives 120.
            const Json* record = reply ? JsonFind(*reply, "Score") : nullptr;
            if (!record || !record->is_object())
                return;
            const int score = JsonGetInt(*record, "Score", -1);
            M::LogF(kLogChannel, "Fetched player season score: {0}", std::to_string(score));
            s->SeasonPointsPopup(score, roundPoints);
        },
        kSeasonKey, m_ChampionshipRules.Type);
}

void LeaderboardScreen::SeasonPointsPopup(int updatedSeasonScore, int roundPoints)
{
    // Works out both ends of the count, such as 95 and 120 for a score of 120 with 25 round
    // points.
    auto [before, after] = SeasonPointsOf(updatedSeasonScore, roundPoints);
    PopupManager* popups = PopupManager::Instance();
    // The word class is needed here: inside this method the plain name means the method itself and
    // hides the popup type.
    auto* popup =
        popups
            ? dynamic_cast<class SeasonPointsPopup*>(popups->FindPopup(BasePopup::PopupType::SEASON_POINTS))
            : nullptr;
    if (!popup)
        return;
    Ref<LeaderboardScreen> self(this);
    // The boards and rows are kept while the popup is open and cleaned up when it is dismissed.
    popup->SetDismissCallback(
        [self]
        {
            if (LeaderboardScreen* s = self.get())
                s->Cleanup();
        });
    // The values travel as std::any, so a changed order or type would still compile; it has to
    // match what the popup reads.
    popup->Show({std::any(before), std::any(after), std::any(m_ChampionshipRules), std::any(m_Championship),
                 std::any(m_ChampIdx)});
}

// ---- the boards ----

RectTransform* LeaderboardScreen::RowContainer(const std::string& key) const
{
    // Null for an index outside the boards. Callers test for it and then make no rows.
    if (m_ChampIdx < 0 || m_ChampIdx >= kBoards)
        return nullptr;
    // A key other than the season key selects the HoF containers.
    const auto& list = key == kSeasonKey ? m_Parts.seasonContainers : m_Parts.hofContainers;
    return list[static_cast<std::size_t>(m_ChampIdx)].get();
}

RectTransform* LeaderboardScreen::ContextContainer(const std::string& key) const
{
    if (m_ChampIdx < 0 || m_ChampIdx >= kBoards)
        return nullptr;
    const auto& list = key == kSeasonKey ? m_Parts.seasonContextContainers : m_Parts.hofContextContainers;
    return list[static_cast<std::size_t>(m_ChampIdx)].get();
}

// Shows the current tab's board for the current championship type, and requests it if it has no
// pages yet.
void LeaderboardScreen::LayoutBoards()
{
    SetLabel(m_Parts.headerLabel, Strings::ToUpper(SudokuUtils::GetLocalization(kBoardsTitleTerm)));
    SetActive(m_Parts.leaderboardContainer, true);
    SetActive(m_Parts.backButton, true);
    SetActive(m_Parts.continueButton, false);
    // A table of a fixed period stands alone: no tabs and no buttons to neighbouring boards.
    const bool period = m_Args && m_Args->tablePeriod.has_value();
    ToggleTabs(!period);
    ToggleBoardButtons(!period);
    const std::string partition = m_ChampionshipRules.Type;
    BoardMap& map = CurrentMap();
    auto it = map.find(partition);
    if (it != map.end() && !it->second.PagedEntries.empty())
        UpdateContainerVisibility();
    else
    {
        // LoadNextPage can leave the screen when the connection is gone. The generation, the
        // visible flag and the connection are tested before the second request, which would
        // otherwise report the lost connection and go back once more.
        const int generation = m_Generation;
        LoadNextPage(partition);
        if (generation == m_Generation && m_IsShowing && ConnectionManager::IsConnected())
            LoadPlayerContextScore(partition);
        UpdateContainerVisibility();
        // Keeps the new container out of view until the reply with page 1 reveals it.
        HideEntries(RowContainer(CurrentKey()));
    }
    ShowColumns(false, false, true);
    ScrollToTop();
}

// True tells the caller to stop. By then the user has been told about the lost connection and the
// menu has gone back a screen, so this is more than a query.
bool LeaderboardScreen::NoConnection()
{
    if (ConnectionManager::IsConnected())
        return false;
    M::LogWarning(kLogChannel, "Failed to fetch leaderboards, no connection");
    ConnectionManager::ShowLostConnection();
    if (MenuController* menus = MenuController::Instance())
        menus->GoToPreviousScreen();
    return true;
}

void LeaderboardScreen::LoadNextPage(const std::string& partition)
{
    if (NoConnection())
        return;
    // Creates the board's entry on first use. This has to come before TogglePageLoadingIcon, which
    // just looks the entry up and does nothing without it.
    PagedLeaderboardEntries& board = CurrentMap()[partition];
    if (!board.CanLoadNextPage())
    {
        M::Log(kLogChannel, "No more scores to load for championthip type " + partition);
        return;
    }
    M::LogF(kLogChannel, "Trying to load page {0} for championship type {1}",
            std::to_string(board.CurrentPage), partition);
    TogglePageLoadingIcon(partition, true);
    // Blocks the tab and board buttons until the reply is in.
    m_LoadingPage = true;
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
    if (!matches)
    {
        // No request goes out, so no reply will remove the icon or the flag; both are undone here.
        TogglePageLoadingIcon(partition, false);
        m_LoadingPage = false;
        return;
    }
    Ref<LeaderboardScreen> self(this);
    const int generation = m_Generation;
    // Key and partition are copied into the callback, so the reply goes to the board it was asked
    // for, whatever tab is current by then.
    const std::string key = CurrentKey();
    matches->LeaderboardGetScoresRequest(
        [self, generation, key, partition](int code, const Json* reply, const std::optional<std::string>&,
                                           const std::optional<std::string>&)
        {
            LeaderboardScreen* s = self.get();
            if (!s)
                return;
            if (s->m_Generation != generation)
            {
                M::Log(kLogChannel, "Dropping a page asked for before the screen was cleaned up");
                return;
            }
            s->OnLeaderboardRequestCompleted(code, reply, key, partition);
        },
        key, partition, board.CurrentPage,
        m_Args && m_Args->tablePeriod ? m_Args->tablePeriod : std::optional<DateTime>{});
}

// Files one page of scores. The icon and the loading flag are cleared before the result is looked
// at, so a failed request does not leave the screen blocked.
void LeaderboardScreen::OnLeaderboardRequestCompleted(int code, const Json* reply, const std::string& key,
                                                      const std::string& partition)
{
    M::LogF(kLogChannel, "_OnSeasonLeaderboardRequestCompleted: rCode {0}", std::to_string(code));
    {
        BoardMap& map = MapOf(key);
        if (auto it = map.find(partition); it != map.end() && it->second.LoadingIcon)
        {
            Platform::Destroy(it->second.LoadingIcon.get());
            it->second.LoadingIcon = {};
        }
    }
    m_LoadingPage = false;
    // A failed page leaves CurrentPage as it was, so the same page can be asked for again.
    if (code != 0 || !reply)
        return;
    PagedLeaderboardEntries& board = MapOf(key)[partition];
    // Moves on to the page after the one received: a reply for page 1 sets 2. Without a "Page"
    // field the page that was asked for counts as received.
    board.CurrentPage = JsonGetInt(*reply, "Page", board.CurrentPage) + 1;
    board.PageSize = JsonGetInt(*reply, "PageSize", -1);
    board.TotalEntries = JsonGetInt(*reply, "Total", -1);
    if (board.PageSize <= 0 || board.TotalEntries < 0)
        M::LogWarning(kLogChannel,
                      "A page without its size or total for " + partition + ": no further pages");
    RectTransform* container = RowContainer(key);
    std::vector<RowRef> rows;
    if (const Json* scores = JsonFind(*reply, "Scores"); scores && scores->is_array())
        for (const Json& record : *scores)
            if (record.is_object())
                if (RowRef row = CreateSeasonLeaderboardEntry(record, container))
                    rows.push_back(row);
    board.AddEntries(std::move(rows));
    // The first page comes in with the reveal; later pages are just added below rows already in
    // view.
    if (JsonGetInt(*reply, "Page", 0) == 1)
        RevealEntries(container);
}

// Builds a row from a backend record, for board pages and for context rows alike. Returns an empty
// Ref when there is no container or the template gives no row, and the callers skip it.
LeaderboardScreen::RowRef LeaderboardScreen::CreateSeasonLeaderboardEntry(const Json& record,
                                                                          RectTransform* container)
{
    if (!container)
        return {};
    const std::string playerId = JsonGetString(record, "ChilliConnectID");
    const bool mine = !playerId.empty() && playerId == LocalUserId();
    GameObject* object = Engine::Current().Instantiate(LeaderboardEntry::kTemplate, container->gameObject());
    auto* entry = object ? object->GetComponent<LeaderboardEntry>() : nullptr;
    if (!entry)
        return {};
    Database* db = Database::Instance();
    Database::UserPtr user = db && !playerId.empty() ? db->FindUser(playerId) : nullptr;
    int level = 1;
    std::string name;
    const std::string recordDisplay =
        ChilliConnectHelper::DecodeDisplayName(JsonGetString(record, "DisplayName"));
    // For a stored player the name is chosen in this order: the stored display name, the display
    // name in the record, the user name. Level and avatar come from the stored user.
    if (user)
    {
        level = SudokuUtilsPlayer::GetLevelForUser(user.get());
        entry->SetAvatarSprite(user->avatar());
        name = user->userName();
        if (!user->displayName().empty())
            name = ChilliConnectHelper::DecodeDisplayName(user->displayName());
        else if (!recordDisplay.empty())
            name = recordDisplay;
    }
    else
    {
        // A player this device does not store: shown from the record only.
        name = recordDisplay.empty() ? JsonGetString(record, "UserName") : recordDisplay;
        if (const Json* data = JsonFind(record, "Data"); data && data->is_object())
        {
            const int stated = JsonGetInt(*data, "PlayerLevel", 1);
            // A stated level of -1 is shown as level 1, the same as a missing one.
            level = stated == -1 ? 1 : stated;
            const Json* avatar = JsonFind(*data, "Avatar");
            if (avatar && avatar->is_string())
            {
                // The picture can arrive after the row was destroyed by Cleanup, so the callback
                // holds a Ref and tests it.
                Ref<LeaderboardEntry> row(entry);
                SudokuUtilsPlayer::RequestAvatarSpriteById(avatar->get<std::string>(),
                                                           [row](AvatarPicturePtr picture)
                                                           {
                                                               if (LeaderboardEntry* r = row.get())
                                                                   r->SetAvatarSprite(picture);
                                                           });
            }
            else
                entry->SetAvatarSprite(AvatarPictures::Default());
        }
    }
    // The score is a number, "0" if it is missing, so a board row does not fall into the waiting
    // look that "-" stands for.
    entry->Setup(std::to_string(JsonGetInt64(record, "GlobalRank", 0)), name, level,
                 std::to_string(JsonGetInt64(record, "Score", 0)), true);
    if (mine)
        m_PlayerEntries.emplace_back(entry);
    ShowColumns(false, false, true);
    return RowRef(entry);
}

// Asks for the scores around the player for the bar at the bottom. It runs beside the page request
// and does not set m_LoadingPage, so it does not block the buttons.
void LeaderboardScreen::LoadPlayerContextScore(const std::string& partition)
{
    if (NoConnection())
        return;
    PagedLeaderboardEntries& board = CurrentMap()[partition];
    if (!board.CanLoadContextScores())
    {
        M::Log(kLogChannel, "Context scores already loaded for championthip type " + partition);
        return;
    }
    M::Log(kLogChannel, "Trying to load context score for championship type " + partition);
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
    if (!matches)
        return;
    Ref<LeaderboardScreen> self(this);
    const int generation = m_Generation;
    const std::string key = CurrentKey();
    matches->LeaderboardGetContextScoresRequest(
        [self, generation, key, partition](int code, const Json* reply, const std::optional<std::string>&,
                                           const std::optional<std::string>&)
        {
            LeaderboardScreen* s = self.get();
            if (s && s->m_Generation == generation)
                s->OnContextScoresRequestCompleted(code, reply, key, partition);
        },
        key, partition, m_Args && m_Args->tablePeriod ? m_Args->tablePeriod : std::optional<DateTime>{});
}

// Picks at most two rows out of the reply: the player and one neighbour. Of ranks 55, 56 and 57
// with the player at 56, it takes 55 and 56.
void LeaderboardScreen::OnContextScoresRequestCompleted(int code, const Json* reply, const std::string& key,
                                                        const std::string& partition)
{
    M::LogF(kLogChannel, "_OnChampionshipContextScoresRequestCompleted: rCode {0}", std::to_string(code));
    if (code != 0 || !reply)
        return;
    PagedLeaderboardEntries& board = MapOf(key)[partition];
    RectTransform* container = ContextContainer(key);
    const Json* scores = JsonFind(*reply, "Scores");
    // Pointers into the reply, used up before this method returns; they must not be kept longer
    // than the reply.
    std::vector<const Json*> picked;
    if (scores && scores->is_array())
    {
        const std::string me = ProfileUserId();
        const Json* previous = nullptr;
        bool leader = false;
        for (const Json& record : *scores)
        {
            // Reached for the record after a leading player: with nobody above, the neighbour is
            // the one below, so rank 1 is shown with rank 2.
            if (leader)
            {
                picked.push_back(&record);
                break;
            }
            if (!me.empty() && JsonGetString(record, "ChilliConnectID") == me)
            {
                if (JsonGetInt64(record, "GlobalRank", 0) == 1)
                {
                    picked.push_back(&record);
                    leader = true;
                    continue;
                }
                // If the player is the first record without being rank 1, there is no neighbour to
                // show and the row stands alone.
                if (previous)
                    picked.push_back(previous);
                picked.push_back(&record);
                break;
            }
            previous = &record;
        }
    }
    std::vector<RowRef> rows;
    for (const Json* record : picked)
        if (RowRef row = CreateSeasonLeaderboardEntry(*record, container))
            rows.push_back(row);
    // Read before the move, which takes the rows away. A reply without the player leaves it false,
    // and the bottom bar stays hidden.
    board.LoadedUserContextScore = !rows.empty();
    board.SetContextScoreEntries(std::move(rows));
    UpdateContextScoresContainerVisibility();
}

// Works on the current tab's board and needs its entry in the map; LoadNextPage creates that
// beforehand.
void LeaderboardScreen::TogglePageLoadingIcon(const std::string& partition, bool show)
{
    BoardMap& map = CurrentMap();
    auto it = map.find(partition);
    if (it == map.end())
        return;
    PagedLeaderboardEntries& board = it->second;
    if (!show)
    {
        if (board.LoadingIcon)
            Platform::Destroy(board.LoadingIcon.get());
        board.LoadingIcon = {};
        return;
    }
    RectTransform* container = RowContainer(CurrentKey());
    if (!container)
        return;
    if (GameObject* icon = Engine::Current().Instantiate(kLoadingTemplate, container->gameObject()))
    {
        // Last in the container puts the icon below the rows already loaded.
        icon->transform()->SetAsLastSibling();
        board.LoadingIcon = icon;
    }
}

void LeaderboardScreen::UpdateContextScoresContainerVisibility()
{
    BoardMap& map = CurrentMap();
    auto it = map.find(m_ChampionshipRules.Type);
    SetActive(m_Parts.bottomContextScoreContainer, it != map.end() && it->second.LoadedUserContextScore);
}

// Of the season and HoF containers, just those of the active tab at m_ChampIdx are on, and in a
// state other than LEADERBOARD none are. The scroll rect has to be given the same container, or
// dragging would move a hidden one.
void LeaderboardScreen::UpdateContainerVisibility()
{
    UpdateContextScoresContainerVisibility();
    const bool boards = m_State == State::LEADERBOARD;
    for (int i = 0; i < kBoards; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const bool season =
            boards && m_CurrentActiveTab == static_cast<int>(EActiveTab::Season) && i == m_ChampIdx;
        const bool hof = boards && m_CurrentActiveTab == static_cast<int>(EActiveTab::HoF) && i == m_ChampIdx;
        SetActive(m_Parts.seasonContainers[at], season);
        SetActive(m_Parts.seasonContextContainers[at], season);
        SetActive(m_Parts.hofContainers[at], hof);
        SetActive(m_Parts.hofContextContainers[at], hof);
        if (m_Parts.scrollRect && (season || hof))
            m_Parts.scrollRect->SetContent(season ? m_Parts.seasonContainers[at].get()
                                                  : m_Parts.hofContainers[at].get());
    }
    // The round table shares the view with the boards, so its content is switched off while a
    // board is shown.
    if (boards && m_Parts.leaderboardContent)
        m_Parts.leaderboardContent->gameObject()->SetActive(false);
}

void LeaderboardScreen::HideAllSeasonAndHoF()
{
    for (int i = 0; i < kBoards; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        SetActive(m_Parts.seasonContainers[at], false);
        SetActive(m_Parts.seasonContextContainers[at], false);
        SetActive(m_Parts.hofContainers[at], false);
        SetActive(m_Parts.hofContextContainers[at], false);
    }
}

void LeaderboardScreen::ToggleTabs(bool enable)
{
    SetActive(m_Parts.tabsParent, enable);
    Ref<LeaderboardScreen> self(this);
    auto bind = [&](const Ref<Button>& button, void (LeaderboardScreen::*fn)())
    {
        if (!button)
            return;
        // This runs with each layout. Without the removal the listeners would pile up and one
        // click would run the action several times.
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener(
            [self, fn]
            {
                if (LeaderboardScreen* s = self.get())
                    (s->*fn)();
            });
    };
    bind(m_Parts.seasonBtn, &LeaderboardScreen::OnClickSeasonBtn);
    bind(m_Parts.hofBtn, &LeaderboardScreen::OnClickHoFBtn);
    if (!enable)
    {
        // Disabling the tabs turns their warnings off; enabling them leaves the warnings as they
        // are.
        ToggleTabWarning(0, false);
        ToggleTabWarning(1, false);
    }
}

void LeaderboardScreen::ToggleTabWarning(int tab, bool enable)
{
    if (tab >= 0 && tab < 2)
        SetActive(m_Parts.tabsWarnings[static_cast<std::size_t>(tab)], enable);
}

void LeaderboardScreen::UpdateSelectedLeaderboardTabButton()
{
    const bool season = m_CurrentActiveTab == static_cast<int>(EActiveTab::Season);
    const bool hof = m_CurrentActiveTab == static_cast<int>(EActiveTab::HoF);
    SetActive(m_Parts.tabsLines[0], season);
    SetActive(m_Parts.tabsLines[1], hof);
    if (m_Parts.seasonBtn)
        m_Parts.seasonBtn->transform()->SetLocalScale(season ? kSelectedTab : Vec3{1, 1, 1});
    if (m_Parts.hofBtn)
        m_Parts.hofBtn->transform()->SetLocalScale(hof ? kSelectedTab : Vec3{1, 1, 1});
}

// Shows or hides the previous and next buttons. Hiding also removes their listeners, and showing
// starts from an empty list so that a click moves one board.
void LeaderboardScreen::ToggleBoardButtons(bool enable)
{
    Ref<LeaderboardScreen> self(this);
    for (auto [button, fn] : {std::pair{m_Parts.leftBoardBtn, &LeaderboardScreen::OnClickPrevLeaderboard},
                              std::pair{m_Parts.rightBoardBtn, &LeaderboardScreen::OnClickNextLeaderboard}})
    {
        if (!button)
            continue;
        button->gameObject()->SetActive(enable);
        button->onClick().RemoveAllListeners();
        // fn = fn makes a copy for the lambda, because C++ before C++20 does not allow a
        // structured binding to be captured by its plain name.
        if (enable)
            button->onClick().AddListener(
                [self, fn = fn]
                {
                    if (LeaderboardScreen* s = self.get())
                        (s->*fn)();
                });
    }
}

void LeaderboardScreen::OnClickTab(EActiveTab tab)
{
    // Ignored during a reveal, while a page is loading and for the tab already shown.
    if (m_Animating || m_LoadingPage || m_CurrentActiveTab == static_cast<int>(tab))
        return;
    PressSound();
    // Has to be set before Reopen, whose arguments name no tab and so keep this one.
    m_CurrentActiveTab = static_cast<int>(tab);
    UpdateSelectedLeaderboardTabButton();
    Reopen(m_ChampionshipRules, m_ChampIdx);
}

// Goes one board on or back and wraps around: -1 from board 0 leads to kBoards - 1, and +1 from
// the last leads to 0.
void LeaderboardScreen::OnClickBoard(int step)
{
    if (m_Animating || m_LoadingPage)
        return;
    PressSound();
    int index = m_ChampIdx + step;
    if (index < 0)
        index = kBoards - 1;
    if (index > kBoards - 1)
        index = 0;
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
    std::vector<ChampionshipTypeRules> rules =
        matches ? matches->ChampionshipRules() : std::vector<ChampionshipTypeRules>{};
    // The backend may know fewer championships than there are boards, or none without a match
    // system. The current board then stays, instead of an index outside the list being read.
    if (index >= static_cast<int>(rules.size()))
    {
        M::LogWarning(kLogChannel, "No rules of championship " + std::to_string(index) + ": the board stays");
        return;
    }
    Reopen(rules[static_cast<std::size_t>(index)], index);
}

// Opens this screen anew for the given championship, so a change of board or tab passes through
// SpecificShow like a first opening. None leaves the current tab selected.
void LeaderboardScreen::Reopen(const ChampionshipTypeRules& rules, int index)
{
    auto args = std::make_shared<LeaderboardArgs>(LeaderboardArgs::ForBoards(
        rules, index, State::LEADERBOARD, nullptr, static_cast<int>(EActiveTab::None), std::nullopt));
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
}

// Asks for the next page when the list is held pulled past its lower end for long enough. Runs
// from Update while a board is shown.
void LeaderboardScreen::CheckLoadMore()
{
    const std::string partition = m_ChampionshipRules.Type;
    if (!m_CanLoadMoreTrigger)
    {
        BoardMap& map = CurrentMap();
        auto it = map.find(partition);
        if (it == map.end() || it->second.IsLoading() || !m_Parts.scrollRect)
            return;
        const int count = it->second.EntriesCount();
        if (count <= 0)
            return;
        // The position is 0 at the lower end and negative beyond it. The pull needed shrinks as
        // the list grows: -0.1 for 20 rows, -0.04 for 50, which keeps the distance at roughly two
        // rows.
        const float bound = -2.0f / static_cast<float>(count);
        if (m_Parts.scrollRect->verticalNormalizedPosition() >= bound)
            return;
        m_LoadMoreCurrentDuration += static_cast<float>(Time::deltaTime());
        if (m_LoadMoreCurrentDuration > m_LoadMoreThresholdDuration)
        {
            M::Log(kLogChannel, "m_CanLoadMoreTrigger is true");
            m_CanLoadMoreTrigger = true;
        }
    }
    if (m_CanLoadMoreTrigger)
    {
        M::Log(kLogChannel, std::string("Loading more entries for $") +
                                (m_CurrentActiveTab == static_cast<int>(EActiveTab::HoF) ? "hof" : "season") +
                                " leaderboard for $" + partition + " championship");
        // LoadNextPage itself checks whether pages are left. The trigger and the time are reset
        // either way, so a further page needs a new pull.
        LoadNextPage(partition);
        m_CanLoadMoreTrigger = false;
        m_LoadMoreCurrentDuration = 0;
    }
}

// Fills the screen with made-up rows for either view, without a championship or a request.
void LeaderboardScreen::ShowSample(State state, int rows)
{
    m_State = state;
    ResetLayout();
    if (state == State::LEADERBOARD_FROM_RESULTS)
    {
        SetLabel(m_Parts.headerLabel, Strings::ToUpper(SudokuUtils::GetLocalization(kRoundTitleTerm)));
        SetActive(m_Parts.leaderboardContainer, true);
        SetActive(m_Parts.leaderboardButtonContainer, true);
        SetActive(m_Parts.continueButton, true);
        SetActive(m_Parts.mainMenuButton, false);
        ShowColumns(true, true, true);
    }
    else
    {
        SetLabel(m_Parts.headerLabel, Strings::ToUpper(SudokuUtils::GetLocalization(kBoardsTitleTerm)));
        SetActive(m_Parts.leaderboardContainer, true);
        SetActive(m_Parts.backButton, true);
        ToggleTabs(true);
        ToggleBoardButtons(true);
        UpdateSelectedLeaderboardTabButton();
        ShowColumns(false, false, true);
        UpdateContainerVisibility();
        // Comes after UpdateContainerVisibility, which hides this bar as long as no context scores
        // were loaded.
        SetActive(m_Parts.bottomContextScoreContainer, true);
    }
    static const char* const kNames[] = {"Ada Brook", "Milo Hart", "Zoe Lane",  "Noah Finch", "Ivy Stone",
                                         "Leo Marsh", "Ruby Vale", "Finn Cole", "Ella Moss",  "Owen Reed"};
    RectTransform* container = state == State::LEADERBOARD_FROM_RESULTS ? m_Parts.leaderboardContent.get()
                                                                        : RowContainer(kSeasonKey);
    if (state == State::LEADERBOARD_FROM_RESULTS && container)
        container->gameObject()->SetActive(true);
    for (int i = 0; container && i < rows; ++i)
    {
        GameObject* object =
            Engine::Current().Instantiate(LeaderboardEntry::kTemplate, container->gameObject());
        auto* entry = object ? object->GetComponent<LeaderboardEntry>() : nullptr;
        if (!entry)
            continue;
        // Names repeat after ten rows.
        const std::string name = kNames[i % 10];
        // The last two rows of a round sample get "-" and show the waiting look. Row index 3 gets
        // rank 4, level 9, score 980 - 135 = 845, help 1 and 25 - 9 = 16 points.
        if (state == State::LEADERBOARD_FROM_RESULTS)
            entry->SetupChampionshipRound(std::to_string(i + 1), name, 12 - i,
                                          i < rows - 2 ? std::to_string(980 - i * 45) : "-",
                                          i < rows - 2 ? std::to_string(i / 3) : "-", true, 25 - i * 3);
        else
            entry->Setup(std::to_string(i + 1), name, 30 - i, std::to_string(1250 - i * 37), true);
        if (i == 3)
            Highlighted(*entry);
    }
    if (state == State::LEADERBOARD)
        if (RectTransform* context = ContextContainer(kSeasonKey))
            for (int i = 0; i < 2; ++i)
                if (GameObject* object =
                        Engine::Current().Instantiate(LeaderboardEntry::kTemplate, context->gameObject()))
                    if (auto* entry = object->GetComponent<LeaderboardEntry>())
                    {
                        // Two context rows, ranks 56 and 57, in the form the real bar takes: a
                        // neighbour above and the player below, whose row is highlighted.
                        entry->Setup(std::to_string(56 + i), i == 0 ? "Maya Quill" : "You", 9,
                                     std::to_string(310 - i * 4), true);
                        if (i == 1)
                            Highlighted(*entry);
                    }
}

} // namespace Sudoku
