/*
 * Drives one row of the match list, together with the pool that lends rows out, their sorter and
 * the popup that confirms a delete. Binding a game, challenge or user fills the labels and follows
 * the challenge's changes; UpdateLayout then picks the visible buttons from the game's visual
 * status. Update keeps the countdown and the nudge button current each frame. Taps turn the same
 * status into a ResultsArgs for the match screen, and removals end in a ChallengeEntryDeleted
 * event. Rows are reused, so binding a game clears the old state first and delayed callbacks check
 * what the row holds now.
 */
#include "challenges/ChallengeEntry.h"

#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "data/VisualStatus.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "online/IServiceProvider.h"
#include "platform/services/Clock.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/widgets/TaveloBtn.h"

#include <cmath>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventManager;
using Zel::Debugging::M;
using VS = Game::VisualStatus;

namespace
{
// The corrected server time; the device's UTC clock without a backend.
DateTime Now()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->GetCorrectedServerTime() : Clock::UtcNow();
}

// Without a backend or a match system the limit counts as not reached, so the rematch is not held
// back by it.
bool LimitReached()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
    return matches && matches->ReachedActiveH2HMatchLimit();
}

void PressSound(EAudioFile sound = EAudioFile::SoundButtonPress)
{
    if (AudioController* a = AudioController::Instance())
        a->PlayAudioFile(sound);
}

void Show(const Ref<Button>& b, bool on)
{
    if (b)
        b->gameObject()->SetActive(on);
}

std::string LocalId()
{
    GamePlayerProfile* p = GamePlayerProfile::Instance();
    return p ? p->userId() : std::string();
}

void Send(std::string_view name, const std::shared_ptr<Game>& game)
{
    EventManager::Instance().SendEvent(name, game);
}
} // namespace

// ---- life ----

void ChallengeEntry::Wire()
{
    // Called from both Start and ResetState, because a row can be bound before it has started. The
    // flag keeps the listeners from being added twice, which would run each tap twice.
    if (m_Wired)
        return;
    m_Wired = true;
    if (!m_Entry)
        if (Transform* t = transform()->Find("Entry"))
            m_Entry = t->gameObject();
    // The listeners hold a Ref and ask it for the row at tap time, so a tap that arrives after the
    // row has gone does nothing.
    Ref<ChallengeEntry> self(this);
    auto bind = [self](const Ref<Button>& b, void (ChallengeEntry::*fn)())
    {
        if (b)
            b->onClick().AddListener(
                [self, fn]
                {
                    if (ChallengeEntry* e = self.get())
                        (e->*fn)();
                });
    };
    // Play, Resume and Results share one handler. It goes by the visual status, not by which
    // button was tapped.
    bind(m_PlayButton, &ChallengeEntry::OnClickEntry);
    bind(m_ResumeButton, &ChallengeEntry::OnClickEntry);
    bind(m_ResultsButton, &ChallengeEntry::OnClickEntry);
    bind(m_RematchButton, &ChallengeEntry::OnClickRematch);
    bind(m_RemoveButton, &ChallengeEntry::OnClickDelete);
    if (m_NudgeButton && m_NudgeButton->button())
    {
        Ref<Button> inner(m_NudgeButton->button());
        bind(inner, &ChallengeEntry::NudgePlayer);
    }
}

void ChallengeEntry::Start()
{
    Wire();
    ListenExpired(true);
}

void ChallengeEntry::ListenExpired(bool on)
{
    // Asking for the state already held does nothing, so OnDestroy can call this after
    // ManualUnsubscribe has done so. Without an event manager the flag stays as it was.
    if (on == m_ListeningExpired || !EventManager::HasInstance())
        return;
    m_ListeningExpired = on;
    auto listener = Zel::Core::EventListener::Plain(this, "ChallengeEntry.OnExpiredChallenge",
                                                    [this](const std::any& id) { OnExpiredChallenge(id); });
    if (on)
        EventManager::Instance().RegisterListener(EventNames::ExpiredChallenge, listener);
    else
        EventManager::Instance().UnregisterListener(EventNames::ExpiredChallenge, listener);
}

void ChallengeEntry::Update()
{
    UpdateTimer(false);
    // Recomputed each frame because no event announces the end of the waiting time; the button
    // comes back by itself once CanNudge turns true.
    UpdateNudgeButtonState(CanNudge(m_Challenge));
}

void ChallengeEntry::OnDestroy()
{
    ManualUnsubscribe();
    ListenExpired(false);
    Tween::Cancel(m_ShineTween);
    Tween::Cancel(m_SlideTween);
}

Game::VisualStatus ChallengeEntry::visualStatus() const
{
    // A row without a game counts as NEW. A daily row whose game does not exist yet relies on
    // this.
    return m_Game ? m_Game->visualStatus() : VS::NEW;
}

// A daily match is judged by the game's own state, other matches by the local player's data. Empty
// means unknown, and UpdateVisualStatus treats it as not finished, so the row offers Resume.
std::string ChallengeEntry::OwnStatus() const
{
    if (!m_Challenge)
        return {};
    if (m_Challenge->challengeType() == ChallengeType::DAILY)
        return m_Game ? m_Game->gameState() : std::string();
    auto me = m_Challenge->currentPlayerData();
    return me ? me->gameStatus() : std::string();
}

// ---- binding ----

void ChallengeEntry::ResetState()
{
    // A pooled row may have shown another game: start from a clean row.
    Wire();
    // Has to come before m_Challenge is cleared: the listener is removed through that pointer, and
    // afterwards the old challenge could no longer be reached.
    UnfollowChallenge();
    m_Challenge.reset();
    m_Game.reset();
    m_OpponentId.clear();
    // Arms the countdown again. UpdateTimer turns it off when time runs out, and nothing else in
    // the row turns it back on.
    m_ActiveTimer = true;
    m_RequestingNudge = false;
    m_IsHorizontalDrag = m_IsVertDrag = false;
    m_DeleteIsShowing = false;
    // Stopped together with the slide, so that neither moves the row after it shows another game.
    // The entry then jumps to the closed x and keeps its own y.
    m_AutoHideRoutine.Stop();
    Tween::Cancel(m_SlideTween);
    if (m_Entry)
        m_Entry->transform()->SetLocalPosition({kXClose, m_Entry->transform()->localPosition().y, 0});
    SetAvatar({});
    if (m_BGImage && m_OpponentName && m_DifficultyLabel)
        SetColorScheme(ECOLORSCHEME::DEFAULT);
    if (m_OpponentName)
        m_OpponentName->SetText({});
    if (m_timeUntilExpireLabel)
        m_timeUntilExpireLabel->SetText({});
}

void ChallengeEntry::SetProperties(const std::shared_ptr<Game>& game)
{
    // Of the three overloads this is the one that resets the row first. With a null game the row
    // stays blank.
    ResetState();
    if (!game)
        return;
    if (std::shared_ptr<Challenge> c = game->challenge())
    {
        // Instant saving is off while the game is attached and the row bound, so these changes go
        // out in the single Save below.
        c->SetInstantSave(false);
        c->SetGame(game);
        SetProperties(c);
        c->SetInstantSave(true);
        c->Save(SyncType::NONE, false);
    }
    else
    {
        // A practice game has no opponent, so the practice term in capitals takes the place of the
        // name.
        if (m_OpponentName)
            m_OpponentName->SetText(Platform::Strings::ToUpper(SudokuUtils::GetLocalization(kPracticeTerm)));
        if (m_DifficultyLabel)
        {
            auto puzzle = game->puzzle();
            m_DifficultyLabel->SetText(puzzle ? Global::GetDifficultyName(puzzle->difficulty(), true) : "");
        }
    }
    m_Game = game;
}

void ChallengeEntry::SetProperties(const std::shared_ptr<Challenge>& challenge)
{
    // Lets go of the previous challenge before taking the new one. Otherwise the old one would
    // keep calling this row, and its token would be overwritten.
    UnfollowChallenge();
    m_Challenge = challenge;
    if (!challenge)
        return;
    Ref<ChallengeEntry> self(this);
    m_OnModToken = static_cast<std::uint64_t>(challenge->OnModified.Add(
        [self](Challenge& c)
        {
            // The id is compared because the row may hold another challenge by the time the
            // callback runs.
            if (ChallengeEntry* e = self.get(); e && e->m_Challenge && e->m_Challenge->id() == c.id())
                e->UpdateLayout();
        }));
    m_RegisteredToOnMod = true;
    m_Game = challenge->game();
    if (challenge->challengeType() != ChallengeType::DAILY)
    {
        // The opponent is the match's, known or not, so the archive rule and
        // the nudge never fall back on someone else.
        if (m_Game)
            m_OpponentId = m_Game->GetOpponentId().value_or(std::string());
        // When the game names no opponent, the first of the challenge's opponents is taken. With
        // none there either the id stays empty, and avatar and name are left alone.
        if (m_OpponentId.empty())
        {
            auto ids = challenge->opponentIds();
            if (!ids.empty())
                m_OpponentId = ids.front();
        }
        if (Database* db = Database::Instance(); db && !m_OpponentId.empty())
            if (auto user = db->FindUser(m_OpponentId))
            {
                SetAvatar(user->equippedAvatar());
                SudokuUtils::SetPlayerLabel(user->displayName(), m_OpponentName.get());
            }
    }
    if (m_DifficultyLabel)
    {
        auto puzzle = challenge->puzzle();
        m_DifficultyLabel->SetText(puzzle ? Global::GetDifficultyName(puzzle->difficulty(), true) : "");
    }
    // The date must be set before UpdateTimer, which counts down to it. If the match is already
    // over, that call also lays the row out; otherwise the caller has to call UpdateLayout.
    m_ExpirationDate = challenge->expirationDate();
    UpdateTimer(true);
}

void ChallengeEntry::SetProperties(const std::shared_ptr<User>& user)
{
    Database* db = Database::Instance();
    // The argument supplies just the id; name and picture come from the stored user. A user the
    // database does not know changes neither.
    auto stored = db && user ? db->FindUser(user->id()) : nullptr;
    if (stored)
    {
        SetAvatar(stored->equippedAvatar());
        m_OpponentId = stored->id();
        SudokuUtils::SetPlayerLabel(stored->displayName(), m_OpponentName.get());
    }
    if (m_IsDailyChallenge)
    {
        ToggleDailyChallengeReward(true);
        return;
    }
    ToggleDailyChallengeReward(false);
    if (m_DifficultyLabel)
    {
        auto puzzle = m_Challenge ? m_Challenge->puzzle() : nullptr;
        m_DifficultyLabel->SetText(puzzle ? Global::GetDifficultyName(puzzle->difficulty(), true) : "");
    }
}

void ChallengeEntry::ToggleDailyChallengeReward(bool on)
{
    // Works inversely: on hides the difficulty label, off shows it.
    if (m_DifficultyLabel)
        m_DifficultyLabel->gameObject()->SetActive(!on);
}

void ChallengeEntry::SetAvatar(const std::string& picture)
{
    if (!m_Avatar)
        return;
    // The picture id becomes the last part of the path, so "2" gives "UI/Avatars/2". An empty id
    // gives the unknown avatar.
    Kit::Node(m_Avatar->gameObject())
        .Sprite(picture.empty() ? std::string(Art::UnknownAvatar) : "UI/Avatars/" + picture);
}

// ---- layout ----

void ChallengeEntry::UpdateLayout()
{
    // The order matters: the reset hides the status buttons, the next step shows those that fit,
    // and the swipe margin is set last. Without the reset, a match going from NEW to RESUME would
    // show Play and Resume together.
    ResetLayout();
    if (m_Challenge || m_IsDailyChallenge)
        UpdateChallenge();
    else
        UpdatePractice();
    UpdateDeletable();
}

void ChallengeEntry::ResetLayout()
{
    // Without a game or a Remove button nothing is reset, so the buttons stay as they were.
    if (!m_Game || !m_RemoveButton)
        return;
    for (auto* b : {&m_PlayButton, &m_ResumeButton, &m_ResultsButton, &m_RematchButton})
        Show(*b, false);
    if (m_NudgeButton)
        m_NudgeButton->gameObject()->SetActive(false);
    // A starting value that the status step may change. A challenge begins with Remove visible, a
    // daily row once its game is past NEW, a practice row without it.
    Show(m_RemoveButton, m_Challenge || (m_IsDailyChallenge && visualStatus() != VS::NEW));
    ToggleExpireTimeObjects(false);
    Tween::Cancel(m_ShineTween);
}

void ChallengeEntry::UpdatePractice()
{
    // A row without a game has nothing to open: it keeps the buttons it has.
    if (!m_Game)
        return;
    switch (visualStatus())
    {
    case VS::NEW:
        Show(m_PlayButton, true);
        break;
    case VS::RESUME:
        // An abandoned practice game can be removed, so the ongoing list
        // does not fill up with them.
        Show(m_ResumeButton, true);
        Show(m_RemoveButton, true);
        break;
    case VS::COMPLETE_UNSEEN:
        Show(m_RemoveButton, false);
        Show(m_ResultsButton, true);
        break;
    case VS::COMPLETE_SEEN:
        Show(m_RemoveButton, true);
        Show(m_ResultsButton, true);
        break;
    default:
        break;
    }
}

void ChallengeEntry::UpdateChallenge()
{
    // Today's daily may have no game yet. Play is offered all the same, and OnClickDailyEntry
    // deals with the missing game when it is tapped.
    if (m_IsDailyChallenge && !m_Game)
    {
        Show(m_PlayButton, true);
        return;
    }
    if (!m_Game || !m_Challenge)
    {
        M::LogError(kLogChannel, "m_Challenge null @ [ChallengeEntry] UpdateChallenge");
        return;
    }
    // A hidden game stops here, before any status button is shown. The event tells listeners about
    // it; the row does not remove itself.
    if (m_Game->hidden())
    {
        M::Log(kLogChannel, "hidden " + std::to_string(m_Game->id()) + " " +
                                std::to_string(static_cast<int>(visualStatus())));
        Send(EventNames::ChallengeEntryHidden, m_Game);
        return;
    }
    Show(m_RemoveButton, true);
    UpdateVisualStatus();
}

void ChallengeEntry::UpdateVisualStatus()
{
    ToggleExpireTimeObjects(true);
    SetColorScheme(ECOLORSCHEME::DEFAULT);
    // The expiry objects are switched on first and off again at the end unless the status asks for
    // a countdown. A status without its own case therefore shows none.
    bool countdown = false;
    switch (visualStatus())
    {
    case VS::NEW:
        Show(m_PlayButton, true);
        countdown = true;
        break;
    case VS::RESUME:
        // The game can still be in RESUME when the local player has finished. There is nothing
        // left to resume then, so the row offers the nudge instead, without a countdown.
        if (OwnStatus() != "FINISHED")
        {
            Show(m_ResumeButton, true);
            countdown = true;
        }
        else
            ActivateNudgeButton();
        break;
    case VS::WAITING:
        ActivateNudgeButton();
        countdown = true;
        break;
    // Unseen results get the reward colours and no Remove button; IsDeletable refuses the swipe in
    // the same state.
    case VS::COMPLETE_UNSEEN:
        SetColorScheme(ECOLORSCHEME::REWARDS);
        ToggleExpireTimeObjects(false);
        Show(m_ResultsButton, true);
        Show(m_RemoveButton, false);
        break;
    case VS::COMPLETE_SEEN:
        ToggleExpireTimeObjects(false);
        Show(m_RematchButton, true);
        Show(m_RemoveButton, true);
        break;
    default:
        break;
    }
    // UpdateTimer clears m_ActiveTimer and then lays the row out. Without this second test, that
    // layout would bring the expired countdown back for a NEW match.
    if (!countdown || !m_ActiveTimer)
        ToggleExpireTimeObjects(false);
}

void ChallengeEntry::ToggleExpireTimeObjects(bool on)
{
    for (auto& o : m_ExpireTimeObjects)
        if (o)
            o->SetActive(on);
}

void ChallengeEntry::SetColorScheme(ECOLORSCHEME scheme)
{
    const SColorScheme& s = m_ColorSchemes[static_cast<std::size_t>(scheme)];
    // All three targets are needed; if one is missing, none is coloured, so a row does not end up
    // in two schemes.
    if (!m_BGImage || !m_OpponentName || !m_DifficultyLabel)
    {
        M::LogError(kLogChannel, "colour scheme targets missing");
        return;
    }
    m_BGImage->SetColor(s.BGColor);
    m_OpponentName->SetColor(s.OpponentNameColor);
    m_DifficultyLabel->SetColor(s.DifficultyColor);
}

bool ChallengeEntry::IsDeletable()
{
    // Decides on the swipe margin and on whether a swipe may open. Unseen results block both. A
    // daily row opens in WAITING or COMPLETE_SEEN with a game; any other row is deletable, even
    // one without a game.
    const VS s = visualStatus();
    if (m_Game && s == VS::COMPLETE_UNSEEN)
        return false;
    if (m_IsDailyChallenge)
        return m_Game && (s == VS::WAITING || s == VS::COMPLETE_SEEN);
    return true;
}

void ChallengeEntry::UpdateDeletable()
{
    if (!m_Entry)
        return;
    auto* rt = dynamic_cast<RectTransform*>(m_Entry->transform());
    if (!rt)
        return;
    const bool on = IsDeletable();
    // The width grows by the margin and the position moves by half of it. With a centred pivot the
    // left edge stays put: a margin of 100 makes the entry 100 wider and shifts it by 50.
    rt->SetSizeDelta({on ? kXDeleteMargin : 0, 0});
    rt->SetAnchoredPosition({on ? kXDeleteMargin / 2 : 0, 0});
}

// Runs until the countdown ends, then once clears the label and lays the row out. A row without a
// challenge counts as ended, so a practice row gets its layout here on its first Update after
// binding.
void ChallengeEntry::UpdateTimer(bool force)
{
    if (!m_ActiveTimer)
        return;
    bool running = !(m_Challenge && m_Challenge->expired());
    if (running)
        running =
            m_Challenge && SudokuUtils::UpdateTimer(m_ExpirationDate, m_timeUntilExpireLabel.get(), force);
    if (running)
        return;
    // Cleared before UpdateLayout, which reads it to keep the expiry objects hidden. It also makes
    // later frames return at the top.
    m_ActiveTimer = false;
    ToggleExpireTimeObjects(false);
    if (m_timeUntilExpireLabel)
        m_timeUntilExpireLabel->SetText({});
    UpdateLayout();
}

// ---- nudge ----

bool ChallengeEntry::CanNudge(const std::shared_ptr<Challenge>& challenge)
{
    if (!challenge || m_RequestingNudge)
        return false;
    // The stored value is the moment from which the next nudge is allowed, since NudgePlayer saves
    // the current time plus 30 minutes. After a nudge at 12:00 it holds 12:30, and this turns true
    // just after that.
    return challenge->lastNudge() < Now();
}

void ChallengeEntry::UpdateNudgeButtonState(bool on)
{
    if (m_NudgeButton)
        m_NudgeButton->SetInteractable(on);
}

void ChallengeEntry::ActivateNudgeButton()
{
    if (!m_NudgeButton)
        return;
    m_NudgeButton->gameObject()->SetActive(true);
    UpdateNudgeButtonState(CanNudge(m_Challenge));
}

void ChallengeEntry::NudgePlayer()
{
    PressSound();
    PressSound(EAudioFile::SoundNudge);
    if (!CanNudge(m_Challenge))
        return;
    // Set before the request goes out, so further taps are refused by CanNudge until the reply
    // clears it. A row bound to another game clears it in ResetState.
    m_RequestingNudge = true;
    // The reply works on this copy, so the waiting time is stored for the right match even if the
    // row has moved on.
    auto match = m_Challenge;
    Ref<ChallengeEntry> self(this);
    auto reply = [self, match](int code)
    {
        // The reply updates the match it was sent for, and the row only
        // while the row still shows that match.
        if (code == 0)
        {
            match->SetLastNudge(Now() + Platform::TimeSpan::FromMinutes(30));
            if (Database* db = Database::Instance())
                db->UpdateChallenge(match);
            if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
            {
                Zel::Analytics::AnalyticsEvent e("NudgePressed");
                e.AddParameter("Location", "Main Menu");
                analytics->LogEvent(e);
            }
        }
        // Past this point the reply touches the row itself. With a code other than 0 no waiting
        // time is stored, and clearing the flag lets the player try again.
        ChallengeEntry* e = self.get();
        if (!e || e->m_Challenge != match)
            return;
        if (code == 0)
            e->UpdateNudgeButtonState(false);
        e->m_RequestingNudge = false;
    };
    // Without a push system (offline, no consent) the nudge cannot go: as
    // without a connection.
    IServiceProvider* backend = AppController::CurrentBackend();
    IPushNotificationSystem* push = backend ? backend->PushNotificationSystem() : nullptr;
    if (!ConnectionManager::IsConnected() || !push)
    {
        ConnectionManager::ShowLostConnection();
        m_RequestingNudge = false;
        return;
    }
    PushNotificationParams params;
    params.ChilliConnectID = m_OpponentId;
    params.MatchID = match->id();
    push->SendPushNotificationRequest(params, reply);
}

// ---- taps ----

void ChallengeEntry::OnClickEntry()
{
    PressSound();
    if (m_IsDailyChallenge)
    {
        OnClickDailyEntry();
        return;
    }
    if (!m_Game)
    {
        M::LogError(kLogChannel, "m_Game null @ [ChallengeEntry] OnClickEntry");
        return;
    }
    // COUNT is a placeholder until the status below picks the real state; a status without its own
    // case leaves it in place.
    auto args = std::make_shared<ResultsArgs>(ResultsState::COUNT);
    args->game = m_Game;
    if (m_Game->isPracticeGame())
        args->state = ResultsState::PRACTICERESUME;
    else
    {
        if (auto c = m_Game->challenge())
            m_Challenge = c;
        args->challenge = m_Challenge;
        args->opponentId = m_OpponentId;
        const bool daily = m_Challenge && m_Challenge->isDailyChallenge();
        switch (visualStatus())
        {
        case VS::NEW:
            // A new match opens as CHALLENGE for the player who sent it and as NEW for the one who
            // received it.
            args->state = m_Challenge && m_Challenge->challengerId() == LocalId() ? ResultsState::CHALLENGE
                                                                                  : ResultsState::NEW;
            break;
        case VS::RESUME:
            args->state = daily ? ResultsState::DAILY_CHALLENGE_RESUME : ResultsState::INPROGRESS;
            break;
        case VS::WAITING:
            args->state = ResultsState::WAITINGFROMMENU;
            break;
        case VS::COMPLETE_UNSEEN:
            args->state = daily ? ResultsState::DAILY_CHALLENGE_END : ResultsState::COMPLETE;
            // The status was read by the switch before this changes the game. Among these cases
            // this is the one that passes on the winning reward, and it does so only when the
            // local player won.
            m_Game->SetSeenResults(true);
            if (Database* db = Database::Instance())
                db->UpdateGame(m_Game);
            args->challengeEntry = this;
            args->giveWinningReward = m_Challenge && m_Challenge->winningPlayerId() == LocalId();
            break;
        case VS::COMPLETE_SEEN:
            args->state = ResultsState::COMPLETE;
            args->challengeEntry = this;
            break;
        default:
            break;
        }
    }
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
}

void ChallengeEntry::OnClickDailyEntry()
{
    if (!m_Game)
    {
        if (ConnectionManager::IsConnected())
        {
            M::LogError(kLogChannel, "No game created, should invoke create motd cloud script");
            return;
        }
        auto* boxes = Zel::UI::MessageBoxController::Instance();
        Zel::UI::MessageBox* box =
            boxes ? boxes->ShowMessageBox(
                        "Generic", SudokuUtils::GetLocalization("Popups/Text/InternetRequired"), "", true)
                  : nullptr;
        if (!box)
        {
            M::LogWarning(kLogChannel, "no message box for the missing connection");
            return;
        }
        Ref<ChallengeEntry> self(this);
        // The listener's number is kept so that RefreshMainMenu can take it off the box again.
        m_RefreshListener = box->OnButtonClicked().AddListener(
            [self](Zel::UI::MessageBox* b, std::string name)
            {
                if (ChallengeEntry* e = self.get())
                    e->RefreshMainMenu(b, name);
            });
        return;
    }
    const VS s = visualStatus();
    // For a daily row, waiting for others counts as ended: the player's own part is over, so a tap
    // opens the end screen rather than the game.
    const bool ended = s == VS::WAITING || s == VS::COMPLETE_UNSEEN || s == VS::COMPLETE_SEEN;
    ResultsState state;
    // The row's daily flag and the game's kind are separate. A game on a daily row that is not a
    // daily game uses the ordinary states, so NEW opens as CHALLENGE.
    if (m_Game->isDailyChallengeGame())
        state = s == VS::NEW ? ResultsState::DAILY_CHALLENGE_START
                : ended      ? ResultsState::DAILY_CHALLENGE_END
                             : ResultsState::DAILY_CHALLENGE_RESUME;
    else
        state = s == VS::NEW ? ResultsState::CHALLENGE
                : ended      ? ResultsState::COMPLETE
                             : ResultsState::INPROGRESS;
    // The match comes from the game, or else from the database by the game's challenge id. If both
    // fail the entry cannot be opened, and it is removed.
    std::shared_ptr<Challenge> match = m_Game->challenge();
    if (!match && m_Game->challengeId())
        if (Database* db = Database::Instance())
            match = db->FindChallenge(*m_Game->challengeId());
    if (!match)
    {
        EmergencyRemoveEntry();
        return;
    }
    auto args = std::make_shared<ResultsArgs>(state);
    args->challenge = match;
    args->challengeEntry = this;
    args->isDailyChallenge = true;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
}

void ChallengeEntry::RefreshMainMenu(Zel::UI::MessageBox* box, const std::string& /*button*/)
{
    // Any button leads here, as the name is ignored. The listener is removed before the list is
    // refreshed, and -1 marks that none is registered.
    if (box && m_RefreshListener >= 0)
        box->OnButtonClicked().RemoveListener(m_RefreshListener);
    m_RefreshListener = -1;
    EventManager::Instance().SendEvent(EventNames::RefreshChallengeList);
}

void ChallengeEntry::OnClickRematch()
{
    PressSound();
    // Three checks stand before the match screen, in order: a challenge to repeat, a connection,
    // and room for one more active match. Each one that fails leaves the match as it was.
    if (!m_Challenge)
    {
        M::LogError(kLogChannel, "m_Challenge null @ [ChallengeEntry] OnClickRematch");
        return;
    }
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return;
    }
    if (LimitReached())
    {
        if (PopupManager* popups = PopupManager::Instance())
            if (BasePopup* p = popups->FindPopup(BasePopup::PopupType::MAX_ACTIVE_MATCHES))
                p->Show({});
        return;
    }
    auto args = std::make_shared<ResultsArgs>(ResultsState::REMATCH);
    args->challenge = m_Challenge;
    args->opponentId = m_OpponentId;
    args->challengeEntry = this;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
}

// Removes a game by marking it hidden and finished; the record stays in the database. A null
// challenge means a practice game, changed through its stored copy, and if no copy is found
// nothing happens.
void ChallengeEntry::RemoveGame(const std::shared_ptr<Game>& game,
                                const std::shared_ptr<Challenge>& challenge)
{
    Database* db = Database::Instance();
    if (!game)
        return;
    if (!challenge)
    {
        auto stored = db ? db->FindGame(game->id()) : nullptr;
        if (!stored)
            return;
        stored->SetInstantSave(false);
        stored->SetHidden(true);
        stored->SetGameState(Game::StatusName(Game::Status::FINISHED));
        stored->SetInstantSave(true);
        stored->Save(SyncType::NONE);
        return;
    }
    // The stored challenge is preferred to the one passed in, which is the fallback when there is
    // no database or it does not know the id.
    auto match = db ? db->FindChallenge(challenge->id()) : challenge;
    if (!match)
        match = challenge;
    match->SetInstantSave(false);
    if (auto g = match->game())
        g->SetHidden(true);
    // The local player's data alone is set to finished; the opponents' entries are not touched.
    if (auto me = match->currentPlayerData())
        me->SetGameStatus("FINISHED");
    match->SetInstantSave(true);
    match->Save(SyncType::NONE, true);
    if (db)
    {
        db->UpdateChallenge(match);
        if (auto g = match->game())
            db->UpdateGame(g);
    }
}

void ChallengeEntry::OnClickDelete()
{
    PressSound();
    // A practice game can go without a challenge; any other game needs one.
    if (!m_Game || (!m_Game->isPracticeGame() && !m_Challenge))
    {
        M::LogError(kLogChannel, "nullref @ [ChallengeEntry] OnClickDelete");
        return;
    }
    if (m_Challenge)
    {
        const VS s = visualStatus();
        GamePlayerProfile* p = GamePlayerProfile::Instance();
        // The question is asked unless the profile has turned it off for this status; without a
        // profile it is asked. For example, saying yes to a WAITING match stores false, so the
        // next WAITING match goes at once.
        auto ask = [p](const char* key) { return !p || p->GetBool(key, true); };
        // Unseen results are asked about whatever the profile says. Seen results match no line
        // here and are removed straight away.
        const bool confirm = (s == VS::WAITING && ask(GamePlayerProfile::kShowPopupDeleteWaiting)) ||
                             (s == VS::NEW && ask(GamePlayerProfile::kShowPopupDeleteNew)) ||
                             (s == VS::RESUME && ask(GamePlayerProfile::kShowPopupDeletePaused)) ||
                             s == VS::COMPLETE_UNSEEN;
        if (confirm)
        {
            M::Log(kLogChannel, "[ChallengeEntry] Show Delete popup");
            PopupManager* popups = PopupManager::Instance();
            auto* popup = popups ? dynamic_cast<DeleteChallengePopup*>(
                                       popups->FindPopup(BasePopup::PopupType::DELETE_CHALLENGE))
                                 : nullptr;
            // Without the popup the delete is dropped, so a match that needs a yes is not removed
            // unasked.
            if (!popup)
            {
                M::LogWarning(kLogChannel, "no delete popup: nothing removed");
                return;
            }
            popup->Show(m_Challenge, gameObject(), s, m_ParentContainer.get());
            return;
        }
    }
    // Held in a local so that the removal and the event speak of the same game, even if the row is
    // bound anew in between.
    auto game = m_Game;
    RemoveGame(game, m_Challenge);
    Send(EventNames::ChallengeEntryDeleted, game);
}

void ChallengeEntry::HideChallenge()
{
    if (!m_Challenge)
    {
        M::LogError(kLogChannel, "m_Challenge null @ [ChallengeEntry] HideChallenge");
        return;
    }
    Database* db = Database::Instance();
    auto match = db ? db->FindChallenge(m_Challenge->id()) : m_Challenge;
    if (match)
    {
        // Hides the game in the stored match. If the row holds that same game object, the layout
        // below finds it hidden and sends ChallengeEntryHidden.
        if (auto g = match->game())
            g->SetHidden(true);
        if (db)
            db->UpdateChallenge(match);
    }
    UpdateLayout();
}

// Unlike RemoveGame, this takes the record out of the database. The event is sent even when the
// row has no game, so its listeners can receive null.
void ChallengeEntry::EmergencyRemoveEntry()
{
    if (m_Game)
    {
        M::LogError(kLogChannel, "Had to forcefully remove entry: " + std::to_string(m_Game->id()));
        if (Database* db = Database::Instance())
            db->RemoveGame(m_Game);
    }
    Send(EventNames::ChallengeEntryDeleted, m_Game);
}

void ChallengeEntry::OnExpiredChallenge(const std::any& arg)
{
    // The pointer form of any_cast gives null instead of throwing when the event carries something
    // other than a string. The id test is needed because the event reaches every row that is
    // listening.
    const std::string* id = std::any_cast<std::string>(&arg);
    if (!id || !m_Challenge || m_Challenge->id() != *id)
        return;
    Database* db = Database::Instance();
    auto fresh = db ? db->FindChallenge(*id) : nullptr;
    if (!fresh)
        return;
    // SetProperties takes its game by reference, and ResetState empties m_Game. Passing m_Game
    // itself would leave it with a null game, so this copy is needed.
    auto game = m_Game;
    m_Challenge = fresh;
    if (game)
    {
        game->SetChallenge(fresh);
        SetProperties(game);
    }
    UpdateLayout();
}

void ChallengeEntry::PlayShine()
{
    if (!m_BgTex || m_BgTex->gameObject()->childCount() == 0)
        return;
    GameObject* stripe = m_BgTex->gameObject()->GetChild(0);
    const float width = static_cast<float>(Screen::width());
    const Vec3 at = stripe->transform()->localPosition();
    // The stripe is placed at its start before the tween, which moves it from where it stands. It
    // covers ten screen widths in 5 s: on a 1000 wide screen from -4000 to 6000, then again from
    // the start.
    stripe->transform()->SetLocalPosition({-4 * width, at.y, at.z});
    Tween::Cancel(m_ShineTween);
    m_ShineTween = Tween::MoveLocalX(stripe, 6 * width, 5.0f).SetLoopClamp();
}

// ---- teardown ----

void ChallengeEntry::UnfollowChallenge()
{
    // Needs m_Challenge to be the challenge that was followed, so call it before changing that
    // pointer. A second call finds the flag cleared and does nothing.
    if (m_RegisteredToOnMod && m_Challenge)
        m_Challenge->OnModified.Remove(static_cast<int>(m_OnModToken));
    m_RegisteredToOnMod = false;
}

void ChallengeEntry::ManualUnsubscribe()
{
    UnfollowChallenge();
    ListenExpired(false);
}

// Detaches the row but keeps its object, where DeleteEntry goes on to destroy it.
void ChallengeEntry::CleanUpEntry()
{
    m_ParentContainer = nullptr;
    ManualUnsubscribe();
    Tween::Cancel(m_ShineTween);
}

void ChallengeEntry::DeleteEntry()
{
    ManualUnsubscribe();
    Tween::Cancel(m_ShineTween);
    Platform::Destroy(gameObject());
}

void ChallengeEntry::OnChallengeModified(const std::shared_ptr<Challenge>& challenge)
{
    if (!m_Challenge)
    {
        M::LogError(kLogChannel, "m_Challenge null @ [ChallengeEntry] OnChallengeModified");
        return;
    }
    if (challenge && challenge->id() == m_Challenge->id())
        UpdateLayout();
}

void ChallengeEntry::OnGameModified(const std::shared_ptr<Game>& game)
{
    if (!m_Game)
    {
        M::LogError(kLogChannel, "m_Game null @ [ChallengeEntry] OnGameModified");
        return;
    }
    // Compared by object, not by id, unlike OnChallengeModified: another copy of the same game is
    // ignored. The event goes out after the row has been laid out.
    if (game == m_Game)
    {
        UpdateLayout();
        Send(EventNames::ChallengeEntryModified, m_Game);
    }
}

// ---- swipe ----

bool ChallengeEntry::IsHorizontalDrag(const PointerEventData& e)
{
    // A tie counts as vertical, so a drag of (3, -3) goes to the scrolling list.
    return std::fabs(e.delta.x) > std::fabs(e.delta.y);
}

void ChallengeEntry::OnBeginDrag(PointerEventData& e)
{
    // The direction is settled by the first movement and then held. The vertical flag is cleared
    // when the drag ends, the horizontal one when the slide is complete.
    if (m_IsHorizontalDrag || m_IsVertDrag)
        return;
    if (IsHorizontalDrag(e))
    {
        // A sideways drag on a row that cannot be deleted sets neither flag, so the row and the
        // list both stay still.
        if (IsDeletable() && m_RemoveButton && m_RemoveButton->gameObject()->activeSelf())
        {
            m_IsHorizontalDrag = true;
            DoEntryDeleteAnimation(e);
        }
        return;
    }
    m_IsVertDrag = true;
    if (m_ParentScrollRect)
        m_ParentScrollRect->OnBeginDrag(e);
}

void ChallengeEntry::OnDrag(PointerEventData& e)
{
    // Only vertical drags are passed on. A horizontal one has already started its slide, which
    // runs by itself and does not follow the finger.
    if (m_IsVertDrag && m_ParentScrollRect)
        m_ParentScrollRect->OnDrag(e);
}

void ChallengeEntry::OnEndDrag(PointerEventData& e)
{
    if (m_IsVertDrag && m_ParentScrollRect)
        m_ParentScrollRect->OnEndDrag(e);
    m_IsVertDrag = false;
}

void ChallengeEntry::DoEntryDeleteAnimation(const PointerEventData& e)
{
    // A drag to the left opens the row, one to the right closes it: (-8, 2) slides it to kXOpen.
    DoEntryDeleteAnimation(e.delta.x < 0 ? kXOpen : kXClose);
}

void ChallengeEntry::DoEntryDeleteAnimation(float x)
{
    // Closing an open row ends the waiting auto-hide, so that it does not fire later on a row
    // opened again.
    if (x == kXClose && m_DeleteIsShowing)
        m_AutoHideRoutine.Stop();
    if (!m_Entry)
        return;
    Ref<ChallengeEntry> self(this);
    // One slide at a time: the earlier one is cancelled so that two tweens do not pull the entry
    // to different places.
    Tween::Cancel(m_SlideTween);
    m_SlideTween = Tween::MoveLocalX(m_Entry.get(), x, kSlideSeconds)
                       .SetEase(Ease::InOutCirc)
                       .SetOnComplete(
                           [self, x]
                           {
                               if (ChallengeEntry* e = self.get())
                                   e->OnEntryAnimComplete(x);
                           });
}

void ChallengeEntry::OnEntryAnimComplete(float x)
{
    m_IsHorizontalDrag = false;
    // The exact comparison of floats works because x is the target constant passed through
    // unchanged, not a measured position. The auto-hide starts only if none is running.
    m_DeleteIsShowing = x == kXOpen;
    if (m_DeleteIsShowing && !m_AutoHideRoutine.IsRunning())
        m_AutoHideRoutine = StartRoutine(AutoHideEntry());
}

Routine ChallengeEntry::AutoHideEntry()
{
    co_await WaitSeconds(kAutoHideSeconds);
    if (m_DeleteIsShowing)
    {
        // Marks the row as busy, so OnBeginDrag ignores new drags until the slide shut is
        // complete.
        m_IsHorizontalDrag = true;
        DoEntryDeleteAnimation(kXClose);
    }
}

// ---- sorter, pool, popup ----

int EntriesByStateSorter::Compare(ChallengeEntry* x, ChallengeEntry* y) const
{
    // A missing row and a row without a game both reach the comparison as null.
    return GameByVisualStateCompare(x ? x->game().get() : nullptr, y ? y->game().get() : nullptr);
}

template <class T> void ObjectPool<T>::InstantiateObjects(int n)
{
    for (int i = 0; i < n; ++i)
    {
        GameObject* o = Engine::Current().Instantiate(Template, gameObject());
        T* c = o ? o->GetComponent<T>() : nullptr;
        // A template without the row component stops the whole batch, as the next copy would fail
        // in the same way. The useless object is destroyed, and the pool may end up with fewer
        // than n new rows.
        if (!c)
        {
            M::LogError(ChallengeEntry::kLogChannel, "pool template has no row: " + Template);
            if (o)
                Platform::Destroy(o);
            return;
        }
        SetObjectState(c, false);
        m_Pool.emplace_back(c);
    }
}

template <class T> void ObjectPool<T>::IncrementPool()
{
    if (IncrementPoolSize < 1)
    {
        M::LogWarning(ChallengeEntry::kLogChannel, "pool increment below 1: growing by 1");
        // The corrected value is kept, so the warning comes once. With growth of 0,
        // GetPooledObject would find nothing on its second pass.
        IncrementPoolSize = 1;
    }
    InstantiateObjects(IncrementPoolSize);
}

// The template's bodies are in this source file, so this line builds them for ChallengeEntry,
// where other files can link to them.
template class ObjectPool<ChallengeEntry>;

ChallengeEntry* ChallengeEntryPool::GetPooledObject(GameObject* parent)
{
    Start();
    // The first pass looks for a free row; if there is none the pool grows and the second pass
    // takes a new one. Null comes back when growing gave no usable row.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        for (auto& r : m_Pool)
            if (ChallengeEntry* e = r.get(); e && !GetObjectState(e))
            {
                e->gameObject()->SetParent(parent, false);
                e->transform()->SetLocalScale({1, 1, 1});
                SetObjectState(e, true);
                return e;
            }
        IncrementPool();
    }
    return nullptr;
}

void ChallengeEntryPool::ReturnObjectToPool(ChallengeEntry* row)
{
    if (!row)
        return;
    // Only the parent and the in-use mark change. What the row was bound to stays until ResetState
    // or CleanUpEntry clears it.
    row->gameObject()->SetParent(gameObject(), false);
    SetObjectState(row, false);
}

void DeleteChallengePopup::Awake()
{
    BasePopup::Awake();
    // The flag keeps a repeated Awake from adding a second listener. It is set only when the
    // button exists, so a popup without one stays unhooked.
    if (!m_Hooked && m_YesButton)
    {
        m_Hooked = true;
        Ref<DeleteChallengePopup> self(this);
        m_YesButton->onClick().AddListener(
            [self]
            {
                if (DeleteChallengePopup* p = self.get())
                    p->DeleteChallenge();
            });
    }
}

void DeleteChallengePopup::Show(const std::shared_ptr<Challenge>& challenge, GameObject* row,
                                Game::VisualStatus, GameObject* container)
{
    // The status passed in is not kept; DeleteChallenge reads it from the game when the player
    // says yes.
    BasePopup::Show({});
    m_ChallengeToDelete = challenge;
    m_ChallengeEntry = row;
    m_EntryParent = container;
}

void DeleteChallengePopup::DeleteChallenge()
{
    if (!m_ChallengeToDelete)
    {
        Dismiss();
        return;
    }
    // Held here because the challenge is released before the event that carries the game is sent.
    std::shared_ptr<Game> game = m_ChallengeToDelete->game();
    if (GamePlayerProfile* p = GamePlayerProfile::Instance(); p && game)
    {
        // Saying yes turns the question off for this status from now on. The status is read before
        // RemoveGame changes the game. Unseen results fall to the default, so their question
        // stays.
        switch (game->visualStatus())
        {
        case VS::WAITING:
            p->SetBool(GamePlayerProfile::kShowPopupDeleteWaiting, false);
            break;
        case VS::RESUME:
            p->SetBool(GamePlayerProfile::kShowPopupDeletePaused, false);
            break;
        case VS::NEW:
            p->SetBool(GamePlayerProfile::kShowPopupDeleteNew, false);
            break;
        default:
            break;
        }
    }
    // A practice game is passed without its challenge, which makes RemoveGame take the path that
    // changes the stored game alone.
    ChallengeEntry::RemoveGame(game, game && game->isPracticeGame() ? nullptr : m_ChallengeToDelete);
    // Cleared before the popup closes, so a second yes finds nothing to delete and just dismisses.
    m_ChallengeToDelete.reset();
    Dismiss();
    EventManager::Instance().SendEvent(EventNames::ChallengeEntryDeleted, game);
}

} // namespace Sudoku
