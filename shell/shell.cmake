# The shell library: root services, widgets, navigation and popups, the
# consent flow, the boot scene, audio and the shell's screens. Each part
# adds its sources and dependencies in its own file.
set(SHELL_SOURCES)
set(SHELL_DEPS foundation_ui foundation platform_core platform_services platform_ui platform_motion)
include(${CMAKE_CURRENT_LIST_DIR}/consent.cmake)

landora_library(shell SOURCES ${SHELL_SOURCES} DEPS ${SHELL_DEPS})

include(${CMAKE_CURRENT_LIST_DIR}/consent-tests.cmake)
