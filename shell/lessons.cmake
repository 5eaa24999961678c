# The first-time lessons with the first-start spotlight and the older
# tutorial, and the rating prompt with its question popups.
list(APPEND SHELL_SOURCES
  lessons/FTUE.cpp
  lessons/LessonTemplates.cpp
  feedback/AppFeedbackManager.cpp
  feedback/FeedbackPopups.cpp)
