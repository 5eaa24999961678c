#pragma once
// Registration of the app's templates (screens, popups, rows, widgets) with
// what the template gallery needs to show them.
//
//   Kit::RegisterTemplate(engine, {"ExampleScreen", Kit::TemplateKind::Screen}, BuildExampleScreen);
//   Kit::RegisterTemplate(engine, {"ChallengeRow", Kit::TemplateKind::Row, {1000, 220},
//                                  {{"won", [](GameObject& row) { /* fill with sample data */ }}}},
//                         BuildChallengeRow);
//
// The template is registered with the engine under its name exactly as the
// code looks it up (Engine::Instantiate), and listed in the catalogue the
// gallery (--gallery DIR) walks. A template with samples appears once per
// sample ("<name>.<sample>"), each a fresh instance the sample has filled in;
// without samples it appears once, as built.

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace Sudoku::Kit
{

enum class TemplateKind
{
    // Fills the canvas.
    Screen,
    // Fills the canvas (its own scrim and frame).
    Popup,
    // A list row or a widget: shown at `size` on the page background.
    Row,
    Widget
};

struct TemplateSample
{
    std::string name;
    // Fills a fresh instance with sample arguments.
    std::function<void(Platform::GameObject& instance)> apply;
};

struct TemplateInfo
{
    TemplateInfo(std::string name_, TemplateKind kind_ = TemplateKind::Screen,
                 Platform::Vec2 size_ = {1080, 1920}, std::vector<TemplateSample> samples_ = {})
        : name(std::move(name_)), kind(kind_), size(size_), samples(std::move(samples_))
    {
    }
    std::string name;
    TemplateKind kind = TemplateKind::Screen;
    // Reference-pixel size of a row or widget in the gallery (screens and
    // popups fill the 1080 x 1920 canvas).
    Platform::Vec2 size{1080, 1920};
    std::vector<TemplateSample> samples;
};

// Registers with the engine and lists in the catalogue (a later
// registration of the same name replaces the entry).
void RegisterTemplate(Platform::Engine& engine, TemplateInfo info, Platform::TemplateBuilder builder);

// The catalogue in registration order.
const std::vector<TemplateInfo>& RegisteredTemplates();
// Empties the catalogue (tests).
void ClearRegisteredTemplates();

} // namespace Sudoku::Kit
