# The profile side: the checked display name and the footer under the tabs.
list(APPEND SHELL_SOURCES
  profile/DisplayName.cpp
  profile/StickyFooter.cpp)
