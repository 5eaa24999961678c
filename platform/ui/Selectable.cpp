#include "platform/ui/Selectable.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

// ---- Selectable ----

void Selectable::Awake()
{
    UIBehaviour::Awake();
    if (!m_TargetGraphic)
        m_TargetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::SetInteractable(bool on)
{
    if (m_Interactable == on)
        return;
    m_Interactable = on;
    if (!on)
    {
        m_PointerDown = false;
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const
{
    return m_Interactable && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::SetTransition(Transition t)
{
    m_Transition = t;
    EvaluateAndTransition(true);
}
void Selectable::SetColors(const ColorBlock& c)
{
    m_Colors = c;
    EvaluateAndTransition(true);
}
void Selectable::SetSpriteState(const SpriteState& s)
{
    m_SpriteState = s;
    EvaluateAndTransition(true);
}
void Selectable::SetTargetGraphic(Graphic* g)
{
    m_TargetGraphic = Ref<Graphic>(g);
    EvaluateAndTransition(true);
}

Image* Selectable::image() const
{
    return dynamic_cast<Image*>(m_TargetGraphic.get());
}

Selectable::SelectionState Selectable::currentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (m_PointerDown)
        return SelectionState::Pressed;
    if (m_HasSelection)
        return SelectionState::Selected;
    if (m_PointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select()
{
    auto* es = EventSystem::current();
    if (es && !es->alreadySelecting())
        es->SetSelectedGameObject(gameObject());
}

void Selectable::EvaluateAndTransition(bool instant)
{
    if (!gameObject() || !isActiveAndEnabled())
        return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tint;
    std::shared_ptr<Sprite> sprite;
    switch (state)
    {
    case SelectionState::Highlighted:
        tint = m_Colors.highlightedColor;
        sprite = m_SpriteState.highlightedSprite;
        break;
    case SelectionState::Pressed:
        tint = m_Colors.pressedColor;
        sprite = m_SpriteState.pressedSprite;
        break;
    case SelectionState::Selected:
        tint = m_Colors.selectedColor;
        sprite = m_SpriteState.selectedSprite;
        break;
    case SelectionState::Disabled:
        tint = m_Colors.disabledColor;
        sprite = m_SpriteState.disabledSprite;
        break;
    default:
        tint = m_Colors.normalColor;
        break;
    }
    if (m_Transition == Transition::ColorTint)
    {
        if (Graphic* g = m_TargetGraphic.get())
        {
            Color c(tint.r * m_Colors.colorMultiplier, tint.g * m_Colors.colorMultiplier,
                    tint.b * m_Colors.colorMultiplier, tint.a * m_Colors.colorMultiplier);
            g->CrossFadeColor(c, instant ? 0 : m_Colors.fadeDuration, true, true);
        }
    }
    else if (m_Transition == Transition::SpriteSwap)
    {
        if (Image* img = image())
            img->SetOverrideSprite(sprite);
    }
}

void Selectable::OnPointerDown(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    if (IsInteractable())
        Select();
    m_PointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    m_PointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    m_PointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&)
{
    m_PointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData&)
{
    m_HasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&)
{
    m_HasSelection = false;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable()
{
    if (auto* es = EventSystem::current())
        m_HasSelection = es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable()
{
    m_PointerDown = false;
    m_PointerInside = false;
    m_HasSelection = false;
    if (m_Transition == Transition::ColorTint)
    {
        if (Graphic* g = m_TargetGraphic.get())
            g->CrossFadeColor(Color::white(), 0, true, true);
    }
    else if (m_Transition == Transition::SpriteSwap)
    {
        if (Image* img = image())
            img->SetOverrideSprite(nullptr);
    }
}

// ---- Button ----

namespace
{
std::function<void(Button&)>& ClickSoundHook()
{
    static std::function<void(Button&)> s_Hook;
    return s_Hook;
}
} // namespace

void Button::SetClickSoundHook(std::function<void(Button&)> hook)
{
    ClickSoundHook() = std::move(hook);
}

void Button::Press()
{
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    Ref<Button> self(this);
    if (auto& hook = ClickSoundHook())
        hook(*this);
    if (self)
        m_OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(BaseEventData&)
{
    Press();
}

// ---- Toggle ----

void Toggle::SetGroup(ToggleGroup* g)
{
    if (m_Group.get() == g)
        return;
    if (ToggleGroup* old = m_Group.get())
        old->UnregisterToggle(this);
    m_Group = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled())
        g->RegisterToggle(this);
    if (g && m_IsOn && isActiveAndEnabled())
        g->NotifyToggleOn(this);
}

void Toggle::SetGraphic(Graphic* g)
{
    m_Graphic = Ref<Graphic>(g);
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    ToggleGroup* g = m_Group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled())
    {
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff()))
        {
            m_IsOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(m_ToggleTransition == ToggleTransition::None);
    if (sendCallback)
        m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::InternalToggle()
{
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    if (Graphic* g = m_Graphic.get())
        g->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&)
{
    InternalToggle();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = m_Group.get())
        g->RegisterToggle(this);
    PlayEffect(true);
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* g = m_Group.get())
        g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t)
{
    for (auto& r : m_Toggles)
        if (r.get() == t)
            return;
    m_Toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t)
{
    m_Toggles.erase(std::remove_if(m_Toggles.begin(), m_Toggles.end(),
                                   [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                    m_Toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback)
{
    auto toggles = m_Toggles;
    for (auto& r : toggles)
    {
        Toggle* other = r.get();
        if (!other || other == t)
            continue;
        if (sendCallback)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    for (auto& r : m_Toggles)
        if (r && r->isOn())
            return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (auto& r : m_Toggles)
        if (r && r->isOn())
            out.push_back(r.get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const
{
    auto a = ActiveToggles();
    return a.empty() ? nullptr : a.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    bool old = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    auto toggles = m_Toggles;
    for (auto& r : toggles)
        if (Toggle* t = r.get())
        {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    m_AllowSwitchOff = old;
}

void ToggleGroup::EnsureValidState()
{
    if (!m_AllowSwitchOff && !AnyTogglesOn())
        for (auto& r : m_Toggles)
            if (Toggle* t = r.get())
            {
                t->SetIsOn(true);
                break;
            }
    auto on = ActiveToggles();
    if (on.size() > 1)
    {
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first)
                t->SetIsOn(false);
    }
}

// ---- Slider ----

void Slider::SetMinValue(float v)
{
    m_Min = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v)
{
    m_Max = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v)
{
    m_WholeNumbers = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetDirection(Direction d)
{
    m_Direction = d;
    UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* rt)
{
    m_FillRect = Ref<RectTransform>(rt);
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* rt)
{
    m_HandleRect = Ref<RectTransform>(rt);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const
{
    float lo = std::min(m_Min, m_Max), hi = std::max(m_Min, m_Max);
    v = std::clamp(v, lo, hi);
    if (m_WholeNumbers)
        v = std::nearbyint(v);
    return v;
}

float Slider::normalizedValue() const
{
    if (m_Max == m_Min)
        return 0;
    return Clamp01((m_Value - m_Min) / (m_Max - m_Min));
}

void Slider::SetNormalizedValue(float v)
{
    SetValue(Lerp(m_Min, m_Max, Clamp01(v)));
}

void Slider::Set(float input, bool sendCallback)
{
    float v = ClampValue(input);
    if (m_Value == v)
        return;
    m_Value = v;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged.Invoke(v);
}

void Slider::UpdateVisuals()
{
    int ax = axis();
    float n = normalizedValue();
    if (RectTransform* fill = m_FillRect.get())
    {
        Vec2 amin(0, 0), amax(1, 1);
        if (reverse())
            (ax == 0 ? amin.x : amin.y) = 1 - n;
        else
            (ax == 0 ? amax.x : amax.y) = n;
        if (fill->anchorMin() != amin || fill->anchorMax() != amax)
            fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = m_HandleRect.get())
    {
        Vec2 amin(0, 0), amax(1, 1);
        float p = reverse() ? 1 - n : n;
        (ax == 0 ? amin.x : amin.y) = p;
        (ax == 0 ? amax.x : amax.y) = p;
        if (handle->anchorMin() != amin || handle->anchorMax() != amax)
            handle->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& d)
{
    RectTransform* area = nullptr;
    if (RectTransform* h = m_HandleRect.get())
        area = h->parentRect();
    if (!area)
        if (RectTransform* f = m_FillRect.get())
            area = f->parentRect();
    if (!area)
        area = rectTransform();
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, d.position, d.pressEventCamera(),
                                                                  local))
        return;
    Rect r = area->rect();
    int ax = axis();
    float len = ax == 0 ? r.width : r.height;
    if (len <= 0)
        return;
    float v = Clamp01(((ax == 0 ? local.x - r.xMin() : local.y - r.yMin())) / len);
    SetNormalizedValue(reverse() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& d)
{
    if (!isActiveAndEnabled() || !IsInteractable() || d.button != PointerEventData::InputButton::Left)
        return;
    Selectable::OnPointerDown(d);
    UpdateDrag(d);
}

void Slider::OnDrag(PointerEventData& d)
{
    if (!isActiveAndEnabled() || !IsInteractable() || d.button != PointerEventData::InputButton::Left)
        return;
    UpdateDrag(d);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    Set(m_Value, false);
    UpdateVisuals();
}

} // namespace Platform
