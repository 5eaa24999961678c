# The shared widgets: buttons, the click forwarder, the quad graphic,
# counters, effects, adjusters and the button highlights.
list(APPEND SHELL_SOURCES
  widgets/Button.cpp
  widgets/TaveloBtn.cpp
  widgets/InputClickForwarder.cpp
  widgets/CustomSprite.cpp
  widgets/Counters.cpp
  widgets/SnapableSlider.cpp
  widgets/Effects.cpp
  widgets/Adjusters.cpp
  widgets/ButtonHighlight.cpp
  widgets/WidgetTemplates.cpp)
