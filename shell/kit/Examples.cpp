/*
 * Builds the kit's two template screens and a scene that can show any template by name. The
 * builders create the object tree in code; the example's builder also hands its behaviour the
 * label it must update, after which taps flow from the button to the counter and back to that
 * label. The templates must be registered before a scene that names them is loaded, since the
 * scene asks the engine for them only then.
 */
#include "shell/kit/Examples.h"

#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

namespace Sudoku::Kit
{

using namespace Platform;

namespace
{
// The example screen: a title, a translated text, a button and a counter
// the button updates. Its behaviour gets its parts once from the builder
// and its tap through Kit::Call.
void BuildExampleScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    auto* example = root.AddComponent<ExampleScreen>();
    // Collected while the tree is built and handed over in one go at the end, so the behaviour
    // never searches for its children by path.
    ExampleScreen::Parts parts;
    screen.Child("Title")
        .Place(Kit::Place::Top, {960, 160}, {0, -220})
        .Term("Kit/Text/ExampleTitle", Theme::Type::Title);
    screen.Child("Body")
        .Place(Kit::Place::Centre, {900, 300}, {0, 260})
        .Term("Kit/Text/ExampleBody", Theme::Type::Body);
    // Term comes before Get because it is what puts the LocalisedText on the object.
    parts.count = screen.Child("Count")
                      .Place(Kit::Place::Centre, {900, 80}, {0, -220})
                      .Term("Kit/Text/Tapped", Theme::Type::Caption)
                      .Get<LocalisedText>();
    screen.Child("Tap")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, -60})
        .ColourButton(Theme::ButtonColour::Red, "Kit/Button/Tap",
                      Kit::Call(example, &ExampleScreen::OnClickTap));
    // Comes last, when the label exists: it fills in the count at once, so the screen opens with 0
    // in place of the raw {0}.
    example->SetParts(std::move(parts));
}

// Everything of the shared look on one 1080 x 1920 sheet.
void BuildKitSample(GameObject& root)
{
    Node sheet = Node::Screen(root);
    sheet.Child("Title")
        .Place(Kit::Place::Top, {1000, 120}, {0, -50})
        .Term("Kit/Text/SampleTitle", Theme::Type::Title);

    sheet.Child("ButtonsHeading")
        .Place(Kit::Place::Top, {1000, 80}, {0, -190})
        .Term("Kit/Text/Buttons", Theme::Type::Heading, TextAnchor::MiddleLeft);
    // The three arrays run in parallel, one entry per column; a new state needs an entry in each,
    // and a wider grid.
    const Theme::ButtonState states[] = {Theme::ButtonState::Off, Theme::ButtonState::Pressed,
                                         Theme::ButtonState::Disabled};
    const char* stateTerms[] = {"Kit/Button/Play", "Kit/Button/Pressed", "Kit/Button/Disabled"};
    const char* stateNames[] = {"Off", "Pressed", "Disabled"};
    // Four colours down, three states across.
    Node buttons = sheet.Child("Buttons");
    // The cells fill the box exactly: 3 x 320 + 2 x 20 = 1000 across and 4 x 120 + 3 x 20 = 540
    // down.
    buttons.Place(Kit::Place::Top, {1000, 540}, {0, -290}).Grid(3, {320, 120}, {20, 20});
    for (int row = 0; row < 4; ++row)
    {
        Theme::ButtonColour colour = Theme::kButtonColours[row];
        for (int col = 0; col < 3; ++col)
        {
            Node b = buttons.Child(std::string(Theme::NameOf(colour)) + stateNames[col]);
            b.ColourButton(colour, stateTerms[col]);
            // Nobody holds the button down on the sheet, so the pressed look is set as a sprite.
            // The disabled look comes from really switching the control off, and Off is how
            // ColourButton leaves it.
            if (states[col] == Theme::ButtonState::Pressed)
                b.Sprite(Theme::ButtonSprite(colour, Theme::ButtonState::Pressed));
            else if (states[col] == Theme::ButtonState::Disabled)
                b.Interactable(false);
        }
    }

    // Card and popup share a row: 490 wide and centred at -255 and 255, they leave a gap of 20 and
    // together span the 1000 of the headings.
    sheet.Child("Card")
        .Place(Kit::Place::Top, {490, 300}, {-255, -870})
        .Card()
        .With([](Node& card)
              { card.Child("Text").Fill(Theme::Space::L).Term("Kit/Text/Card", Theme::Type::Body); });
    sheet.Child("Popup")
        .Place(Kit::Place::Top, {490, 300}, {255, -870})
        .PopupFrame()
        .With(
            [](Node& popup)
            {
                // The insets of 130 here and 170 below add up to the frame's height of 300, so the
                // two texts meet without overlapping.
                popup.Child("Text")
                    .Fill(Theme::Space::L, 130, Theme::Space::L, Theme::Space::L)
                    .Term("Kit/Text/Popup", Theme::Type::Heading);
                // Every face must draw the letters of the five languages.
                popup.Child("Letters")
                    .Fill(Theme::Space::L, Theme::Space::L, Theme::Space::L, 170)
                    .Term("Kit/Text/Letters", Theme::Type::Body);
            });

    sheet.Child("IconsHeading")
        .Place(Kit::Place::Top, {1000, 80}, {0, -1200})
        .Term("Kit/Text/Icons", Theme::Type::Heading, TextAnchor::MiddleLeft);
    Node icons = sheet.Child("Icons");
    // Thirteen columns take 13 x 72 + 12 x 8 = 1032 of the 1040. The 23 icons and 3 effects fill
    // two rows exactly, 2 x 72 + 24 = 168 high; one more picture starts a third row, which
    // outgrows the box and runs into the avatars' heading.
    icons.Place(Kit::Place::Top, {1040, 200}, {0, -1290}).Grid(13, {72, 72}, {8, 24}, 8);
    const std::string_view effects[] = {Art::Rays, Art::Shine, Art::Confetti};
    for (std::string_view name : Art::kIcons)
        icons.Child(std::string(name)).Icon(std::string(name));
    // White effects are tinted as the game tints them (particles, glows).
    const Color effectTints[] = {Color::white(), Theme::Buttons::Yellow.fill, Theme::Palette::Accent};
    // The object is named after the last part of the path: "UI/Effects/Rays" gives "Rays". Effects
    // and tints are paired by index.
    for (int e = 0; e < 3; ++e)
        icons.Child(std::string(effects[e].substr(effects[e].rfind('/') + 1)))
            .Sprite(std::string(effects[e]))
            .PreserveAspect()
            .Colour(effectTints[e]);

    sheet.Child("AvatarsHeading")
        .Place(Kit::Place::Top, {1000, 80}, {0, -1500})
        .Term("Kit/Text/Avatars", Theme::Type::Heading, TextAnchor::MiddleLeft);
    Node people = sheet.Child("Avatars");
    people.Place(Kit::Place::Top, {1040, 170}, {0, -1590});
    // Shared by reference with the lambda below, so each call takes the next place: x is 4, then
    // 152, then 300. The seventh and last picture starts at 892 and ends at 1032, inside the 1040
    // wide row; an eighth would not fit.
    int k = 0;
    auto person = [&](std::string name, std::string path)
    {
        people.Child(std::move(name))
            .Place(Kit::Place::TopLeft, {140, 150}, {4.0f + 148.0f * k++, -10})
            .Sprite(path)
            .PreserveAspect();
    };
    for (std::string_view pose : Art::kMascotPoses)
        person("Mascot" + std::string(pose), Art::MascotPath(pose));
    person("Avatar1", std::string(Art::DefaultAvatar));
    person("AvatarUnknown", std::string(Art::UnknownAvatar));
    person("AvatarRandom", std::string(Art::RandomAvatar));
    person("Token26", std::string(Art::DefaultToken));

    // The navigation bar along the bottom, with the icons it carries.
    Node bar =
        sheet.Child("NavigationBar").Strip(Kit::Edge::Bottom, 150).Sprite(std::string(Art::NavigationBar));
    const char* barIcons[] = {"Back", "House", "School", "Profile", "Settings"};
    // Equal minimum and maximum anchors pin each icon to a point and keep its size fixed. The
    // points 0.1, 0.3, 0.5, 0.7 and 0.9 are the middles of five equal slots, so the spacing
    // follows the bar's width.
    for (int b = 0; b < 5; ++b)
        bar.Child(barIcons[b])
            .Anchors({0.1f + 0.2f * b, 0.5f}, {0.1f + 0.2f * b, 0.5f})
            .Size({Theme::Size::Icon, Theme::Size::Icon})
            .Offset({0, -6})
            .Icon(barIcons[b]);
}
} // namespace

void ExampleScreen::SetParts(Parts parts)
{
    m_Parts = std::move(parts);
    ShowCount();
}

void ExampleScreen::OnClickTap()
{
    // Counted before the label is refreshed, and counted even when there is no label to show it.
    ++m_Taps;
    ShowCount();
}

void ExampleScreen::ShowCount()
{
    // Empty until SetParts has run. The number is passed as an argument of the term, so the words
    // around it stay in the current language.
    if (LocalisedText* count = m_Parts.count.get())
        count->SetArguments({std::to_string(m_Taps)});
}

void RegisterKitTemplates(Engine& engine)
{
    // These names are the keys by which the templates are instantiated later, so they must match
    // what callers ask for.
    RegisterTemplate(engine, {"ExampleScreen", TemplateKind::Screen}, BuildExampleScreen);
    RegisterTemplate(engine, {"KitSample", TemplateKind::Screen}, BuildKitSample);
}

void RegisterTemplateScene(Engine& engine, int buildIndex, std::string templateName)
{
    // The lambda runs when the scene loads, after this function has returned, so it holds its own
    // copy of the name.
    engine.RegisterScene(buildIndex, templateName,
                         [templateName](Scene&)
                         {
                             GameObject* cam = GameObject::Create("Main Camera");
                             cam->SetTag("MainCamera");
                             cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
                             GameObject* canvas = CreateCanvas("MainCanvas");
                             // The canvas has to exist first, as the parent. If nothing is
                             // instantiated, the scene still loads with its camera and an empty
                             // canvas.
                             if (GameObject* screen = Engine::Current().Instantiate(templateName, canvas))
                                 Node(screen).Fill();
                         });
}

} // namespace Sudoku::Kit
