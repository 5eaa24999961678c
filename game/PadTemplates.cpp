/*
 * Builds the widgets of the number pad and the feedback overlays as node trees and ends each with
 * the component that drives it. Register ties a builder to each template name; BuildKeyboard
 * instantiates the digit key template, so that name has to be registered by the time a pad is
 * built. The builders leave Init to others, and the samples call it before they show anything.
 * Keys take their looks from the style sets of Styles, which they share through pointers, so a
 * change to one set reaches every key that holds it.
 */
#include "game/PadTemplates.h"

#include "game/GridFeedback.h"
#include "game/NumPadItem.h"
#include "game/PadToggles.h"
#include "platform/motion/AnimationCurve.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"

#include <string>

namespace Sudoku::PadTemplates
{

using namespace Platform;
namespace P = Theme::Palette;

namespace
{
constexpr const char* kKey = "UI/Game/Key";
constexpr const char* kBadge = "UI/Game/Badge";
constexpr const char* kFrame = "UI/Game/NumFrame";
constexpr float kSpacing = 10;
// Six keys of 155 and seven gaps of 10 fill the width exactly (930 + 70); two rows and three gaps
// take 340 of the 350 height. BuildItem's key size is this same 155, so change the numbers
// together.
constexpr Vec2 kPadSize = {1000, 350};

const Color kPencil = Color::FromBytes(0x3D, 0x7B, 0xD9);
const Color kPencilWash = Color::FromBytes(0xD6, 0xE4, 0xF7);

// The single extra colour lands in Additional. A digit key uses it for the counter background, the
// eraser and the toggles for their icons, and their Refresh skips the icons when the list is
// empty.
StyleEntry Entry(Color tint, Color text, Color extra, float scale = 1)
{
    StyleEntry e;
    e.Tint = tint;
    e.TextColour = text;
    e.Scale = scale;
    e.Additional = {extra};
    return e;
}

// OVER repeats NORMAL, so hovering an unselected key leaves its look as it is. transitionDuration
// keeps the 0.1 default.
std::shared_ptr<NumPadStyle> Set(StyleEntry normal, StyleEntry selected, StyleEntry pressed)
{
    auto s = std::make_shared<NumPadStyle>();
    s->NORMAL = normal;
    s->OVER = normal;
    s->SELECTED = selected;
    s->PRESSED = pressed;
    return s;
}

Kit::Node Stretch(Kit::Node parent, const char* name)
{
    Kit::Node n = parent.Child(name);
    n.Fill();
    return n;
}

// Builds one digit key with placeholder texts; BuildKeyboard writes the real digit afterwards. The
// child names must stay as they are, because NumPadItem finds its parts by them.
void BuildItem(GameObject& root)
{
    Kit::Node key = Kit::Node::Of(root);
    key.Size({155, 155}).Sprite(kKey);
    Stretch(key, "NumFrame").Sprite(kFrame).Active(false);
    key.Child("Label").Fill(0, 8, 0, 0).Literal("1", Theme::Type::GridDigit);
    key.object()->FindChild("Label")->GetComponent<Text>()->SetSupportRichText(true);
    // Anchor and pivot are both the top right corner, so the offset of -6 insets the badge by 6 on
    // both sides.
    Kit::Node counter = key.Child("Counter");
    counter.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Size({52, 52}).Offset({-6, -6}).Sprite(kBadge);
    Stretch(counter, "CounterLabel").Literal("0", Theme::Type::Caption);
    // Only the key's own image should catch the pointer: the trigger sits on the root, and a child
    // that took the raycast would stand between it and the tap.
    for (const char* name : {"NumFrame", "Label", "Counter", "Counter/CounterLabel"})
        if (auto* g = root.Find(name))
            for (auto* graphic : g->GetComponents<Graphic>())
                graphic->SetRaycastTarget(false);
    auto* item = root.AddComponent<NumPadItem>();
    const PadStyles& s = Styles();
    item->SetStyles(s.ink, s.inkCompleted, s.pencil, s.pencilCompleted);
}

// Style of the two mode toggles. Hover and highlight repeat NORMAL; SELECTED is the pencil wash,
// which the fill mode toggle wears while pencil is on. White as extra colour leaves the icon art
// in its own colours.
Button::ButtonStyle ToggleStyle()
{
    Button::ButtonStyle style;
    style.NORMAL = Entry(P::Surface, P::Text, Color::white());
    style.OVER = style.NORMAL;
    style.HIGHLIGHTED = style.NORMAL;
    style.HIGHLIGHTED1 = style.NORMAL;
    style.DISABLED = Entry(Theme::Buttons::DisabledFill, Theme::Buttons::DisabledLabel, Color::white());
    style.SELECTED = Entry(kPencilWash, kPencil, Color::white());
    style.PRESSED = Entry(P::SurfaceAlt, P::Text, Color::white(), 0.95f);
    return style;
}

// Adds a centred icon that ignores the pointer, so a tap on the art still reaches the key under
// it.
void Icon(Kit::Node parent, const char* name, const std::string& art, Vec2 size, Vec2 offset)
{
    parent.Child(name).Place(Kit::Place::Centre, size, offset).Sprite(art).PreserveAspect();
    if (auto* img = parent.object()->FindChild(name)->GetComponent<Image>())
        img->SetRaycastTarget(false);
}

// Both icons use the same art, "On" slightly larger (88 against 80); EraserToggle::Refresh enables
// one of the two. All four style slots get the same set, so neither fill mode nor completion
// alters the eraser.
void BuildEraser(Kit::Node key)
{
    key.Sprite(kKey);
    Icon(key, "Off", Art::IconPath("Eraser"), {80, 80}, {0, 22});
    Icon(key, "On", Art::IconPath("Eraser"), {88, 88}, {0, 22});
    key.Child("Label")
        .Strip(Kit::Edge::Bottom, 48, 12)
        .Term("In Game/Button/Erase", Theme::Type::Caption)
        .BestFit();
    auto* eraser = key.GetOrAdd<EraserToggle>();
    eraser->SetNumber(kEraserValue);
    const PadStyles& s = Styles();
    eraser->SetStyles(s.eraser, s.eraser, s.eraser, s.eraser);
}

void BuildFillMode(Kit::Node key)
{
    key.Sprite(kKey);
    Icon(key, "Ink", "UI/Game/Ink", {80, 80}, {0, 22});
    Icon(key, "Pencil", Art::IconPath("Pencil"), {80, 80}, {0, 22});
    // The icons lie on top of each other and differ by alpha alone. The pad starts in ink, so the
    // pencil starts transparent but stays active, ready to be faded in.
    key.object()->FindChild("Pencil")->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    key.Child("Label")
        .Strip(Kit::Edge::Bottom, 48, 12)
        .Term("In Game/Button/Notes", Theme::Type::Caption)
        .BestFit();
    auto* toggle = key.GetOrAdd<FillModeToggle>();
    toggle->SetButtonStyle(ToggleStyle());
    // FillModeToggle::Init looks up only the background, so the graphic to tint is set here.
    toggle->SetTargetGraphic(key.image());
}

void BuildInputMode(Kit::Node key)
{
    key.Sprite(kKey);
    Icon(key, "CellFirst", "UI/Game/CellFirst", {100, 100}, {0, 0});
    Icon(key, "NumberFirst", "UI/Game/NumberFirst", {100, 100}, {0, 0});
    // Starts with the number-first icon showing; InputModeToggle cross-fades the two when the
    // input mode changes.
    key.object()->FindChild("CellFirst")->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    auto* toggle = key.GetOrAdd<InputModeToggle>();
    toggle->SetButtonStyle(ToggleStyle());
    toggle->SetTargetGraphic(key.image());
}

// Creation order is the layout order, six to a row: 1 to 6 above, then 7, 8, 9, eraser, fill mode
// and input mode. A key inserted anywhere shifts those after it.
void BuildKeyboard(GameObject& root)
{
    Kit::Node pad = Kit::Node::Of(root);
    pad.Size(kPadSize);
    auto* grid = pad.GetOrAdd<GridLayoutGroup>();
    grid->SetSpacing({kSpacing, kSpacing});
    grid->SetPadding({static_cast<int>(kSpacing), static_cast<int>(kSpacing), static_cast<int>(kSpacing),
                      static_cast<int>(kSpacing)});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(6);
    grid->SetChildAlignment(TextAnchor::MiddleCenter);
    for (int d = 1; d <= 9; ++d)
    {
        GameObject* key = Engine::Current().Instantiate(kItemTemplate, &root);
        // Without the item template the pad is still built, just lacking its digits.
        if (!key)
            continue;
        key->SetName(std::to_string(d));
        key->GetComponent<NumPadItem>()->SetNumber(d);
        key->FindChild("Label")->GetComponent<Text>()->SetText(std::to_string(d));
    }
    BuildEraser(pad.Child("Eraser"));
    BuildFillMode(pad.Child("FillMode"));
    BuildInputMode(pad.Child("InputMode"));
    auto* keyboard = root.AddComponent<NumPadKeyboard>();
    keyboard->PERFORM_LAYOUT = true;
    keyboard->PerformLayout(kPadSize.x, kPadSize.y);
}

void BuildFeedback(GameObject& root)
{
    Kit::Node burst = Kit::Node::Of(root);
    burst.Size({600, 600});
    burst.Child("Rays").Place(Kit::Place::Centre, {600, 600}).Sprite(std::string(Art::Rays)).PreserveAspect();
    Kit::Node badge = burst.Child("Badge");
    badge.Place(Kit::Place::Centre, {260, 260}).Sprite(Art::IconPath("Check")).PreserveAspect();
    // The component is looked up at the moment of the tap, since it is added only further down.
    badge.OnTap(
        [&root]
        {
            if (auto* f = root.GetComponent<GridValidFeedback>())
                f->Clicked();
        });
    auto* feedback = root.AddComponent<GridValidFeedback>();
    feedback->SetRays(root.FindChild("Rays")->transform());
    // The rays cover the full 600 square; with their raycast off, only the badge takes taps.
    if (auto* rays = root.FindChild("Rays")->GetComponent<Image>())
        rays->SetRaycastTarget(false);
}

void BuildCheckmark(GameObject& root)
{
    Kit::Node::Of(root).Size({160, 160}).Sprite(Art::IconPath("Check")).PreserveAspect();
    auto* mark = root.AddComponent<CheckmarkController>();
    // Pops past full size and settles.
    mark->SetCurve(AnimationCurve({{0, 0}, {0.6f, 1.15f}, {1, 1}}));
    mark->SetDuration(0.35f);
}

void SampleInk(GameObject& root)
{
    // Indexed by digit, entry 0 unused. Digits 3 and 6 stand at nine, so the sample shows
    // completed keys beside incomplete ones.
    static constexpr int kCounts[10] = {0, 3, 5, 9, 2, 6, 9, 4, 1, 7};
    if (auto* pad = root.GetComponent<NumPad>())
    {
        // Init comes first because ShowSample relies on the counter labels it finds.
        pad->Init();
        ShowSample(*pad, FillMode::INK, kCounts);
    }
}

void SamplePencil(GameObject& root)
{
    static constexpr int kCounts[10] = {0, 3, 5, 9, 2, 6, 9, 4, 1, 7};
    if (auto* pad = root.GetComponent<NumPad>())
    {
        pad->Init();
        ShowSample(*pad, FillMode::PENCIL, kCounts);
    }
}
} // namespace

const PadStyles& Styles()
{
    // Built once, on the first call, and kept for the whole run.
    static const PadStyles s_Styles = []
    {
        PadStyles s;
        const Color muted = P::SurfaceAlt.WithAlpha(0.6f);
        s.ink =
            Set(Entry(P::Surface, P::Text, P::SurfaceAlt), Entry(P::Accent, P::TextOnDark, P::Surface, 1.04f),
                Entry(P::SurfaceAlt, P::Text, P::Surface, 0.95f));
        // The completed sets reuse the hues of the incomplete ones at lower alpha, so a finished
        // digit recedes but can still be seen as selected.
        s.inkCompleted = Set(Entry(muted, P::MutedText.WithAlpha(0.6f), P::SurfaceAlt),
                             Entry(P::Accent.WithAlpha(0.6f), P::TextOnDark, P::Surface, 1.04f),
                             Entry(muted, P::MutedText, P::SurfaceAlt, 0.95f));
        s.pencil =
            Set(Entry(P::Surface, kPencil, kPencilWash), Entry(kPencil, P::TextOnDark, P::Surface, 1.04f),
                Entry(kPencilWash, kPencil, P::Surface, 0.95f));
        s.pencilCompleted = Set(Entry(muted, kPencil.WithAlpha(0.5f), kPencilWash),
                                Entry(kPencil.WithAlpha(0.6f), P::TextOnDark, P::Surface, 1.04f),
                                Entry(muted, kPencil, kPencilWash, 0.95f));
        s.eraser = Set(Entry(P::Surface, P::Text, Color::white()),
                       Entry(P::Accent, P::TextOnDark, Color::white(), 1.04f),
                       Entry(P::SurfaceAlt, P::Text, Color::white(), 0.95f));
        return s;
    }();
    return s_Styles;
}

void ShowSample(NumPad& pad, FillMode mode, const int (&counts)[10])
{
    // This reaches the fill mode and input mode toggles, inactive ones included. The eraser is a
    // NumPadItem, not a Button, and is skipped below as it has no count.
    for (Button* toggle : pad.gameObject()->GetComponentsInChildren<Button>(true))
    {
        toggle->Init();
        toggle->Refresh(0);
    }
    for (NumPadItem* item : pad.items())
    {
        if (dynamic_cast<EraserToggle*>(item))
            continue;
        const int d = item->number();
        // Keeps the index inside counts.
        if (d < 1 || d > 9)
            continue;
        // Completion has to be set before ApplyLook, which picks the style set by it. A count of 9
        // completes the digit, 8 does not.
        item->SetCompleted(counts[d] > 8);
        if (item->counterLabel())
            item->counterLabel()->SetText(std::to_string(counts[d]));
        item->ApplyLook(mode, true);
    }
    // OnFillModeChanged would follow the controller's fill mode and not the `mode` asked for, so
    // the pencil look is set directly on the images.
    GameObject* fill = pad.gameObject()->FindChild("FillMode");
    if (fill && mode == FillMode::PENCIL)
    {
        fill->FindChild("Ink")->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
        fill->FindChild("Pencil")->GetComponent<Image>()->SetColor(Color::white());
        if (auto* toggle = fill->GetComponent<FillModeToggle>())
            toggle->GetComponent<Image>()->SetColor(toggle->buttonStyle().SELECTED.Tint);
    }
}

void Register(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {kItemTemplate, TemplateKind::Widget, {160, 160}}, BuildItem);
    Kit::RegisterTemplate(
        engine,
        {kKeyboardTemplate, TemplateKind::Widget, kPadSize, {{"ink", SampleInk}, {"pencil", SamplePencil}}},
        BuildKeyboard);
    Kit::RegisterTemplate(engine, {kFeedbackTemplate, TemplateKind::Widget, {600, 600}}, BuildFeedback);
    Kit::RegisterTemplate(engine, {kCheckmarkTemplate, TemplateKind::Widget, {160, 160}}, BuildCheckmark);
}

} // namespace Sudoku::PadTemplates
