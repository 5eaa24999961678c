#pragma once
// A label bound to a localisation term: it shows the term's text in the
// current language and re-reads it whenever "LanguageChanged" is sent on the
// event bus (and each time it is enabled, so a label built before the bus
// existed is still right once shown).
//
// Terms with placeholders ("{0} of {1}") take their values from
// SetArguments; the values are formatted as written.
//
// The label is the Text component on the same object; the kit adds both
// (Kit::Node::Term).

#include "platform/core/Object.h"

#include <any>
#include <string>
#include <vector>

namespace Platform
{
class Text;
}

namespace Sudoku::Kit
{

class LocalisedText : public Platform::Component
{
  public:
    const std::string& term() const { return m_Term; }
    void SetTerm(std::string term);
    const std::vector<std::string>& arguments() const { return m_Arguments; }
    void SetArguments(std::vector<std::string> arguments);

    // Reads the term again in the current language.
    void Refresh();
    // The text the term has in the current language, arguments filled in.
    std::string Resolve() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Listen();
    void StopListening();
    void OnLanguageChanged(const std::any&);
    std::string m_Term;
    std::vector<std::string> m_Arguments;
    bool m_Listening = false;
};

// Shows a term on a label: a label bound to a term follows the new one
// (and every later language); a plain label gets the term's text now.
void ShowTerm(Platform::Text* label, const std::string& term);

} // namespace Sudoku::Kit
