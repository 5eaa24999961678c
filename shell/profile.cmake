# The profile side: the profile and edit-profile screens, the player header,
# the checked display name and its bad-word filter, and the footer under the
# tabs.
list(APPEND SHELL_SOURCES
  profile/DisplayName.cpp
  profile/BadWordFilterComponent.cpp
  profile/StickyFooter.cpp
  profile/PlayerProfileHeader.cpp
  profile/ProfileScreen.cpp
  profile/EditProfileScreen.cpp
  profile/ProfileTemplates.cpp)
