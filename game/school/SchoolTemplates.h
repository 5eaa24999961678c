#pragma once
// The school's templates: "SchoolPage" (one strategy page; a gallery sample
// per strategy), "SchoolParagraph" and "SchoolGrid" (a page's text and
// picture), "SudokuSchoolScreen" (the strategy list) and "InGameSchool"
// (the game screen's school area).

namespace Platform
{
class Engine;
class GameObject;
} // namespace Platform

namespace Sudoku::SchoolTemplates
{

void Register(Platform::Engine& engine);

// Builds the school into the scene: a SchoolBase with the page list, the
// school screen under parent (inactive until shown) and, when gameParent is
// given, the in-game school area under it. Returns the school object.
Platform::GameObject* BuildSchool(Platform::GameObject* parent, Platform::GameObject* gameParent);

} // namespace Sudoku::SchoolTemplates
