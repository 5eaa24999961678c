/*
 * Follows the event system's selection frame by frame and reports what the player does to the
 * selected control. Update compares the current selection with the last one, drops the old
 * control's listener and hooks a new one to a button or toggle, while a dropdown is reported at
 * once. The listeners lead to OnButtonPressed and OnToggleChanged, which build the line and hand
 * it to Raise for the receivers. m_UnregisterPrevious holds the removal of the one live listener,
 * so it must run before another is hooked and before the tracker goes.
 */
#include "diagnostics/DebugUIEventTracker.h"

#include "platform/ui/UI.h"

#include <vector>

namespace Zel::Debugging
{

using namespace Platform;

namespace
{
constexpr int kToggleParentsToDropdown = 4;

// The text of the first label on the object or below it.
const Text* FirstLabel(const GameObject& object)
{
    return object.GetComponentInChildren<Text>(true);
}
} // namespace

DebugUIEventTracker::~DebugUIEventTracker()
{
    // The listener captures this, so it must be gone before the tracker is.
    if (m_UnregisterPrevious)
        m_UnregisterPrevious();
}

int DebugUIEventTracker::Subscribe(UIEventDelegate receiver)
{
    // Ids start at 1 and are not reused, so 0 can stand for no subscription.
    m_Receivers.emplace_back(++m_NextId, std::move(receiver));
    return m_NextId;
}

void DebugUIEventTracker::Unsubscribe(int id)
{
    std::erase_if(m_Receivers, [id](const auto& r) { return r.first == id; });
}

void DebugUIEventTracker::Raise(const std::string& text)
{
    // Works on a copy, so a receiver may subscribe or unsubscribe during its call without
    // upsetting the loop.
    auto receivers = m_Receivers;
    for (auto& [id, receiver] : receivers)
        if (receiver)
            receiver(text);
}

std::string DebugUIEventTracker::HierarchyText(const GameObject& object)
{
    // Collected from the object up to the root, then read backwards to put the root first.
    std::vector<const GameObject*> chain;
    for (const GameObject* g = &object; g; g = g->parent())
        chain.push_back(g);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (!text.empty())
            text += " -> ";
        text += (*it)->name();
    }
    return text;
}

void DebugUIEventTracker::Update()
{
    EventSystem* events = EventSystem::current();
    if (!events || !events->isActiveAndEnabled())
        return;
    GameObject* selected = events->currentSelectedGameObject();
    if (selected == m_PreviousSelected.get())
        return;
    if (m_UnregisterPrevious)
    {
        m_UnregisterPrevious();
        m_UnregisterPrevious = nullptr;
    }
    if (selected && !Dropdown::IsPartOfOpenList(*selected))
    {
        if (auto* button = selected->GetComponent<Button>())
        {
            Ref<Button> ref(button);
            const int id = button->onClick().AddListener([this] { OnButtonPressed(); });
            // Holds a Ref rather than a plain pointer, as the control may be destroyed before the
            // selection moves on.
            m_UnregisterPrevious = [ref, id]
            {
                if (Button* b = ref.get())
                    b->onClick().RemoveListener(id);
            };
        }
        else if (auto* toggle = selected->GetComponent<Toggle>())
        {
            // Climbs four parents, or to the root if that is nearer, and tests just the object it
            // stops at.
            GameObject* ancestor = selected;
            for (int i = 0; i < kToggleParentsToDropdown && ancestor->parent(); ++i)
                ancestor = ancestor->parent();
            if (!ancestor->GetComponent<Dropdown>())
            {
                Ref<Toggle> ref(toggle);
                const int id = toggle->onValueChanged().AddListener([this](bool on) { OnToggleChanged(on); });
                m_UnregisterPrevious = [ref, id]
                {
                    if (Toggle* t = ref.get())
                        t->onValueChanged().RemoveListener(id);
                };
            }
        }
        else if (auto* dropdown = selected->GetComponent<Dropdown>())
        {
            // No listener here: the value is read when the dropdown becomes the selection.
            const int index = dropdown->value();
            if (index >= 0 && index < static_cast<int>(dropdown->options().size()) && !m_Receivers.empty())
                Raise("Dropdown '" + selected->name() + "' was set to '" +
                      dropdown->options()[static_cast<size_t>(index)].text + "'\n" +
                      HierarchyText(*selected));
        }
    }
    // Stored even when nothing was hooked, so the same selection is handled once and not every
    // frame.
    m_PreviousSelected = Ref<GameObject>(selected);
}

void DebugUIEventTracker::OnButtonPressed()
{
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (m_Receivers.empty() || !selected)
        return;
    std::string label = selected->name();
    // Only a sole child carrying a Text gives the label; otherwise the object's name stays.
    if (selected->childCount() == 1)
        if (const Text* text = selected->GetChild(0)->GetComponent<Text>())
            label = text->text();
    Raise("Button '" + label + "' was pressed.\n" + HierarchyText(*selected));
}

void DebugUIEventTracker::OnToggleChanged(bool value)
{
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (m_Receivers.empty() || !selected)
        return;
    std::string label = selected->name();
    if (const Text* text = FirstLabel(*selected))
        label = text->text();
    Raise("Toggle '" + label + "' was " + (value ? "checked" : "unchecked") + "\n" +
          HierarchyText(*selected));
}

} // namespace Zel::Debugging
