#pragma once
// The templates of the results widgets, built with the kit:
//
//   "ResultsPanel"          Results with every part (samples won, waiting, complete)
//   "ResultsPanelBare"      Results with only the required parts
//   "ScoreTableEntry", "ResultsTableEntry", "PracticeScoreTableEntry"  table rows
//   "StatsPanel"            StatsController with its two tables
//   "PracticeRanking"       a Table of practice rows
//   "DifficultyPicker"      DifficultyController ("Minus", "Plus", "Label", "Counters/0..4")
//   "DifficultyMatch"       DifficultyMatchController
//   "MatchFoundPanel"       MatchFoundController
//   "MatchBar"              MatchBar inside a MatchSummary
//   "MaxActiveMatchesPopup", "MaxInvitesOppPopup", "MaxInvitesPopup"
//                           the limit popups ("Panel/Confirm", "Panel/Line", "Panel/MrLandora")
//
// Paths inside a panel: "Avatar", "Name", "Level", "Difficulty",
// "ScoreBox/Value", "ScoreBox/Caption", "TimeBox/Value", "TimeBox/Caption",
// "CompletionBox/Value", "CompletionBox/Check", "StreakBox/Value",
// "HelpBox/Value", "Won", "Lost", "Tie", "Wait", "Winner", "Trophy", "Compliment",
// "ThumbsUp", "Hints/AutoNotes/On|Off", "Hints/SecondChance/On|Off".

#include "platform/core/Engine.h"

#include <string_view>

namespace Sudoku::ChallengeTemplates
{

inline constexpr std::string_view kResultsPanel = "ResultsPanel";
inline constexpr std::string_view kResultsPanelBare = "ResultsPanelBare";
inline constexpr std::string_view kScoreRow = "ScoreTableEntry";
inline constexpr std::string_view kResultsRow = "ResultsTableEntry";
inline constexpr std::string_view kPracticeRow = "PracticeScoreTableEntry";
inline constexpr std::string_view kStatsPanel = "StatsPanel";
inline constexpr std::string_view kPracticeRanking = "PracticeRanking";
inline constexpr std::string_view kDifficultyPicker = "DifficultyPicker";
inline constexpr std::string_view kDifficultyMatch = "DifficultyMatch";
inline constexpr std::string_view kMatchFoundPanel = "MatchFoundPanel";
inline constexpr std::string_view kMatchBar = "MatchBar";
inline constexpr std::string_view kMaxActiveMatchesPopup = "MaxActiveMatchesPopup";
inline constexpr std::string_view kMaxInvitesOppPopup = "MaxInvitesOppPopup";
inline constexpr std::string_view kMaxInvitesPopup = "MaxInvitesPopup";

// Art of the results widgets.
inline constexpr std::string_view kCounterOn = "UI/Challenges/CounterOn";
inline constexpr std::string_view kCounterOff = "UI/Challenges/CounterOff";

void Register(Platform::Engine& engine);

// Sample fills the gallery and the widget sheet use.
void FillPanelWon(Platform::GameObject& panel);
void FillPanelWaiting(Platform::GameObject& panel);
void FillPanelComplete(Platform::GameObject& panel);
void FillStats(Platform::GameObject& stats);
void FillMatchFound(Platform::GameObject& panel);

} // namespace Sudoku::ChallengeTemplates
