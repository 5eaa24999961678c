#pragma once
// The match-found panel and the match bar.
//
// MatchFoundController::Setup(match): the counters are collected from
// m_Counters' children (at every call); the current counter is the match
// puzzle's difficulty; the label shows its localised name; the auto-notes
// and second-chance labels read "ON" or "OFF" and their on/off marks follow,
// from whether the match's local game lists that hint (enabled or not);
// counter i shows the enabled sprite iff i <= current. A match without its
// local game or puzzle shows no hints, an empty label and no counter lit.
//
// MatchBar::SetValue(p): total = the m_NumMatches text; won = ceil(p / 100 *
// total), lost = total - won; then both bars grow from 0 to p / 100 and
// 1 - p / 100 over m_DurationScale seconds (each frame by target * dt /
// m_DurationScale) and settle at exactly (target, 1, 1). An unreadable total
// leaves the won and lost labels as they are; a duration of 0 or less sets
// the targets at once. MatchSummary feeds a bar with a total and a win rate.

#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "sudoku/Data/Hint.h"

#include <memory>
#include <vector>

namespace Sudoku
{

class Challenge;

class MatchFoundController : public Platform::Component
{
  public:
    void Setup(const std::shared_ptr<Challenge>& challenge);
    // Stores the value only; nothing is redrawn.
    void SetDifficulty(int value) { m_CurrentCounter = value; }
    static bool HasHint(const std::shared_ptr<Challenge>& challenge, Data::Hint::EHintType type);

    Platform::Ref<Platform::Text> m_Label;
    std::shared_ptr<Platform::Sprite> m_EnabledCounter, m_DisabledCounter;
    Platform::Ref<Platform::GameObject> m_Counters;
    Platform::Ref<Platform::Text> m_AutonotesLabel, m_SecondChanceLabel;
    Platform::Ref<Platform::GameObject> m_AutonotesOn, m_AutonotesOff, m_SecondChanceOn, m_SecondChanceOff;
    int m_CurrentCounter = 0;
    std::vector<Platform::Ref<Platform::Image>> m_CounterList;
};

class MatchBar : public Platform::Component
{
  public:
    void SetValue(int percent);
    void UpdateLabels(int percent);
    void Reset();
    void Update() override;
    bool playing() const { return m_Playing; }

    float m_DurationScale = 1.0f;
    Platform::Ref<Platform::Transform> m_PlayerBar, m_OpponentBar;
    Platform::Ref<Platform::Text> m_NumMatches;
    Platform::Ref<Platform::Text> m_PlayerMatchWon, m_OpponentMatchWon;
    float m_TargetPlayerScale = 0;
    float m_TargetOpponentScale = 0;
    bool m_Playing = false;

  private:
    void Settle();
};

class MatchSummary : public Platform::Component
{
  public:
    void UpdateMatches(int total, int winRate);

    Platform::Ref<Platform::Text> m_NumMatches;
    Platform::Ref<MatchBar> m_MatchBar;
};

} // namespace Sudoku
