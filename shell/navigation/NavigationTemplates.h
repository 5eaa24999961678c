#pragma once
// Templates of the navigation, in the kit's look:
//   "NewNavBar"          the tab bar: MainMenuButton, ChampionshipButton,
//                        ProfileButton (each Plain, Selected, Icon),
//                        AvatarButton, EditButton, Background (the profile
//                        strip), PlayerProfileContainer (a slot for the
//                        player header)
//   "BasePopupFrame"     the frame every popup reuses: child 0 "Blocker",
//                        child 1 "Panel" with Title, Text, Close and OK
//   "GenericPopup"       the generic message popup (Panel/Title/Text,
//                        Panel/MessageContainer/Message,
//                        Panel/ButtonContainer/{Left,Right}ButtonContainer/...)
//   "NavigationSample"   three stand-in tab screens, a stand-in settings
//                        screen, the bar, and a popup manager with one popup:
//                        Home/SettingsButton, Home/PopupButton, Home/BackCount,
//                        Settings/Back, Popups/InfoPopup.

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterNavigationTemplates(Platform::Engine& engine);

} // namespace Sudoku
