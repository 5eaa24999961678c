#pragma once
// The outcome views in the tile templates: the five faces under a tile's
// "Outcomes" and the nine notifications under a notification tile's
// "Notifications", each named after its class; and the gallery's poses of
// the notification tile.
//
// Object paths below "Notifications/<member>": "Title" (the heading),
// WinHouses/LoseHouses "Houses", "Panel/Level/Text", "Panel/Experience",
// "Panel/ExpBar/Fill"; ExtraDice "Dice", "Panel/Amount/Text";
// the multipliers "Banner/Amount", "Banner/Name", Championship also
// "Banner/Difficulty"; the unlocks "Card/Item/Picture"; Jail "JailCard";
// Chance "Card/Front".

#include "board/ui/OutcomeViews.h"
#include "platform/core/Object.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

#include <functional>
#include <string>
#include <vector>

namespace Sudoku::BoardTemplates
{

void BuildOutcomeFaces(Kit::Node& outcomes);
void BuildOutcomeNotifications(Kit::Node& notifications);
// The name the gallery's language gives tile i of the ring.
using SampleTile = std::function<std::string(std::size_t)>;
// One sample of the notification tile per kind of notification.
std::vector<Kit::TemplateSample> NotificationSamples(SampleTile name);

} // namespace Sudoku::BoardTemplates
