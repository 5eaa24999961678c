/*
 * Pairs each engine registration with an entry in one process-wide catalogue, where names are
 * unique.
 */
#include "shell/kit/Templates.h"

#include <algorithm>

namespace Sudoku::Kit
{

namespace
{
std::vector<TemplateInfo>& Catalogue()
{
    // Built on first use, so it exists whenever a registration runs.
    static std::vector<TemplateInfo> s_Catalogue;
    return s_Catalogue;
}
} // namespace

void RegisterTemplate(Platform::Engine& engine, TemplateInfo info, Platform::TemplateBuilder builder)
{
    engine.RegisterTemplate(info.name, std::move(builder));
    auto& list = Catalogue();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const TemplateInfo& t) { return t.name == info.name; });
    // Replacing in place keeps the entry's original position.
    if (it != list.end())
        *it = std::move(info);
    else
        list.push_back(std::move(info));
}

const std::vector<TemplateInfo>& RegisteredTemplates()
{
    return Catalogue();
}

void ClearRegisteredTemplates()
{
    // The engine's own registrations remain.
    Catalogue().clear();
}

} // namespace Sudoku::Kit
