#pragma once
// A numeric keypad for entering an age: a grid of twelve key buttons
// (3 x 4) and an input line with a placeholder.
//
// Keys, for the n children of the keys container in child order: child
// n - 3 has no key (the empty bottom-left cell), child n - 2 is "0", child
// n - 1 the delete key "-1" (disabled at first), every other child i the
// digit i + 1. Each key's click handlers are replaced by the key handler and
// its label (when it has one) shows the key text.
//
// Key handler: "-1" clears the whole entry; any other key shows the text
// and appends the digit while the entry has at most 2 characters (so at most
// three digits); the delete key is enabled exactly when the key is not "-1";
// then OnKeyPressed(key).
//
// Layout: the grid's cell size is ((width - 4 x spacing.x) / 3,
// (height - 5 x spacing.y) / 4) of the keys container.

#include "platform/core/Object.h"

#include <functional>
#include <string>

namespace Platform
{
class Button;
class GridLayoutGroup;
class Text;
} // namespace Platform

namespace Zel::GDPR
{

class Keypad : public Platform::Component
{
  public:
    static constexpr const char* kDeleteKey = "-1";

    std::function<void(const std::string&)> OnKeyPressed;

    // The template's parts (set before the keypad wakes).
    void SetParts(Platform::Text* placeholder, Platform::Text* inputText,
                  Platform::GridLayoutGroup* keysContainer);

    const std::string& InputValue() const;
    Platform::Button* deleteKey() const { return m_DeleteKey.get(); }
    Platform::Text* placeholder() const { return m_InputFieldPlaceholder.get(); }
    Platform::Text* inputText() const { return m_InputFieldText.get(); }

    void Awake() override;
    // The key handler, as a key's click runs it.
    void OnKey(const std::string& key);
    // Recomputes the grid's cell size from the container's size.
    void UpdateLayout();

  private:
    void SetInputState(bool clear);
    void SetupKeys();

    Platform::Ref<Platform::Text> m_InputFieldPlaceholder;
    Platform::Ref<Platform::Text> m_InputFieldText;
    Platform::Ref<Platform::GridLayoutGroup> m_KeysContainer;
    Platform::Ref<Platform::Button> m_DeleteKey;
};

} // namespace Zel::GDPR
