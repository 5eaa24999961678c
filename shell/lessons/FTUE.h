#pragma once
// The first-time lessons: overlay screens that each explain one feature
// the first time the player meets it, shown at most once (a seen flag per
// lesson in the settings profile, "FTUE_<Name>", default false).
//
// FTUE (one per app, Instance()) loads the twelve "Lesson_<Name>" children
// of its object, keeps the one active lesson, marks it seen on OK (or the
// back key) and chains HowToPlay -> InputMode -> AutoNotes and Tools ->
// Help. When such a chain ends, FTUEDone runs: the actions registered on it
// run once, in registration order. The list is taken and emptied before
// they run, so an action registered meanwhile waits for the next chain end.
//
// A lesson whose child is missing leaves its slot empty (logged at
// loading); offering it answers false with a warning and the clear steps
// skip it.
//
// FTUEBoard and FTUEHouses hold the continuation of whoever opened them and
// run it when the player closes the lesson, by OK or by the back key, so
// the flow that opened the lesson goes on.
//
// FTUELetsStart is the first-start spotlight of the home screen: BlockMenu
// hides its content and clears itself after 5 s (marking nothing);
// ShowContent (only from BlockMenu, with a NEW championship card) marks it
// seen and places a lookalike of the card's enter button, built through the
// card, over the dim layer; the lookalike follows the card every frame.
//
// TutorialPopup is the older step-by-step overlay with its notes reminder.

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/seams/IChampionshipCard.h"
#include "shell/seams/IGameController.h"

#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Sudoku
{

class FTUE;
class TaveloBtn;

enum class ELesson : int
{
    LetsStart = 0,
    HowToPlay = 1,
    InputMode = 2,
    AutoNotes = 3,
    Championships = 4,
    Board = 5,
    PuzzleMode = 6,
    GameSetup = 7,
    Challenges = 8,
    Tools = 9,
    Help = 10,
    Houses = 11,
    NUM = 12,
    NONE = 12
};

// "LetsStart", ... ("NUM" for NUM).
const char* LessonName(ELesson lesson);

class FTUEScreen : public Platform::Component
{
  public:
    ELesson Lesson = ELesson::NUM;

    virtual bool Show(FTUE& ftue, const std::vector<std::any>& args);
    virtual void Clear();
    // Runs after the back key closed this lesson through the lesson system's
    // OK handler, which an OK press runs too before the button's own
    // listeners. Nothing by default.
    virtual void OnClosedByBack() {}

    void SetParts(Platform::GameObject* dimBackground, Platform::RectTransform* content, TaveloBtn* okButton);
    Platform::GameObject* dimBackground() const { return m_DimBackground.get(); }
    Platform::RectTransform* content() const { return m_Content.get(); }
    TaveloBtn* okButton() const { return m_OKButton.get(); }

  protected:
    Platform::Ref<Platform::GameObject> m_DimBackground;
    Platform::Ref<Platform::RectTransform> m_Content;
    Platform::Ref<TaveloBtn> m_OKButton;
};

// A lesson that hands control back to its opener. Show's first argument,
// when there is one, replaces the callback: a std::function<void()> (an
// empty one or an empty std::any for none); any other type is logged and the
// previous callback stays. Show hooks ButtonPressed to the OK button once
// however often the lesson is shown, and answers whether the lesson is
// still unseen. ButtonPressed runs the callback when set, then clears the
// screen; the callback is kept for the next time.
class FTUECallbackScreen : public FTUEScreen
{
  public:
    bool Show(FTUE& ftue, const std::vector<std::any>& args) override;
    void OnClosedByBack() override { ButtonPressed(); }
    void ButtonPressed();

    const std::function<void()>& callback() const { return m_Callback; }

  protected:
    std::function<void()> m_Callback;

  private:
    // The OK button: the themed button's, else the lesson's first button
    // (the one the lesson system hooks).
    Platform::Button* OKButton() const;

    Platform::Ref<Platform::Button> m_HookedButton;
    int m_HookId = 0;
};

// The board explained, on the board's first opening or from its
// information button.
class FTUEBoard final : public FTUECallbackScreen
{
};

// Houses explained, after the first houses won on the board or the first
// experience a result shows.
class FTUEHouses final : public FTUECallbackScreen
{
};

// Adds to a lesson's object the screen kind that lesson needs: FTUEBoard
// for Board, FTUEHouses for Houses, a plain FTUEScreen for the others
// (LetsStart is built with its own parts).
FTUEScreen* AddLessonScreen(Platform::GameObject& lessonObject, ELesson lesson);

class FTUELetsStart : public FTUEScreen
{
  public:
    enum class EState : int
    {
        NONE = 0,
        BlockMenu = 1,
        ShowContent = 2
    };
    static constexpr float kClearAfterSeconds = 5;

    // args[0]: the requested EState; for ShowContent args[1]: the card
    // (IChampionshipCard*).
    bool Show(FTUE& ftue, const std::vector<std::any>& args) override;
    void Clear() override;
    void LateUpdate() override;

    // The practice action: a Mild puzzle, then a practice game with one
    // AutoNotes hint handed to "EnterGameMode".
    void OnPracticePressed();
    // The championship action of the button copy.
    void OnChampionshipPressed();

    void SetLetsStartParts(Platform::GameObject* mascot, Platform::GameObject* rays,
                           Platform::GameObject* background, Platform::Text* message);
    EState state() const { return m_State; }
    Platform::GameObject* clonedButton() const { return m_LetsStartChampionshipClonedButton.get(); }
    IChampionshipCard* card() const { return m_LetsStartChampionshipEntry; }

  private:
    Platform::Routine ClearAfterSeconds();
    void StartEntrance();
    void StopAnimations();
    void DestroyCopy();
    void FollowCard();

    Platform::Ref<Platform::GameObject> m_MrLandora;
    Platform::Ref<Platform::GameObject> m_Rays;
    Platform::Ref<Platform::GameObject> m_Background;
    Platform::Ref<Platform::Text> m_MessageTxt;
    IChampionshipCard* m_LetsStartChampionshipEntry = nullptr;
    Platform::Ref<Platform::GameObject> m_LetsStartChampionshipClonedButton;
    Platform::RoutineHandle m_ClearAfterSeconds;
    FTUE* m_FTUE = nullptr;
    EState m_State = EState::NONE;
    Platform::TweenHandle m_RaysTween;
    std::vector<Platform::TweenHandle> m_Entrance;
};

class FTUE : public Platform::Component, public ILessonController
{
  public:
    static constexpr const char* kLogChannel = "FTUE";
    static constexpr size_t kLessonCount = 12;

    static FTUE* Instance() { return s_Instance.get(); }

    // Installs itself as the lesson controller, so the menus' Init reaches it.
    void Awake() override;

    // ILessonController
    void Init() override;
    bool HasActiveLesson() const override { return ActiveLesson != ELesson::NUM; }
    void OnOKButtonPressed() override;
    // The OK handler, then the closed lesson's OnClosedByBack.
    void OnBackKey() override;

    void OnDestroy() override;

    bool CheckFTUE(ELesson lesson, const std::vector<std::any>& args = {});
    bool HasSeenLesson(ELesson lesson) const;
    void MarkSeenLesson(ELesson lesson, bool mark);
    void ClearFTUE();

    // The profile key of a lesson's seen flag ("FTUE_HowToPlay").
    static std::string SeenKey(ELesson lesson);

    ELesson ActiveLesson = ELesson::NUM;
    // Run once when a chain of lessons ends.
    std::vector<std::function<void()>> FTUEDone;

    FTUEScreen* operator[](ELesson lesson) const;

  private:
    void RunFTUEDone();

    static inline Platform::Ref<FTUE> s_Instance;
    std::array<Platform::Ref<FTUEScreen>, kLessonCount> m_Lessons{};
    bool m_EditorEnableFTUE = true;
    bool m_EditorResetFTUEEachRun = true;
};

class TutorialPopup : public Platform::Component
{
  public:
    static constexpr const char* kShowTutorial = "ShowTutorial";
    static constexpr const char* kShowNotesReminder = "ShowNotesReminder";

    bool Show(std::function<void()> callback);
    void NextStep();

    void SetSteps(std::vector<Platform::Transform*> steps);
    void SetScaleTransforms(std::vector<std::string> names) { m_ScaleTransforms = std::move(names); }
    Platform::Transform* currentStep() const { return m_CurrentStep.get(); }

  private:
    std::vector<Platform::Ref<Platform::Transform>> m_Steps;
    std::vector<std::string> m_ScaleTransforms;
    Platform::Ref<Platform::Transform> m_CurrentStep;
    // The next page's index (the enumerator over m_Steps).
    size_t m_StepEnum = 0;
    std::function<void()> m_Callback;
    IGameScreenScaler* m_GameScreenScaler = nullptr;
};

} // namespace Sudoku
