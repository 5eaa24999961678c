#pragma once
// The templates of the daily challenges, built with the kit:
//
//   "DailyChallenge"          a card (DailyChallenge): "ResumeBg", "DoneBg",
//                             "Title", "Difficulty", "Rewards/Value",
//                             "Hints/AutoNotes/On|Off", "Hints/SecondChance/On|Off",
//                             "Completed", "Multiplier/Label", "Resume"; the
//                             whole card is its Play button
//   "DailyChallengePopup"     the daily popup (DailyChallengePopup):
//                             "Panel/Title", "Panel/TimeLabel",
//                             "Panel/Challenges" (the cards), "Panel/Help",
//                             "Panel/Close" (its dismiss button)
//   "DailyMatchRewardsPopup"  the reward notice: "Panel/Reward", "Panel/Confirm"
//   "ChallengeResultsPopup"   the estimate after a claimed daily:
//                             "Panel/Percentage", "Panel/Confirm"
//   "ChallengeCompletedPopup" the daily reward: "Panel/Info" (name, difficulty,
//                             hints), "Panel/Completed", "Panel/Exp" ("Reward/Value",
//                             "House/Level", "Bar/Area/Fill", "Experience"),
//                             "Panel/Multiplier" ("Banner", "BannerMax", "Label"),
//                             "Panel/Confirm"; the rays under "Blocker/Rays"

#include "platform/core/Engine.h"
#include "shell/kit/Kit.h"

#include <string_view>

namespace Sudoku::DailyTemplates
{

inline constexpr std::string_view kCard = "DailyChallenge";
inline constexpr std::string_view kPopup = "DailyChallengePopup";
inline constexpr std::string_view kRewardsPopup = "DailyMatchRewardsPopup";
inline constexpr std::string_view kResultsPopup = "ChallengeResultsPopup";
inline constexpr std::string_view kCompletedPopup = "ChallengeCompletedPopup";

void Register(Platform::Engine& engine);

// A popup's frame: the scrim ("Blocker", child 0) and the panel ("Panel",
// child 1, the part the popup manager's intro scales), returned.
Kit::Node PopupPanel(Platform::GameObject& root, Platform::Vec2 size);

} // namespace Sudoku::DailyTemplates
