#pragma once
// The championship templates: the card ("NewChampionshipEntry") and the
// championship tab ("ChampionshipTab", the home screen's section), with
// gallery samples; InstallChampionshipTab builds the tab into the home
// screen's "Panel/Championships" and installs it as the home screen's
// championship list.

#include "championships/NewChampionshipEntry.h"

namespace Platform
{
class Engine;
class GameObject;
} // namespace Platform

namespace Sudoku
{

class ChampionshipListView;

namespace ChampionshipTemplates
{
inline constexpr const char* kEntryTemplate = "NewChampionshipEntry";
inline constexpr const char* kTabTemplate = "ChampionshipTab";
// The section's size on the home screen.
inline constexpr float kTabWidth = 1080;
inline constexpr float kTabHeight = 320;

void Register(Platform::Engine& engine);
// Builds the tab under panel (the home screen's championship section) and
// returns its list.
ChampionshipListView* BuildTab(Platform::GameObject& panel);
// BuildTab, then installed as the home screen's championship list.
ChampionshipListView* InstallChampionshipTab(Platform::GameObject& panel);
// The gallery's look of a card state (the widgets of the state, filled
// with sample texts).
void ShowSampleState(NewChampionshipEntry& card, NewChampionshipEntry::State state);
} // namespace ChampionshipTemplates

} // namespace Sudoku
