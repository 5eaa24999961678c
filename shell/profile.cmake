# The profile side: the checked display name.
list(APPEND SHELL_SOURCES
  profile/DisplayName.cpp)
