#pragma once
// One option of a two- or three-way choice on the settings screen: a toggle
// of the group's toggle group, with its plain and selected images, its
// label, the two flexible spacers either side of the group's pointer arrow,
// and the group's caption that names the chosen option.
//
// On Start it listens to its toggle and applies the current state (without
// the sound). Applying a state: when on, the sound (SoundToggle unless set)
// plays; the selected
// image shows when on, the plain one when off; with ToggleTextColor the
// label takes the selected or plain colour; when on, the caption shows the
// option's term. Refresh sets the caption to the term again (after a
// language change). A caption bound to a term (Kit::LocalisedText) is
// rebound, so it follows later language changes by itself.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shell/audio/EAudioFile.h"

#include <string>

namespace Platform
{
class GameObject;
class LayoutElement;
class Text;
class Toggle;
} // namespace Platform

namespace Sudoku
{

class ToggleGroupItem : public Platform::Component
{
  public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Refresh();
    Platform::LayoutElement* UpArrowLeft() const { return m_UpArrowLeft.get(); }
    Platform::LayoutElement* UpArrowRight() const { return m_UpArrowRight.get(); }
    bool ToggleTextColor() const { return m_ToggleTextColor; }
    void SetToggleTextColor(bool on) { m_ToggleTextColor = on; }
    Platform::Toggle* toggle() const { return m_ToggleComponent.get(); }
    const std::string& selectedLabelKey() const { return m_SelectedLabelLocalisationKey; }

    // Scene data.
    struct Parts
    {
        Platform::Text* label = nullptr;
        Platform::GameObject* defaultImage = nullptr;
        Platform::GameObject* selectedImage = nullptr;
        Platform::LayoutElement* upArrowLeft = nullptr;
        Platform::LayoutElement* upArrowRight = nullptr;
        Platform::Text* groupLabel = nullptr;
        std::string selectedLabelKey;
        Platform::Color selectedColour = Platform::Color::white();
        Platform::Color defaultColour = Platform::Color::white();
    };
    void SetParts(const Parts& parts);
    void SetSoundEffect(EAudioFile sound) { m_SoundEffect = sound; }

  private:
    void Apply(bool on, bool withSound);
    void ShowCaption();

    bool m_ToggleTextColor = false;
    Platform::Ref<Platform::Text> m_ToggleLabel;
    Platform::Ref<Platform::GameObject> m_DefaultImage;
    Platform::Ref<Platform::GameObject> m_SelectedImage;
    Platform::Ref<Platform::LayoutElement> m_UpArrowLeft;
    Platform::Ref<Platform::LayoutElement> m_UpArrowRight;
    Platform::Ref<Platform::Text> m_GroupLabel;
    std::string m_SelectedLabelLocalisationKey;
    Platform::Color m_SelectedColor = Platform::Color::white();
    Platform::Color m_DefaultColor = Platform::Color::white();
    EAudioFile m_SoundEffect = EAudioFile::SoundToggle;
    Platform::Ref<Platform::Toggle> m_ToggleComponent;
    int m_Listener = 0;
};

} // namespace Sudoku
