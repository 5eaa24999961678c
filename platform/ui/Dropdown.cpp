#include "platform/ui/Dropdown.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace Platform
{

namespace
{
// The lists and blockers of every open dropdown.
std::vector<Ref<GameObject>>& OpenListParts()
{
    static std::vector<Ref<GameObject>> s_Parts;
    return s_Parts;
}

void ForgetListPart(const GameObject* part)
{
    auto& parts = OpenListParts();
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [part](const Ref<GameObject>& r) { return !r.get() || r.get() == part; }),
                parts.end());
}
} // namespace

bool Dropdown::IsPartOfOpenList(const GameObject& object)
{
    for (const GameObject* g = &object; g; g = g->parent())
        for (const Ref<GameObject>& part : OpenListParts())
            if (part.get() == g)
                return true;
    return false;
}

void Dropdown::SetOptions(std::vector<OptionData> options)
{
    m_Options = std::move(options);
    Set(m_Value, false);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (auto& t : texts)
        m_Options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options)
{
    m_Options.insert(m_Options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    m_Options.clear();
    m_Value = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* t)
{
    m_CaptionText = Ref<Text>(t);
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i)
{
    m_CaptionImage = Ref<Image>(i);
    RefreshShownValue();
}

void Dropdown::Set(int v, bool sendCallback)
{
    int clamped = m_Options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(m_Options.size()) - 1);
    if (clamped == m_Value)
    {
        RefreshShownValue();
        return;
    }
    m_Value = clamped;
    RefreshShownValue();
    if (sendCallback)
        m_OnValueChanged.Invoke(m_Value);
}

void Dropdown::RefreshShownValue()
{
    const OptionData* opt = m_Options.empty() ? nullptr : &m_Options[static_cast<size_t>(m_Value)];
    if (Text* t = m_CaptionText.get())
        t->SetText(opt ? opt->text : std::string());
    if (Image* i = m_CaptionImage.get())
    {
        i->SetSprite(opt ? opt->image : nullptr);
        i->SetEnabled(opt && opt->image);
    }
}

void Dropdown::Show()
{
    if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable() || m_Options.empty())
        return;
    Canvas* c = GetComponentInParent<Canvas>();
    if (!c)
        return;
    Canvas* root = c->rootCanvas();
    GameObject* rootObj = root->gameObject();
    RectTransform* rootRt = root->rectTransform();

    GameObject* blocker = CreateUIObject("Blocker", rootObj);
    RectOf(blocker)->Stretch();
    blocker->AddComponent<Image>()->SetColor(Color::clear());
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick().AddListener(
        [self]
        {
            if (self)
                self->Hide();
        });
    m_Blocker = Ref<GameObject>(blocker);

    // The list hangs below the drop-down, as wide as it.
    GameObject* list = CreateUIObject("Dropdown List", rootObj);
    RectTransform* lrt = RectOf(list);
    auto corners = rectTransform()->GetWorldCorners();
    Vec3 bl = rootRt->InverseTransformPoint(corners[0]);
    Vec3 br = rootRt->InverseTransformPoint(corners[3]);
    float width = br.x - bl.x;
    float height = m_ItemHeight * static_cast<float>(m_Options.size());
    lrt->SetPivot({0, 1});
    lrt->SetSizeDelta({width, height});
    lrt->SetAnchoredPosition({bl.x, bl.y});
    list->AddComponent<Image>();
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        GameObject* item = CreateUIObject("Item " + std::to_string(i) + ": " + m_Options[i].text, list);
        auto* le = item->AddComponent<LayoutElement>();
        le->SetPreferredHeight(m_ItemHeight);
        auto* bg = item->AddComponent<Image>();
        bg->SetColor(static_cast<int>(i) == m_Value ? Color(0.85f, 0.85f, 0.85f, 1) : Color::white());
        int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick().AddListener(
            [self, index]
            {
                if (!self)
                    return;
                self->Hide();
                self->SetValue(index);
            });
        GameObject* label = CreateUIObject("Item Label", item);
        RectOf(label)->Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetText(m_Options[i].text);
        t->SetFontSize(m_ItemFontSize);
        t->SetAlignment(TextAnchor::MiddleLeft);
        t->SetRaycastTarget(false);
    }
    m_List = Ref<GameObject>(list);
    OpenListParts().push_back(m_List);
    OpenListParts().push_back(m_Blocker);
    LayoutRebuilder::ForceRebuildLayoutImmediate(lrt);
}

void Dropdown::Hide()
{
    ForgetListPart(m_List.get());
    ForgetListPart(m_Blocker.get());
    if (GameObject* l = m_List.get())
    {
        l->SetActive(false);
        Platform::Destroy(l);
    }
    if (GameObject* b = m_Blocker.get())
    {
        b->SetActive(false);
        Platform::Destroy(b);
    }
    m_List = nullptr;
    m_Blocker = nullptr;
}

void Dropdown::OnPointerClick(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&)
{
    Show();
}
void Dropdown::OnCancel(BaseEventData&)
{
    Hide();
}

void Dropdown::OnDisable()
{
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy()
{
    Hide();
}

} // namespace Platform
