#pragma once
// Templates of the shared widgets, in the kit's look, each listed in the
// gallery with sample arguments:
//   "TaveloBtn"           the themed text button (samples: every colour off,
//                         pressed and disabled); paths Label, Disabled
//   "ButtonWithIcon"      an icon toggle with "On" and "Off" icons and a label
//   "PlayButtonHighlight" a play button with its sweeping bar ("Highlight")
//                         and travelling shines (clones of "PlayButtonShine")
//   "ButtonHighlight"     a card button with a sweep and an edge shine
//   "AlertIcon", "ConfettiCelebration", "RotatingGlow", "RadialProgressBar",
//   "SnapableSlider"
//   "WidgetSample"        a screen with an icon button, an enabled and a
//                         disabled themed button whose taps are counted in
//                         the labels IconCount, TaveloCount, DisabledCount,
//                         and a play button whose highlight runs.

#include "platform/core/Engine.h"

namespace Platform
{
struct ParticleSettings;
}

namespace Sudoku
{

void RegisterWidgetTemplates(Platform::Engine& engine);

// The look's falling confetti: pieces 18 to 30 px falling at 60 to 160 px/s
// within 60 degrees of straight down under a light gravity, turned at
// random, 40 a second, each living 2 to 3 s. Colours, spin and the shape
// they come from stay the caller's.
void SetConfettiFall(Platform::ParticleSettings& settings);

} // namespace Sudoku
