#pragma once
// An unfinished runtime inspector: a panel that would list values by id
// with a row per value (a button, an entry, an input or a slider). Nothing
// creates it and nothing is marked for it; an added value is built and
// dropped, and no row is ever shown.

#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <utility>

namespace Platform
{
class Button;
class Canvas;
class HorizontalLayoutGroup;
class InputField;
class LayoutElement;
class RectTransform;
class Slider;
class Text;
} // namespace Platform

namespace Zel
{

enum class InspectType
{
    AUTO = 0,
    BUTTON = 1,
    SLIDER = 2,
    INPUT = 3
};

// The marker a member would carry to be listed (none does).
struct Inspect
{
    std::string m_Id;
    InspectType m_InspectType = InspectType::AUTO;
};

// A row: its layout element and horizontal group, found by Init.
class InspectorBaseEntry : public Platform::Component
{
  public:
    virtual Platform::Text* label() const = 0;
    virtual void Init();
    virtual void Align(float /*labelWidth*/) {}

    Platform::LayoutElement* m_LayoutElement = nullptr;
    Platform::HorizontalLayoutGroup* m_LayoutGroup = nullptr;

  protected:
    // The component T on the row's child at the path, or nullptr.
    template <class T> T* Part(const char* path) const;
};

class InspectorButton : public InspectorBaseEntry
{
  public:
    Platform::Text* label() const override { return m_Label; }
    void Init() override;
    Platform::Text* m_Label = nullptr;
};

class InspectorEntry : public InspectorBaseEntry
{
  public:
    Platform::Text* label() const override { return m_Label; }
    void Init() override;
    Platform::Button* m_Button = nullptr;
    Platform::Text* m_Label = nullptr;
};

class InspectorInput : public InspectorBaseEntry
{
  public:
    Platform::Text* label() const override { return m_Label; }
    void Init() override;
    Platform::InputField* m_InputField = nullptr;
    Platform::Text* m_Label = nullptr;
};

class InspectorSlider : public InspectorBaseEntry
{
  public:
    Platform::Text* label() const override { return m_Label; }
    void Init() override;
    Platform::Slider* m_Slider = nullptr;
    Platform::Text* m_Label = nullptr;
};

} // namespace Zel

namespace Sudoku
{

class Inspector : public Platform::Component
{
  public:
    template <class T> using Callback = std::function<void(T)>;
    template <class T> using Validate = std::function<bool(T)>;

    template <class T> struct Entry
    {
        std::string id;
        T value{};
        Callback<T> valueChangedCallback;
        Validate<T> validateCallback;
    };

    static Inspector* Instance() { return s_Instance.get(); }

    // Registers itself, finds its child "Content" and adds the value "test".
    void Awake() override;
    void OnDestroy() override;

    // Builds the value's entry and drops it: no row is made.
    template <class T>
    void Add(std::string id, T value, Callback<T> valueChangedCallback = {},
             Validate<T> validateCallback = {})
    {
        Entry<T> entry{std::move(id), std::move(value), std::move(valueChangedCallback),
                       std::move(validateCallback)};
        CreateEntry(entry);
    }
    // Makes no row.
    template <class T> Zel::InspectorBaseEntry* CreateEntry(const Entry<T>& /*entry*/) { return nullptr; }

    Platform::Canvas* m_Canvas = nullptr;
    Platform::RectTransform* m_Content = nullptr;

  private:
    static inline Platform::Ref<Inspector> s_Instance;
};

} // namespace Sudoku
