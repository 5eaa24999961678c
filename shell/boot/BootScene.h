#pragma once
// The boot scene (scene 0): a camera, the splash canvas with the splash
// sequence and the loading screen, and the consent-popup controller with
// its eight templates. The splash sequence loads scene 1 in the background
// and lets it in once loading, consent and the title are done; the consent
// controller survives into scene 1, the rest of the scene goes.
//
// Object paths (scripts and tests):
//   SplashCanvas/CorvaneSplash, .../WhiteBG, .../QuillonSplash,
//   .../WhiteBGTop                              the splash layers
//   SplashCanvas/LoadingScreen/Background, .../Logo, .../LoadingMrLandora,
//   .../TitleMrLandoraRays, .../TitleMrLandora (children Shine1 to Shine5),
//   .../LoadingBar/Frame/Fill, .../LoadingLabel, .../LogoTargetPosition
//   GDPRPopupController/...                     the consent popups
//
// The boot scene holds no scene singletons and never asks for the audio
// controller (one made here would outlive the scene, or answer null for the
// rest of the run once the scene is gone).

#include "platform/core/Engine.h"

namespace Sudoku
{

// Builds the boot scene into the active scene.
void BuildBootScene(Platform::Scene& scene);
// The consent templates the boot scene uses (also needed by a main scene
// started alone).
void RegisterBootTemplates(Platform::Engine& engine);

} // namespace Sudoku
