#pragma once
// The parts the result popups' templates share, built with the kit.
//
//   PopupPanel        the scrim ("Blocker", child 0) and the panel ("Panel",
//                     child 1, the part the popup manager's intro scales)
//   ConfirmButton     the red button "Confirm" at the foot of a panel
//   ExperienceBlock   "Reward" (star and "Value"), "House", "Level", the bar
//                     "Bar/Area/Fill" and the "{0}/{1}" "Experience" label of
//                     an experience-reward popup, its fields assigned

#include "platform/ui/Selectable.h"
#include "shell/kit/Kit.h"

#include <string>
#include <string_view>

namespace Sudoku
{
class ExperienceRewardPopup;
}

namespace Sudoku::RewardPopupParts
{

// "UI/Challenges/" + name.
std::string Path(std::string_view name);
Kit::Node PopupPanel(Platform::GameObject& root, Platform::Vec2 size);
Platform::Button* ConfirmButton(Kit::Node& panel, const std::string& term);
// The 900 x 420 block at offset under the top of parent.
Kit::Node ExperienceBlock(Kit::Node& parent, ExperienceRewardPopup& popup, Platform::Vec2 offset);

} // namespace Sudoku::RewardPopupParts
