#include "platform/services/BadWordFilter.h"

#include "platform/core/Log.h"
#include "platform/services/Resources.h"
#include "platform/services/Unicode.h"

#include <unicode/uchar.h>

namespace Platform
{

namespace
{
char32_t StandIn(char32_t c)
{
    switch (c)
    {
    case U'0':
        return U'o';
    case U'1':
        return U'i';
    case U'3':
        return U'e';
    case U'4':
    case U'@':
        return U'a';
    case U'5':
    case U'$':
        return U's';
    case U'7':
        return U't';
    default:
        return c;
    }
}
} // namespace

std::vector<std::u32string> BadWordFilter::Words(std::string_view text)
{
    std::vector<std::u32string> out;
    std::u32string word;
    for (char32_t c : Strings::ToCodePoints(text))
    {
        const char32_t folded =
            StandIn(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
        if (u_isalpha(static_cast<UChar32>(folded)))
            word.push_back(folded);
        else if (!word.empty())
        {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

void BadWordFilter::AddList(std::string_view text)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(Strings::Trim(text.substr(start, end - start)));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const bool prefix = line.back() == '*';
        if (prefix)
            line.pop_back();
        std::vector<std::u32string> words = Words(line);
        if (words.size() != 1)
            continue; // an entry is one word
        if (prefix)
            m_Prefixes.push_back(words[0]);
        else
            m_Words.insert(words[0]);
    }
}

void BadWordFilter::Load()
{
    for (const char* code : kLanguages)
    {
        std::optional<std::string> text = Resources::LoadText(std::string("bwf/") + code + ".txt");
        if (!text)
        {
            Log::Warning(std::string("[BadWordFilter] no word list for ") + code);
            continue;
        }
        AddList(*text);
    }
    m_Ready = true;
}

bool BadWordFilter::HasBadWord(std::string_view text) const
{
    for (const std::u32string& w : Words(text))
    {
        if (m_Words.count(w))
            return true;
        for (const std::u32string& p : m_Prefixes)
            if (w.compare(0, p.size(), p) == 0)
                return true;
    }
    return false;
}

} // namespace Platform
