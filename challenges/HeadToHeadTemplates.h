#pragma once
// The templates of the head-to-head result popups, built with the kit:
//
//   "HeadToHeadCompletedPopup"  "Panel/Mascot", "Panel/Title", "Panel/Message",
//                               "Panel/Exp" (the experience block),
//                               "Panel/Confirm"; the rays under "Blocker/Rays"
//   "HeadToHeadWonPopup"        "Blocker/Backdrop" (m_Bg), "Blocker/Rays",
//                               "Panel/Content" (m_ContentParent) with
//                               "Title", "Mascot", "SeasonPoints", "Exp",
//                               "Buttons/Confirm"
//   "HeadToHeadTiePopup"        "Panel/Title", "Panel/Line", "Panel/Mascot",
//   "HeadToHeadLosePopup"       "Panel/Message", "Panel/Exp", "Panel/Confirm"
//
// Each is made under the popups by the main scene, inactive, named after
// its template.

#include "platform/core/Engine.h"

#include <string_view>

namespace Sudoku::HeadToHeadTemplates
{

inline constexpr std::string_view kCompletedPopup = "HeadToHeadCompletedPopup";
inline constexpr std::string_view kWonPopup = "HeadToHeadWonPopup";
inline constexpr std::string_view kTiePopup = "HeadToHeadTiePopup";
inline constexpr std::string_view kLostPopup = "HeadToHeadLosePopup";
// The user-name challenge screen (NewChallengeScreen): "Header/Back",
// "Body/Input", "Body/Difficulty", "Body/Slider", "Body/Play", "Body/Random".
inline constexpr std::string_view kNewChallengeScreen = "NewChallengeScreen";

void Register(Platform::Engine& engine);

} // namespace Sudoku::HeadToHeadTemplates
