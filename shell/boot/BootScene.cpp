/*
 * Builds the object tree of the boot scene in code and hands it to the components that drive it.
 * BuildBootScene makes the camera and the canvas, then the cards, the white layers and the loading
 * screen, collecting their pointers in a Parts struct for SplashScreen. BuildLoadingScreen does
 * the same one level down for LoadingScreen. No timing or animation lives here: the code sets only
 * the starting layout.
 */
#include "shell/boot/BootScene.h"

#include "platform/ui/UI.h"
#include "shell/boot/SplashScreen.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"

namespace Sudoku
{

using namespace Platform;

namespace
{

// A full-size block of one colour. The returned CanvasGroup lets the caller fade the layer as a
// whole instead of image by image.
CanvasGroup* Layer(Kit::Node parent, const char* name, Color colour)
{
    Kit::Node layer = parent.Child(name);
    layer.Fill().Block(colour);
    return layer.GetOrAdd<CanvasGroup>();
}

// A splash card: the art above the name.
CanvasGroup* Card(Kit::Node parent, const char* name, const char* art, const char* title)
{
    // Offsets are from the centre with y upwards: the art, 620 high at +160, reaches down to -150,
    // and the name, 180 high at -280, reaches up to -190, which leaves a gap of 40.
    Kit::Node layer = parent.Child(name);
    layer.Fill().Block(Theme::Palette::Background);
    layer.Child("Art").Place(Kit::Place::Centre, {620, 620}, {0, 160}).Sprite(art).PreserveAspect();
    layer.Child("Name")
        .Place(Kit::Place::Centre, {900, 180}, {0, -280})
        .Literal(title, Theme::Type::Title)
        .BestFit();
    return layer.GetOrAdd<CanvasGroup>();
}

// Creates the nodes under fixed names and records each one the component needs in Parts, so
// LoadingScreen receives pointers and a renamed node does not break that link.
LoadingScreen* BuildLoadingScreen(Kit::Node parent)
{
    Kit::Node screen = parent.Child("LoadingScreen");
    screen.Fill();
    LoadingScreen::Parts p;
    p.canvasGroup = screen.GetOrAdd<CanvasGroup>();

    Kit::Node background = screen.Child("Background");
    background.Fill().Sprite("UI/Boot/Background");
    p.background = background.image();

    Kit::Node rays = screen.Child("TitleMrLandoraRays");
    // Uses the same centre offset as the title figure below, so the larger rays stay centred
    // around it; move both together.
    rays.Place(Kit::Place::Centre, {1000, 1000}, {0, -40}).Sprite(std::string(Art::Rays)).PreserveAspect();
    rays.Colour(Color(1, 0.79f, 0.24f, 1));
    p.titleMrLandoraRays = rays.image();

    Kit::Node title = screen.Child("TitleMrLandora");
    title.Place(Kit::Place::Centre, {560, 640}, {0, -40}).Sprite(Art::MascotPath("Wave")).PreserveAspect();
    p.titleMrLandora = title.image();
    // Positions are relative to the centre of the title figure, their parent, so the shines move
    // with it. Names count from 1: Shine1 lands at (-230, 250) and Shine5 at (10, 330), just past
    // the figure's top edge at 320.
    const Vec2 shinePlaces[] = {{-230, 250}, {220, 280}, {-260, -120}, {250, -60}, {10, 330}};
    int i = 1;
    for (Vec2 place : shinePlaces)
        title.Child("Shine" + std::to_string(i++))
            .Place(Kit::Place::Centre, {110, 110}, place)
            .Sprite(std::string(Art::Shine))
            .PreserveAspect();

    Kit::Node mascot = screen.Child("LoadingMrLandora");
    mascot.Place(Kit::Place::Centre, {480, 560}, {0, -60}).Sprite(Art::MascotPath("Think")).PreserveAspect();
    p.loadingMrLandora = mascot.image();

    // A bare marker with no image. It has the logo's size and anchor but sits at -140 where the
    // logo starts at -420, so the two differ only by 280 units of height.
    Kit::Node target = screen.Child("LogoTargetPosition");
    target.Place(Kit::Place::Top, {960, 260}, {0, -140});
    p.logoTargetPosition = target.object()->transform();

    Kit::Node logo = screen.Child("Logo");
    logo.Place(Kit::Place::Top, {960, 260}, {0, -420}).Sprite("UI/Boot/Logo").PreserveAspect();
    logo.Child("Title")
        .Fill(190, 20, 190, 30)
        .Literal("Landora Sudoku", Theme::Type::Heading)
        .Colour(Theme::Palette::TextOnDark)
        .BestFit();
    p.logo = logo.image();

    Kit::Node bar = screen.Child("LoadingBar");
    bar.Place(Kit::Place::Bottom, {800, 80}, {0, 300});
    // The bar has its own CanvasGroup, apart from the one on the whole screen, so it can be faded
    // separately.
    p.loadingBar = bar.GetOrAdd<CanvasGroup>();
    Kit::Node frame = bar.Child("Frame");
    frame.Fill().Sprite("UI/Boot/BarFrame");
    Kit::Node fill = frame.Child("Fill");
    // Anchored to the frame's left edge; its width follows the load.
    fill.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Sprite("UI/Boot/BarFill");
    // With both horizontal anchors at 0 and both x offsets at 0, the fill starts with no width.
    // The 14 units taken off at top and bottom leave 52 of the bar's 80 in height.
    fill.rect()->SetOffsetMin({0, 14});
    fill.rect()->SetOffsetMax({0, -14});
    p.progressBar = fill.image();

    Kit::Node caption = screen.Child("LoadingLabel");
    caption.Place(Kit::Place::Bottom, {900, 90}, {0, 190})
        .Term("Boot/Text/Loading", Theme::Type::Body)
        .BestFit();
    p.loadingLabel = caption.label();

    // Added once the tree is complete, so every pointer in the parts is set when they are handed
    // over.
    auto* loading = screen.object()->AddComponent<LoadingScreen>();
    loading->SetParts(p);
    return loading;
}

} // namespace

void RegisterBootTemplates(Engine& engine)
{
    Zel::GDPR::RegisterConsentTemplates(engine);
}

// The scene argument is not used: objects are created in whichever scene is active, so the caller
// must have made the boot scene active first.
void BuildBootScene(Scene&)
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);

    GameObject* canvas = CreateCanvas("SplashCanvas");
    Kit::Node splash = Kit::Node::Of(*canvas);
    SplashScreen::Parts p;
    p.corvaneSplash = Card(splash, "CorvaneSplash", "UI/Boot/CorvaneCard", "Corvane");
    p.whiteBG = Layer(splash, "WhiteBG", Color::white());
    p.quillonSplash = Card(splash, "QuillonSplash", "UI/Boot/QuillonCard", "Quillon");
    p.whiteBGTop = Layer(splash, "WhiteBGTop", Color::white());
    p.loadingScreen = BuildLoadingScreen(splash);
    canvas->AddComponent<SplashScreen>()->SetParts(p);

    Zel::GDPR::BuildConsentPopupController();
}

} // namespace Sudoku
