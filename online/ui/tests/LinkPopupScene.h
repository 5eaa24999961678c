#pragma once
// A scene with the link prompt shown over the page colour, for the script
// test: "MainCanvas/LinkPopupScene/FacebookLinkPopup", and
// "MainCanvas/LinkPopupScene/Answer" reading "none", "confirmed" or
// "declined".

#include "platform/core/Engine.h"

namespace Sudoku::Tests
{
void RegisterLinkPopupScene(Platform::Engine& engine);
}
