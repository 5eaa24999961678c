#pragma once
// Templates of the connectivity monitor, in the kit's look:
//   "Generic", "TwoButton"  the app's message boxes (a scrim, a popup frame
//                           "Popup" with "Title", "Text" and the buttons
//                           "OK", or "YES" and "NO"), replacing the plain
//                           ones of the foundation;
//   "OfflineOverlay"        a full-screen edge glow with a small offline
//                           mark ("Overlay"), over everything but the message
//                           boxes, never taking the pointer.

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterConnectivityTemplates(Platform::Engine& engine);

} // namespace Sudoku
