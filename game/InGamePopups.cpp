/*
 * Runs the popups and widgets around the end of a game and its settings: time-out, forfeit, notes
 * reminder, undo notice, difficulty choice, result displays and the opponent's progress bar. Child
 * objects come in through SetParts, and flags keep listeners from being added twice. Popups
 * receive their arguments in Show as std::any values, matched by exact type, and pass control on
 * through stored callbacks. Game data is read from the GameController or arrives with events;
 * lasting choices are written to the GamePlayerProfile. The two views that listen to events need
 * Init before the event and drop their listener in OnDestroy.
 */
#include "game/InGamePopups.h"

#include <charconv>
#include <cmath>

#include "data/Challenge.h"
#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "game/CellView.h"
#include "game/GameClock.h"
#include "game/GameController.h"
#include "game/NumPadItem.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/motion/Tween.h"
#include "platform/services/Unicode.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/consent/GDPRController.h"
#include "shell/kit/Kit.h"
#include "shell/widgets/SnapableSlider.h"
#include "sudoku/PuzzleData.h"

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace Sudoku
{

namespace
{
// Does nothing without an animator or its controller, so the displays below still play their
// sounds and run their callbacks on objects that have no animation.
void SetBool(Animator* animator, const char* name, bool value)
{
    if (animator && animator->controller())
        animator->SetBool(name, value);
}
} // namespace

// -------------------------------------------------------------- TimeIsUpPopup

void TimeIsUpPopup::SetParts(const Parts& parts)
{
    m_MainMenuButton = parts.mainMenu;
    m_Line = parts.line;
    m_MrLandora = parts.mascot;
}

void TimeIsUpPopup::Awake()
{
    m_PopupType = PopupType::TIME_IS_UP;
    // The time-out sound is the popup's show sound (one sound on show).
    m_SoundEffect = EAudioFile::SoundTimeOut;
    BasePopup::Awake();
    // Without its button the popup leaves m_Hooked false, so an Awake that runs before SetParts
    // does not use up the one chance to hook.
    if (m_Hooked || !m_MainMenuButton)
        return;
    m_Hooked = true;
    m_MainMenuButton->onClick().AddListener(Kit::Call(this, &TimeIsUpPopup::Dismiss));
}

// Starts two tweens, the line growing from zero width and the mascot rising into view. m_Animating
// stays true until the mascot's part ends, and Dismiss ignores taps until then.
void TimeIsUpPopup::Show(std::vector<std::any> args)
{
    BasePopup::Show(std::move(args));
    m_Animating = true;
    if (GameObject* line = m_Line.get())
    {
        // A tween left from an earlier show would go on writing the scale and fight the new one.
        Tween::Cancel(line);
        Vec3 s = line->transform()->localScale();
        line->transform()->SetLocalScale({0, s.y, s.z});
        Tween::ScaleX(line, 1, kLineSeconds).SetDelay(kLineDelay).SetEase(Ease::OutQuad);
    }
    // The tweens can outlast the popup, so their callbacks hold a Ref and test it instead of
    // capturing this.
    Ref<TimeIsUpPopup> self(this);
    auto done = [self]
    {
        if (self)
            self->m_Animating = false;
    };
    auto* rt = m_MrLandora ? m_MrLandora->GetComponent<RectTransform>() : nullptr;
    if (!rt)
    {
        // With no mascot to move, a timer of the same length clears m_Animating; otherwise the
        // popup could not be dismissed.
        Tween::DelayedCall(gameObject(), kMascotDelay + kMascotSeconds, done);
        return;
    }
    Tween::Cancel(m_MrLandora.get());
    // The resting place is measured on the first show only. A later show may find the mascot still
    // below its clip, and measuring then would make that its home.
    if (!m_HomeKnown)
    {
        m_MascotHome = rt->anchoredPosition();
        m_HomeKnown = true;
    }
    const Vec2 home = m_MascotHome;
    // A mascot 320 high that rests at y 0 starts at -320 and rises back to 0.
    const float below = home.y - rt->rect().height;
    rt->SetAnchoredPosition({home.x, below});
    Ref<RectTransform> ref(rt);
    Tween::Value(m_MrLandora.get(), below, home.y, kMascotSeconds)
        .SetDelay(kMascotDelay)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [ref, home](float y)
            {
                if (ref)
                    ref->SetAnchoredPosition({home.x, y});
            })
        .SetOnComplete(done);
}

// Jumps to the end of the reveal: every tween is cancelled and its final value written by hand.
// The mascot is moved only if Show has measured its home.
void TimeIsUpPopup::FinishReveal()
{
    if (GameObject* line = m_Line.get())
    {
        Tween::Cancel(line);
        Vec3 s = line->transform()->localScale();
        line->transform()->SetLocalScale({1, s.y, s.z});
    }
    if (GameObject* mascot = m_MrLandora.get())
    {
        Tween::Cancel(mascot);
        if (auto* rt = mascot->GetComponent<RectTransform>(); rt && m_HomeKnown)
            rt->SetAnchoredPosition(m_MascotHome);
    }
    // Ends the timer that Show starts when there is no mascot. The flag is cleared here directly,
    // so dismissal does not depend on a cancelled tween reporting its end.
    Tween::Cancel(gameObject());
    m_Animating = false;
}

void TimeIsUpPopup::Dismiss()
{
    // A tap during the reveal is dropped, not queued; the callback stays stored for a later tap.
    if (m_Animating)
        return;
    BasePopup::Dismiss();
    // Taken first: the action may show the popup again.
    auto callback = std::move(m_Callback);
    // A moved-from std::function has an unspecified value, so the member is emptied explicitly.
    // This has to come before the call, or it would wipe a callback set from inside it.
    m_Callback = nullptr;
    if (callback)
        callback();
}

// --------------------------------------------------------------- ForfeitPopup

void ForfeitPopup::Awake()
{
    m_PopupType = PopupType::FORFEIT;
    BasePopup::Awake();
    if (m_Hooked || !m_ForfeitButton)
        return;
    m_Hooked = true;
    m_ForfeitButton->onClick().AddListener(Kit::Call(this, &ForfeitPopup::OnForfeitClick));
}

void ForfeitPopup::Show(std::vector<std::any> args)
{
    // Reset first, so that a show without arguments does not keep the pause screen of the previous
    // one. The cast needs exactly IPauseScreen* in the first argument; a pointer to a derived
    // class does not match and counts as none. It is read before args is moved on.
    m_PauseScreen = nullptr;
    if (!args.empty())
        if (auto* const* pause = std::any_cast<IPauseScreen*>(&args[0]))
            m_PauseScreen = *pause;
    BasePopup::Show(std::move(args));
}

void ForfeitPopup::OnForfeitClick()
{
    if (GameController* controller = GameController::Instance())
    {
        // Set before GameFinished, so that the code running inside that call already sees the game
        // as forfeited.
        controller->hasJustForfeited = true;
        controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    }
    else
        M::LogWarning("ForfeitPopup", "no game controller: nothing to forfeit");
    // Runs with or without a controller: the pause screen and this popup close even when there was
    // no game to give up.
    if (m_PauseScreen)
        m_PauseScreen->Hide();
    Dismiss();
}

// --------------------------------------------------------- NotesReminderPopup

void NotesReminderPopup::Show(std::vector<std::any> args)
{
    // Only an exact std::function<void()> is accepted. A bare lambda stored in the std::any does
    // not match, and the popup then closes without a callback.
    m_Callback = nullptr;
    if (!args.empty())
        if (auto* fn = std::any_cast<std::function<void()>>(&args[0]))
            m_Callback = *fn;
    BasePopup::Show(std::move(args));
}

void NotesReminderPopup::Dismiss()
{
    BasePopup::Dismiss();
    auto callback = std::move(m_Callback);
    m_Callback = nullptr;
    if (callback)
        callback();
    // Any dismissal counts as having seen the reminder: from here on ShouldOffer answers false for
    // this profile.
    if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
        profile->SetBool(kShowNotesReminder, false);
}

// Difficulty 0 gets no reminder. A profile without the entry counts as not yet reminded, while a
// missing profile means no offer, since there would be nowhere to record it.
bool NotesReminderPopup::ShouldOffer(int puzzleDifficulty)
{
    GamePlayerProfile* profile = GamePlayerProfile::Instance();
    return puzzleDifficulty > 0 && profile && profile->GetBool(kShowNotesReminder, true);
}

// -------------------------------------------------------------- CantUndoPopup

void CantUndoPopup::Show(std::vector<std::any> args)
{
    GameController* controller = GameController::Instance();
    GamePtr game = controller ? controller->currentGame() : nullptr;
    // Shown at most once per game, because the flag lives in the game. Without a current game
    // there is nothing to remember, and the popup shows each time.
    if (game && game->shownInvalidUndoPopup())
        return;
    BasePopup::Show(std::move(args));
    if (GameObject* panel = m_Panel.get(); panel && m_AnchorTarget)
        panel->transform()->SetPosition(m_AnchorTarget->transform()->position());
    if (game)
    {
        // Saved at once so that the game remembers the notice after a reload; SyncType::NONE is
        // passed for this small change.
        game->SetShownInvalidUndoPopup(true);
        game->Save(SyncType::NONE);
    }
}

// ----------------------------------------------------- DefaultDifficultyPopup

void DefaultDifficultyPopup::SetParts(const Parts& parts)
{
    // Null buttons are left out here, which lets Show use every stored entry without a test when
    // it hooks them.
    m_DifficultyButtons.clear();
    for (Platform::Button* b : parts.difficultyButtons)
        if (b)
            m_DifficultyButtons.emplace_back(b);
}

void DefaultDifficultyPopup::Show(std::vector<std::any> args)
{
    // No sound and no scale-in.
    m_Args = std::move(args);
    // BasePopup::Show is not called, so storing the arguments and activating the object are done
    // here.
    gameObject()->SetActive(true);
    // Hooked once: a later show must not add a second listener per button.
    if (m_Hooked)
        return;
    m_Hooked = true;
    Ref<DefaultDifficultyPopup> self(this);
    for (auto& button : m_DifficultyButtons)
    {
        // The name is copied when the button is hooked; renaming the object later does not change
        // which difficulty its click reports.
        const std::string name = button->gameObject()->name();
        button->onClick().AddListener(
            [self, name]
            {
                if (self)
                    self->OnDifficultyClicked(name);
            });
    }
}

void DefaultDifficultyPopup::OnDifficultyClicked(const std::string& buttonName)
{
    const std::size_t cut = buttonName.find('_');
    int difficulty = -1;
    bool ok = false;
    if (cut != std::string::npos)
    {
        const char* begin = buttonName.data() + cut + 1;
        const char* end = buttonName.data() + buttonName.size();
        auto [ptr, ec] = std::from_chars(begin, end, difficulty);
        // The whole rest after the first underscore must be a number: "Difficulty_3" gives 3,
        // while "Difficulty_" and "Difficulty_3a" are refused. Testing ec alone would accept the
        // last one, because from_chars stops at the first character it cannot use.
        ok = ec == std::errc() && ptr == end && begin != end;
    }
    if (!ok)
    {
        M::LogWarning(kLogChannel, "the button \"" + buttonName + "\" names no difficulty: ignored");
        return;
    }
    SetDefaultDifficulty(difficulty);
}

void DefaultDifficultyPopup::SetDefaultDifficulty(int difficulty)
{
    if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
        profile->SetInt(GamePlayerProfile::kDefaultDifficulty, difficulty);
    // The choice is stored regardless of consent; only the analytics event depends on it.
    if (GDPRController::HasUserConsent())
        if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
            analytics->LogEvent(Zel::Analytics::AnalyticsEvent(m_AnalyticsEvent)
                                    .AddParameter("Difficulty", Global::GetDifficultyName(difficulty, true)));
    Dismiss();
}

// --------------------------------------------------------- PopupGameCompleted

void PopupGameCompleted::SetParts(const Parts& parts)
{
    m_GameTimerLabel = parts.timer;
    m_GameScoreLabel = parts.score;
}

void PopupGameCompleted::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    EventManager::Instance().RegisterListener(
        EventNames::GameStateChanged, EventListener::Bind(this, &PopupGameCompleted::HandleGameStateChanged));
}

// Mirrors Init with the same event, object and method. Without it the event manager would keep
// calling into a destroyed object.
void PopupGameCompleted::OnDestroy()
{
    if (m_Initialised)
        EventManager::Instance().UnregisterListener(
            EventNames::GameStateChanged,
            EventListener::Bind(this, &PopupGameCompleted::HandleGameStateChanged));
}

std::string PopupGameCompleted::TimeText(float seconds)
{
    // The same text as the in-game timer, so hours are never dropped.
    return GameClock::FormatPlayedTime(seconds);
}

void PopupGameCompleted::HandleGameStateChanged(const std::any& arg)
{
    auto* const* controller = std::any_cast<GameController*>(&arg);
    if (!controller || !*controller)
        return;
    // Follows every state change, so the popup also disappears again when the controller leaves
    // GAME_FINISHED. The listener is held by the event manager, not by the active state, which is
    // how an inactive popup can switch itself on.
    gameObject()->SetActive((*controller)->gameState() == GameState::GAME_FINISHED);
    if (!enabled())
        return;
    m_TimeSpan = (*controller)->gameTime();
    if (m_GameTimerLabel)
        m_GameTimerLabel->SetText(TimeText(m_TimeSpan));
    if (m_GameScoreLabel)
        if (GamePtr game = (*controller)->currentGame())
            m_GameScoreLabel->SetText(std::to_string(game->score()));
}

// -------------------------------------------------- FinishedCelebrationScript

void FinishedCelebrationScript::SetParts(const Parts& parts)
{
    m_TimeText = parts.time;
    m_FinishedCoinsText = parts.coins;
}

void FinishedCelebrationScript::Show()
{
    SetBool(GetComponent<Animator>(), "Show", true);
    Audio::Play(EAudioFile::SoundYouFinished);
}

void FinishedCelebrationScript::Hide()
{
    if (gameObject()->activeInHierarchy())
        SetBool(GetComponent<Animator>(), "Show", false);
}

void FinishedCelebrationScript::SetFinishedMatchCoins(int coins)
{
    if (!m_FinishedCoinsText)
        return;
    m_FinishedCoinsText->SetText(std::to_string(coins));
    prevCoins = coins;
}

void FinishedCelebrationScript::SetTimeTaken(const std::string& text)
{
    if (m_TimeText)
        m_TimeText->SetText(text);
}

// ------------------------------------------------------------------ WinReward

void WinReward::SetParts(const Parts& parts)
{
    m_CoinsText = parts.coins;
    m_PlaceText = parts.place;
    m_Confetti = parts.confetti;
}

ParticleEmitter* WinReward::Confetti() const
{
    GameObject* child = m_Confetti.get();
    return child ? child->GetComponent<ParticleEmitter>() : nullptr;
}

// On an inactive object the show is put off: the callback is kept and m_ShouldShow is set, for
// Update to start the animation and the sound once it runs.
void WinReward::Show(std::function<void()> onHide, bool playConfetti)
{
    m_OnHideCallback = std::move(onHide);
    m_PlayConfetti = playConfetti;
    if (gameObject()->activeInHierarchy())
    {
        SetBool(GetComponent<Animator>(), "Show", true);
        Audio::Play(EAudioFile::SoundYouFinished);
    }
    else
        m_ShouldShow = true;
}

void WinReward::Update()
{
    if (!m_ShouldShow)
        return;
    // Cleared before the call, because Show sets it again if the object is inactive; clearing it
    // afterwards would lose that request.
    m_ShouldShow = false;
    Show(std::move(m_OnHideCallback), true);
}

// Also cancels a show that is still waiting for Update. The callback is taken out before it runs,
// so a second Hide does not run it again and a Show from inside it keeps its new one.
void WinReward::Hide()
{
    m_ShouldShow = false;
    StopConfetti();
    SetBool(GetComponent<Animator>(), "Show", false);
    auto callback = std::move(m_OnHideCallback);
    m_OnHideCallback = nullptr;
    if (callback)
        callback();
}

void WinReward::PlayConfetti()
{
    if (!m_PlayConfetti)
        return;
    // The child is activated before its emitter plays. Stop(true) comes first so that a burst
    // still running starts over.
    if (GameObject* child = m_Confetti.get())
        child->SetActive(true);
    if (ParticleEmitter* emitter = Confetti())
    {
        emitter->Stop(true);
        emitter->Play();
    }
}

void WinReward::StopConfetti()
{
    if (ParticleEmitter* emitter = Confetti())
        emitter->Stop(true);
    if (GameObject* child = m_Confetti.get())
        child->SetActive(false);
}

void WinReward::SetCoins(int coins)
{
    m_Coins = coins;
    if (m_CoinsText)
        m_CoinsText->SetText(std::to_string(coins));
}

void WinReward::SetPlaceLabel(const std::string& text)
{
    if (Text* label = m_PlaceText.get())
        label->SetText(text);
}

// ----------------------------------------------------------- OpponentProgress

void OpponentProgress::SetParts(const Parts& parts)
{
    m_Pin1 = parts.pin1;
    m_Progress1 = parts.bar1;
    m_Pin2 = parts.pin2;
    m_Progress2 = parts.bar2;
}

void OpponentProgress::SetCheckpoints(int first, int second)
{
    m_Progress1Checkpoint = first;
    m_Progress2Checkpoint = second;
}

// Turns the pin positions into the full width of each stretch. With pins at x 120 and 300 the
// first bar is at most 120 wide and the second 300 - 120 = 180. A missing pin gives its stretch no
// width.
void OpponentProgress::MeasurePins()
{
    m_Progress1MaxWidth = m_Pin1 ? m_Pin1->localPosition().x : 0;
    m_Progress2MaxWidth = m_Pin2 ? m_Pin2->localPosition().x - m_Progress1MaxWidth : 0;
}

void OpponentProgress::Start()
{
    // Has to come before any value is set, since UpdateBar scales by the measured widths.
    MeasurePins();
    GameController* controller = GameController::Instance();
    GamePtr game = controller ? controller->currentGame() : nullptr;
    if (!game)
    {
        // No game being played: nothing to measure, the value stays.
        UpdateBar();
        return;
    }
    auto match = game->challenge();
    SetValue(match ? match->opponentCompletion() : 0.0f);
}

void OpponentProgress::SetValue(float fraction)
{
    // Rounds to the nearest percent: 0.456 becomes 46. The cast selects the int overload; the long
    // from lround would be ambiguous between int and float.
    SetValue(static_cast<int>(std::lround(fraction * 100)));
}

void OpponentProgress::SetValue(int percent)
{
    m_Value = percent;
    UpdateBar();
}

// Spreads one percentage over two bars. With checkpoints 40 and 80, a value of 20 fills half of
// the first bar and none of the second; 60 fills the first and half of the second.
void OpponentProgress::UpdateBar()
{
    auto width = [](RectTransform* bar, float w)
    {
        if (bar)
            bar->SetSizeDelta({w, bar->sizeDelta().y});
    };
    const int v = m_Value;
    const int c1 = m_Progress1Checkpoint;
    const int c2 = m_Progress2Checkpoint;
    if (v <= c1)
    {
        width(m_Progress2.get(), 0);
        // A first checkpoint of 0 would divide by zero, so the bar is simply empty then.
        width(m_Progress1.get(),
              c1 > 0 ? m_Progress1MaxWidth * static_cast<float>(v) / static_cast<float>(c1) : 0);
    }
    else if (v <= c2)
    {
        // Here v is above c1 and at most c2, so c2 - c1 is at least 1 and the division below
        // holds.
        width(m_Progress1.get(), m_Progress1MaxWidth);
        width(m_Progress2.get(),
              m_Progress2MaxWidth * static_cast<float>(v - c1) / static_cast<float>(c2 - c1));
    }
    // Above the second checkpoint the bar stays as it was.
}

// ------------------------------------------------------ PopupPuzzleDifficulty

void PopupPuzzleDifficulty::SetParts(const Parts& parts)
{
    m_Slider = parts.slider;
    m_DifficultyLabel = parts.difficulty;
}

void PopupPuzzleDifficulty::Show(Callback callback)
{
    m_Callback = std::move(callback);
    gameObject()->SetActive(true);
}

// Closes without a choice: the callback is not called.
void PopupPuzzleDifficulty::Close()
{
    gameObject()->SetActive(false);
}

void PopupPuzzleDifficulty::SliderChanged()
{
    if (!m_Slider)
        return;
    const int slot = m_Slider->GetSlotValue();
    // A slot outside the labels leaves both the chosen difficulty and its label at their last good
    // values, so PlayClicked does not pass on a bad index.
    if (slot < 0 || slot >= static_cast<int>(LABELS.size()))
    {
        M::LogWarning("PopupPuzzleDifficulty", "the slider's slot is outside the labels: ignored");
        return;
    }
    m_Difficulty = slot;
    if (m_DifficultyLabel)
        m_DifficultyLabel->SetText(Platform::Strings::ToUpper(Global::GetDifficultyName(slot, true)));
}

void PopupPuzzleDifficulty::PlayClicked()
{
    // Hidden before the callback runs, so a callback that shows the popup again is not undone. The
    // callback stays stored until the next Show replaces it.
    gameObject()->SetActive(false);
    if (m_Callback)
        m_Callback(m_Difficulty);
}

// ------------------------------------------------------- PuzzleDifficultyView

void PuzzleDifficultyView::Awake()
{
    m_Label = GetComponent<Text>();
}

void PuzzleDifficultyView::Init()
{
    if (m_Listening)
        return;
    m_Listening = true;
    EventManager::Instance().RegisterListener(
        EventNames::PuzzleLoaded, EventListener::Bind(this, &PuzzleDifficultyView::HandlePuzzleLoaded));
}

void PuzzleDifficultyView::OnDestroy()
{
    // Unregisters only what Init registered; a view that was never initialised has no listener to
    // remove.
    if (m_Listening)
        EventManager::Instance().UnregisterListener(
            EventNames::PuzzleLoaded, EventListener::Bind(this, &PuzzleDifficultyView::HandlePuzzleLoaded));
}

void PuzzleDifficultyView::HandlePuzzleLoaded(const std::any& arg)
{
    const PuzzleData* data = nullptr;
    // The event may carry a raw pointer or a shared_ptr, and any_cast needs the exact type, so
    // both are tried. The pointer is used only within this call; the view keeps no hold on the
    // puzzle.
    if (auto* p = std::any_cast<PuzzleData*>(&arg))
        data = *p;
    else if (auto* sp = std::any_cast<std::shared_ptr<PuzzleData>>(&arg))
        data = sp->get();
    if (!data || !m_Label)
        return;
    m_Label->SetText(SudokuUtils::GetLocalization("In Game/Text/DifficultyNumber") + " " +
                     std::to_string(data->rating()));
}

} // namespace Sudoku
