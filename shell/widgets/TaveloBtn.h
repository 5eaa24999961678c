#pragma once
// The themed text button of lessons and popups: the toolkit's button with
// the kit's art in one of four colours, a label and an optional disabled
// overlay.
//
// Applying a variant (SetType stores it first): the button's image takes
// the variant's off sprite, its highlighted and pressed sprites become the
// variant's pressed sprite (selected and disabled sprites unchanged), and
// the label is dark grey (0.17, 0.17, 0.17) on YELLOW, white on the others.
// SetInteractable(false) shows the disabled overlay and makes the button
// inert.
//
// Object paths of the template "TaveloBtn": <root> (the button), Label,
// Disabled.

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <array>
#include <memory>
#include <string>

namespace Sudoku
{

class TaveloBtn : public Platform::Component
{
  public:
    enum class ETaveloBtn
    {
        BLACK = 0,
        RED = 1,
        YELLOW = 2,
        BLUE = 3
    };
    struct STaveloBtnColor
    {
        std::shared_ptr<Platform::Sprite> off;
        std::shared_ptr<Platform::Sprite> pressed;
    };

    static constexpr Platform::Color kDarkLabel{0.17f, 0.17f, 0.17f, 1};

    void Awake() override;

    // The parts are found on first use (also before the creation hook, while
    // a template that places the button is still being built).
    Platform::Button* button();
    Platform::Text* text();
    ETaveloBtn chosenColor() const { return m_ChosenColor; }

    void SetType(ETaveloBtn type);
    // Shows a text as it is (a translated text or data).
    void SetText(const std::string& text);
    // Shows the text of a localisation term, following language changes.
    void SetTerm(const std::string& term);
    void SetInteractable(bool interactable);

    // Template data.
    void SetConfig(ETaveloBtn type, STaveloBtnColor config);
    const STaveloBtnColor& config(ETaveloBtn type) const;
    // The kit's art for all four colours.
    void UseKitArt();
    void SetParts(Platform::Button* button, Platform::Text* text, Platform::GameObject* disabledLayer);
    Platform::GameObject* disabledLayer() const { return m_DisabledLayer.get(); }

  private:
    void FindParts();
    void Apply();

    std::array<STaveloBtnColor, 4> m_Configs;
    ETaveloBtn m_ChosenColor = ETaveloBtn::RED;
    Platform::Ref<Platform::Button> m_Btn;
    Platform::Ref<Platform::Text> m_Text;
    Platform::Ref<Platform::GameObject> m_DisabledLayer;
};

} // namespace Sudoku
