/*
 * Runs the first-time lessons and the step-by-step tutorial. A caller offers a lesson through
 * CheckFTUE, which asks the screen to show itself and records it as ActiveLesson. The OK handler
 * then marks that lesson seen in the profile, clears the screens, and either offers the follow-up
 * or runs the waiting FTUEDone actions. Init has to run before any of this, because it fills the
 * slots and hooks the OK buttons. FTUELetsStart adds its own small state machine with a timer,
 * tweens and a copied button, while TutorialPopup works apart from the lesson slots and keeps its
 * own profile flags.
 */
#include "shell/lessons/FTUE.h"

#include "data/Database.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "shell/audio/EAudioFile.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/ButtonHighlight.h"
#include "shell/widgets/TaveloBtn.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/PuzzleGenerator.h"

#include <memory>
#include <typeinfo>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Indexed by the ELesson value, so the order must match the enum. The strings also form the child
// object names and the profile keys: renaming one loses the child and forgets that players have
// seen the lesson.
constexpr std::array<const char*, FTUE::kLessonCount> kLessonNames = {
    "LetsStart",  "HowToPlay", "InputMode",  "AutoNotes", "Championships", "Board",
    "PuzzleMode", "GameSetup", "Challenges", "Tools",     "Help",          "Houses"};

GamePlayerProfile* Profile()
{
    return GamePlayerProfile::Instance();
}

void SetScale(GameObject* g, float s)
{
    if (g)
        g->transform()->SetLocalScale({s, s, s});
}
} // namespace

// A negative value turns into a huge size_t, so it fails the bounds check and gives "NUM", as 12
// does.
const char* LessonName(ELesson lesson)
{
    const auto i = static_cast<size_t>(lesson);
    return i < kLessonNames.size() ? kLessonNames[i] : "NUM";
}

// ---- FTUEScreen ----

bool FTUEScreen::Show(FTUE&, const std::vector<std::any>&)
{
    Audio::Play(EAudioFile::Popup);
    gameObject()->SetActive(true);
    return true;
}

void FTUEScreen::Clear()
{
    gameObject()->SetActive(false);
}

void FTUEScreen::SetParts(GameObject* dimBackground, RectTransform* content, TaveloBtn* okButton)
{
    m_DimBackground = dimBackground;
    m_Content = content;
    m_OKButton = okButton;
}

// ---- FTUECallbackScreen ----

Button* FTUECallbackScreen::OKButton() const
{
    if (TaveloBtn* ok = m_OKButton.get())
        if (Button* b = ok->button())
            return b;
    return gameObject()->GetComponentInChildren<Button>(true);
}

bool FTUECallbackScreen::Show(FTUE& ftue, const std::vector<std::any>& args)
{
    if (!args.empty())
    {
        const std::any& given = args[0];
        // A plain nullptr put into a std::any has the type nullptr_t and would fail the function
        // cast below, so it is accepted here as "no callback".
        if (!given.has_value() || given.type() == typeid(std::nullptr_t))
            m_Callback = nullptr;
        else if (const auto* callback = std::any_cast<std::function<void()>>(&given))
            m_Callback = *callback;
        else
            M::LogWarningF(FTUE::kLogChannel,
                           "Lesson '{0}' was given a callback of another type; the previous one is kept",
                           LessonName(Lesson));
    }
    // Removes just this screen's listener by its id, which leaves the handler FTUE::Init added to
    // the same button in place. Without this step, each further Show would add one more
    // ButtonPressed call per click.
    if (Button* old = m_HookedButton.get())
        old->onClick().RemoveListener(m_HookId);
    m_HookedButton = nullptr;
    m_HookId = 0;
    if (Button* ok = OKButton())
    {
        // The listener sits on the button and may outlive this screen, so it holds a Ref and
        // checks it instead of capturing this.
        Ref<FTUECallbackScreen> self(this);
        m_HookId = ok->onClick().AddListener(
            [self]
            {
                if (FTUECallbackScreen* s = self.get())
                    s->ButtonPressed();
            });
        m_HookedButton = ok;
    }
    FTUEScreen::Show(ftue, args);
    // A direct caller can show a lesson that was already seen: it is then on screen although the
    // answer is false. Through CheckFTUE, seen lessons are turned away before they get here.
    return !ftue.HasSeenLesson(Lesson);
}

void FTUECallbackScreen::ButtonPressed()
{
    // The callback may destroy this screen, so Clear runs only if the Ref still finds it.
    Ref<FTUECallbackScreen> self(this);
    // A copy: the callback may show this lesson again with another one.
    if (std::function<void()> callback = m_Callback)
        callback();
    if (self)
        Clear();
}

FTUEScreen* AddLessonScreen(GameObject& lessonObject, ELesson lesson)
{
    switch (lesson)
    {
    case ELesson::Board:
        return lessonObject.AddComponent<FTUEBoard>();
    case ELesson::Houses:
        return lessonObject.AddComponent<FTUEHouses>();
    default:
        return lessonObject.AddComponent<FTUEScreen>();
    }
}

// ---- FTUE ----

std::string FTUE::SeenKey(ELesson lesson)
{
    return std::string(GamePlayerProfile::kFtueEntry) + "_" + LessonName(lesson);
}

// Instance() is not set here but in Init. Until then this object can be reached only as the lesson
// controller.
void FTUE::Awake()
{
    ILessonController::SetInstance(this);
}

// Meant to run once: every call adds another OK listener to each button. With two, one press on
// HowToPlay would open InputMode and then at once mark that as seen too.
void FTUE::Init()
{
    s_Instance = this;
    ILessonController::SetInstance(this);
    for (size_t i = 0; i < kLessonCount; ++i)
    {
        const auto lesson = static_cast<ELesson>(i);
        const std::string name = std::string("Lesson_") + LessonName(lesson);
        GameObject* child = gameObject()->FindChild(name);
        if (!child)
        {
            M::LogErrorF(kLogChannel, "No lesson named '{0}' as a child...", name);
            // The slot stays in the array as null, so the index of every other lesson still equals
            // its enum value.
            m_Lessons[i] = nullptr;
            continue;
        }
        FTUEScreen* screen = child->GetComponent<FTUEScreen>();
        if (!screen)
        {
            M::LogWarningF(kLogChannel,
                           "FTUEScreen objet '{0}' lacks FTUEScreen component. Adding a new one.", name);
            screen = AddLessonScreen(*child, lesson);
        }
        child->SetActive(false);
        // Show and the OK handling of callback screens look up the seen flag by this field. Left
        // at NUM, they would ask for the key of "NUM" instead.
        screen->Lesson = lesson;
        // Added before a callback screen hooks its own listener in Show. On a press the lesson is
        // therefore marked seen and ActiveLesson reset before the opener's callback runs.
        if (Button* ok = child->GetComponentInChildren<Button>(true))
            ok->onClick().AddListener([this] { OnOKButtonPressed(); });
        m_Lessons[i] = screen;
    }
}

void FTUE::OnDestroy()
{
    // Both registrations are compared first, so destroying an old object does not unregister a
    // newer one that has taken its place.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
    if (ILessonController::Instance() == this)
        ILessonController::SetInstance(nullptr);
}

// NUM and other values outside the array give null, which lets callers index with ActiveLesson
// when no lesson is open.
FTUEScreen* FTUE::operator[](ELesson lesson) const
{
    const auto i = static_cast<size_t>(lesson);
    return i < kLessonCount ? m_Lessons[i].get() : nullptr;
}

// Without a profile every lesson counts as unseen, and MarkSeenLesson drops the mark silently.
bool FTUE::HasSeenLesson(ELesson lesson) const
{
    GamePlayerProfile* p = Profile();
    return p && p->GetBool(SeenKey(lesson), false);
}

void FTUE::MarkSeenLesson(ELesson lesson, bool mark)
{
    if (GamePlayerProfile* p = Profile())
        p->SetBool(SeenKey(lesson), mark);
}

// Clears every slot, not just the active one, so a screen that was shown directly without becoming
// ActiveLesson is closed as well.
void FTUE::ClearFTUE()
{
    ActiveLesson = ELesson::NUM;
    for (auto& slot : m_Lessons)
        if (FTUEScreen* s = slot.get())
            s->Clear();
}

// True means the lesson is now on screen and active. False means the caller should carry on
// without it: it was seen, has no screen, or refused to show.
bool FTUE::CheckFTUE(ELesson lesson, const std::vector<std::any>& args)
{
    if (HasSeenLesson(lesson))
        return false;
    FTUEScreen* screen = (*this)[lesson];
    if (!screen)
    {
        // A lesson the scene lacks cannot be shown: the caller goes on as if
        // it had been seen.
        M::LogWarningF(kLogChannel, "Lesson '{0}' has no screen; not shown", LessonName(lesson));
        return false;
    }
    if (screen->Show(*this, args))
    {
        // The earlier lesson is cleared only once the new one has accepted. The same lesson
        // offered again is left alone: when LetsStart moves from BlockMenu to ShowContent,
        // clearing it here would reset its state and destroy the button copy just made.
        if (ActiveLesson != ELesson::NUM && ActiveLesson != lesson)
            if (FTUEScreen* previous = (*this)[ActiveLesson])
                previous->Clear();
        ActiveLesson = lesson;
        return true;
    }
    // A refused Show also ends whatever lesson was active before.
    if (ActiveLesson != ELesson::NUM)
        if (FTUEScreen* previous = (*this)[ActiveLesson])
            previous->Clear();
    ClearFTUE();
    return false;
}

void FTUE::OnOKButtonPressed()
{
    // Kept in a local because ClearFTUE resets ActiveLesson, and the switch below still needs to
    // know which lesson was closed. With no active lesson nothing is marked and no chain goes on.
    const ELesson done = ActiveLesson;
    if (done != ELesson::NUM)
        MarkSeenLesson(done, true);
    ClearFTUE();
    // The chain ends at the first follow-up that cannot be shown; later ones are not tried. If
    // HowToPlay is closed and InputMode was already seen, FTUEDone runs at once even when
    // AutoNotes is still unseen.
    auto offerNext = [this](ELesson next)
    {
        if (!CheckFTUE(next))
            RunFTUEDone();
    };
    switch (done)
    {
    case ELesson::HowToPlay:
        offerNext(ELesson::InputMode);
        break;
    case ELesson::InputMode:
        offerNext(ELesson::AutoNotes);
        break;
    case ELesson::Tools:
        offerNext(ELesson::Help);
        break;
    case ELesson::AutoNotes:
    case ELesson::Help:
        RunFTUEDone();
        break;
    // Lessons outside the two chains, such as Board or Houses, leave the FTUEDone actions waiting.
    default:
        break;
    }
}

void FTUE::OnBackKey()
{
    // Taken before the OK handler, which may already make the next lesson active. Going back from
    // HowToPlay can open InputMode, yet OnClosedByBack must reach HowToPlay. The back key does not
    // fire the button's listeners, so this call is what runs a callback screen's continuation.
    Ref<FTUEScreen> closing((*this)[ActiveLesson]);
    OnOKButtonPressed();
    if (FTUEScreen* screen = closing.get())
        screen->OnClosedByBack();
}

void FTUE::RunFTUEDone()
{
    // Taken first: an action that registers another (a game that starts and
    // waits for its next lesson) leaves it for the next chain end.
    std::vector<std::function<void()>> run;
    run.swap(FTUEDone);
    for (auto& fn : run)
        if (fn)
            fn();
}

// ---- FTUELetsStart ----

void FTUELetsStart::SetLetsStartParts(GameObject* mascot, GameObject* rays, GameObject* background,
                                      Text* message)
{
    m_MrLandora = mascot;
    m_Rays = rays;
    m_Background = background;
    m_MessageTxt = message;
}

bool FTUELetsStart::Show(FTUE& ftue, const std::vector<std::any>& args)
{
    m_FTUE = &ftue;
    // Hides the OK button and drops all its listeners, including one Init may have added. The
    // lesson ends through the copied card button, the timer or the back key instead.
    if (TaveloBtn* ok = m_OKButton.get())
    {
        ok->gameObject()->SetActive(false);
        if (Button* b = ok->button())
            b->onClick().RemoveAllListeners();
    }
    // The pointer form of any_cast gives null for another type instead of throwing, so a missing
    // and a wrongly typed state take the same path.
    const EState* requested = args.empty() ? nullptr : std::any_cast<EState>(&args[0]);
    if (!requested)
    {
        M::LogWarning(FTUE::kLogChannel, "LetsStart offered without a state");
        return false;
    }
    // BlockMenu cannot replace content already on show, and a seen lesson is accepted only while
    // it is still the active one.
    if (*requested == EState::BlockMenu)
    {
        if (m_State == EState::ShowContent)
            return false;
        if (ftue.HasSeenLesson(ELesson::LetsStart) && ftue.ActiveLesson != ELesson::LetsStart)
            return false;
    }
    else if (*requested == EState::ShowContent)
    {
        // The std::any must hold exactly an IChampionshipCard*. A pointer to a derived card type
        // fails the cast and the lesson is refused.
        IChampionshipCard* const* card =
            args.size() > 1 ? std::any_cast<IChampionshipCard*>(&args[1]) : nullptr;
        if (m_State != EState::BlockMenu || !card || !*card ||
            (*card)->championshipState() != IChampionshipCard::State::NEW)
            return false;
        // Marked as soon as the content is accepted, without waiting for a press. All refusals
        // come earlier, so a refused call leaves the flag, the state and the card unchanged.
        ftue.MarkSeenLesson(ELesson::LetsStart, true);
        m_LetsStartChampionshipEntry = *card;
    }
    else
        return false;

    m_State = *requested;
    gameObject()->SetActive(true);
    if (m_State == EState::BlockMenu)
    {
        if (RectTransform* c = m_Content.get())
            c->gameObject()->SetActive(false);
        // Offering BlockMenu again restarts the full wait instead of leaving two timers running.
        StopRoutine(m_ClearAfterSeconds);
        m_ClearAfterSeconds = StartRoutine(ClearAfterSeconds());
    }
    else
    {
        // The BlockMenu timer must end here, or it would close the content a few seconds after it
        // appeared.
        StopRoutine(m_ClearAfterSeconds);
        if (RectTransform* c = m_Content.get())
            c->gameObject()->SetActive(true);
        DestroyCopy();
        // Brings the layout up to date after the content was switched on, so the copy is built and
        // placed from current positions.
        Canvas::ForceUpdateCanvases();
        GameObject* copy = m_LetsStartChampionshipEntry->BuildEnterButtonLookalike(gameObject());
        // Stored before FollowCard and StartEntrance, since both find the copy through this
        // member.
        m_LetsStartChampionshipClonedButton = copy;
        if (copy)
        {
            if (Button* b = copy->GetComponent<Button>())
                b->onClick().AddListener([this] { OnChampionshipPressed(); });
            FollowCard();
        }
        StartEntrance();
    }
    return true;
}

Routine FTUELetsStart::ClearAfterSeconds()
{
    // Clearing goes through FTUE and not through this screen's Clear alone, so that ActiveLesson
    // is reset too and the menu no longer counts as having an active lesson.
    co_await WaitSeconds(kClearAfterSeconds);
    StopAnimations();
    if (m_FTUE)
        m_FTUE->ClearFTUE();
}

// Staggered by delays, each pop or fade taking 0.25 s: the background from 0.25 to 0.5 s, the
// mascot and rays from 0.475 to 0.725 s, the message and button copy from 0.725 to 0.975 s. The
// rays begin turning at 0.725 s, when their pop is over.
void FTUELetsStart::StartEntrance()
{
    // Besides cancelling old tweens this switches off the new copy's highlight, which comes back
    // on when the copy's own pop completes.
    StopAnimations();
    auto pop = [this](GameObject* g, float to, float delay)
    {
        if (!g)
            return;
        // Set at once because the tween starts only after its delay; until then the object would
        // stand there at full size.
        SetScale(g, 0);
        m_Entrance.push_back(Tween::Value(g, 0.0f, to, 0.25f)
                                 .SetDelay(delay)
                                 .SetEase(Ease::OutBack)
                                 .SetOnUpdate([g](float v) { SetScale(g, v); }));
    };
    pop(m_Background.get(), 1, 0.25f);
    pop(m_MrLandora.get(), 1, 0.475f);
    pop(m_Rays.get(), 0.7f, 0.475f);
    // This turn repeats without end, about 90 degrees a second, so it has its own handle and runs
    // until StopAnimations cancels it.
    if (GameObject* rays = m_Rays.get())
        m_RaysTween = Tween::Value(rays, 0.0f, -359.0f, 4)
                          .SetDelay(0.725f)
                          .SetLoopClamp()
                          .SetOnUpdate(
                              [rays](float v) {
                                  rays->transform()->SetLocalEulerAngles({1, 1, v});
                              });
    if (Text* msg = m_MessageTxt.get())
    {
        msg->SetColor({1, 1, 1, 0});
        GameObject* g = msg->gameObject();
        m_Entrance.push_back(Tween::Value(g, 0.0f, 1.0f, 0.25f)
                                 .SetDelay(0.725f)
                                 .SetOnUpdate(
                                     [msg](float a) {
                                         msg->SetColor({1, 1, 1, a});
                                     }));
    }
    if (GameObject* copy = m_LetsStartChampionshipClonedButton.get())
    {
        SetScale(copy, 0);
        m_Entrance.push_back(Tween::Value(copy, 0.0f, 1.0f, 0.25f)
                                 .SetDelay(0.725f)
                                 .SetEase(Ease::OutBack)
                                 .SetOnUpdate([copy](float v) { SetScale(copy, v); })
                                 .SetOnComplete(
                                     [copy]
                                     {
                                         if (auto* h =
                                                 copy->GetComponentInChildren<PlayButtonHighlight>(true))
                                             h->SetEnabled(true);
                                     }));
    }
}

void FTUELetsStart::StopAnimations()
{
    m_RaysTween.Cancel();
    m_RaysTween = {};
    for (auto& t : m_Entrance)
        t.Cancel();
    m_Entrance.clear();
    if (GameObject* copy = m_LetsStartChampionshipClonedButton.get())
        if (auto* h = copy->GetComponentInChildren<PlayButtonHighlight>(true))
            h->SetEnabled(false);
}

void FTUELetsStart::DestroyCopy()
{
    if (GameObject* copy = m_LetsStartChampionshipClonedButton.get())
    {
        // Deactivated first, so the old copy is out of view whenever Destroy takes effect.
        copy->SetActive(false);
        Destroy(copy);
    }
    m_LetsStartChampionshipClonedButton = nullptr;
}

// Copies the position only, not size or scale, so it does not disturb the pop tween. Does nothing
// once Clear has dropped the card and the copy.
void FTUELetsStart::FollowCard()
{
    GameObject* copy = m_LetsStartChampionshipClonedButton.get();
    if (!copy || !m_LetsStartChampionshipEntry)
        return;
    if (RectTransform* target = m_LetsStartChampionshipEntry->enterButton())
        copy->transform()->SetPosition(target->position());
}

void FTUELetsStart::LateUpdate()
{
    FollowCard();
}

void FTUELetsStart::OnChampionshipPressed()
{
    // The card is told first, since Clear drops the pointer to it. ActiveLesson is reset
    // afterwards only if it is still LetsStart, so a lesson opened by the card's action stays
    // active.
    if (IChampionshipCard* card = m_LetsStartChampionshipEntry)
        card->FTUE_EnterClicked();
    Clear();
    if (m_FTUE && m_FTUE->ActiveLesson == ELesson::LetsStart)
        m_FTUE->ActiveLesson = ELesson::NUM;
}

void FTUELetsStart::OnPracticePressed()
{
    Clear();
    // The callback captures nothing of this screen, so it can run after the screen is closed or
    // gone. A code other than 0 counts as failure.
    PuzzleGenerator::Generate(PuzzleGenerator::TRIVIAL,
                              [](int code, PuzzleGenerator::PuzzlePtr puzzle)
                              {
                                  Database* db = Database::Instance();
                                  if (code != 0 || !puzzle || !db)
                                  {
                                      M::LogWarning(FTUE::kLogChannel, "No practice puzzle");
                                      return;
                                  }
                                  GamePtr game = db->CreatePracticeGame(*puzzle);
                                  if (!game)
                                      return;
                                  auto hints = std::make_shared<HintList>();
                                  hints->emplace_back(Data::Hint::EHintType::AutoNotes, true, 1, 0);
                                  // The hint list is attached before the event goes out, so
                                  // whoever enters game mode already finds it on the game.
                                  game->SetGameHints(hints);
                                  Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode,
                                                                                std::any(game));
                              });
}

// Also reached through ClearFTUE for a screen that was never shown, so each step must cope with
// nothing to stop. The tweens are cancelled before the copy is destroyed because their lambdas
// hold a raw pointer to it.
void FTUELetsStart::Clear()
{
    FTUEScreen::Clear();
    m_State = EState::NONE;
    StopAnimations();
    StopRoutine(m_ClearAfterSeconds);
    m_LetsStartChampionshipEntry = nullptr;
    DestroyCopy();
}

// ---- TutorialPopup ----

void TutorialPopup::SetSteps(std::vector<Transform*> steps)
{
    m_Steps.clear();
    for (Transform* t : steps)
        m_Steps.emplace_back(t);
}

// True means the callback has been run or handed on: to the tutorial, which runs it after the last
// page, or to the reminder popup. False means it was not run and the caller has to continue by
// itself.
bool TutorialPopup::Show(std::function<void()> callback)
{
    m_Callback = std::move(callback);
    m_GameScreenScaler = IGameScreenScaler::Instance();
    GamePlayerProfile* p = GamePlayerProfile::Instance();
    // A setting that was never stored reads as true, so a new player gets the tutorial. Without a
    // profile neither the tutorial nor the reminder appears.
    if (p && p->GetBool(kShowTutorial, true))
    {
        gameObject()->SetActive(true);
        for (auto& s : m_Steps)
            if (Transform* t = s.get())
                t->gameObject()->SetActive(false);
        m_StepEnum = 0;
        m_CurrentStep = nullptr;
        NextStep();
        return true;
    }
    gameObject()->SetActive(false);
    if (p && p->GetBool(kShowNotesReminder, true))
    {
        IGameController* gc = IGameController::Instance();
        GamePtr game = gc ? gc->currentGame() : nullptr;
        std::shared_ptr<Data::Puzzle> puzzle = game ? game->puzzle() : nullptr;
        // A puzzle of difficulty 0 gets no reminder, and neither does a call made with no current
        // game.
        if (puzzle && puzzle->difficulty() > 0)
        {
            PopupManager* pm = PopupManager::Instance();
            if (BasePopup* reminder = pm ? pm->FindPopup(BasePopup::PopupType::NOTES_REMINDER) : nullptr)
            {
                reminder->Show({std::any(m_Callback)});
                return true;
            }
            M::LogWarning(FTUE::kLogChannel, "No notes reminder popup");
        }
    }
    return false;
}

// Hides the current page and shows the next one that still exists. With three pages of which the
// second is gone, the calls show page 0, then skip 1 and show 2, then finish.
void TutorialPopup::NextStep()
{
    if (Transform* current = m_CurrentStep.get())
        current->gameObject()->SetActive(false);
    m_CurrentStep = nullptr;
    while (m_StepEnum < m_Steps.size() && !m_Steps[m_StepEnum].get())
        ++m_StepEnum;
    if (m_StepEnum >= m_Steps.size())
    {
        // Stored only after the last page, so a tutorial left halfway starts again from the first
        // page next time.
        if (GamePlayerProfile* p = GamePlayerProfile::Instance())
            p->SetBool(kShowTutorial, false);
        gameObject()->SetActive(false);
        // Runs from a copy, because the callback may call Show again and replace m_Callback while
        // it is running.
        auto callback = m_Callback;
        if (callback)
            callback();
        return;
    }
    Transform* page = m_Steps[m_StepEnum++].get();
    m_CurrentStep = page;
    page->gameObject()->SetActive(true);
    if (!m_GameScreenScaler)
        return;
    // Looks at the page's direct children only and compares whole names; deeper objects are not
    // scaled.
    for (size_t i = 0; i < page->childCount(); ++i)
    {
        Transform* child = page->GetChild(i);
        for (const std::string& name : m_ScaleTransforms)
            if (child && child->gameObject()->name() == name)
                m_GameScreenScaler->ScaleFTUEElement(child->gameObject());
    }
}

} // namespace Sudoku
