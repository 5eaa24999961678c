/*
 * Runs the board screen: it turns dice events into calls on LandoraBoardRules and plays the
 * results as chained tweens. SpecificShow prepares the rules, strip and dice; an accepted roll
 * leads to MovePlayer, where the token hops while the building layer glides, and the end of that
 * glide triggers the landing, a possible level-up and the next roll. m_TokenIsMoving marks the
 * screen as busy and blocks leaving and the info button, so each chain has to clear it at its end.
 * Callbacks hold the screen through a Ref and do nothing once it is gone.
 */
#include "board/ui/LandoraBoardScreen.h"

#include "board/ILandoraBoardManager.h"
#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "board/ui/BoardPopups.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DoublesView.h"
#include "board/ui/LandoraBoard.h"
#include "board/ui/LandoraTile.h"
#include "data/Database.h"
#include "data/User.h"
#include "foundation/Analytics.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"
#include "platform/core/Engine.h"
#include "platform/services/Settings.h"
#include "platform/ui/RectTransform.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"

#include <cmath>
#include <utility>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Changes only the top edge of the cover; the right edge keeps its offset, so this can be combined
// with SetLeftOffset.
void SetTopOffset(GameObject* cover, float top)
{
    if (RectTransform* rt = RectOf(cover))
        rt->SetOffsetMax({rt->offsetMax().x, top});
}

void SetLeftOffset(GameObject* cover, float left)
{
    if (RectTransform* rt = RectOf(cover))
        rt->SetOffsetMin({left, rt->offsetMin().y});
}

float XOf(GameObject* object)
{
    return AnchoredOf(object).x;
}
} // namespace

// ---- set-up ----

void LandoraBoardScreen::SetServices(const Services& services)
{
    // Dropping the rules makes the next SpecificShow build them again on the new services. Until
    // then the methods that need the rules return early.
    m_Services = services;
    m_Rules.reset();
}

void LandoraBoardScreen::OnDestroy()
{
    // The timeout is cancelled here so that a pending leave does not fire for a destroyed screen.
    Tween::Cancel(m_LeaveTimeout);
    BaseScreen::OnDestroy();
}

bool LandoraBoardScreen::Online() const
{
    // An injected check replaces the whole test. Without one, the device must be connected and the
    // backend both initialized and authenticated, since an upload needs all three.
    if (m_OnlineCheck)
        return m_OnlineCheck();
    IServiceProvider* backend = AppController::CurrentBackend();
    return ConnectionManager::IsConnected() && backend && backend->IsInitialized() &&
           backend->IsAuthenticated();
}

float LandoraBoardScreen::ScreenWidth() const
{
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().width : 1080;
}

void LandoraBoardScreen::PlaySound(int id)
{
    if (AudioController* audio = AudioController::Instance())
        audio->PlayAudioFile(static_cast<EAudioFile>(id));
}

void LandoraBoardScreen::LogAnalytics(const char* name, const char* key, const std::string& value)
{
    // Nothing is logged without the user's consent, so callers can report events without asking
    // first.
    if (!GDPRController::HasUserConsent())
        return;
    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
    {
        Zel::Analytics::AnalyticsEvent e(name);
        e.AddParameter(key, value);
        analytics->LogEvent(e);
    }
}

// ---- show and hide ----

void LandoraBoardScreen::SpecificShow(const ScreenArgsPtr&)
{
    // The rules are built once and kept between visits. Services set by SetServices win, and the
    // gaps are filled from the AppController. If one of the three is still missing, the method
    // stops before it has touched the dice or the strip.
    if (!m_Rules)
    {
        AppController* root = AppController::Instance();
        Services s = m_Services;
        if (root)
        {
            s.progression = s.progression ? s.progression : root->ProgressionSystem();
            s.rewards = s.rewards ? s.rewards : root->RewardSystem();
            s.board = s.board ? s.board : root->LandoraBoardManager();
        }
        if (!s.progression || !s.rewards || !s.board)
        {
            M::LogError(kLogChannel, "The board services are missing: the board cannot be shown");
            return;
        }
        m_Rules = std::make_unique<LandoraBoardRules>(*s.progression, *s.rewards, *s.board);
    }
    LandoraBoardRules& rules = *m_Rules;
    LogAnalytics(Zel::Analytics::Events::MenuOpened, "Menu", "LandoraBoardScreen");
    SetDiceParentState(true);
    RegisterDiceHandlers(true);
    InitDice(false, false);
    rules.m_DoublesCounter = 0;
    rules.m_DiceRollsAccum = 0;
    rules.m_AlreadyRolled = false;
    // The screen counts as busy from here until the delayed call in ShowDone, so Back and the info
    // button do nothing during the entrance.
    rules.m_TokenIsMoving = true;
    Tween::Cancel(m_LeaveTimeout);
    // A new id makes an upload answer from an earlier visit stale, so it cannot close the screen
    // that has just been opened.
    ++m_LeaveId;

    // The player's data comes first: the labels, the jail grid and the strip position below are
    // all read from it.
    rules.LoadPlayerData();
    rules.UpdatePlayerLevel();
    LoadTokenPicture();
    UpdateLabels();
    if (m_Parts.debugLabels)
        m_Parts.debugLabels->SetActive(Settings::GetBool(kDebugLabelsSetting, false));
    if (m_Parts.moveCounter)
        m_Parts.moveCounter->SetText("");
    if (LandoraBoard* board = m_Parts.board)
    {
        if (Image* grid = board->JailGrid())
            grid->gameObject()->SetActive(rules.m_InJail);
        if (Image* rays = board->JailRays())
            rays->gameObject()->SetActive(false);
        ILandoraBoardManager* manager = m_Services.board;
        // The loop above filled only a local copy of the services, so the manager is looked up
        // again when none was injected.
        if (!manager)
            if (AppController* root = AppController::Instance())
                manager = root->LandoraBoardManager();
        board->InitializeWithConfig(manager ? manager->BoardConfig() : nullptr);
    }
    AnimationTweens();
    // The strip is set to the player's square before the entrance starts, because EnterAnimation
    // takes the current x as the place to come back to.
    UpdateBoardPos(rules.m_PlayerCurrentIdx);
    EnterAnimation();
}

void LandoraBoardScreen::Hide()
{
    BaseScreen::Hide();
    gameObject()->SetActive(false);
}

void LandoraBoardScreen::BackButtonCallback(const std::any&)
{
    if (gameObject()->activeInHierarchy())
        OnClickBack();
}

void LandoraBoardScreen::LoadTokenPicture()
{
    LandoraBoard* board = m_Parts.board;
    Image* token = board ? board->Token() : nullptr;
    Database* store = Database::Instance();
    auto player = store ? store->GetUser() : nullptr;
    IRewardSystem* rewards = m_Services.rewards ? m_Services.rewards : AppController::CurrentRewards();
    if (!token || !player || !rewards)
        return;
    // The equipped token is matched by type as well as id. If nothing matches, the picture already
    // on the token stays.
    for (const Unlockable& u : rewards->Unlockables())
        if (u.type == Unlockable::EType::Token && u.id == player->equippedToken())
        {
            token->SetSpriteByPath("UI/Tokens/" + u.name);
            return;
        }
}

void LandoraBoardScreen::UpdateLabels()
{
    if (!m_Rules)
        return;
    if (m_Parts.rollCounter)
        m_Parts.rollCounter->SetText("x" + std::to_string(m_Rules->m_AvailableDiceRolls));
    if (m_Parts.jailLabel)
        m_Parts.jailLabel->SetText(std::string("In jail: ") + (m_Rules->m_InJail ? "True" : "False"));
    if (m_Parts.doublesLabel)
        m_Parts.doublesLabel->SetText("Doubles: " + std::to_string(m_Rules->m_DoublesCounter));
}

void LandoraBoardScreen::SetDiceParentState(bool active)
{
    if (m_Parts.diceParent)
        m_Parts.diceParent->SetActive(active);
}

void LandoraBoardScreen::InitDice(bool visible, bool interactable)
{
    // The visible state is remembered so that DiceRolled can switch off input without hiding the
    // dice. Without a dice manager, only the visibility can be applied, directly to the children.
    m_DiceShown = visible;
    m_DiceInteractable = interactable;
    if (m_Parts.diceRollManager)
        m_Parts.diceRollManager->Init(visible, interactable);
    else if (m_Parts.diceParent)
        for (const auto& child : m_Parts.diceParent->children())
            child->SetActive(visible);
}

void LandoraBoardScreen::RegisterDiceHandlers(bool on)
{
    Zel::Board::Utils::DiceRollManager* dice = m_Parts.diceRollManager;
    if (!dice)
        return;
    // Old listeners are removed whether the handlers are being switched on or off, so showing the
    // screen twice never leaves one event handled twice.
    dice->RemoveDiceRollListener(m_DiceRollId);
    dice->RemoveDiceShowResultsListener(m_DiceResultsId);
    dice->RemoveDiceShowDoublesListener(m_DiceDoublesId);
    dice->RemoveDiceGrabListener(m_DiceGrabId);
    m_DiceRollId = m_DiceResultsId = m_DiceDoublesId = m_DiceGrabId = 0;
    if (!on)
        return;
    Ref<LandoraBoardScreen> self(this);
    // Wraps a member function in a callback that looks the screen up at the time of the call, so
    // an event arriving after its destruction has no effect.
    auto bind = [self](void (LandoraBoardScreen::*step)())
    {
        return [self, step]
        {
            if (LandoraBoardScreen* s = self.get())
                (s->*step)();
        };
    };
    m_DiceRollId = dice->AddDiceRollListener(bind(&LandoraBoardScreen::OnDiceRollEvent));
    m_DiceResultsId = dice->AddDiceShowResultsListener(bind(&LandoraBoardScreen::OnResultPresented));
    m_DiceDoublesId = dice->AddDiceShowDoublesListener(bind(&LandoraBoardScreen::OnDoublesResultPresented));
    m_DiceGrabId = dice->AddDiceGrabListener(bind(&LandoraBoardScreen::DiceGrabbed));
}

void LandoraBoardScreen::OnDiceRollEvent()
{
    Zel::Board::Utils::DiceController* dice =
        m_Parts.diceRollManager ? m_Parts.diceRollManager->DiceControllerParent() : nullptr;
    // Both faces are needed for a roll; with fewer than two the event is dropped and the screen
    // stays idle.
    if (!dice || dice->Faces().size() < 2)
        return;
    DiceRolled(dice->Faces()[0], dice->Faces()[1]);
}

void LandoraBoardScreen::DiceGrabbed()
{
    // A grab ends in a throw (accepted or refused); the busy flag comes from
    // an accepted roll alone, so a refused grab leaves the screen idle.
    M::Log(kLogChannel, "Dice grabbed");
}

void LandoraBoardScreen::ShowDice()
{
    // The dice are offered only outside jail and with at least one roll left. Callers can
    // therefore use this at the end of any chain, without testing for jail themselves.
    const bool v = m_Rules && !m_Rules->m_InJail && m_Rules->m_AvailableDiceRolls >= 1;
    InitDice(v, v);
}

// ---- entering ----

void LandoraBoardScreen::EnterAnimation()
{
    LandoraBoard* board = m_Parts.board;
    GameObject* strip = board ? board->TilesParent() : nullptr;
    GameObject* cover = m_Parts.whiteBackground;
    if (board)
        board->ReparentBuildings(board->StripTiles());
    const float width = ScreenWidth();
    // The strip starts one screen width to the left of its resting place and is moved back by the
    // same width in the last step.
    if (strip)
        SetAnchoredX(strip, XOf(strip) - width);
    if (cover)
    {
        cover->SetActive(true);
        SetTopOffset(cover, 0);
        SetLeftOffset(cover, 0);
    }
    // Three tweens run one after another: the cover's top edge, its left edge, then the strip.
    // With their delays they take 0.5 + 0.5, then 0.5, then 0.25 + 0.5 seconds, 2.25 in all,
    // before AfterEnterAnimation.
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> stripRef(strip), coverRef(cover);
    Tween::Value(gameObject(), 0.f, kCoverEnterTop, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::InQuad)
        .SetOnUpdate([coverRef](float v) { SetTopOffset(coverRef.get(), -v); })
        .SetOnComplete(
            [self, stripRef, coverRef, width]
            {
                LandoraBoardScreen* screen = self.get();
                if (!screen)
                    return;
                const RectTransform* rt = RectOf(coverRef.get());
                // The cover's width is read before its left edge starts to move, because moving
                // that edge changes the width. The screen width stands in when there is no cover.
                const float coverWidth = rt ? rt->rect().width : width;
                Tween::Value(screen->gameObject(), 0.f, coverWidth, 0.5f)
                    .SetEase(Ease::InQuad)
                    .SetOnUpdate([coverRef](float v) { SetLeftOffset(coverRef.get(), v); })
                    .SetOnComplete(
                        [self, stripRef, width]
                        {
                            LandoraBoardScreen* screen = self.get();
                            GameObject* strip = stripRef.get();
                            if (!screen)
                                return;
                            if (!strip)
                            {
                                // With no strip to slide in, the chain must still go on, or the
                                // screen would stay busy.
                                screen->AfterEnterAnimation();
                                return;
                            }
                            const float from = XOf(strip);
                            Tween::Value(strip, from, from + width, 0.5f)
                                .SetDelay(0.25f)
                                .SetEase(Ease::OutBack)
                                .SetOnUpdate([stripRef](float x) { SetAnchoredX(stripRef.get(), x); })
                                .SetOnComplete(
                                    [self]
                                    {
                                        if (LandoraBoardScreen* s = self.get())
                                            s->AfterEnterAnimation();
                                    });
                        });
            });
}

void LandoraBoardScreen::AfterEnterAnimation()
{
    Ref<LandoraBoardScreen> self(this);
    // Passed to the lesson as its continuation. When CheckFTUE answers true, the lesson has taken
    // over and ShowDone is left to this callback; otherwise it is called directly below.
    std::function<void()> showDone = [self]
    {
        if (LandoraBoardScreen* s = self.get())
            s->ShowDone();
    };
    FTUE* ftue = FTUE::Instance();
    if (ftue && ftue->CheckFTUE(ELesson::Board, {std::any(showDone)}))
    {
        InitDice(false, false);
        return;
    }
    ShowDone();
}

void LandoraBoardScreen::ShowDone()
{
    // The dice stay hidden during the pause. A player in jail gets the popup straight away, and
    // the later ShowDice then keeps the dice hidden.
    InitDice(false, false);
    CheckPlayerInJailPopup();
    Ref<LandoraBoardScreen> self(this);
    Tween::DelayedCall(gameObject(), kShowDoneToDice,
                       [self]
                       {
                           LandoraBoardScreen* s = self.get();
                           if (!s || !s->m_Rules)
                               return;
                           s->ShowDice();
                           // This ends the busy state set in SpecificShow, also for a player in
                           // jail.
                           s->m_Rules->m_TokenIsMoving = false;
                       });
}

// ---- leaving ----

void LandoraBoardScreen::OnClickBack()
{
    if (!m_Rules || m_Rules->m_TokenIsMoving)
        return;
    m_Rules->m_TokenIsMoving = true;
    // Each leave has its own number. If the counter goes from 4 to 5, the first caller of goOn
    // finds 5 and raises it to 6; the second, be it the timeout or a late answer, no longer
    // matches and returns.
    const int leave = ++m_LeaveId;
    Ref<LandoraBoardScreen> self(this);
    auto goOn = [self, leave]
    {
        LandoraBoardScreen* s = self.get();
        if (!s || s->m_LeaveId != leave)
            return;
        ++s->m_LeaveId; // later answers are ignored
        Tween::Cancel(s->m_LeaveTimeout);
        s->LeaveCallback();
    };
    Database* store = Database::Instance();
    auto player = store ? store->GetUser() : nullptr;
    ISyncManager* sync = ISyncManager::Instance();
    if (player && sync && Online())
    {
        // An upload that never answers must not hold the screen.
        m_LeaveTimeout = Tween::DelayedCall(
            gameObject(), kLeaveSyncTimeout,
            [goOn]
            {
                M::LogWarning(kLogChannel, "The offline progress upload did not answer: leaving");
                goOn();
            });
        // Both arguments of the answer are ignored: the screen is left whatever the upload
        // reports.
        sync->SyncUserOfflineProgress(player, [goOn](int, const std::shared_ptr<User>&) { goOn(); });
        return;
    }
    goOn();
}

void LandoraBoardScreen::LeaveCallback()
{
    // The listeners go first, so no throw can start a move while the screen is closing.
    RegisterDiceHandlers(false);
    InitDice(false, false);
    ExitAnimation();
}

void LandoraBoardScreen::ExitAnimation()
{
    GameObject* cover = m_Parts.whiteBackground;
    if (cover)
    {
        cover->SetActive(true);
        SetTopOffset(cover, kCoverExitTop);
        SetLeftOffset(cover, 0);
    }
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> coverRef(cover);
    // The cover waits a second and then takes half a second to close. The value is applied as it
    // is here, while the entrance negates it.
    Tween::Value(gameObject(), kCoverExitTop, 0.f, 0.5f)
        .SetDelay(1.0f)
        .SetEase(Ease::InQuad)
        .SetOnUpdate([coverRef](float v) { SetTopOffset(coverRef.get(), v); })
        .SetOnComplete(
            [self]
            {
                LandoraBoardScreen* s = self.get();
                if (!s)
                    return;
                // The strip is destroyed only after the cover's tween has finished, so the tiles
                // do not vanish in view. The decor is stopped at the same point, which also puts
                // the balloon back for the next visit.
                s->StopDecorTweens();
                if (s->m_Parts.board)
                    s->m_Parts.board->Clear();
                s->HideNotificationTiles();
                s->SetDiceParentState(false);
                if (MenuController* menus = MenuController::Instance())
                    menus->GoToPreviousScreen();
            });
}

// ---- info ----

void LandoraBoardScreen::ShowBoardInfo()
{
    if (!m_Rules || m_Rules->m_TokenIsMoving)
        return;
    // The dice are hidden while the lesson is up and come back through showDice, which follows the
    // rules and may leave them hidden.
    InitDice(false, false);
    Ref<LandoraBoardScreen> self(this);
    Tween::DelayedCall(gameObject(), kInfoToLesson,
                       [self]
                       {
                           LandoraBoardScreen* s = self.get();
                           if (!s)
                               return;
                           std::function<void()> showDice = [self]
                           {
                               if (LandoraBoardScreen* screen = self.get())
                                   screen->ShowDice();
                           };
                           FTUE* ftue = FTUE::Instance();
                           if (!ftue)
                           {
                               showDice();
                               return;
                           }
                           // The lesson counts as seen after the first visit. Clearing that mark
                           // lets CheckFTUE start it again on request.
                           ftue->MarkSeenLesson(ELesson::Board, false);
                           if (!ftue->CheckFTUE(ELesson::Board, {std::any(showDice)}))
                               showDice();
                       });
}

// ---- the roll ----

void LandoraBoardScreen::OnDiceRolled(int roll1, int roll2)
{
    if (!m_Rules || m_Rules->m_AlreadyRolled)
        return;
    DiceRolled(roll1, roll2);
    // DiceRolled returns nothing, so the flag tells whether the rules took the roll. It was false
    // on entry, so true here means accepted.
    if (!m_Rules->m_AlreadyRolled)
        return; // refused by the rules
    if (roll1 == roll2)
        OnDoublesResultPresented();
    else
        OnResultPresented();
}

void LandoraBoardScreen::DiceRolled(int roll1, int roll2)
{
    if (!m_Rules)
        return;
    const LandoraBoardRules::RollResult result = m_Rules->DiceRolled(roll1, roll2);
    if (result == LandoraBoardRules::RollResult::Ignored)
        return;
    // An accepted roll blocks further throws but leaves the dice visible, so that the result can
    // still be seen.
    InitDice(m_DiceShown, false);
    UpdateLabels();
}

void LandoraBoardScreen::OnResultPresented()
{
    if (!m_Rules)
        return;
    // Doubles are handed to the other handler, which hands back anything else. The two conditions
    // are opposites, so the calls cannot bounce between them.
    if (m_Rules->m_Roll1 == m_Rules->m_Roll2)
    {
        OnDoublesResultPresented();
        return;
    }
    InitDice(false, false);
    Ref<LandoraBoardScreen> self(this);
    // The roll is read from the rules when the delay ends, not captured now.
    Tween::DelayedCall(gameObject(), kResultToMove,
                       [self]
                       {
                           if (LandoraBoardScreen* s = self.get(); s && s->m_Rules)
                               s->MovePlayer(s->m_Rules->m_Roll1 + s->m_Rules->m_Roll2);
                       });
}

void LandoraBoardScreen::OnDoublesResultPresented()
{
    if (!m_Rules)
        return;
    if (m_Rules->m_Roll1 != m_Rules->m_Roll2)
    {
        OnResultPresented();
        return;
    }
    InitDice(false, false);
    const LandoraBoardRules::DoublesShown shown = m_Rules->PresentDoubles();
    // The index is the number of doubles before this one: 0 plays the first sound, 1 the second
    // and 2 the jail sound. Values outside the array play nothing.
    static constexpr EAudioFile kSounds[] = {EAudioFile::RolledDouble, EAudioFile::RolledDoubleSecond,
                                             EAudioFile::SentToJail};
    if (shown.previousCounter >= 0 && shown.previousCounter < 3)
        PlaySound(static_cast<int>(kSounds[shown.previousCounter]));
    Ref<LandoraBoardScreen> self(this);
    std::function<void()> hidden = [self]
    {
        if (LandoraBoardScreen* s = self.get())
            s->OnDoublesResultHide();
    };
    if (m_Parts.doublesView)
        m_Parts.doublesView->Show(m_Rules->m_Roll1, shown.counter, shown.rollsAccum, std::move(hidden));
    else
        hidden();
}

void LandoraBoardScreen::OnDoublesResultHide()
{
    if (!m_Rules)
        return;
    // Below three doubles the token moves by the sum, for example 4 and 4 give 8 squares. At three
    // the move is skipped and the player goes to jail.
    if (m_Rules->m_DoublesCounter < 3)
        MovePlayer(m_Rules->m_Roll1 + m_Rules->m_Roll2);
    else
    {
        InitDice(false, false);
        SendPlayerToJail();
    }
    UpdateLabels();
}

// ---- the move ----

float LandoraBoardScreen::GetBuildingsTargetX(int numMoves, const std::vector<LandoraTile*>& tiles)
{
    float sum = 0;
    for (int i = 0; i < numMoves && !tiles.empty(); ++i)
        sum += tiles[static_cast<std::size_t>(i) % tiles.size()]->GetWidth() + LandoraBoard::kTileSpacing;
    return sum;
}

void LandoraBoardScreen::PlaceShadow()
{
    LandoraBoard* board = m_Parts.board;
    if (!board || !board->Token() || !board->Shadow())
        return;
    SetAnchored(board->Shadow()->gameObject(), AnchoredOf(board->Token()->gameObject()) + kShadowOffset);
}

void LandoraBoardScreen::UpdateBoardPos(int pos)
{
    LandoraBoard* board = m_Parts.board;
    if (!board)
        return;
    const std::vector<LandoraTile*> tiles = board->StripTiles();
    if (tiles.empty())
        return;
    // The tile is picked before the advance, since the advance changes the strip order. A negative
    // position counts as 0, and AdvancePositions then moves nothing either.
    LandoraTile* under = tiles[static_cast<std::size_t>(std::max(pos, 0)) % tiles.size()];
    const float distance = board->AdvancePositions(pos);
    // The passed tiles went to the far left end, so the strip shifts right by their length. With
    // tiles 100 wide and position 2, the third tile sits at -280 and the strip moves by 220, which
    // shows it at -60, where the first one was.
    if (GameObject* strip = board->TilesParent())
        SetAnchoredX(strip, XOf(strip) + distance);
    if (Image* token = board->Token())
        SetAnchored(token->gameObject(), AnchoredOf(under->gameObject()));
    PlaceShadow();
    // The shadow goes last and then the token, so the token ends up after its shadow in sibling
    // order.
    if (board->Shadow())
        board->Shadow()->gameObject()->transform()->SetAsLastSibling();
    if (board->Token())
        board->Token()->gameObject()->transform()->SetAsLastSibling();
}

void LandoraBoardScreen::MovePlayer(int numMoves)
{
    if (numMoves <= 0 || !m_Rules || !m_Parts.board)
        return;
    m_Rules->m_TokenIsMoving = true;
    if (m_Parts.diceRollCounterParent)
        m_Parts.diceRollCounterParent->SetActive(false);
    // This order is kept as a snapshot for the whole move. The hops index into it by hop number,
    // which works because the strip is rearranged only when the parallax has finished.
    std::vector<LandoraTile*> tiles = m_Parts.board->StripTiles();
    if (tiles.empty())
        return;
    // Two chains start side by side: hops alternating with board shifts, and one long glide of the
    // buildings. Only the glide reports the end of the move.
    TokenHop(1, numMoves, tiles);
    BuildingsParallax(numMoves);
}

void LandoraBoardScreen::TokenHop(int counter, int numMoves, std::vector<LandoraTile*> tiles)
{
    LandoraBoard* board = m_Parts.board;
    Image* token = board ? board->Token() : nullptr;
    if (!token || tiles.empty())
        return;
    // Tile 0 is the one under the token, so hop number 1 goes to tile 1. The modulo carries a long
    // roll past the end of the strip.
    LandoraTile* target = tiles[static_cast<std::size_t>(counter) % tiles.size()];
    if (Text* label = m_Parts.moveCounter)
    {
        // Counts the hops still to do, this one included: a roll of 5 shows 5 on the first hop and
        // 1 on the last.
        label->SetText(std::to_string(numMoves - counter + 1));
        GameObject* pulse = label->gameObject();
        // The previous pulse may still be running and have left the label enlarged, so it is
        // cancelled and the scale reset before a new one starts.
        Tween::Cancel(pulse);
        pulse->transform()->SetLocalScale({1, 1, 1});
        Tween::Scale(pulse, {1.1f, 1.1f, 1}, kTokenHopDur)
            .SetEase(Ease::Punch)
            .SetOnComplete(
                [p = Ref<GameObject>(pulse)]
                {
                    if (GameObject* g = p.get())
                        g->transform()->SetLocalScale({1, 1, 1});
                });
    }
    GameObject* tokenObject = token->gameObject();
    Ref<GameObject> tokenRef(tokenObject);
    const Vec2 start = AnchoredOf(tokenObject);
    // Up and down take half the hop time each, so the arc ends together with the sideways tween.
    // This one writes only y and the other only x, each reading the other axis afresh, which lets
    // both run on the same object.
    Tween::Value(tokenObject, 0.f, kTokenHopHeight, kTokenHopDur / 2)
        .SetLoopPingPong(2)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [tokenRef, y = start.y](float v)
            {
                if (GameObject* t = tokenRef.get())
                    SetAnchored(t, {AnchoredOf(t).x, y + v});
            })
        .SetOnComplete(
            [tokenRef, y = start.y]
            {
                // The exact starting height is restored, so small errors do not add up over many
                // hops.
                if (GameObject* t = tokenRef.get())
                    SetAnchored(t, {AnchoredOf(t).x, y});
            });
    if (Image* shadow = board->Shadow())
    {
        GameObject* s = shadow->gameObject();
        Tween::Alpha(s, 0.75f, kTokenHopDur / 2).SetFrom(1.f).SetLoopPingPong(2);
        Tween::Scale(s, {0.9f, 0.9f, 1}, kTokenHopDur / 2).SetFrom(Vec3{1, 1, 1}).SetLoopPingPong(2);
    }
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> shadowRef(board->Shadow() ? board->Shadow()->gameObject() : nullptr);
    Tween::Value(tokenObject, start.x, XOf(target->gameObject()), kTokenHopDur)
        .SetOnUpdate(
            [tokenRef, shadowRef](float x)
            {
                if (GameObject* t = tokenRef.get())
                    SetAnchoredX(t, x);
                if (GameObject* s = shadowRef.get())
                    SetAnchoredX(s, x - 10);
            })
        .SetOnComplete(
            [self, tiles, numMoves, counter]
            {
                if (LandoraBoardScreen* s = self.get())
                {
                    s->PlaySound(static_cast<int>(EAudioFile::TokenHop));
                    s->MoveBoard(tiles, numMoves, counter);
                }
            });
}

void LandoraBoardScreen::MoveBoard(std::vector<LandoraTile*> tiles, int maxMoves, int moveCounter)
{
    LandoraBoard* board = m_Parts.board;
    GameObject* strip = board ? board->TilesParent() : nullptr;
    if (!strip || tiles.empty() || !m_Rules)
        return;
    // Moves the strip right by the tile just left, which brings the token back to its old place on
    // screen. Hop 1 leaves tile 0, hence the minus one.
    LandoraTile* left = tiles[static_cast<std::size_t>(moveCounter - 1) % tiles.size()];
    const float from = XOf(strip);
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> stripRef(strip);
    Tween::Value(strip, from, from + left->GetWidth() + LandoraBoard::kTileSpacing, kBoardMoveDur)
        .SetOnUpdate([stripRef](float x) { SetAnchoredX(stripRef.get(), x); })
        .SetOnComplete(
            [self, tiles, maxMoves, moveCounter]
            {
                LandoraBoardScreen* s = self.get();
                // The last hop ends here without starting the landing, which belongs to the end of
                // the parallax. It also means that stopping exactly on square 0 is not handled as
                // passing it.
                if (!s || !s->m_Rules || moveCounter >= maxMoves)
                    return;
                const int count = static_cast<int>(tiles.size());
                // The index before the roll plus the hops done gives the square reached. With 12
                // tiles, a start at 9 and a roll of 5, the third hop gives 12, a multiple of the
                // count, so PassedGo runs and takes over with hop 4.
                if ((moveCounter + s->m_Rules->m_PlayerPreviousIdx) % count == 0)
                    s->PassedGo(moveCounter + 1, maxMoves, tiles);
                else
                    s->TokenHop(moveCounter + 1, maxMoves, tiles);
            });
}

void LandoraBoardScreen::FoldBackdrop(float delta)
{
    RawImage* backdrop = m_Parts.buildingsBackground;
    if (!backdrop)
        return;
    Rect uv = backdrop->uvRect();
    // Keeps the texture offset between -1 and 0, where it repeats. For example -0.9995 with a step
    // of -0.001 becomes -1.0005 and is folded to -0.0005.
    SetBackdropX(-std::fmod(std::fabs(uv.x + delta), 1.0f));
}

void LandoraBoardScreen::SetBackdropX(float x)
{
    RawImage* backdrop = m_Parts.buildingsBackground;
    if (!backdrop)
        return;
    Rect uv = backdrop->uvRect();
    uv.x = x;
    backdrop->SetUVRect(uv);
}

void LandoraBoardScreen::BuildingsParallax(int numMoves)
{
    LandoraBoard* board = m_Parts.board;
    GameObject* layer = board ? board->BuildingsParent() : nullptr;
    if (!board || !layer)
        return;
    const std::vector<LandoraTile*> tiles = board->StripTiles();
    // The pictures must be on the layer before it moves, or they would travel with their tiles
    // instead.
    board->ReparentBuildings(tiles);
    const float from = XOf(layer);
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> layerRef(layer);
    // The handle is kept so that PassedGo can pause the glide. This duration, not the hop chain,
    // decides when the landing is handled, so a change to it has to be weighed against the hop and
    // board times.
    m_ParallaxTween = Tween::Value(layer, from, from + GetBuildingsTargetX(numMoves, tiles),
                                   static_cast<float>(numMoves) * kParallaxPerHop)
                          .SetDelay(0.25f)
                          .SetEase(Ease::Linear)
                          .SetOnUpdate(
                              [self, layerRef](float x)
                              {
                                  SetAnchoredX(layerRef.get(), x);
                                  // The backdrop takes one fixed step per tween update, so its
                                  // speed follows the update rate and not the distance of the
                                  // move.
                                  if (LandoraBoardScreen* s = self.get())
                                      s->FoldBackdrop(-0.001f);
                              })
                          .SetOnComplete(
                              [self, numMoves]
                              {
                                  LandoraBoardScreen* s = self.get();
                                  if (!s || !s->m_Parts.board)
                                      return;
                                  LandoraBoard* b = s->m_Parts.board;
                                  // The distance returned is ignored, because MoveBoard has
                                  // already shifted the strip hop by hop. Only the order of the
                                  // tiles has to catch up, so that the reached tile is first
                                  // again.
                                  b->AdvancePositions(numMoves);
                                  if (b->Shadow())
                                      b->Shadow()->gameObject()->transform()->SetAsLastSibling();
                                  if (b->Token())
                                      b->Token()->gameObject()->transform()->SetAsLastSibling();
                                  if (s->m_Parts.moveCounter)
                                      s->m_Parts.moveCounter->SetText("");
                                  if (s->m_Parts.diceRollCounterParent)
                                      s->m_Parts.diceRollCounterParent->SetActive(true);
                                  s->OnTokenMovementFinished();
                              });
}

void LandoraBoardScreen::PassedGo(int moveCounter, int maxMoves, std::vector<LandoraTile*> tiles)
{
    if (!m_Rules)
        return;
    // Without the pause the glide could finish, and the landing begin, while the notification is
    // still showing.
    m_ParallaxTween.Pause();
    m_Rules->PassGo();
    LandoraBoardConfig* config = m_Parts.board ? m_Parts.board->BoardConfig() : nullptr;
    Ref<LandoraBoardScreen> self(this);
    // Runs when the notification is over. A level-up popup, if one opens, receives goOn and
    // continues the move later; otherwise goOn runs at once. The counter passed along is already
    // that of the next hop.
    auto resume = [self, moveCounter, maxMoves, tiles]
    {
        LandoraBoardScreen* s = self.get();
        if (!s)
            return;
        s->HideNotificationTiles();
        Ref<LandoraBoardScreen> again(s);
        auto goOn = [again, moveCounter, maxMoves, tiles]
        {
            if (LandoraBoardScreen* screen = again.get())
                screen->ResumeMovement(moveCounter, maxMoves, tiles);
        };
        if (!s->CheckForLevelUp(goOn))
            goOn();
    };
    // Square 0 of the configuration supplies the content. If no tile can be made, a fixed delay
    // takes its place, so the paused move always goes on.
    LandoraTile* tile = config && !config->Tiles.empty() ? MakeNotificationTile(config->Tiles[0]) : nullptr;
    if (tile)
        tile->ShowNotifications(resume);
    else
        Tween::DelayedCall(gameObject(), LandoraTile::kFallbackSeconds, resume);
}

void LandoraBoardScreen::ResumeMovement(int moveCounter, int maxMoves, std::vector<LandoraTile*> tiles)
{
    // The glide and the hops restart together, since both stood still during the notification.
    m_ParallaxTween.Resume();
    TokenHop(moveCounter, maxMoves, std::move(tiles));
}

LandoraTile* LandoraBoardScreen::MakeNotificationTile(const LandoraBoardConfig::TileConfig& config)
{
    // Null is a normal answer here, for a missing parent or template. Callers then wait for
    // LandoraTile::kFallbackSeconds instead.
    if (!m_Parts.notificationParent)
        return nullptr;
    GameObject* object = Engine::Current().Instantiate(kNotificationTemplate, m_Parts.notificationParent);
    auto* tile = object ? object->GetComponent<LandoraTile>() : nullptr;
    if (!tile)
        return nullptr;
    object->SetName("NotificationTile");
    tile->Init(&config);
    m_NotificationTiles.emplace_back(tile);
    return tile;
}

void LandoraBoardScreen::HideNotificationTiles()
{
    // A tile may already be gone or waiting for destruction, so both are tested before hiding it.
    // The list is emptied afterwards, which makes repeated calls harmless.
    for (const Ref<LandoraTile>& ref : m_NotificationTiles)
        if (LandoraTile* tile = ref.get(); tile && !tile->gameObject()->IsDestroyRequested())
            tile->Hide();
    m_NotificationTiles.clear();
}

std::vector<LandoraTile*> LandoraBoardScreen::NotificationTiles() const
{
    std::vector<LandoraTile*> tiles;
    for (const Ref<LandoraTile>& ref : m_NotificationTiles)
        if (LandoraTile* tile = ref.get(); tile && !tile->gameObject()->IsDestroyRequested())
            tiles.push_back(tile);
    return tiles;
}

void LandoraBoardScreen::OnTokenMovementFinished()
{
    if (!m_Rules)
        return;
    LandoraBoardRules& rules = *m_Rules;
    // The outcomes are applied before anything is shown, and the landed square and the drawn
    // outcomes are read from the rules afterwards.
    rules.PerformOutcomes();
    HideNotificationTiles();
    LandoraBoardConfig* config = m_Parts.board ? m_Parts.board->BoardConfig() : nullptr;
    // A negative index turns into a very large value here and fails the range test below, like one
    // past the end.
    const auto index = static_cast<std::size_t>(rules.m_PlayerCurrentIdx);
    Ref<LandoraBoardScreen> self(this);
    auto done = [self]
    {
        if (LandoraBoardScreen* s = self.get())
            s->OutcomesDone();
    };
    std::string typeName = "None";
    if (config && index < config->Tiles.size())
    {
        // The landing is shown from a copy: a drawn outcome never becomes
        // the shared configuration's fixed outcome.
        LandoraBoardConfig::TileConfig shown = config->Tiles[index];
        if (rules.m_TileOutcomesTemp)
        {
            shown.Outcomes = *rules.m_TileOutcomesTemp;
            // The drawn outcomes are used once. Clearing them keeps them from appearing on the
            // next landing.
            rules.m_TileOutcomesTemp.reset();
        }
        typeName = shown.Type;
        if (LandoraTile* tile = MakeNotificationTile(shown))
            tile->ShowNotifications(done);
        else
            Tween::DelayedCall(gameObject(), LandoraTile::kFallbackSeconds, done);
        const auto type = shown.TileType();
        LogAnalytics("BoardTileLanding", "TileType", typeName);
        if (type == ETileType::Go || type == ETileType::Property || type == ETileType::Station ||
            type == ETileType::Utility)
            PlaySound(static_cast<int>(EAudioFile::Reward));
        return;
    }
    // Without a matching square nothing can be shown, but the drawn outcomes are still dropped and
    // the turn still continues after the delay.
    rules.m_TileOutcomesTemp.reset();
    Tween::DelayedCall(gameObject(), LandoraTile::kFallbackSeconds, done);
}

void LandoraBoardScreen::OutcomesDone()
{
    if (!m_Rules)
        return;
    Ref<LandoraBoardScreen> self(this);
    // True means that the popup has taken the callback and will prepare the next roll when it is
    // done. Preparing it here as well would offer the dice behind the popup.
    if (m_Rules->m_LocalExperience > 0 && CheckForLevelUp(
                                              [self]
                                              {
                                                  if (LandoraBoardScreen* s = self.get())
                                                      s->PrepareForNextRoll();
                                              }))
        return;
    PrepareForNextRoll();
}

// Answers whether a popup took over. On true, the popup runs the continuation; on false it has not
// been called and the caller must go on by itself.
bool LandoraBoardScreen::CheckForLevelUp(std::function<void()> then)
{
    if (!m_Rules || m_Rules->m_PendingLevelUp == -1)
        return false;
    PopupManager* popups = PopupManager::Instance();
    auto* popup =
        popups ? dynamic_cast<ILevelUpPopup*>(popups->FindPopup(BasePopup::PopupType::LEVEL_UP)) : nullptr;
    // The popup is looked up before the level-up is taken from the rules, so a missing popup does
    // not use it up.
    if (!popup)
        return false;
    const auto levelUp = m_Rules->TakePendingLevelUp();
    if (!levelUp)
        return false;
    popup->TriggerManualLevelUp(levelUp->level, levelUp->rolls, std::move(then));
    return true;
}

void LandoraBoardScreen::PrepareForNextRoll()
{
    if (!m_Rules)
        return;
    LandoraBoardRules& rules = *m_Rules;
    LandoraBoard* board = m_Parts.board;
    if (board)
    {
        // The player's index counts in configuration order, so BoardTiles is used here and not
        // StripTiles, whose order changes with each move.
        const std::vector<LandoraTile*> tiles = board->BoardTiles();
        const auto index = static_cast<std::size_t>(rules.m_PlayerCurrentIdx);
        if (LandoraBoardConfig* config = board->BoardConfig();
            config && index < tiles.size() && index < config->Tiles.size())
            tiles[index]->Init(&config->Tiles[index]);
    }
    HideNotificationTiles();
    UpdateLabels();
    if (rules.m_SendToJail)
    {
        InitDice(false, false);
        SendPlayerToJail();
    }
    else
        ShowDice();
    // The flags are cleared last, after the dice or the jail have been set up. m_AlreadyRolled has
    // to fall as well, or OnDiceRolled would drop the next roll.
    rules.m_AlreadyRolled = false;
    rules.m_TokenIsMoving = false;
}

// ---- jail ----

void LandoraBoardScreen::SendPlayerToJail()
{
    if (!m_Rules)
        return;
    LandoraBoardRules& rules = *m_Rules;
    LandoraBoard* board = m_Parts.board;
    if (!rules.m_InJail && board)
    {
        const std::vector<LandoraTile*> tiles = board->StripTiles();
        GameObject* layer = board->BuildingsParent();
        // The way to jail is made in two jumps. With 12 tiles and the player on 9, the first
        // advances by 3 and puts square 0 under the token; the second adds kJailIndex.
        const int first = static_cast<int>(tiles.size()) - rules.m_PlayerCurrentIdx;
        // The pictures go onto the layer before each jump, because the advance puts those of the
        // passed tiles back under their tiles. The layer is then shifted to follow the strip.
        board->ReparentBuildings(tiles);
        UpdateBoardPos(first);
        if (layer)
            SetAnchoredX(layer, XOf(layer) + GetBuildingsTargetX(first, tiles));
        board->ReparentBuildings(tiles);
        UpdateBoardPos(LandoraBoardRules::kJailIndex);
        if (layer)
            SetAnchoredX(layer, XOf(layer) + GetBuildingsTargetX(LandoraBoardRules::kJailIndex, tiles));
        SetBackdropX(-0.5f);
    }
    // The rules are told after the board has moved, since the jumps above need the index of the
    // square being left. A refusal ends here without grid or popup.
    if (!rules.SendPlayerToJail())
        return;
    if (board && board->JailGrid())
        board->JailGrid()->gameObject()->SetActive(true);
    UpdateLabels();
    ShowJailPopup(false);
}

void LandoraBoardScreen::ShowJailPopup(bool logWait)
{
    if (!m_Rules || !m_Rules->hasPlayer())
        return;
    PopupManager* popups = PopupManager::Instance();
    BasePopup* base = popups ? popups->FindPopup(BasePopup::PopupType::IN_LANDORA_BOARD_JAIL) : nullptr;
    // A dynamic_cast of a null pointer gives null, so a missing popup and one of another kind are
    // both caught by the next test.
    auto* popup = dynamic_cast<IBoardJailPopup*>(base);
    if (!popup)
        return;
    // The popup learns which ways out are possible before it is shown.
    popup->Init(m_Rules->CanBailWithHouses(), m_Rules->CanBailWithDiceRoll());
    Ref<LandoraBoardScreen> self(this);
    IBoardJailPopup::Handlers handlers;
    handlers.onConfirm = [self, popup, logWait]
    {
        LandoraBoardScreen* s = self.get();
        if (!s)
            return;
        // Waiting is logged only when the player enters the screen already in jail, not when the
        // popup follows directly on being sent there.
        if (logWait)
            s->LogAnalytics("BoardBail", "BailType", "Wait");
        popup->Dismiss();
        if (s->m_Rules)
            s->m_Rules->m_TokenIsMoving = false;
        s->OnClickBack();
    };
    handlers.onBailWithHouses = [self]
    {
        if (LandoraBoardScreen* s = self.get())
            s->OnBailWithHousesClick();
    };
    handlers.onBailWithDiceRoll = [self]
    {
        if (LandoraBoardScreen* s = self.get())
            s->OnBailWithDiceRollClick();
    };
    popup->SetHandlers(std::move(handlers));
    popup->Show();
}

void LandoraBoardScreen::CheckPlayerInJailPopup()
{
    if (!m_Rules)
        return;
    if (m_Rules->m_InJail)
        ShowJailPopup(true);
    if (m_Parts.board && m_Parts.board->JailGrid())
        m_Parts.board->JailGrid()->gameObject()->SetActive(m_Rules->m_InJail);
    // The dice parent is switched off as a whole while in jail. LeaveJailDone switches it on
    // again, otherwise ShowDice would have no visible effect.
    SetDiceParentState(!m_Rules->m_InJail);
}

void LandoraBoardScreen::OnBailWithHousesClick()
{
    if (!m_Rules)
        return;
    LogAnalytics("BoardBail", "BailType", "PayHouses");
    // The rules change before the labels and the animation, because LeaveJailDone reads the jail
    // state from them at the end.
    m_Rules->BailWithHouses();
    UpdateLabels();
    LeaveJailAnimation();
}

void LandoraBoardScreen::OnBailWithDiceRollClick()
{
    if (!m_Rules)
        return;
    LogAnalytics("BoardBail", "BailType", "PayDiceRoll");
    m_Rules->BailWithDiceRoll();
    UpdateLabels();
    LeaveJailAnimation();
}

void LandoraBoardScreen::LeaveJailAnimation()
{
    if (!m_Rules)
        return;
    // Blocks Back and the info button for the whole animation. The sound comes at 0.25 seconds,
    // the grid rises from 0.75 to 1.25, the rays fade from 1.5 to 2.0, and then the token hops.
    m_Rules->m_TokenIsMoving = true;
    LandoraBoard* board = m_Parts.board;
    Image* grid = board ? board->JailGrid() : nullptr;
    Image* rays = board ? board->JailRays() : nullptr;
    Ref<LandoraBoardScreen> self(this);
    // The ray rotation repeats without end, so one left over from an earlier run would fight the
    // new one over the same angle.
    Tween::Cancel(m_RaysTween);
    if (rays)
    {
        // The previous fade left the picture transparent, so its colour and angle are reset before
        // it is shown.
        rays->SetColor(Color::white());
        rays->gameObject()->SetActive(true);
        rays->transform()->SetLocalRotationZ(0);
        m_RaysTween = Tween::Value(rays->gameObject(), 0.f, -359.f, 2.0f)
                          .SetDelay(0.25f)
                          .SetLoopClamp(-1)
                          .SetOnUpdate(
                              [r = Ref<GameObject>(rays->gameObject())](float a)
                              {
                                  if (GameObject* g = r.get())
                                      g->transform()->SetLocalRotationZ(a);
                              });
        Tween::Alpha(rays->gameObject(), 0.f, 0.5f).SetFrom(1.f).SetDelay(1.5f);
    }
    if (grid)
    {
        grid->SetColor(Color::white());
        GameObject* g = grid->gameObject();
        const float startY = AnchoredOf(g).y;
        const RectTransform* rt = RectOf(g);
        const float height = rt ? rt->rect().height : 0;
        Ref<GameObject> gridRef(g);
        Tween::Value(g, startY, startY + height, 0.5f)
            .SetDelay(0.75f)
            .SetOnUpdate(
                [gridRef, startY, height](float v)
                {
                    GameObject* o = gridRef.get();
                    if (!o)
                        return;
                    SetAnchored(o, {AnchoredOf(o).x, v});
                    const float span = startY + height;
                    // The grid fades as it rises. From 0 with a height of 400, a y of 100 gives an
                    // alpha of 0.75 and 400 gives 0. A span of 0 would mean a division by zero, so
                    // the fade is then skipped.
                    if (auto* image = o->GetComponent<Image>(); image && span != 0)
                    {
                        Color c = image->color();
                        c.a = std::clamp(1 - v / span, 0.f, 1.f);
                        image->SetColor(c);
                    }
                });
    }
    Tween::DelayedCall(gameObject(), 0.25f,
                       [self]
                       {
                           if (LandoraBoardScreen* s = self.get())
                               s->PlaySound(static_cast<int>(EAudioFile::OutOfJail));
                       });
    Tween::DelayedCall(gameObject(), 2.0f,
                       [self]
                       {
                           LandoraBoardScreen* s = self.get();
                           Image* token = s && s->m_Parts.board ? s->m_Parts.board->Token() : nullptr;
                           if (!token)
                           {
                               // Without a token there is no hop to wait for, but the ending must
                               // still run to bring back the dice and clear the busy flag.
                               if (s)
                                   s->LeaveJailDone();
                               return;
                           }
                           GameObject* t = token->gameObject();
                           const float y = AnchoredOf(t).y;
                           Ref<GameObject> tokenRef(t);
                           Tween::Value(t, 0.f, kTokenHopHeight, kTokenHopDur / 2)
                               .SetLoopPingPong(2)
                               .SetOnUpdate(
                                   [tokenRef, y](float v)
                                   {
                                       if (GameObject* o = tokenRef.get())
                                           SetAnchored(o, {AnchoredOf(o).x, y + v});
                                   })
                               .SetOnComplete(
                                   [self, tokenRef, y]
                                   {
                                       if (GameObject* o = tokenRef.get())
                                           SetAnchored(o, {AnchoredOf(o).x, y});
                                       if (LandoraBoardScreen* screen = self.get())
                                           screen->LeaveJailDone();
                                   });
                       });
}

void LandoraBoardScreen::LeaveJailDone()
{
    if (!m_Rules)
        return;
    SetDiceParentState(true);
    ShowDice();
    Tween::Cancel(m_RaysTween);
    LandoraBoard* board = m_Parts.board;
    if (board && board->JailGrid())
    {
        // Undoes the rise, so that the grid is in place for the next stay in jail. Whether it
        // shows is taken from the rules, not assumed.
        SetAnchored(board->JailGrid()->gameObject(), {0, 0});
        board->JailGrid()->gameObject()->SetActive(m_Rules->m_InJail);
    }
    if (board && board->JailRays())
        board->JailRays()->gameObject()->SetActive(false);
    m_Rules->m_TokenIsMoving = false;
}

// ---- decor ----

void LandoraBoardScreen::AnimationTweens()
{
    // Stopping first also puts the balloon back at its recorded place. Otherwise the position read
    // below could be one from the middle of a flight and would become the new start.
    StopDecorTweens();
    const float width = ScreenWidth();
    if (GameObject* balloon = m_Parts.balloon)
    {
        m_BalloonStartPos = AnchoredOf(balloon);
        BalloonFlight();
        const float y = m_BalloonStartPos.y;
        Ref<GameObject> b(balloon);
        // The bobbing writes only y, 10 units down and back at 1.25 seconds each way, while
        // BalloonFlight writes only x through its tween.
        m_BalloonHopTween = Tween::Value(balloon, y, y - 10, 1.25f)
                                .SetLoopPingPong(-1)
                                .SetEase(Ease::InOutSine)
                                .SetOnUpdate(
                                    [b](float v)
                                    {
                                        if (GameObject* o = b.get())
                                            SetAnchored(o, {AnchoredOf(o).x, v});
                                    });
    }
    auto cloud = [width](GameObject* c, float seconds) -> TweenHandle
    {
        if (!c)
            return {};
        const RectTransform* rt = RectOf(c);
        // One lap covers the screen plus the cloud's own width: 1080 and a cloud 200 wide give
        // 1280 units.
        const float span = width + (rt ? rt->rect().width : 0);
        // The base position is shared, so the change made at the end of a lap is still there in
        // the next one. The first lap starts where the cloud was placed, later ones at x 0.
        auto base = std::make_shared<Vec2>(AnchoredOf(c));
        Ref<GameObject> ref(c);
        return Tween::Value(c, 0.f, span, seconds)
            .SetLoopClamp(-1)
            .SetOnUpdate(
                [ref, base, span](float v)
                {
                    GameObject* o = ref.get();
                    if (!o)
                        return;
                    if (v >= span - 0.1f)
                        base->x = 0;
                    else
                        SetAnchored(o, {base->x + v, base->y});
                });
    };
    m_Cloud1Tween = cloud(m_Parts.cloud1, 120);
    m_Cloud2Tween = cloud(m_Parts.cloud2, 80);
}

void LandoraBoardScreen::BalloonFlight()
{
    GameObject* balloon = m_Parts.balloon;
    if (!balloon)
        return;
    // Only x returns to the start; y is left to the bobbing tween, which never stops between
    // flights.
    SetAnchored(balloon, {m_BalloonStartPos.x, AnchoredOf(balloon).y});
    const RectTransform* rt = RectOf(balloon);
    const float to = m_BalloonStartPos.x + ScreenWidth() + (rt ? rt->rect().width : 0);
    Ref<LandoraBoardScreen> self(this);
    Ref<GameObject> b(balloon);
    m_BalloonTween = Tween::Value(balloon, m_BalloonStartPos.x, to, 30)
                         .SetOnUpdate([b](float x) { SetAnchoredX(b.get(), x); })
                         .SetOnComplete(
                             [self]
                             {
                                 LandoraBoardScreen* s = self.get();
                                 // On an inactive screen the chain ends here. Otherwise the next
                                 // flight follows 5 seconds after this one of 30.
                                 if (!s || !s->gameObject()->activeInHierarchy())
                                     return;
                                 s->m_BalloonWait =
                                     Tween::DelayedCall(s->gameObject(), 5,
                                                        [self]
                                                        {
                                                            if (LandoraBoardScreen* screen = self.get())
                                                                screen->BalloonFlight();
                                                        });
                             });
}

void LandoraBoardScreen::StopDecorTweens()
{
    // The wait is cancelled along with the tweens, since it would start another flight. Resetting
    // the handles leaves nothing to cancel twice.
    for (TweenHandle* h :
         {&m_Cloud1Tween, &m_Cloud2Tween, &m_BalloonTween, &m_BalloonHopTween, &m_BalloonWait})
    {
        h->Cancel();
        *h = {};
    }
    // A start position of zero on both axes counts as not yet recorded, so a balloon that has
    // never flown is not moved to the origin.
    if (m_Parts.balloon && (m_BalloonStartPos.x != 0 || m_BalloonStartPos.y != 0))
        SetAnchored(m_Parts.balloon, m_BalloonStartPos);
}

} // namespace Sudoku
