/*
 * Keeps a pending choice of language while the popup is open and applies it only on closing. Show
 * takes the current language as the choice and loads the rows; each row's toggle then overwrites
 * the choice when it turns on, and Dismiss hands the result to the localisation facility and to
 * the listeners of the event. Rows are matched to languages by index and are kept between
 * showings.
 */
#include "shell/settings/LanguageSelectPopup.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/LocalisedText.h"
#include "shell/settings/SettingsScreen.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

void LanguageSelectPopup::SetParts(ToggleGroup* group, GameObject* buttonParent, std::string rowTemplate)
{
    m_ToggleGroup = group;
    m_ButtonParent = buttonParent;
    m_ButtonPrefab = std::move(rowTemplate);
}

void LanguageSelectPopup::Start()
{
    // If Show ran first the list is already loaded, with the current language as the choice.
    if (!m_Loaded)
        LoadList();
}

void LanguageSelectPopup::Show(std::vector<std::any> args)
{
    // Must precede LoadList, which compares each new row's key with it to decide which toggle is
    // on.
    m_LanguageKey = Localisation::CurrentLanguage();
    LoadList();
    BasePopup::Show(std::move(args));
}

void LanguageSelectPopup::LoadList()
{
    m_Loaded = true;
    m_LangKeys = Localisation::Languages();
    // The list only grows, so labels made by earlier loads keep their index.
    if (m_LangLabels.size() < m_LangKeys.size())
        m_LangLabels.resize(m_LangKeys.size());
    Ref<LanguageSelectPopup> self(this);
    for (std::size_t i = 0; i < m_LangKeys.size(); ++i)
    {
        if (m_LangLabels[i])
            continue;
        GameObject* parent = m_ButtonParent.get();
        GameObject* row = parent ? Engine::Current().Instantiate(m_ButtonPrefab, parent) : nullptr;
        if (!row)
        {
            M::LogWarning("LanguageSelectPopup",
                          "No language row could be made from \"" + m_ButtonPrefab + "\"");
            // The slot stays empty, so the next load tries this language again.
            continue;
        }
        row->SetName(m_LangKeys[i]);
        const std::string key = m_LangKeys[i];
        if (Toggle* toggle = row->GetComponentInChildren<Toggle>(true))
        {
            toggle->SetGroup(m_ToggleGroup.get());
            toggle->SetIsOnWithoutNotify(key == m_LanguageKey);
            toggle->onValueChanged().AddListener(
                [self, key](bool on)
                {
                    // Off reports are ignored: when the group moves from one row to another, only
                    // the row turning on sets the choice.
                    if (LanguageSelectPopup* p = self.get(); p && on)
                        p->m_LanguageKey = key;
                });
        }
        m_LangLabels[i] = row->GetComponentInChildren<Text>(true);
    }
    // Runs over old rows as well as new ones, so labels follow the keys just read.
    for (std::size_t i = 0; i < m_LangLabels.size() && i < m_LangKeys.size(); ++i)
        Kit::ShowTerm(m_LangLabels[i].get(), SettingsScreen::LanguageTerm(m_LangKeys[i]));
}

void LanguageSelectPopup::Dismiss()
{
    if (!m_LanguageKey.empty())
        Localisation::SetCurrentLanguage(m_LanguageKey);
    Zel::Core::EventManager::Instance().SendEvent(EventNames::LanguageChanged, m_LanguageKey);
    BasePopup::Dismiss();
}

} // namespace Sudoku
