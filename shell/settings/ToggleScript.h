#pragma once
// A named on / off switch: a knob that slides across a coloured background.
//
// When made (Awake, or when its parts are set) it measures its own width W
// and the knob's width K; with h = K x 0.5 x texSizeCompensation (0.7) the
// knob rests at x = W/2 - h when on and at h - W/2 when off. Applying a
// state moves the knob there (y kept, z 0) and colours the background on or
// off; without a background it warns "<object>'s bg is null" on channel
// "ToggleScript". The state is applied on Start, SetState and Toggle.
//
// SetState changes the state without raising anything; Toggle (a tap on the
// switch) flips it, applies it and raises OnToggleChanged(name, state).
// The name is the key suffix the settings screen stores the switch under.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"

#include <string>

namespace Platform
{
class Image;
class RectTransform;
} // namespace Platform

namespace Sudoku
{

class ToggleScript : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "ToggleScript";

    void Awake() override;
    void Start() override;

    void SetState(bool on);
    void Toggle();
    bool state() const { return m_State; }
    const std::string& GetToggleName() const { return m_ToggleName; }
    // (name, state) on every flip by the player.
    Platform::UIEvent<const std::string&, bool>& OnToggleChanged() { return m_OnToggleChanged; }

    // Scene data. SetParts measures the switch again.
    void SetParts(Platform::RectTransform* knob, Platform::Image* background);
    void SetToggleName(std::string name) { m_ToggleName = std::move(name); }
    void SetColours(Platform::Color on, Platform::Color off)
    {
        m_OnColor = on;
        m_OffColor = off;
    }
    void SetTexSizeCompensation(float share) { m_TexSizeCompensation = share; }

    float buttonOnPosX() const { return m_ButtonOnPosX; }
    float buttonOffPosX() const { return m_ButtonOffPosX; }

  private:
    void Measure();
    void Apply();

    Platform::Ref<Platform::RectTransform> m_Button;
    Platform::Ref<Platform::Image> m_Background;
    float m_TexSizeCompensation = 0.7f;
    std::string m_ToggleName;
    Platform::Color m_OnColor = Platform::Color::white();
    Platform::Color m_OffColor = Platform::Color::white();
    float m_ToggleWidth = 0;
    float m_ButtonOnPosX = 0;
    float m_ButtonOffPosX = 0;
    bool m_State = false;
    Platform::UIEvent<const std::string&, bool> m_OnToggleChanged;
};

} // namespace Sudoku
