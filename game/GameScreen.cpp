/*
 * Runs the in-game screen: it prepares the views, shows the header that fits the game, plays the
 * start and finish sequences and places the grid. Init must come before SetGame, because it binds
 * the header parts that SetGame fills. Both sequences keep a callback and a serial number; delayed
 * steps carry the serial they began with and do nothing once it has moved on. State changes arrive
 * as events and refresh the undo and redo buttons, while the countdown is renewed through
 * ContinuousUpdate.
 */
#include "game/GameScreen.h"

#include <charconv>

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/ServerTime.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "game/GameClock.h"
#include "game/GameController.h"
#include "game/GameScreenRules.h"
#include "game/GridFeedback.h"
#include "game/GridView.h"
#include "game/InGamePopups.h"
#include "game/MatchDeadline.h"
#include "game/NumPadItem.h"
#include "game/PadToggles.h"
#include "game/school/School.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/kit/Kit.h"
#include "shell/kit/PictureSprite.h"
#include "shell/lessons/FTUE.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/Button.h"

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace Sudoku
{

namespace
{
// Finds a named descendant and its component in one step. A missing root, child or component all
// give null, so callers test only the result.
template <class T> T* Part(GameObject* root, std::string_view name)
{
    GameObject* g = root ? root->FindDeep(name) : nullptr;
    return g ? g->GetComponent<T>() : nullptr;
}

void SetShown(GameObject* g, bool shown)
{
    if (g)
        g->SetActive(shown);
}

// The record's picture on the header's avatar; the placeholder of a record
// without art leaves the avatar art the header was built with.
void ShowPicture(Image* image, const AvatarPicturePtr& picture)
{
    if (!image || AvatarPictures::IsPlaceholder(picture))
        return;
    if (auto sprite = Kit::PictureSprite(picture))
        image->SetSprite(sprite);
}

// A player's name in its header box: shrunk to fit by the label, and cut
// short with "..." when even the smallest size is too wide.
void SetName(Text* label, const std::string& name)
{
    if (!label)
        return;
    label->SetText(name);
    if (Kit::TextOverflow(*label).empty())
        return;
    constexpr std::string_view kEllipsis = "...";
    // A name that already ends in dots loses them first, so a cut never shows six in a row. A name
    // made of the three dots alone is left whole.
    std::string stem = name;
    if (stem.size() > kEllipsis.size() && stem.ends_with(kEllipsis))
        stem.resize(stem.size() - kEllipsis.size());
    // Tries ever shorter cuts, measured in UTF-16 units: a name of 9 units is tried at 8, 7 and so
    // on down to 1. The first that fits stays. If none fits, the last one tried remains on the
    // label.
    for (std::size_t length = Strings::Utf16Length(stem); length-- > 1;)
    {
        const std::string cut = Strings::Utf16Substring(stem, 0, length);
        if (cut.ends_with("\xEF\xBF\xBD")) // half of a surrogate pair
            continue;
        label->SetText(cut + std::string(kEllipsis));
        if (Kit::TextOverflow(*label).empty())
            return;
    }
}

// Accepts the text only when all of it is a number in int range: "7" gives 7, while "7a", " 7" and
// an empty text give nothing.
std::optional<int> ReadInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}
} // namespace

// ------------------------------------------------------------ GameScreenHeader

void GameScreenHeader::Bind()
{
    // Looks the parts up by name below the header's object. Names that aren't found leave null,
    // which is why users of these parts test them first. The names must match those the header was
    // built with.
    GameObject* root = gameObject();
    m_PlayerName = Part<Text>(root, "PlayerName");
    m_OpponentName = Part<Text>(root, "OpponentName");
    m_PlayerLevel = Part<Text>(root, "PlayerLevel");
    m_OpponentLevel = Part<Text>(root, "OpponentLevel");
    m_Timer = Part<Text>(root, "Timer");
    m_Countdown = Part<Text>(root, "Countdown");
    m_PlayerAvatar = Part<Image>(root, "PlayerAvatar");
    m_OpponentAvatar = Part<Image>(root, "OpponentAvatar");
    m_Difficulty = Part<Text>(root, "Difficulty");
    m_Championship = Part<Text>(root, "Championship");
    m_ChampionshipColor = Part<Image>(root, "ChampionshipColor");
    m_SecondChanceOn = root->FindDeep("SecondChanceOn");
    m_SecondChanceOff = root->FindDeep("SecondChanceOff");
    m_AutonotesOn = root->FindDeep("AutonotesOn");
    m_AutonotesOff = root->FindDeep("AutonotesOff");
}

void GameScreenHeader::UpdateHintIcons(Game& game)
{
    // Both hints start as off, so a game without a hint list, or a list lacking one of them, still
    // shows a definite state and nothing from the previous game.
    SetShown(m_AutonotesOn.get(), false);
    SetShown(m_SecondChanceOn.get(), false);
    SetShown(m_AutonotesOff.get(), true);
    SetShown(m_SecondChanceOff.get(), true);
    const SharedHintList& hints = game.gameHints();
    if (!hints)
        return;
    for (const Data::Hint& hint : *hints)
    {
        GameObject* on = nullptr;
        GameObject* off = nullptr;
        if (hint.IsType(Data::Hint::EHintType::AutoNotes))
        {
            on = m_AutonotesOn.get();
            off = m_AutonotesOff.get();
        }
        else if (hint.IsType(Data::Hint::EHintType::SecondChance))
        {
            on = m_SecondChanceOn.get();
            off = m_SecondChanceOff.get();
        }
        else
            continue;
        // On and off icons are switched as a pair, so exactly one of them is asked to show. If a
        // type is listed twice, the later entry decides.
        SetShown(on, hint.Enabled);
        SetShown(off, !hint.Enabled);
    }
}

// ------------------------------------------------------------------ GameTimer

void GameTimer::Update()
{
    auto* label = GetComponent<Text>();
    if (!label)
        return;
    // Without a controller the label shows the text for zero seconds.
    const GameController* controller = GameController::Instance();
    std::string text = GameClock::FormatPlayedTime(controller ? controller->gameTime() : 0.0f);
    // The label is written only when the formatted text differs, so frames within the same
    // displayed time leave it alone.
    if (label->text() != text)
        label->SetText(std::move(text));
}

// ---------------------------------------------------------- GameScreenScaler

void GameScreenScaler::ScaleFTUEElement(GameObject* element)
{
    // Makes a lesson element cover the active object that has the same name, by copying its
    // position and size. Nothing changes when no such object is found or either side lacks a
    // RectTransform.
    if (!element || !Engine::HasCurrent())
        return;
    GameObject* target = Engine::Current().FindActiveByName(element->name());
    // The search by name can return the element itself, and there is nothing to copy in that case.
    if (!target || target == element)
        return;
    auto* from = target->GetComponent<RectTransform>();
    auto* to = element->GetComponent<RectTransform>();
    if (!from || !to)
        return;
    to->SetPosition(from->position());
    // The size in the element's own units: the target's world size over the
    // element's world scale.
    const Rect world = from->GetWorldRect();
    const Vec3 scale = to->lossyScale();
    // A target 300 wide in world units under a scale of 1.5 needs a size of 200. A scale of zero
    // can't be divided by, so the world size is used as it is.
    to->SetSizeDelta({scale.x != 0 ? world.width / scale.x : world.width,
                      scale.y != 0 ? world.height / scale.y : world.height});
    if (to->anchorMin() != to->anchorMax())
    {
        // A stretched element takes the size as its own.
        const Vec3 at = to->position();
        // Changing the anchors can move the element, so its position was read beforehand and is
        // restored after the new size. With both anchors at one point, the size delta is the size
        // itself.
        to->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        to->SetSizeDelta({scale.x != 0 ? world.width / scale.x : world.width,
                          scale.y != 0 ? world.height / scale.y : world.height});
        to->SetPosition(at);
    }
}

void GameScreenScaler::OnDestroy()
{
    // Cleared only while this scaler is still the registered one, so destroying an old screen
    // can't remove a newer screen's scaler.
    if (IGameScreenScaler::Instance() == this)
        IGameScreenScaler::SetInstance(nullptr);
}

// ----------------------------------------------------------------- GameScreen

void GameScreen::SetParts(const Parts& parts)
{
    m_Parts = parts;
}

void GameScreen::SetGrid(GameObject* gridCanvas, GridView* grid)
{
    m_GridCanvas = gridCanvas;
    m_Grid = grid;
}

// Replaces the earlier list and drops null entries. The match value is applied in Init, so the
// list has to be set before that.
void GameScreen::SetAdjustableCanvasScalers(std::vector<CanvasScaler*> scalers)
{
    m_AdjustableCanvasScalers.clear();
    for (CanvasScaler* s : scalers)
        if (s)
            m_AdjustableCanvasScalers.emplace_back(s);
}

void GameScreen::Init()
{
    // A second run would register the listener again and reset the views in the middle of play.
    if (m_Initialised)
    {
        M::LogWarning(kLogChannel, "GameScreen.Init called again: ignored");
        return;
    }
    m_Initialised = true;
    SetCurrent(this);
    if (auto* scaler = GetComponent<GameScreenScaler>())
        IGameScreenScaler::SetInstance(scaler);

    // 1. The scalers follow the screen's shape.
    const float match = GameScreenRules::ScalerMatch(static_cast<float>(Screen::width()),
                                                     static_cast<float>(Screen::height()));
    // Each scaler gets the same match value, computed once from the screen size, so canvases that
    // share this list scale alike.
    for (auto& scaler : m_AdjustableCanvasScalers)
        if (scaler)
        {
            scaler->SetUIScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
            scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
            scaler->SetMatchWidthOrHeight(match);
        }

    // 2. Listeners.
    auto& bus = EventManager::Instance();
    bus.RegisterListener(EventNames::GameStateChanged,
                         EventListener::Bind(this, &GameScreen::HandleGameStateChanged));

    // 3. The views.
    if (m_Grid)
        m_Grid->Init();
    for (NumPad* pad : m_Parts.numPads)
        if (pad)
            pad->Init();
    for (InputModeToggle* t : m_Parts.inputModeToggles)
        if (t)
            t->Init();
    for (EraserToggle* t : m_Parts.eraserToggles)
        if (t)
            t->Init();
    for (FillModeToggle* t : m_Parts.fillModeToggles)
        if (t)
            t->Init();
    for (ButtonWithIcon* b : {m_Parts.undo, m_Parts.redo})
        if (b)
            b->Init();
    if (m_Parts.gridValidFeedback)
        m_Parts.gridValidFeedback->Hide();
    HideCelebrations();
    // A finish left unfinished (the game was left from the pause screen) is over.
    m_FinishDone = nullptr;
    // Delayed steps of an earlier finish still hold the old serial, so raising it makes them
    // return without effect.
    ++m_FinishSerial;
    for (auto* header : {m_Parts.practiceHeader, m_Parts.challengeHeader, m_Parts.championshipHeader,
                         m_Parts.headToHeadHeader})
        if (header)
            header->Bind();

    // 4. The active layout.
    SetActiveLayout(m_ActiveLayout);
}

void GameScreen::OnDestroy()
{
    auto& bus = EventManager::Instance();
    // The listener is bound to the same object and method as in Init so that the bus can find the
    // registration. Left registered, it would be called on a destroyed screen.
    bus.UnregisterListener(EventNames::GameStateChanged,
                           EventListener::Bind(this, &GameScreen::HandleGameStateChanged));
    if (Current() == this)
        SetCurrent(nullptr);
}

// Chooses by the match's type, not by game mode. A game without a match, or with a type not listed
// here, gets the practice header.
GameScreenHeader* GameScreen::GetHeader(Game& game) const
{
    std::shared_ptr<Challenge> match = game.challenge();
    if (!match)
        return m_Parts.practiceHeader;
    switch (match->challengeType())
    {
    case ChallengeType::REGULAR:
        return m_Parts.headToHeadHeader;
    case ChallengeType::CHAMPIONSHIP:
        return m_Parts.championshipHeader;
    case ChallengeType::DAILY:
        return m_Parts.challengeHeader;
    default:
        return m_Parts.practiceHeader;
    }
}

void GameScreen::SetGame(GamePtr game)
{
    // The game is stored before the test, so passing null does clear it, but the header and
    // animation stay as they were.
    m_Game = std::move(game);
    if (!m_Game)
    {
        M::LogWarning(kLogChannel, "SetGame without a game: ignored");
        return;
    }
    // A page left open in the last game (a time-out over it) goes with it.
    HideInGameSchool();
    // 1-2. Exactly the header of the game's kind.
    GameScreenHeader* header = GetHeader(*m_Game);
    // The placeholder stands until ContinuousUpdate finds a deadline and writes the real
    // countdown; a previous game's time is never left showing.
    if (header && header->Countdown())
        header->Countdown()->SetText(kCountdownPlaceholder);
    m_CurrentHeader = header;
    for (auto* h : {m_Parts.practiceHeader, m_Parts.challengeHeader, m_Parts.championshipHeader,
                    m_Parts.headToHeadHeader})
        if (h)
            h->gameObject()->SetActive(h == header);

    // 3. The start animation back to its first pose.
    ResetGameStartAnimation();

    // Checked only after the headers are switched and the animation is reset, so both happen even
    // when the layout has no header for this kind of game.
    if (!header)
        return;
    // 4. Avatars: the opponent's for a head-to-head game only.
    ShowPicture(header->PlayerAvatar(), m_Game->GetUserAvatar());
    std::shared_ptr<Challenge> match = m_Game->challenge();
    if (match && match->challengeType() == ChallengeType::REGULAR)
        ShowPicture(header->OpponentAvatar(), m_Game->GetOpponentAvatar());

    // 5. Difficulty.
    if (header->Difficulty())
    {
        // A game without a puzzle shows the name for difficulty 0.
        auto puzzle = m_Game->puzzle();
        header->Difficulty()->SetText(Global::GetDifficultyName(puzzle ? puzzle->difficulty() : 0, true));
    }
    // 6. Hint icons.
    header->UpdateHintIcons(*m_Game);
}

void GameScreen::Show(bool show)
{
    gameObject()->SetActive(show);
}

// ---- start animation ----

void GameScreen::PlayGameStartAnimation(std::function<void()> done)
{
    // Starts the grid's clip, then the screen's, and runs done when the latter ends. The new
    // serial cuts off an earlier start: if that one held 4 and this one holds 5, its late
    // callbacks fail the comparison. Its stored callback is replaced without being run.
    const int serial = ++m_StartSerial;
    m_GameStartCallback = std::move(done);
    m_ScreenClipStarted = false;
    Ref<GameScreen> self(this);
    // The screen's clip, after the grid's.
    auto screenClip = [self, serial]
    {
        GameScreen* s = self.get();
        // The started flag keeps a repeated call from the grid from starting the clip twice within
        // one serial.
        if (!s || s->m_StartSerial != serial || s->m_ScreenClipStarted)
            return;
        s->m_ScreenClipStarted = true;
        auto* animator = s->GetComponent<Animator>();
        // With no animator able to play, no end event would come, so the start is finished at
        // once.
        if (!animator || !animator->isActiveAndEnabled() || !animator->controller())
        {
            s->RunStartCallback(serial);
            return;
        }
        animator->SetBool("Play", true);
    };
    // Watchdog: a clip event that never comes must not keep the shield up.
    Tween::DelayedCall(gameObject(), kStartWatchdogSeconds,
                       [self, serial]
                       {
                           GameScreen* s = self.get();
                           if (!s || s->m_StartSerial != serial || !s->m_GameStartCallback)
                               return;
                           M::LogWarning(kLogChannel, "the start animation did not end: finished by force");
                           s->RunStartCallback(serial);
                       });
    if (m_Grid && m_Grid->gameObject()->activeInHierarchy())
    {
        auto* gridAnimator = m_Grid->GetComponent<Animator>();
        // The grid's clip is used only if its animator can run. Otherwise control falls through to
        // the screen's clip, since waiting for the grid would hold everything up until the
        // watchdog.
        if (gridAnimator && gridAnimator->isActiveAndEnabled())
        {
            m_Grid->PlayGameStartAnimation(screenClip);
            return;
        }
    }
    screenClip();
}

void GameScreen::RunStartCallback(int serial)
{
    if (serial != m_StartSerial)
        return;
    // The callback is taken out and the member cleared before the call. It thus runs at most once,
    // and it may itself start a new animation without having that one's callback wiped. The
    // explicit null matters because a moved-from std::function has no guaranteed state.
    auto done = std::move(m_GameStartCallback);
    m_GameStartCallback = nullptr;
    if (done)
        done();
}

void GameScreen::GameStartAnimationFinished()
{
    RunStartCallback(m_StartSerial);
}

void GameScreen::OnAnimationEvent(const AnimationEvent& event)
{
    // Other events on the clip are ignored; only this name ends the start.
    if (event.functionName == kStartEvent)
        GameStartAnimationFinished();
}

void GameScreen::ResetGameStartAnimation()
{
    // The serial is raised before the grid is reset, so a callback set off by the reset already
    // counts as stale. The waiting callback is dropped, not run.
    ++m_StartSerial;
    m_GameStartCallback = nullptr;
    m_ScreenClipStarted = false;
    if (m_Grid)
        m_Grid->ResetGameStartAnimation();
    if (auto* animator = GetComponent<Animator>())
    {
        animator->SetBool("Play", false);
        animator->Play("Init");
    }
}

void GameScreen::SetClickShieldState(bool shown)
{
    SetShown(m_Parts.clickShield, shown);
}

bool GameScreen::clickShieldShown() const
{
    // Reads the shield's own flag, so it can be true while a parent is hidden.
    return m_Parts.clickShield && m_Parts.clickShield->activeSelf();
}

// ---- per frame and state ----

void GameScreen::ContinuousUpdate(const GameController&)
{
    if (!m_CurrentHeader || !m_CurrentHeader->Countdown() || !m_Game)
        return;
    // Games without a deadline keep whatever the label shows, which is the placeholder from
    // SetGame.
    std::optional<DateTime> deadline = MatchDeadline::Deadline(*m_Game);
    if (!deadline)
        return;
    // Uses the corrected server time, so a wrong device clock doesn't shift the time left. As with
    // the timer, the label is written only when the text changes.
    std::string text = GameClock::CountdownText(*deadline, ServerTime::CorrectedNow());
    if (m_CurrentHeader->Countdown()->text() != text)
        m_CurrentHeader->Countdown()->SetText(std::move(text));
}

// The level is written on each call, while the optional fields change a label only when they hold
// a value. A caller can thus send the player's details first and the opponent's later without
// blanking anything.
void GameScreen::SetPlayersInfo(const HeaderPlayersInfo& info)
{
    GameScreenHeader* h = m_CurrentHeader;
    if (!h)
        return;
    if (h->PlayerLevel())
        h->PlayerLevel()->SetText(info.playerLevel);
    if (info.playerName)
        SetName(h->PlayerName(), *info.playerName);
    if (info.opponentName)
        SetName(h->OpponentName(), *info.opponentName);
    if (info.opponentLevel && h->OpponentLevel())
        h->OpponentLevel()->SetText(*info.opponentLevel);
}

void GameScreen::HandleGameStateChanged(const std::any& arg)
{
    // The cast succeeds only if the event carries exactly a GameController pointer; a pointer to
    // another type, even a related one, gives null and the event is ignored.
    auto* const* controller = std::any_cast<GameController*>(&arg);
    if (!controller || !*controller)
    {
        M::LogWarning(kLogChannel, "\"GameStateChanged\" without the controller: ignored");
        return;
    }
    std::shared_ptr<Challenge> match = m_Game ? m_Game->challenge() : nullptr;
    // Name and colour are set on state changes rather than in SetGame, and only while the screen
    // is active, for a championship with a header.
    if (gameObject()->activeInHierarchy() && match && match->challengeType() == ChallengeType::CHAMPIONSHIP &&
        m_CurrentHeader)
    {
        const std::string index = std::to_string(static_cast<int>(match->championshipType()));
        if (m_CurrentHeader->Championship())
            m_CurrentHeader->Championship()->SetText(GetChallengeName(index));
        if (m_CurrentHeader->ChampionshipColor())
            m_CurrentHeader->ChampionshipColor()->SetColor(GetChallengeColor(index));
    }
    // A valid state change hides any celebration still on show, whichever state is entered.
    HideCelebrations();
    UpdateUI(**controller);
}

// Choosing the pencil deselects the eraser of the active layout. Other modes leave it alone.
void GameScreen::ShowFillMode(FillMode mode)
{
    if (mode == FillMode::PENCIL)
        if (EraserToggle* eraser = eraserToggle())
            eraser->RemoveFlag(NumPadItem::SELECTED);
}

void GameScreen::RefreshUndoRedo()
{
    if (const GameController* controller = GameController::Instance())
        UpdateUI(*controller);
}

void GameScreen::UpdateUI(const GameController& controller)
{
    // The session decides what can be undone. The extra undo object is shown exactly when the
    // button is disabled, so the two must be updated together.
    const bool canUndo = controller.session().CanUndo();
    if (m_Parts.undo)
        m_Parts.undo->SetInteractable(canUndo);
    SetShown(m_Parts.invalidUndo, !canUndo);
    if (m_Parts.redo)
        m_Parts.redo->SetInteractable(controller.session().CanRedo());
}

// ---- buttons ----

void GameScreen::OnPauseClicked()
{
    if (m_PauseScreen)
        m_PauseScreen->Show(true);
    else
        M::LogWarning(kLogChannel, "no pause screen to show");
}

void GameScreen::OnHelpClicked()
{
    // The lesson check comes first, and the confirm popup is then shown whatever its outcome. No
    // help is performed here.
    if (FTUE* lessons = FTUE::Instance())
        lessons->CheckFTUE(ELesson::Help);
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::HELP_HINT_CONFIRM) : nullptr;
    if (popup)
        popup->Show({});
}

void GameScreen::HideCelebrations()
{
    for (FinishedCelebrationScript* c : m_Parts.gameFinishedFeedback)
        if (c)
        {
            c->Hide();
            c->gameObject()->SetActive(false);
        }
}

// A finish runs in timed steps: the grid's feedback, the celebration after kFinishBurstSeconds,
// then done after kFinishCelebrationSeconds more. The time text is captured by value because the
// caller's string may be gone when the timer fires.
void GameScreen::PlayFinish(const std::string& timeTaken, std::function<void()> done)
{
    const int serial = ++m_FinishSerial;
    m_FinishDone = std::move(done);
    if (m_Parts.gridValidFeedback)
        m_Parts.gridValidFeedback->Show(false, 0);
    Ref<GameScreen> self(this);
    Tween::DelayedCall(gameObject(), kFinishBurstSeconds,
                       [self, serial, timeTaken]
                       {
                           if (GameScreen* s = self.get())
                               s->ShowFinishCelebration(serial, timeTaken);
                       });
}

void GameScreen::ShowFinishCelebration(int serial, const std::string& timeTaken)
{
    // An empty callback means a tap or Init has already ended this finish, and a different serial
    // means a newer one is running. In both cases the celebration must not appear.
    if (serial != m_FinishSerial || !m_FinishDone)
        return;
    if (m_Parts.gridValidFeedback)
        m_Parts.gridValidFeedback->Hide();
    if (FinishedCelebrationScript* c = GetGameFinishedFeedback(false))
    {
        c->gameObject()->SetActive(true);
        c->SetTimeTaken(timeTaken);
        c->Show();
    }
    Ref<GameScreen> self(this);
    // The wait is started even if no celebration was found, so done still runs.
    Tween::DelayedCall(gameObject(), kFinishCelebrationSeconds,
                       [self, serial]
                       {
                           if (GameScreen* s = self.get())
                               s->EndFinish(serial);
                       });
}

void GameScreen::EndFinish(int serial)
{
    if (serial != m_FinishSerial || !m_FinishDone)
        return;
    // Cleared before the call, so the timer and a tap can't both run it, and done may begin
    // another finish.
    std::function<void()> done = std::move(m_FinishDone);
    m_FinishDone = nullptr;
    done();
}

void GameScreen::GameFinishedFeedbackClicked()
{
    // The celebration is hidden on either path. The return below keeps a tap during a finish from
    // also calling LeaveGameMode.
    HideCelebrations();
    // During a solved grid's finish the tap ends it (which leaves the game).
    if (m_FinishDone)
    {
        EndFinish(m_FinishSerial);
        return;
    }
    if (GameController* controller = GameController::Instance())
        controller->LeaveGameMode();
}

FinishedCelebrationScript* GameScreen::GetGameFinishedFeedback(bool withCoinReward) const
{
    // The list is read by position: entry 0 is the one with a coin reward, entry 1 the one
    // without. A shorter list gives null, so callers must test the result.
    const std::size_t i = withCoinReward ? 0 : 1;
    return i < m_Parts.gameFinishedFeedback.size() ? m_Parts.gameFinishedFeedback[i] : nullptr;
}

void GameScreen::ShowInGameSchoolStrat(int strategyId)
{
    if (m_Parts.schoolInGame)
        m_Parts.schoolInGame->ShowInGameSchoolStrat(strategyId);
}

void GameScreen::HideInGameSchool()
{
    if (m_Parts.schoolInGame)
        m_Parts.schoolInGame->Hide();
}

void GameScreen::HintValidateClicked()
{
    // The button only raises an event with no data, as do the focus and cheat buttons below. The
    // work belongs to whoever listens.
    EventManager::Instance().SendEvent(EventNames::HintValidateClicked);
}

void GameScreen::HintFocusClicked()
{
    EventManager::Instance().SendEvent(EventNames::HintFocusClicked);
}

void GameScreen::HintCheatClicked()
{
    EventManager::Instance().SendEvent(EventNames::HintCheatClicked);
}

void GameScreen::SwitchActiveLayout()
{
    // Without layouts the modulo below would divide by zero. With two layouts, index 1 goes on to
    // 2 % 2 = 0, so the switch wraps around.
    if (m_Parts.layouts.empty())
        return;
    SetActiveLayout((m_ActiveLayout + 1) % static_cast<int>(m_Parts.layouts.size()));
}

void GameScreen::SetActiveLayout(int index)
{
    // The index is stored unchecked. One outside the list hides every layout, and eraserToggle
    // then has to guard against it.
    m_ActiveLayout = index;
    for (std::size_t i = 0; i < m_Parts.layouts.size(); ++i)
        SetShown(m_Parts.layouts[i], static_cast<int>(i) == index);
}

EraserToggle* GameScreen::eraserToggle() const
{
    // The toggles are matched to layouts by position, so the lists must be kept in the same order.
    // A layout without a toggle gives null.
    if (m_ActiveLayout < 0 || static_cast<std::size_t>(m_ActiveLayout) >= m_Parts.eraserToggles.size())
        return nullptr;
    return m_Parts.eraserToggles[static_cast<std::size_t>(m_ActiveLayout)];
}

std::string GameScreen::GetChallengeName(std::string_view index)
{
    // Text that isn't a whole number gives the translated "unavailable" term instead of a name.
    if (std::optional<int> i = ReadInt(index))
        return SudokuUtilsPlayer::GetChampionshipNameFromIndex(*i);
    return Localisation::Translate(SudokuUtilsPlayer::kUnavailableTerm);
}

Color GameScreen::GetChallengeColor(std::string_view index)
{
    std::optional<int> i = ReadInt(index);
    // Only 0 to 7 are passed on to the colour lookup. "8", "-1" and text that isn't a number all
    // give white.
    if (!i || *i < 0 || *i > 7)
        return Color::white();
    return SudokuUtils::GetColorForChampionshipIndex(*i);
}

// ---- the grid ----

void GameScreen::LayoutGridCanvas()
{
    // Both the canvas and the grid must be active, as a hidden layout may not have usable sizes
    // yet. Returning early leaves the grid where it was.
    if (!m_GridCanvas || !m_Grid || !m_GridCanvas->activeInHierarchy() ||
        !m_Grid->gameObject()->activeInHierarchy())
        return;
    auto* placeholder =
        m_Parts.gridPlaceholder ? m_Parts.gridPlaceholder->GetComponent<RectTransform>() : nullptr;
    auto* grid = m_Grid->rectTransform();
    if (!placeholder || !grid)
        return;

    // The spacer: matching width on a tall, narrow screen.
    float parentMatch = 1;
    // The match value comes from the root canvas's scaler. If any link in that chain is missing, 1
    // is kept.
    if (Canvas* canvas = GetComponentInParent<Canvas>())
        if (Canvas* root = canvas->rootCanvas())
            if (auto* scaler = root->GetComponent<CanvasScaler>())
                parentMatch = scaler->matchWidthOrHeight();
    const bool spacer = GameScreenRules::SpacerShown(parentMatch, static_cast<float>(Screen::width()),
                                                     static_cast<float>(Screen::height()));
    // The spacer is switched before the placeholder is measured, since the content's height, and
    // with it the placeholder's place, can depend on it.
    SetShown(m_Parts.ultraWideTopSpacer, spacer);
    auto* content = m_Parts.content ? m_Parts.content->GetComponent<RectTransform>() : nullptr;
    auto* spacerRect =
        m_Parts.ultraWideTopSpacer ? m_Parts.ultraWideTopSpacer->GetComponent<RectTransform>() : nullptr;
    // The content's top edge drops by the spacer's height: a spacer 120 high gives -120, and a
    // hidden one gives 0. The value is set outright rather than added, so repeated calls don't
    // push the content further down.
    if (content)
        content->SetOffsetMax({content->offsetMax().x, spacer && spacerRect ? -spacerRect->size().y : 0.0f});

    // The grid takes the placeholder's world rectangle in its own canvas
    // (both canvases share the scaler, so sizes carry over unchanged) and is
    // laid out at the placeholder's size.
    const Rect world = placeholder->GetWorldRect();
    const Vec2 size = placeholder->size();
    // Anchors and pivot go to the centre first. Only with both anchors at one point does the size
    // delta below equal the size, and the centred pivot is what lets the position be given as the
    // middle of the rectangle.
    grid->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    grid->SetPivot({0.5f, 0.5f});
    const Vec3 parentScale = grid->parent() ? grid->parent()->lossyScale() : Vec3::one();
    // Turns the world size into the parent's units: 900 wide under a scale of 1.5 gives 600. A
    // zero scale falls back to the placeholder's own size.
    const float sx = parentScale.x != 0 ? world.width / parentScale.x : size.x;
    const float sy = parentScale.y != 0 ? world.height / parentScale.y : size.y;
    grid->SetSizeDelta({sx, sy});
    // A rectangle starting at x = 100 and 900 wide puts the centre at 550. The depth is kept as it
    // was.
    grid->SetPosition({world.x + world.width * 0.5f, world.y + world.height * 0.5f, grid->position().z});
    // The cells are laid out last, when the grid's own rectangle is final.
    m_Grid->LayoutGrid(size.x, size.y);
    m_Grid->gameObject()->SetSiblingIndex(1);
}

} // namespace Sudoku
