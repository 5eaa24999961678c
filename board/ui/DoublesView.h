#pragma once
// The celebration of a double: the double's picture under a header, the
// extra roll flying into the player's roll count ("x" + rolls), or on the
// third double in a row the jail card with its siren lights. Calls its
// callback once when it ends (3.0 s, or 2.0 s for jail).
//
//   view->Show(4, 1, 1, [] { ... });   // a first double of fours

#include "platform/core/Object.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <functional>
#include <vector>

namespace Zel::Board::Utils
{

class DoublesView : public Platform::Component
{
  public:
    static constexpr float kExtraRollAt = 2.75f;
    static constexpr float kEndAt = 3.0f;
    static constexpr float kJailEndAt = 2.0f;

    struct Parts
    {
        Platform::GameObject* doublesParent = nullptr;
        Platform::GameObject* jailParent = nullptr;
        Platform::GameObject* doublesDiceParent = nullptr; // with a canvas group
        Platform::GameObject* extraDiceParent = nullptr;
        Platform::Text* extraDiceAmount = nullptr;
        Platform::Text* diceAmount = nullptr;
        Platform::Image* redLight = nullptr;
        Platform::Image* blueLight = nullptr;
        Platform::GameObject* jailPopup = nullptr;
        Platform::GameObject* headerParent = nullptr;
        Platform::GameObject* subHeaderBackground = nullptr;
        Platform::GameObject* diceHeader = nullptr;
        Platform::GameObject* diceAmountParent = nullptr;
        Platform::GameObject* raysParent = nullptr;
        std::array<Platform::GameObject*, 6> doublesDice{};
        std::array<Platform::GameObject*, 2> doublesMultipliers{};
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    const Parts& parts() const { return m_Parts; }
    // The player's stored roll count; the local player's board block by
    // default.
    void SetRollCount(std::function<int()> rolls) { m_RollCount = std::move(rolls); }

    void Show(int diceNum, int numDoubles, int diceCountOffset, std::function<void()> callback);
    bool running() const { return m_Running; }

  private:
    int StoredRolls() const;
    void SetAmount(int add);
    void Animate(bool inJail);
    void JailScene();
    void End();
    float ViewHeight() const;

    Parts m_Parts;
    Platform::TweenHandle m_SirensTween;
    Platform::TweenHandle m_RaysTween;
    std::vector<Platform::TweenHandle> m_Steps;
    std::function<void()> m_Callback;
    int m_DiceCountOffset = 0;
    Platform::Vec3 m_PopupPos{};
    Platform::Vec3 m_ExtraLabelPos{};
    Platform::Vec3 m_SubHeaderPos{};
    bool m_SubHeaderRestKnown = false;
    bool m_Running = false;
    std::function<int()> m_RollCount;
};

} // namespace Zel::Board::Utils
