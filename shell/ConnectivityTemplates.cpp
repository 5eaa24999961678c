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
    if (takesPointer)
        root.AddComponent<GraphicRaycaster>();
}

struct BoxButton
{
    const char* name;
    const char* term;
    Theme::ButtonColour colour;
};

void BuildBox(GameObject& root, const std::string& boxName, const std::vector<BoxButton>& buttons)
{
    OwnCanvas(root, kMessageBoxSorting, true);
    Kit::Node box = Kit::Node::Of(root);
    box.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Kit::Node popup = box.Child("Popup");
    popup.Place(Kit::Place::Centre, {920, 720}).PopupFrame();
    popup.Child("Title")
        .Place(Kit::Place::Top, {800, 120}, {0, -60})
        .Literal("", Theme::Type::Heading)
        .BestFit();
    popup.Child("Text").Place(Kit::Place::Centre, {800, 300}, {0, 30}).Literal("", Theme::Type::Body).Wrap();

    const Vec2 size = buttons.size() > 1 ? Theme::Size::SmallButton : Theme::Size::Button;
    const float spacing = size.x + Theme::Space::L;
    float x = -spacing * static_cast<float>(buttons.size() - 1) / 2;
    for (const BoxButton& b : buttons)
    {
        Kit::Node button = popup.Child(b.name);
        button.Place(Kit::Place::Bottom, size, {x, 70});
        auto* mb = button.object()->AddComponent<Zel::UI::MessageBoxButton>();
        mb->SetButtonName(b.name);
        mb->SetClosesMessageBox(true);
        button.ColourButton(b.colour, b.term);
        if (Kit::Node label = button.Find("Label"); label.valid())
            label.BestFit();
        x += spacing;
    }

    auto* messageBox = root.AddComponent<Zel::UI::MessageBox>();
    messageBox->SetMessageBoxName(boxName);
    messageBox->SetLabels(popup.Find("Text").label(), popup.Find("Title").label());
}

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
        image->SetRaycastTarget(false);
    }
    root.AddComponent<OfflineOverlay>()->SetOverlay(overlay.image());
}
} // namespace

void RegisterConnectivityTemplates(Engine& engine)
{
    Kit::RegisterTemplate(
        engine, {"Generic", Kit::TemplateKind::Popup, {1080, 1920}, {{"NoInternet", FillNoInternet}}},
        [](GameObject& root) {
            BuildBox(root, "Generic", {{"OK", Zel::UI::kTermButtonOK, Theme::ButtonColour::Red}});
        });
    Kit::RegisterTemplate(
        engine, {"TwoButton", Kit::TemplateKind::Popup, {1080, 1920}, {{"NoInternet", FillNoInternet}}},
        [](GameObject& root)
        {
            BuildBox(root, "TwoButton",
                     {{"YES", Zel::UI::kTermButtonYes, Theme::ButtonColour::Red},
                      {"NO", Zel::UI::kTermButtonNo, Theme::ButtonColour::Black}});
        });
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
