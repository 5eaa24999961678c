#pragma once
// The championship card (the championships subsystem, above the shell) as
// the first-start spotlight sees it: its state, its enter button, a
// lookalike of that button the spotlight places over its dim layer (a live
// object cannot be copied: the card builds one), and the card's enter
// action for the spotlight's copy.

namespace Platform
{
class GameObject;
class RectTransform;
} // namespace Platform

namespace Sudoku
{

class IChampionshipCard
{
  public:
    enum class State : int
    {
        LOADING = 0,
        NEW = 1,
        ON_GOING = 2,
        FINISHED = 3,
        SEASON_OVER = 4,
        ERROR = 5
    };

    virtual ~IChampionshipCard() = default;
    virtual State championshipState() const = 0;
    // The card's enter button (nullptr when the card has none).
    virtual Platform::RectTransform* enterButton() const = 0;
    // Builds an object that looks like the enter button under parent, with
    // a UI button on its root; the caller owns and destroys it.
    virtual Platform::GameObject* BuildEnterButtonLookalike(Platform::GameObject* parent) = 0;
    // Runs the card's enter action, as a tap on its enter button would.
    virtual void FTUE_EnterClicked() = 0;
};

// The in-game screen's scaler: fits a lesson element to the game screen's
// layout (installed by the game screen; none: elements keep their size).
class IGameScreenScaler
{
  public:
    virtual ~IGameScreenScaler() = default;
    virtual void ScaleFTUEElement(Platform::GameObject* element) = 0;

    static IGameScreenScaler* Instance() { return s_Instance; }
    static void SetInstance(IGameScreenScaler* scaler) { s_Instance = scaler; }

  private:
    static inline IGameScreenScaler* s_Instance = nullptr;
};

} // namespace Sudoku
