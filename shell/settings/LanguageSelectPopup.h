#pragma once
// The language list (popup type LANGUAGE): one toggle row per enabled
// language of the localisation facility, in its display order, in one
// toggle group; the row of the chosen language is on.
//
// The first start and every Show load the list: the keys become the
// enabled languages; a row is made (from the row template, under the
// parent) for each index that has none yet, its toggle joins the group, is
// on when its key is the chosen one and chooses its key when it turns on.
// Every row's label shows "Settings/Button/" + the first word of its key.
// Show first takes the current language as the chosen one. There are as
// many rows as enabled languages.
//
// Dismiss applies the chosen language and sends "LanguageChanged" with its
// key (a std::string), then closes as every popup does, so the choice is
// applied on every dismissal. The language is set before the event goes
// out, so every label that re-reads its term on the event reads it in the
// new language whatever the order of the listeners.

#include "shell/popups/Popups.h"

#include <string>
#include <vector>

namespace Platform
{
class Text;
class ToggleGroup;
} // namespace Platform

namespace Sudoku
{

class LanguageSelectPopup : public BasePopup
{
  public:
    static constexpr const char* kRowTemplate = "LanguageSelectRow";

    void Start() override;
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;

    const std::string& languageKey() const { return m_LanguageKey; }
    const std::vector<std::string>& langKeys() const { return m_LangKeys; }
    const std::vector<Platform::Ref<Platform::Text>>& langLabels() const { return m_LangLabels; }

    // Scene data.
    void SetParts(Platform::ToggleGroup* group, Platform::GameObject* buttonParent, std::string rowTemplate);

  private:
    void LoadList();

    Platform::Ref<Platform::ToggleGroup> m_ToggleGroup;
    std::string m_ButtonPrefab = kRowTemplate;
    Platform::Ref<Platform::GameObject> m_ButtonParent;
    std::string m_LanguageKey;
    std::vector<std::string> m_LangKeys = {"ENGLISH", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"};
    std::vector<Platform::Ref<Platform::Text>> m_LangLabels;
    bool m_Loaded = false;
};

} // namespace Sudoku
