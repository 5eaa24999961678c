#pragma once
// Checks every template of an area should pass: listed for the gallery,
// every bound term present in every language, every sprite found, no label
// whose text overflows its box (measured with the renderer's metrics at the
// size it is drawn; a best-fit label at its smallest size).

#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include <gtest/gtest.h>

#include <string>

namespace Sudoku::Testing
{

// Instantiates each template (and each of its samples) in every language
// under parent, steps, checks, destroys.
template <class StepFn>
void CheckTemplates(Platform::Engine& engine, Platform::GameObject* parent,
                    const std::vector<std::string>& names, StepFn step)
{
    using namespace Platform;
    for (const std::string& name : names)
    {
        const Kit::TemplateInfo* info = nullptr;
        for (auto& i : Kit::RegisteredTemplates())
            if (i.name == name)
                info = &i;
        ASSERT_NE(info, nullptr) << name << " is not listed for the gallery";
        std::vector<std::function<void(GameObject&)>> fills = {nullptr};
        for (auto& s : info->samples)
            fills.push_back(s.apply);
        for (const Localisation::Language& language : Localisation::AllLanguages())
        {
            Localisation::SetCurrentLanguage(language.code, false);
            for (auto& fill : fills)
            {
                GameObject* g = engine.Instantiate(name, parent);
                ASSERT_NE(g, nullptr) << name;
                if (fill)
                    fill(*g);
                step();
                for (auto* bound : g->GetComponentsInChildren<Kit::LocalisedText>(true))
                    if (bound->enabled() && !bound->term().empty())
                    {
                        EXPECT_TRUE(Localisation::Find(bound->term(), language.code).has_value())
                            << name << ": " << bound->term() << " in " << language.code;
                    }
                for (Image* image : g->GetComponentsInChildren<Image>(true))
                    if (!image->GetSpritePath().empty())
                    {
                        EXPECT_NE(image->sprite(), nullptr)
                            << name << ": missing sprite " << image->GetSpritePath();
                    }
                for (Text* label : g->GetComponentsInChildren<Text>())
                    EXPECT_EQ(Kit::TextOverflow(*label), "")
                        << name << " " << language.code << ": " << label->gameObject()->GetPath() << " \""
                        << label->text() << "\"";
                engine.DestroyImmediate(g);
            }
        }
    }
    Localisation::SetCurrentLanguage("en-GB", false);
}

} // namespace Sudoku::Testing
