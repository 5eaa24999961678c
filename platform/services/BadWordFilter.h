#pragma once
// The bad-word filter the display name (and later the server's own check)
// uses: word lists per language, all of them checked at once.
//
// Lists are resources "bwf/<code>.txt" (en-GB, fr, it, de, es): one entry a
// line, "#" starts a comment, blank lines skipped. Text and entries are
// compared in one normal form: case-folded (ICU), the usual stand-ins read
// as letters (0 o, 1 i, 3 e, 4 a, 5 s, 7 t, @ a, $ s), then split into words
// at every character that is not a letter. An entry matches a whole word;
// an entry ending in "*" matches every word that starts with it.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Platform
{

class BadWordFilter
{
  public:
    static constexpr const char* kLanguages[] = {"en-GB", "fr", "it", "de", "es"};

    // Loads every language's list from the resources (a missing list is
    // logged; the others still serve). Ready afterwards.
    void Load();
    // Adds the entries of one list's text (tests, extra lists).
    void AddList(std::string_view text);
    bool IsReady() const { return m_Ready; }
    void SetReady(bool ready) { m_Ready = ready; }

    bool HasBadWord(std::string_view text) const;

    // The words of a text in the compared form.
    static std::vector<std::u32string> Words(std::string_view text);

  private:
    std::unordered_set<std::u32string> m_Words;
    std::vector<std::u32string> m_Prefixes;
    bool m_Ready = false;
};

} // namespace Platform
