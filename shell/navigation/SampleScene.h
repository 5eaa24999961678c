#pragma once
// What the shell's sample scenes share (the home and profile scenes that the
// template gallery and the screens' script tests play without the main
// scene):
//
//   AddSampleServices(scene, consentSetting)
//       under scene, each only when none exists yet: the event bus
//       ("EventManager"), a store owned while the scene lives ("Store"), the
//       application root ("AppController") and the consent state ("GDPR"),
//       with consent given first when the setting consentSetting is "1".
//   StartAtScreen(root, id)
//       when the scene starts, the MenuController on root is initialised and
//       shows screen id.

#include "shell/kit/Kit.h"
#include "shell/navigation/Screens.h"

namespace Sudoku
{

void AddSampleServices(Kit::Node& scene, const char* consentSetting);
void StartAtScreen(Platform::GameObject& root, GameScreenID id);

} // namespace Sudoku
