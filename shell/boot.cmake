# The boot scene (splash sequence, loading screen, consent gate), the other
# boot scripts, the audio controller and the build information.
list(APPEND SHELL_SOURCES
  boot/SplashScreen.cpp
  boot/BootScripts.cpp
  boot/BootScene.cpp
  audio/AudioController.cpp
  info/BuildInfo.cpp
  info/AnalyticsUtils.cpp)

# Build values the build report shows (configure time).
cmake_host_system_information(RESULT LANDORA_HOSTNAME QUERY HOSTNAME)
set(LANDORA_BUILD_LOG_SERVER "localhost:9000" CACHE STRING "Build log server (address:port) in the build report")
set_source_files_properties(info/BuildInfo.cpp PROPERTIES COMPILE_DEFINITIONS
  "LANDORA_BUILD_MACHINE=\"${LANDORA_HOSTNAME}\";LANDORA_BUILD_LOG_SERVER=\"${LANDORA_BUILD_LOG_SERVER}\";LANDORA_ENGINE_VERSION_LINE=\"ENGINE_VERSION: Landora platform ${PROJECT_VERSION}\";LANDORA_APP_VERSION=\"${PROJECT_VERSION}\"")
