#pragma once
// A drop-down list: shows the chosen option's text (and image) in its
// caption; a click opens a list of the options under the root canvas, with a
// full-screen blocker behind it that closes the list when tapped outside.
// Choosing an option sets value and raises onValueChanged.
//
// The opened list is built from plain widgets: "Blocker" (image + button)
// and "Dropdown List" (image, vertical layout) holding "Item <i>: <text>"
// buttons, each with a "Item Label" text child, all children of the root
// canvas, drawn last.

#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace Platform
{

class Text;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler
{
  public:
    struct OptionData
    {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    const std::vector<OptionData>& options() const { return m_Options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();

    int value() const { return m_Value; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    UIEvent<int>& onValueChanged() { return m_OnValueChanged; }

    Text* captionText() const { return m_CaptionText.get(); }
    void SetCaptionText(Text* t);
    Image* captionImage() const { return m_CaptionImage.get(); }
    void SetCaptionImage(Image* i);
    // Height of one item of the opened list (canvas units) and its font size.
    float itemHeight() const { return m_ItemHeight; }
    void SetItemHeight(float h) { m_ItemHeight = h; }
    int itemFontSize() const { return m_ItemFontSize; }
    void SetItemFontSize(int s) { m_ItemFontSize = s; }

    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(m_List); }
    // The opened list (null when closed).
    GameObject* list() const { return m_List.get(); }
    // Whether the object is (or lies under) the list or the blocker of an
    // open dropdown.
    static bool IsPartOfOpenList(const GameObject& object);

    void OnPointerClick(PointerEventData& d) override;
    void OnSubmit(BaseEventData& d) override;
    void OnCancel(BaseEventData& d) override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Set(int v, bool sendCallback);
    std::vector<OptionData> m_Options;
    int m_Value = 0;
    Ref<Text> m_CaptionText;
    Ref<Image> m_CaptionImage;
    float m_ItemHeight = 60;
    int m_ItemFontSize = 36;
    Ref<GameObject> m_List;
    Ref<GameObject> m_Blocker;
    UIEvent<int> m_OnValueChanged;
};

} // namespace Platform
