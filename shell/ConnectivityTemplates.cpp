/*
 * Builds the message boxes and the offline glow in code and registers them as kit templates.
 * BuildBox is the one builder of boxes: the registered templates call it directly, and
 * ThemedMessageBoxBuilder offers it through the foundation's interface. Both kinds of template get
 * their canvas from OwnCanvas, whose sorting numbers decide what lies on top. The Fill functions
 * and lambdas put an instance into a named state, such as "NoInternet" or "Offline".
 */
#include "shell/ConnectivityTemplates.h"

#include "foundation/MessageBox.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/OfflineOverlay.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku
{

using namespace Platform;

namespace
{
// Must stay above kOverlaySorting, so that an open box covers the glow.
constexpr int kMessageBoxSorting = 100;
constexpr int kOverlaySorting = 90;
constexpr const char* kOfflineGlow = "UI/Shell/OfflineGlow";
constexpr float kOfflineGlowHeight = 16;

// A root that draws above the screens with a canvas of its own.
void OwnCanvas(GameObject& root, int sorting, bool takesPointer)
{
    Kit::Node::Of(root).Fill();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sorting);
    root.AddComponent<CanvasScaler>();
    // Without a raycaster the canvas receives no pointer input, so taps go through to the screens
    // below.
    if (takesPointer)
        root.AddComponent<GraphicRaycaster>();
}

void BuildBox(GameObject& root, const Zel::UI::MessageBoxKind& kind)
{
    OwnCanvas(root, kMessageBoxSorting, true);
    Kit::Node box = Kit::Node::Of(root);
    // Made before the popup, so it lies behind the popup and its buttons.
    box.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Kit::Node popup = box.Child("Popup");
    popup.Place(Kit::Place::Centre, {920, 720}).PopupFrame();
    popup.Child("Title")
        .Place(Kit::Place::Top, {800, 120}, {0, -60})
        .Literal("", Theme::Type::Heading)
        .BestFit();
    popup.Child("Text").Place(Kit::Place::Centre, {800, 300}, {0, 30}).Literal("", Theme::Type::Body).Wrap();

    const Vec2 size = kind.buttons.size() > 1 ? Theme::Size::SmallButton : Theme::Size::Button;
    const float spacing = size.x + Theme::Space::L;
    // Centres the row: one button gives x = 0, two give -spacing / 2 and then +spacing / 2. With
    // no buttons size() - 1 wraps around, but the loop does not run and x is not used.
    float x = -spacing * static_cast<float>(kind.buttons.size() - 1) / 2;
    for (const Zel::UI::MessageBoxKind::Button& b : kind.buttons)
    {
        Kit::Node button = popup.Child(b.name);
        button.Place(Kit::Place::Bottom, size, {x, 70});
        auto* mb = button.object()->AddComponent<Zel::UI::MessageBoxButton>();
        // The name is the kind's own identifier, not the translated label; click handlers such as
        // ConnectionManager's compare it with "OK".
        mb->SetButtonName(b.name);
        mb->SetClosesMessageBox(true);
        button.ColourButton(b.primary ? Theme::ButtonColour::Red : Theme::ButtonColour::Black, b.term);
        if (Kit::Node label = button.Find("Label"); label.valid())
            label.BestFit();
        x += spacing;
    }

    // Comes after the children, because SetLabels looks up "Text" and "Title" in the finished
    // popup.
    auto* messageBox = root.AddComponent<Zel::UI::MessageBox>();
    messageBox->SetMessageBoxName(kind.name);
    messageBox->SetLabels(popup.Find("Text").label(), popup.Find("Title").label());
}

class ThemedBoxes : public Zel::UI::IMessageBoxBuilder
{
  public:
    void BuildMessageBox(GameObject& root, const Zel::UI::MessageBoxKind& kind) override
    {
        BuildBox(root, kind);
    }
};

void FillNoInternet(GameObject& instance)
{
    if (auto* mb = instance.GetComponent<Zel::UI::MessageBox>())
    {
        mb->SetTitle(Localisation::Translate(ConnectionManager::kTitleTerm));
        mb->SetText(Localisation::Translate(ConnectionManager::kBodyTerm));
    }
}

void BuildOfflineOverlay(GameObject& root)
{
    OwnCanvas(root, kOverlaySorting, false);
    // A thin glow along the top edge, above every screen's title: it marks
    // the lost connection and covers nothing.
    Kit::Node overlay = Kit::Node::Of(root).Child("Overlay");
    overlay.Strip(Kit::Edge::Top, kOfflineGlowHeight).Sprite(kOfflineGlow);
    if (Image* image = overlay.image())
    {
        image->SetType(Image::Type::Simple);
        // The glow only marks a state, so it must not become a target for taps.
        image->SetRaycastTarget(false);
    }
    root.AddComponent<OfflineOverlay>()->SetOverlay(overlay.image());
}
} // namespace

Zel::UI::IMessageBoxBuilder& ThemedMessageBoxBuilder()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static ThemedBoxes builder;
    return builder;
}

void RegisterConnectivityTemplates(Engine& engine)
{
    // The lambda keeps a reference to the list's element, not a copy, so the list from
    // MessageBoxKinds must outlive the registered templates.
    for (const Zel::UI::MessageBoxKind& kind : Zel::UI::MessageBoxKinds())
        Kit::RegisterTemplate(
            engine, {kind.name, Kit::TemplateKind::Popup, {1080, 1920}, {{"NoInternet", FillNoInternet}}},
            [&kind](GameObject& root) { BuildBox(root, kind); });
    Kit::RegisterTemplate(engine,
                          {"OfflineOverlay",
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"Offline",
                             [](GameObject& instance)
                             {
                                 if (auto* o = instance.GetComponent<OfflineOverlay>())
                                     if (Image* image = o->overlay())
                                         image->SetEnabled(true);
                             }}}},
                          BuildOfflineOverlay);
}

} // namespace Sudoku
