/*
 * Keeps one option's images, label colour and group caption in step with its toggle. Awake looks
 * the toggle up, Start subscribes and shows the current state, and from then on each value change
 * runs Apply until OnDestroy removes the listener. SetParts only stores references, so it has to
 * run before Start for the first display to reach them.
 */
#include "shell/settings/ToggleGroupItem.h"

#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/LocalisedText.h"

namespace Sudoku
{

using namespace Platform;

void ToggleGroupItem::Awake()
{
    m_ToggleComponent = GetComponent<Platform::Toggle>();
}

void ToggleGroupItem::Start()
{
    Platform::Toggle* t = m_ToggleComponent.get();
    if (!t)
        return;
    Ref<ToggleGroupItem> self(this);
    m_Listener = t->onValueChanged().AddListener(
        [self](bool on)
        {
            if (ToggleGroupItem* item = self.get())
                item->Apply(on, true);
        });
    // The state it starts in is shown without the choice's sound.
    Apply(t->isOn(), false);
}

void ToggleGroupItem::OnDestroy()
{
    if (Platform::Toggle* t = m_ToggleComponent.get())
        t->onValueChanged().RemoveListener(m_Listener);
}

void ToggleGroupItem::SetParts(const Parts& parts)
{
    m_ToggleLabel = parts.label;
    m_DefaultImage = parts.defaultImage;
    m_SelectedImage = parts.selectedImage;
    m_UpArrowLeft = parts.upArrowLeft;
    m_UpArrowRight = parts.upArrowRight;
    m_GroupLabel = parts.groupLabel;
    m_SelectedLabelLocalisationKey = parts.selectedLabelKey;
    m_SelectedColor = parts.selectedColour;
    m_DefaultColor = parts.defaultColour;
}

void ToggleGroupItem::Apply(bool on, bool withSound)
{
    if (on && withSound)
        Audio::Play(m_SoundEffect);
    if (GameObject* g = m_SelectedImage.get())
        g->SetActive(on);
    if (GameObject* g = m_DefaultImage.get())
        g->SetActive(!on);
    if (m_ToggleTextColor)
        if (Text* label = m_ToggleLabel.get())
            label->SetColor(on ? m_SelectedColor : m_DefaultColor);
    // The caption is shared by the group, so an option going off leaves it alone; otherwise it
    // could overwrite the new choice's term.
    if (on)
        ShowCaption();
}

// Writes this option's term whether or not it is on, so the caller has to pick the chosen one.
void ToggleGroupItem::Refresh()
{
    ShowCaption();
}

void ToggleGroupItem::ShowCaption()
{
    Kit::ShowTerm(m_GroupLabel.get(), m_SelectedLabelLocalisationKey);
}

} // namespace Sudoku
