/*
 * Builds the shared widgets as object trees in code and registers each builder under a template
 * name. A builder sizes the root, adds named children, then attaches the widget's component and
 * hands it the parts it drives. The sample functions return named closures that put a built widget
 * into one state for display. BuildWidgetSample instantiates several of the other templates by
 * name, so those have to be registered before it is built. Child names are part of the contract,
 * because components and builders look parts up by path.
 */
#include "shell/widgets/WidgetTemplates.h"

#include "platform/render/ParticleRenderer.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/Button.h"
#include "shell/widgets/ButtonHighlight.h"
#include "shell/widgets/Effects.h"
#include "shell/widgets/SnapableSlider.h"
#include "shell/widgets/TaveloBtn.h"

#include <memory>

namespace Sudoku
{

using namespace Platform;
using Flag = Sudoku::Button::StateFlag;

namespace
{

// Shared by the registration and by BuildPlayButtonHighlight, which passes the name on to the
// highlight, so both must use the same string.
constexpr const char* kShineTemplate = "PlayButtonShine";

// Starts a play button's highlight when the template is shown (the lessons
// start and stop it themselves).
class StartHighlightOnShow : public Component
{
  public:
    // Does nothing when the object has no PlayButtonHighlight, so the component can sit on any
    // object.
    void Start() override
    {
        if (auto* h = GetComponent<PlayButtonHighlight>())
            h->StartAnimation();
    }
};

// ---- themed text button ----

void BuildTaveloBtn(GameObject& root)
{
    // ColourButton supplies the label that is looked up next and the red look, which matches
    // TaveloBtn's default colour. The child name "Disabled" is the one TaveloBtn::FindParts
    // searches for.
    Kit::Node button = Kit::Node::Of(root);
    button.Size(Theme::Size::Button).ColourButton(Theme::ButtonColour::Red, "Widgets/Button/Continue");
    if (Kit::Node label = button.Find("Label"); label.valid())
        label.BestFit();
    Kit::Node disabled = button.Child("Disabled");
    // One overlay serves all four colours: TaveloBtn::Apply changes the button's image and label
    // but never this sprite.
    disabled.Fill().Sprite(Theme::ButtonSprite(Theme::ButtonColour::Red, Theme::ButtonState::Disabled));
    if (Image* image = disabled.image())
    {
        image->SetType(Image::Type::Sliced);
        image->SetRaycastTarget(false);
    }
    disabled.object()->transform()->SetSiblingIndex(0); // under the label
    // Hidden from the start because a new button is enabled; SetInteractable(false) turns it on.
    disabled.Active(false);
    auto* btn = root.AddComponent<TaveloBtn>();
    btn->UseKitArt();
}

std::vector<Kit::TemplateSample> TaveloSamples()
{
    // Three samples for each kit colour, named after it: Off, Pressed and Disabled. The cast to
    // ETaveloBtn relies on both enums numbering their colours alike, as UseKitArt does.
    std::vector<Kit::TemplateSample> samples;
    for (Theme::ButtonColour colour : Theme::kButtonColours)
    {
        const std::string name(Theme::NameOf(colour));
        const auto type = static_cast<TaveloBtn::ETaveloBtn>(colour);
        samples.push_back(
            {name + "Off", [type](GameObject& g) { g.GetComponent<TaveloBtn>()->SetType(type); }});
        samples.push_back({name + "Pressed", [type](GameObject& g)
                           {
                               auto* b = g.GetComponent<TaveloBtn>();
                               b->SetType(type);
                               // No pointer is down in a sample, so the pressed sprite is put
                               // straight on the image. It has to follow SetType, whose Apply
                               // would put the off sprite back.
                               b->button()->image()->SetSprite(b->config(type).pressed);
                           }});
        samples.push_back({name + "Disabled", [type](GameObject& g)
                           {
                               auto* b = g.GetComponent<TaveloBtn>();
                               b->SetType(type);
                               b->SetInteractable(false);
                           }});
    }
    return samples;
}

// ---- icon toggle ----

Sudoku::Button::ButtonStyle IconButtonStyle()
{
    // Tint and Additional are set separately for each flag. OVER sets only a tint here, and
    // DISABLED lowers its additional colour to 45% opacity while the other listed ones are opaque
    // white.
    Sudoku::Button::ButtonStyle style;
    style[Flag::NORMAL].Tint = Theme::Palette::Surface;
    style[Flag::NORMAL].Additional = {Color::white()};
    style[Flag::PRESSED].Tint = Theme::Palette::SurfaceAlt;
    style[Flag::PRESSED].Additional = {Color::white()};
    style[Flag::OVER].Tint = Theme::Palette::Surface;
    style[Flag::SELECTED].Tint = Theme::Palette::Accent;
    style[Flag::SELECTED].Additional = {Color::white()};
    style[Flag::DISABLED].Tint = Theme::Palette::SurfaceAlt;
    style[Flag::DISABLED].Additional = {Color(1, 1, 1, 0.45f)};
    return style;
}

void BuildButtonWithIcon(GameObject& root)
{
    Kit::Node button = Kit::Node::Of(root);
    button.Size({240, 240}).Card();
    // The "On" and "Off" icons share one size and position, so showing one in place of the other
    // does not shift the layout.
    button.Child("On").Place(Kit::Place::Top, {112, 112}, {0, -36}).Icon("Pencil");
    button.Child("Off").Place(Kit::Place::Top, {112, 112}, {0, -36}).Icon("Notes");
    button.Child("Caption")
        .Place(Kit::Place::Bottom, {210, 64}, {0, 24})
        .Term("Widgets/Button/Notes", Theme::Type::Caption)
        .BestFit();
    auto* b = root.AddComponent<ButtonWithIcon>();
    b->SetButtonStyle(IconButtonStyle());
}

std::vector<Kit::TemplateSample> IconSamples()
{
    // Makes a sample that adds the given flags in order. The inner closure copies the list because
    // it runs after this function has returned; an empty list leaves the button in its initial
    // state.
    auto flags = [](std::vector<Flag> set)
    {
        return [set](GameObject& g)
        {
            auto* b = g.GetComponent<ButtonWithIcon>();
            for (Flag f : set)
                b->AddFlag(f);
        };
    };
    // Disabled goes through SetInteractable rather than a flag, so the button's real state changes
    // along with its look.
    return {{"Normal", flags({})},
            {"Pressed", flags({Flag::PRESSED})},
            {"Selected", flags({Flag::SELECTED})},
            {"Disabled", [](GameObject& g) { g.GetComponent<ButtonWithIcon>()->SetInteractable(false); }}};
}

// ---- highlights ----

void BuildShine(GameObject& root)
{
    Kit::Node::Of(root).Size({44, 44}).Sprite(std::string(Art::Shine)).PreserveAspect();
    // The shine is decoration and must not catch taps meant for the button beneath it.
    if (auto* image = root.GetComponent<Image>())
        image->SetRaycastTarget(false);
}

// The moving parts every highlight has: a bar clipped to the button, and a
// shine.
void AddHighlightParts(Kit::Node& button, float barHeight)
{
    // The bar is a child of the mask, so RectMask2D clips it to the mask's area as it moves. The
    // shine is a child of the button itself and is therefore not clipped by that mask.
    Kit::Node mask = button.Child("Mask");
    mask.Fill(6);
    mask.object()->AddComponent<RectMask2D>();
    Kit::Node bar = mask.Child("Highlight");
    bar.Place(Kit::Place::Centre, {60, barHeight}).Sprite("UI/Shell/HighlightBar");
    Kit::Node shine = button.Child("Shine");
    shine.Place(Kit::Place::Centre, {44, 44}).Sprite(std::string(Art::Shine)).PreserveAspect();
    // Both parts lie over the button, so neither may be a raycast target or it would take the
    // button's presses.
    for (Kit::Node* n : {&bar, &shine})
        if (Image* image = n->image())
            image->SetRaycastTarget(false);
    shine.Colour(Color::FromBytes(0xFF, 0xF1, 0xC1));
}

void BuildPlayButtonHighlight(GameObject& root)
{
    // The highlight parts have to exist before SetParts, which finds them by the paths "Shine" and
    // "Mask/Highlight" that AddHighlightParts creates. Renaming a child there means changing the
    // paths here and in BuildButtonHighlight.
    Kit::Node button = Kit::Node::Of(root);
    button.Size(Theme::Size::Button).ColourButton(Theme::ButtonColour::Red, "Widgets/Button/Play");
    if (Kit::Node label = button.Find("Label"); label.valid())
        label.BestFit();
    AddHighlightParts(button, Theme::Size::Button.y);
    auto* h = root.AddComponent<PlayButtonHighlight>();
    h->SetParts(button.Find("Shine").image(), button.Find("Mask/Highlight").image(), button.image(),
                kShineTemplate);
    // This is what makes the template animate without a caller; ButtonHighlight below gets no such
    // starter.
    root.AddComponent<StartHighlightOnShow>();
}

void BuildButtonHighlight(GameObject& root)
{
    Kit::Node button = Kit::Node::Of(root);
    button.Size(Theme::Size::Button).ColourButton(Theme::ButtonColour::Blue, "Widgets/Button/Enter");
    if (Kit::Node label = button.Find("Label"); label.valid())
        label.BestFit();
    AddHighlightParts(button, Theme::Size::Button.y);
    // Both moving parts start hidden, so the button looks plain until something activates them.
    // SetParts still receives their images, since hiding an object does not remove its components.
    button.Find("Shine").Active(false);
    button.Find("Mask/Highlight").Active(false);
    auto* h = root.AddComponent<ButtonHighlight>();
    h->SetParts(button.Find("Shine").image(), button.Find("Mask/Highlight").image(), button.image());
}

// ---- small effects ----

void BuildAlertIcon(GameObject& root)
{
    Kit::Node icon = Kit::Node::Of(root);
    icon.Size({96, 96}).Sprite("UI/Shell/Alert").PreserveAspect();
    // The shine hangs on the icon's top right corner, shifted by 8 on both axes, and is the only
    // part handed to AlertIcon.
    Kit::Node shine = icon.Child("Shine");
    shine.Place(Kit::Place::TopRight, {56, 56}, {8, 8}).Sprite(std::string(Art::Shine)).PreserveAspect();
    root.AddComponent<AlertIcon>()->SetShine(shine.image());
}

void BuildConfetti(GameObject& root)
{
    Kit::Node confetti = Kit::Node::Of(root);
    confetti.Fill();
    Kit::Node mask = confetti.Child("Mask");
    // The mask starts with zero size and clips its children; its rect goes to ConfettiCelebration
    // together with both emitters.
    mask.Place(Kit::Place::Centre, {0, 0});
    mask.object()->AddComponent<RectMask2D>();
    // Builds one emitter under the mask and returns its component for SetParts. The settings are
    // edited through a reference, so each assignment reaches the emitter directly.
    auto emitter = [&](const char* name, Color colour, uint32_t seed)
    {
        GameObject* g = mask.Child(name).object();
        auto* e = g->AddComponent<ParticleEmitter>();
        ParticleSettings& s = e->settings();
        SetConfettiFall(s);
        // Each colour its own sequence, so no piece lies on one of the other.
        e->SetSeed(seed);
        // Equal minimum and maximum leave no colour range, so each emitter throws pieces of a
        // single colour.
        s.startColorMin = colour;
        s.startColorMax = colour;
        s.angularVelocity = {-180, 180};
        g->AddComponent<ParticleRenderer>()->SetSprite(Sprites::Load(std::string(Art::Confetti)));
        return e;
    };
    auto* red = emitter("Red", Theme::Palette::Negative, 1);
    auto* yellow = emitter("Yellow", Theme::Buttons::Yellow.fill, 2);
    root.AddComponent<ConfettiCelebration>()->SetParts(red, yellow, mask.rect());
}

void BuildRotatingGlow(GameObject& root)
{
    Kit::Node glow = Kit::Node::Of(root);
    glow.Size({400, 400});
    // Only the rays are given to RotatingGlow. The star is a sibling rather than a child of the
    // rays, so it does not turn with them.
    Kit::Node rays = glow.Child("Rays");
    rays.Fill().Sprite(std::string(Art::Rays)).PreserveAspect();
    glow.Child("Star").Place(Kit::Place::Centre, {160, 160}).Icon("Star");
    auto* g = root.AddComponent<RotatingGlow>();
    g->SetRays(rays.image());
    g->SetRotation(true, RotatingGlow::ERotation::Clockwise, 0.5f);
}

void BuildRadialProgressBar(GameObject& root)
{
    Kit::Node bar = Kit::Node::Of(root);
    bar.Size({320, 400});
    Kit::Node ring = bar.Child("Track");
    // Track and ring have the same size and offset, so the filled part of the ring covers the
    // track exactly. The track is created first and so is drawn underneath.
    ring.Place(Kit::Place::Top, {280, 280}, {0, -10}).Sprite("UI/Shell/RingTrack").PreserveAspect();
    Kit::Node radial = bar.Child("Radial");
    radial.Place(Kit::Place::Top, {280, 280}, {0, -10}).Sprite("UI/Shell/Ring").PreserveAspect();
    if (Image* image = radial.image())
    {
        // Filled mode draws only a fraction of the sprite; with Radial360 and a Top origin the arc
        // begins at twelve o'clock.
        image->SetType(Image::Type::Filled);
        image->SetFillMethod(Image::FillMethod::Radial360);
        image->SetFillOrigin(static_cast<int>(Image::Origin360::Top));
    }
    Kit::Node values = bar.Child("Values");
    values.Place(Kit::Place::Top, {200, 120}, {0, -90});
    values.Child("Value").Fill().Literal("0", Theme::Type::Heading);
    Kit::Node label = bar.Child("Label");
    label.Place(Kit::Place::Bottom, {320, 90}).Term("Widgets/Text/Progress", Theme::Type::Body).BestFit();

    auto* p = root.AddComponent<RadialProgressBar>();
    // The component keeps the objects and colours in public fields; the colours are stored here,
    // and the samples call SetupColors before they set a progress.
    p->radial = radial.object();
    p->label = label.object();
    p->values = values.object();
    p->radialColor = Theme::Palette::Positive;
    p->labelColor = Theme::Palette::Text;
    p->valueColor = Theme::Palette::Text;
}

std::vector<Kit::TemplateSample> ProgressSamples()
{
    // Progress is given in percent, so 25 is a quarter and 100 the full ring.
    auto at = [](float p)
    {
        return [p](GameObject& g)
        {
            auto* bar = g.GetComponent<RadialProgressBar>();
            bar->SetupColors();
            bar->SetProgress(p);
        };
    };
    return {{"Quarter", at(25)}, {"ThreeQuarters", at(75)}, {"Full", at(100)}};
}

void BuildSnapableSlider(GameObject& root)
{
    Kit::Node slider = Kit::Node::Of(root);
    slider.Size({720, 120});
    Kit::Node track = slider.Child("Background");
    track.Place(Kit::Place::Centre, {680, 48}).Sprite("UI/Shell/SliderTrack");
    if (Image* image = track.image())
        image->SetType(Image::Type::Sliced);
    Kit::Node fillArea = slider.Child("FillArea");
    // The fill and handle areas are both 640 wide inside a 680 track, so they cover the same span
    // and stop 20 short of the track at each end.
    fillArea.Place(Kit::Place::Centre, {640, 24});
    Kit::Node fill = fillArea.Child("Fill");
    fill.Fill().Block(Theme::Palette::Accent);
    Kit::Node handleArea = slider.Child("HandleArea");
    handleArea.Place(Kit::Place::Centre, {640, 100});
    Kit::Node handle = handleArea.Child("Handle");
    handle.Place(Kit::Place::Centre, {96, 96}).Sprite("UI/Shell/SliderHandle").PreserveAspect();

    auto* s = root.AddComponent<SnapableSlider>();
    s->SetFillRect(fill.rect());
    s->SetHandleRect(handle.rect());
    s->SetTargetGraphic(handle.image());
    // Maximum 4 with 5 slots gives an interval of 4 / (5 - 1) = 1, so slot number and slider value
    // are equal. SliderSamples depends on this; changing either number means converting the slot
    // there.
    s->SetMaxValue(4);
    s->SetSnapSlots(5);
}

std::vector<Kit::TemplateSample> SliderSamples()
{
    auto slot = [](int n)
    {
        return [n](GameObject& g)
        {
            auto* s = g.GetComponent<SnapableSlider>();
            // Passes the slot number as the value, without telling listeners.
            s->SetValueWithoutNotify(static_cast<float>(n));
        };
    };
    return {{"Slot0", slot(0)}, {"Slot2", slot(2)}, {"Slot4", slot(4)}};
}

// ---- the sample screen ----

// A label counting the taps of a button ("Taps: N").
Kit::LocalisedText* Counter(Kit::Node& screen, const char* name, Vec2 offset)
{
    Kit::Node count = screen.Child(name);
    count.Place(Kit::Place::Top, {900, 70}, offset).Term("Widgets/Text/Taps", Theme::Type::Body);
    // Term has put the LocalisedText on this node; it is returned so that CountTaps can replace
    // the "0" argument.
    auto* text = count.Get<Kit::LocalisedText>();
    text->SetArguments({"0"});
    return text;
}

void CountTaps(Kit::LocalisedText* label, Platform::UIEvent<>& event)
{
    // The count is shared-owned by the listener, so it lives on after this function returns, and
    // every call starts a separate count.
    auto taps = std::make_shared<int>(0);
    Ref<Kit::LocalisedText> target(label);
    event.AddListener(
        [taps, target]
        {
            // The reference is checked at each tap because the label may be destroyed before the
            // button. The count rises only while the label exists: the first tap shows 1, the
            // second 2.
            if (Kit::LocalisedText* l = target.get())
                l->SetArguments({std::to_string(++*taps)});
        });
}

void BuildWidgetSample(GameObject& root)
{
    Kit::Node screen = Kit::Node::Screen(root);
    screen.Child("Title")
        .Place(Kit::Place::Top, {960, 140}, {0, -80})
        .Term("Widgets/Text/SampleTitle", Theme::Type::Title)
        .BestFit();

    Engine& engine = Engine::Current();
    // Instantiates a template under the screen, renames it and anchors it to the top centre, so a
    // negative y offset moves it down. Returns null if the engine gives no object, and callers
    // must check. The cast requires the template's root to have a RectTransform.
    auto place = [&](const char* templateName, const char* name, Vec2 offset) -> GameObject*
    {
        GameObject* g = engine.Instantiate(templateName, screen.object());
        if (!g)
            return nullptr;
        g->SetName(name);
        auto* rt = static_cast<RectTransform*>(g->transform());
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition(offset);
        return g;
    };

    GameObject* icon = place("ButtonWithIcon", "IconButton", {0, -380});
    // The counter is made even if the button could not be, so the screen keeps its labels; only
    // the wiring is skipped.
    auto* iconCount = Counter(screen, "IconCount", {0, -530});
    if (icon)
        CountTaps(iconCount, icon->GetComponent<ButtonWithIcon>()->onClick());

    GameObject* tavelo = place("TaveloBtn", "Tavelo", {0, -680});
    auto* taveloCount = Counter(screen, "TaveloCount", {0, -790});
    if (tavelo)
    {
        auto* b = tavelo->GetComponent<TaveloBtn>();
        b->SetType(TaveloBtn::ETaveloBtn::BLUE);
        CountTaps(taveloCount, b->button()->onClick());
    }

    GameObject* disabled = place("TaveloBtn", "TaveloDisabled", {0, -940});
    auto* disabledCount = Counter(screen, "DisabledCount", {0, -1050});
    if (disabled)
    {
        auto* b = disabled->GetComponent<TaveloBtn>();
        b->SetType(TaveloBtn::ETaveloBtn::YELLOW);
        b->SetInteractable(false);
        // The listener is attached although the button is disabled, so DisabledCount would show
        // any tap that still came through.
        CountTaps(disabledCount, b->button()->onClick());
    }

    place("PlayButtonHighlight", "Play", {0, -1250});
    place("RadialProgressBar", "Progress", {-260, -1560});
    // Found by the name that place has just assigned, so the two strings must agree.
    if (GameObject* p = screen.Find("Progress").object())
    {
        auto* bar = p->GetComponent<RadialProgressBar>();
        bar->SetupColors();
        bar->SetProgress(60);
    }
    place("AlertIcon", "Alert", {260, -1500});
}

// The celebration at rest (nothing shows) and half a second into its play.
std::vector<Kit::TemplateSample> ConfettiSamples()
{
    // Playing is put off to Start, which runs after the sample closure has added this component.
    struct PlayOnStart : Component
    {
        void Start() override
        {
            if (auto* c = GetComponent<ConfettiCelebration>())
                c->Show(0);
            // Covers both the red and the yellow emitter. At the 40 pieces a second of
            // SetConfettiFall, half a second yields about 20 from each, and none has reached its 2
            // s minimum life.
            for (ParticleEmitter* e : gameObject()->GetComponentsInChildren<ParticleEmitter>())
            {
                e->Play();
                e->Simulate(0.5f);
            }
        }
    };
    return {{"rest", [](GameObject&) {}}, {"playing", [](GameObject& g) { g.AddComponent<PlayOnStart>(); }}};
}

} // namespace

// Overwrites only the fields below, so a caller may set colour, spin and seed before or after this
// call.
void SetConfettiFall(ParticleSettings& s)
{
    s.startSize = {18, 30};
    s.startSpeed = {60, 160};
    s.direction = {0, -1};
    s.spreadDegrees = 60;
    s.gravity = {0, -120, 0};
    s.startRotation = {0, 360};
    s.rateOverTime = 40;
    s.startLifetime = {2, 3};
}

void RegisterWidgetTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    // Registered directly with the engine, without a kit entry or samples, because it is only a
    // part for the play button's highlight.
    engine.RegisterTemplate(kShineTemplate, BuildShine);
    // The sample lists are built during registration, but their closures touch a widget only when
    // called with one.
    Kit::RegisterTemplate(engine, {"TaveloBtn", TemplateKind::Widget, {700, 220}, TaveloSamples()},
                          BuildTaveloBtn);
    Kit::RegisterTemplate(engine, {"ButtonWithIcon", TemplateKind::Widget, {320, 320}, IconSamples()},
                          BuildButtonWithIcon);
    Kit::RegisterTemplate(engine, {"PlayButtonHighlight", TemplateKind::Widget, {700, 220}},
                          BuildPlayButtonHighlight);
    Kit::RegisterTemplate(engine, {"ButtonHighlight", TemplateKind::Widget, {700, 220}},
                          BuildButtonHighlight);
    Kit::RegisterTemplate(engine, {"AlertIcon", TemplateKind::Widget, {200, 200}}, BuildAlertIcon);
    Kit::RegisterTemplate(engine,
                          {"ConfettiCelebration", TemplateKind::Screen, {1080, 1920}, ConfettiSamples()},
                          BuildConfetti);
    Kit::RegisterTemplate(engine, {"RotatingGlow", TemplateKind::Widget, {440, 440}}, BuildRotatingGlow);
    Kit::RegisterTemplate(engine, {"RadialProgressBar", TemplateKind::Widget, {360, 440}, ProgressSamples()},
                          BuildRadialProgressBar);
    Kit::RegisterTemplate(engine, {"SnapableSlider", TemplateKind::Widget, {760, 160}, SliderSamples()},
                          BuildSnapableSlider);
    Kit::RegisterTemplate(engine, {"WidgetSample", TemplateKind::Screen}, BuildWidgetSample);
}

} // namespace Sudoku
