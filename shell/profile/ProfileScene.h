#pragma once
// "ProfileScene": the profile tab under a navigation root with the offline
// services, for the profile script tests: the bar (its avatar button opens
// the edit-profile screen), the profile, edit-profile and settings screens,
// a stand-in home tab ("Home"), the footer, the language popup, the "BWF"
// object and the message boxes. The setting "profile.sample.consent" = "1"
// stands in for the consent the boot scene would have asked for.
// RegisterProfileScene registers every template the scene needs and makes
// it scene 0.
//
// Object paths (under MainCanvas/ProfileScene): Profile, EditProfile,
// Settings, Home, StickyFooter, NewNavBar, Popups/LanguageSelectPopup.

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterProfileScene(Platform::Engine& engine);

} // namespace Sudoku
