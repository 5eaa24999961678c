/*
 * Finds the child components of inspector rows at fixed object paths and keeps the inspector's one
 * shared instance. Each row's Init runs the base Init for the layout parts before it looks up its
 * own. A child missing at its path leaves the pointer null, so users of label() must allow for
 * null.
 */
#include "diagnostics/Inspector.h"

#include "platform/ui/UI.h"

namespace Zel
{

using namespace Platform;

// Defined here and not in the header, so only code in this source can instantiate it.
template <class T> T* InspectorBaseEntry::Part(const char* path) const
{
    Transform* child = transform()->Find(path);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

void InspectorBaseEntry::Init()
{
    m_LayoutElement = gameObject()->GetComponent<LayoutElement>();
    m_LayoutGroup = gameObject()->GetComponent<HorizontalLayoutGroup>();
}

void InspectorButton::Init()
{
    InspectorBaseEntry::Init();
    m_Label = Part<Text>("Button/Label");
}

void InspectorEntry::Init()
{
    InspectorBaseEntry::Init();
    m_Button = Part<Button>("Button");
    m_Label = Part<Text>("Label");
}

void InspectorInput::Init()
{
    InspectorBaseEntry::Init();
    m_Label = Part<Text>("Label");
    m_InputField = Part<InputField>("InputField");
}

void InspectorSlider::Init()
{
    InspectorBaseEntry::Init();
    m_Label = Part<Text>("Label");
    m_Slider = Part<Slider>("Slider");
}

} // namespace Zel

namespace Sudoku
{

using namespace Platform;

void Inspector::Awake()
{
    s_Instance = Ref<Inspector>(this);
    m_Canvas = gameObject()->GetComponent<Canvas>();
    if (Transform* content = transform()->Find("Content"))
        m_Content = dynamic_cast<RectTransform*>(content);
    Add<int>("test", 0);
}

void Inspector::OnDestroy()
{
    // A later instance may have taken the slot in Awake; only the current holder clears it.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

} // namespace Sudoku
