#pragma once
// The kit's own templates, registered with the engine and the gallery:
//
//   "ExampleScreen"  the smallest complete screen, to copy when starting a
//                    new one (its behaviour: ExampleScreen below). Paths:
//                    ExampleScreen/Title, ExampleScreen/Body,
//                    ExampleScreen/Tap (button), ExampleScreen/Count.
//   "KitSample"      every piece of the look on one sheet: the four button
//                    colours in their three states, a card, a popup frame,
//                    the icons, the mascot, avatars and a token.

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace Sudoku::Kit
{

class LocalisedText;

// The example screen's behaviour: its parts come once from the builder
// (SetParts); the button's tap calls OnClickTap, which counts.
class ExampleScreen : public Platform::Component
{
  public:
    struct Parts
    {
        Platform::Ref<LocalisedText> count; // "Tapped {0} times"
    };
    void SetParts(Parts parts);
    void OnClickTap();
    int taps() const { return m_Taps; }

  private:
    void ShowCount();
    Parts m_Parts;
    int m_Taps = 0;
};

void RegisterKitTemplates(Platform::Engine& engine);

// A scene showing one template on the canvas "MainCanvas" over the page
// colour (the kit's tests and the example runner use it).
void RegisterTemplateScene(Platform::Engine& engine, int buildIndex, std::string templateName);

} // namespace Sudoku::Kit
