#pragma once
// Templates of the first-time lessons and the rating prompt: "FTUE" (the
// twelve "Lesson_<Name>" screens under the controller), "TutorialPopup",
// "EnjoyingAppPopup", "RateThisAppPopup", "FeedbackPopup", and the
// "LessonsSample" scene the script tests drive.
//
// Object paths: FTUE/Lesson_<Name>/{Dim, Content/{Mascot, Title, Body, OK}};
// Lesson_LetsStart/Content/{Background, Rays, Mascot, Message};
// TutorialPopup/{Dim, Page1..Page3/{Icon, Title, Body}, Next};
// <popup>/{Blocker, Panel/{Close, ...}}.

namespace Platform
{
class Engine;
}

namespace Sudoku
{
void RegisterLessonTemplates(Platform::Engine& engine);
}
