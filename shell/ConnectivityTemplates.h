#pragma once
// Templates of the connectivity monitor, in the kit's look:
//   "Generic", "TwoButton"  the app's message boxes (a scrim, a popup frame
//                           "Popup" with "Title", "Text" and the buttons
//                           "OK", or "YES" and "NO"), built by
//                           ThemedMessageBoxBuilder, which app/ also gives
//                           the foundation so that every box is in the look;
//   "OfflineOverlay"        a full-screen edge glow with a small offline
//                           mark ("Overlay"), over everything but the message
//                           boxes, never taking the pointer.

#include "platform/core/Engine.h"

namespace Zel::UI
{
class IMessageBoxBuilder;
}

namespace Sudoku
{

void RegisterConnectivityTemplates(Platform::Engine& engine);

// The message boxes' builder in the kit's look.
Zel::UI::IMessageBoxBuilder& ThemedMessageBoxBuilder();

} // namespace Sudoku
