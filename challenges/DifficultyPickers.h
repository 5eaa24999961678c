#pragma once
// The difficulty pickers: DifficultyController (the match screen's picker:
// a name, minus and plus buttons and a row of counters filled up to the
// chosen difficulty) and DifficultyMatchController (a read-only display: a
// name, bullets up to it and an expiry countdown).
//
// DifficultyController, on every change ("update state"): the label shows
// the localised name; minus is usable iff current > 0, plus iff current <
// counters - 1; then "UpdateDifficulty" is sent (no argument). Listeners run
// synchronously, before the counters are redrawn. Values outside the
// picker's range (a stored "DefaultDifficulty" of an older build, a damaged
// profile, a backend puzzle's difficulty) are clamped with a warning.
//
// Difficulties are 0..4 (Mild, Moderate, Advanced, Tough, Extreme).

#include "platform/core/Object.h"
#include "platform/services/DateTime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

class DifficultyController : public Platform::Component
{
  public:
    void Awake() override;
    void Start() override;

    void ResetDifficulty(bool fromPlayerProfile);
    void SetDifficulty(int difficulty);
    int GetDifficulty() const { return m_CurrentCounter; }
    std::string GetDifficultyString() const;
    void IncrementDifficulty();
    void DecrementDifficulty();
    void ToggleInput(bool on);
    void UpdatePreviousDifficulty() { m_PreviousDifficulty = m_CurrentCounter; }
    void SelectDifficulty() {}
    int previousDifficulty() const { return m_PreviousDifficulty; }

    // Collects the counter images from m_Counters' children and binds the
    // two buttons (once); Awake and Start run it, a builder may run it first.
    void Init();
    void CollectCounters();
    // The highest value the picker takes.
    int MaxValue() const;

    Platform::Ref<Platform::Text> m_Label;
    Platform::Ref<Platform::Button> m_MinusButton, m_PlusButton;
    std::shared_ptr<Platform::Sprite> m_EnabledCounter, m_DisabledCounter;
    Platform::Ref<Platform::GameObject> m_Counters;
    std::vector<Platform::Ref<Platform::Image>> m_CounterList;
    int m_CurrentCounter = 0;
    int m_DefaultDifficulty = 0;
    int m_MaxDifficultyCounter = 4;

  private:
    int Clamped(int value, std::string_view source) const;
    void UpdateState();
    void UpdateCounters();
    void ShowCounter(int index, bool enabled);
    int m_PreviousDifficulty = 0;
    bool m_Bound = false;
};

class DifficultyMatchController : public Platform::Component
{
  public:
    void SetDifficulty(int d);
    // Hides every bullet, then shows 0..n; std::out_of_range "Number of
    // bullets larger than bullets array" when n is not below the count.
    void SetActiveBullets(int n);
    void DisableAllBullets();
    // Counts down to a UTC date (written at once, then every frame).
    void SetExpiryTime(const Platform::DateTime& date);
    // A fixed text: "Expires in" before it unless empty; the countdown stops.
    void SetExpiryTime(const std::string& text);
    void UpdateTimer();
    void Update() override;

    int difficulty() const { return m_Difficulty; }
    bool countdownRunning() const { return m_ActiveTimer; }

    Platform::Ref<Platform::Text> m_DiffLabel;
    std::vector<Platform::Ref<Platform::Image>> m_Bullets;
    Platform::Ref<Platform::Text> m_ExpiryTime;
    Platform::Ref<Platform::Text> m_ExpiryTimeStaticLabel;
    Platform::DateTime m_ExpirationDate;
    bool m_ActiveTimer = false;

  private:
    int m_Difficulty = 0;
};

} // namespace Sudoku
