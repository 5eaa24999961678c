/*
 * Builds the object trees of the tab bar, the popup frames and a small navigation sample, and
 * registers each builder under a template name. The builders lay out the nodes and hand the
 * buttons and screens to NewNavBar, the popup components and MenuController, which hold the
 * behaviour. Names and child order are therefore a contract: samples look objects up by path, and
 * NewNavBar picks a tab's images by position. The sample creates the event bus first, then
 * screens, bar and popup, then the controller; navigation begins only when StartNavigation runs.
 */
#include "shell/navigation/NavigationTemplates.h"

#include "foundation/EventManager.h"
#include "foundation/MessageBox.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/popups/Popups.h"

#include <memory>

namespace Sudoku
{

using namespace Platform;

namespace
{

constexpr float kBarHeight = 240;

// ---- the bar ----

Button* TabButton(Kit::Node& bar, const char* name, const char* icon, Vec2 offset)
{
    Kit::Node b = bar.Child(name);
    b.Place(Kit::Place::Bottom, {180, 180}, offset).Block(Color::clear());
    // Creation order matters. NewNavBar::Select takes the first image below the button as the
    // plain look and the second as the selected one; Icon is third and stays untouched. An image
    // inserted before Selected would be switched in its place.
    b.Child("Plain").Fill().Sprite("UI/Shell/TabPlain").PreserveAspect();
    b.Child("Selected").Fill().Sprite("UI/Shell/TabSelected").PreserveAspect().Active(false);
    b.Child("Icon").Fill(34).Icon(icon);
    // The button's own clear block is the tap area. The decorative images below it stop taking
    // raycasts; the search includes inactive objects, so the hidden Selected image is covered too.
    for (Image* image : b.object()->GetComponentsInChildren<Image>(true))
        if (image->gameObject() != b.object())
            image->SetRaycastTarget(false);
    // No action is given here: NewNavBar::Init adds the listener to the button returned below.
    b.OnTap({});
    return b.Get<Button>();
}

// Leaves the bar in a neutral state: no tab is selected, and the profile strip, header slot and
// edit button are hidden. NewNavBar::Select and ShowTab turn them on for the profile tab.
void BuildNavBar(GameObject& root)
{
    Kit::Node bar = Kit::Node::Of(root);
    bar.Size({1080, kBarHeight});
    Kit::Node background = bar.Child("Background");
    background.Strip(Kit::Edge::Top, 120, 0).Offset({0, 110}).Sprite("UI/Shell/ProfileStrip");
    if (Image* image = background.image())
        image->SetType(Image::Type::Sliced);
    background.Active(false);
    Kit::Node frame = bar.Child("Frame");
    frame.Fill().Sprite(std::string(Art::NavigationBar));
    if (Image* image = frame.image())
        image->SetType(Image::Type::Sliced);

    NewNavBar::Parts parts;
    // The tabs are 180 wide with centres 300 apart, which leaves a gap of 120 between neighbours:
    // the left one covers -390 to -210, the middle one -90 to 90.
    parts.mainMenu = TabButton(bar, "MainMenuButton", "House", {-300, 26});
    parts.championship = TabButton(bar, "ChampionshipButton", "TrophyGold", {0, 26});
    parts.profile = TabButton(bar, "ProfileButton", "Profile", {300, 26});

    Kit::Node container = bar.Child("PlayerProfileContainer");
    container.Place(Kit::Place::Top, {700, 110}, {0, 110}).Active(false);
    Kit::Node avatar = bar.Child("AvatarButton");
    // In the bar's corner, left of the tabs: over the screens it would take
    // the taps of their footers.
    avatar.Place(Kit::Place::Left, {124, 124}, {14, -4}).Block(Color::clear());
    // The avatar button covers 14 to 138 from the bar's left edge, while the first tab begins at
    // 540 - 300 - 90 = 150. A wider avatar or a shifted tab would soon make the two overlap.
    avatar.Child("Avatar").Fill(16).Sprite(std::string(Art::DefaultAvatar)).PreserveAspect();
    avatar.Child("Frame").Fill().Sprite("UI/Shell/AvatarFrame").PreserveAspect();
    avatar.OnTap({});
    parts.avatar = avatar.Get<Button>();
    Kit::Node edit = bar.Child("EditButton");
    edit.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-24, 120})
        .Icon("Pencil")
        .OnTap({})
        .Active(false);
    parts.edit = edit.Get<Button>();
    parts.background = background.object();
    parts.playerProfileContainer = container.object();
    // SetParts only stores the references. The bar reacts to taps and can mark tabs after
    // NewNavBar::Init has run, which this builder leaves to whoever mounts the bar.
    root.AddComponent<NewNavBar>()->SetParts(parts);
}

std::vector<Kit::TemplateSample> BarSamples()
{
    // Makes a function that changes an already built bar. The button name is kept as a bare
    // pointer, which lasts because the calls below pass string literals.
    auto selected = [](const char* button, bool profile)
    {
        return [button, profile](GameObject& g)
        {
            if (GameObject* s = g.Find(std::string(button) + "/Selected"))
                s->SetActive(true);
            if (profile)
            {
                // These children are used without a null check, so renaming them in BuildNavBar
                // means renaming them here.
                g.FindChild("Background")->SetActive(true);
                g.FindChild("EditButton")->SetActive(true);
            }
        };
    };
    return {{"Home", selected("MainMenuButton", false)},
            {"Hub", selected("ChampionshipButton", false)},
            {"Profile", selected("ProfileButton", true)}};
}

// ---- popups ----

// The frame every popup reuses: child 0 the blocker, child 1 the panel.
Kit::Node PopupFrame(GameObject& root, Vec2 panelSize)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    // The blocker has to be created before the panel to become child 0. It fills the whole popup,
    // so taps beside the panel land on it and not on the screen behind.
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Kit::Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, panelSize).PopupFrame();
    return panel;
}

void BuildBasePopupFrame(GameObject& root)
{
    Kit::Node panel = PopupFrame(root, {900, 640});
    panel.Child("Title")
        .Place(Kit::Place::Top, {700, 110}, {0, -60})
        .Term("Navigation/Text/PopupTitle", Theme::Type::Heading)
        .BestFit();
    panel.Child("Text")
        .Place(Kit::Place::Centre, {780, 220}, {0, 20})
        .Term("Navigation/Text/PopupBody", Theme::Type::Body)
        .Wrap();
    panel.Child("Close")
        .Place(Kit::Place::TopRight, Theme::Size::IconButton, {-20, -20})
        .Icon("Close")
        .OnTap({});
    panel.Child("OK")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 60})
        .ColourButton(Theme::ButtonColour::Red, Zel::UI::kTermButtonOK);
    auto* popup = root.AddComponent<GenericInfoPopup>();
    // The type is the key by which the sample's PopupButton finds this popup in the PopupManager.
    popup->SetPopupType(BasePopup::PopupType::OUT_OF_COINS);
    // Having a dismiss button also lets the back key close the popup; an active popup without one
    // swallows the press.
    popup->SetDismissButton(panel.Find("Close").Get<Button>());
    popup->SetConfirmButton(panel.Find("OK").Get<Button>());
}

void BuildGenericPopup(GameObject& root)
{
    Kit::Node panel = PopupFrame(root, {920, 700});
    Kit::Node title = panel.Child("Title");
    title.Place(Kit::Place::Top, {780, 120}, {0, -50});
    // Title and message start empty because their texts differ from one use to the next; the
    // samples below fill them by path.
    title.Child("Text").Fill().Literal("", Theme::Type::Heading).BestFit();
    Kit::Node message = panel.Child("MessageContainer");
    message.Place(Kit::Place::Centre, {780, 300}, {0, 30});
    message.Child("Message").Fill().Literal("", Theme::Type::Body).Wrap();
    Kit::Node buttons = panel.Child("ButtonContainer");
    buttons.Place(Kit::Place::Bottom, {820, 150}, {0, 60});
    const std::pair<const char*, Theme::ButtonColour> sides[] = {{"Left", Theme::ButtonColour::Red},
                                                                 {"Right", Theme::ButtonColour::Black}};
    // Centre of the first button. The step of 400 puts Left at -200 and Right at 200, symmetric
    // about the middle of the container.
    float x = -200;
    for (auto [side, colour] : sides)
    {
        Kit::Node container = buttons.Child(std::string(side) + "ButtonContainer");
        container.Place(Kit::Place::Centre, Theme::Size::SmallButton, {x, 0});
        container.Child(std::string(side) + "Button").Fill().ColourButton(colour, "Popups/Button/OK");
        if (Kit::Node label = container.Find(std::string(side) + "Button/Label"); label.valid())
        {
            label.BestFit();
            // The popup sets its own texts.
            if (auto* bound = label.Get<Kit::LocalisedText>())
                bound->SetTerm("");
        }
        x += 400;
    }
    root.AddComponent<GenericPopup>();
}

std::vector<Kit::TemplateSample> GenericSamples()
{
    // Fills the texts the way a caller would. The flag decides only whether the right button's
    // container is active; the left one is present in both samples.
    auto fill = [](bool two)
    {
        return [two](GameObject& g)
        {
            auto text = [&](const char* path, const std::string& term)
            {
                // A path that no longer matches is skipped silently, so after renaming a node in
                // BuildGenericPopup check that the samples still show their texts.
                if (GameObject* o = g.Find(path))
                    if (auto* t = o->GetComponent<Text>())
                        t->SetText(Localisation::Translate(term));
            };
            text("Panel/Title/Text", "Navigation/Text/PopupTitle");
            text("Panel/MessageContainer/Message", "Navigation/Text/PopupBody");
            text("Panel/ButtonContainer/LeftButtonContainer/LeftButton/Label", "Popups/Button/Yes");
            text("Panel/ButtonContainer/RightButtonContainer/RightButton/Label", "Popups/Button/No");
            if (GameObject* right = g.Find("Panel/ButtonContainer/RightButtonContainer"))
                right->SetActive(two);
        };
    };
    return {{"OneButton", fill(false)}, {"TwoButtons", fill(true)}};
}

// ---- the sample ----

// A stand-in screen: its title, and what the back key does on it.
class SampleScreen : public BaseScreen
{
  public:
    // Run on each back press that reaches this screen. When empty, the press has no effect.
    std::function<void()> onBack;
    void SpecificShow(const ScreenArgsPtr&) override {}
    void Hide() override
    {
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override
    {
        if (onBack)
            onBack();
    }
};

// Adds a screen that stops short of the bar. The panel and title names are used again by
// BuildNavigationSample to attach its buttons.
SampleScreen* StandIn(Kit::Node& parent, const char* name, const char* titleTerm)
{
    Kit::Node screen = parent.Child(name);
    screen.Fill(0, kBarHeight, 0, 0);
    Kit::Node panel = screen.Child("Panel");
    panel.Fill().Block(Theme::Palette::Background);
    panel.Child("Title")
        .Place(Kit::Place::Top, {960, 140}, {0, -120})
        .Term(titleTerm, Theme::Type::Title)
        .BestFit();
    return screen.object()->AddComponent<SampleScreen>();
}

// Delays Init and the first push until Start, when the builder has registered the screens, bar and
// canvas. It looks for the controller on its own object, so both components must sit on the same
// root.
class StartNavigation : public Component
{
  public:
    void Start() override
    {
        if (auto* m = GetComponent<MenuController>())
        {
            m->Init();
            m->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
        }
    }
};

void BuildNavigationSample(GameObject& root)
{
    Kit::Node sample = Kit::Node::Screen(root);
    // Standing alone (in the gallery, in its runner) it brings its own bus.
    if (!Zel::Core::EventManager::HasInstance())
        sample.Child("EventManager").object()->AddComponent<Zel::Core::EventManager>()->Init();
    SampleScreen* home = StandIn(sample, "Home", "Navigation/Text/Home");
    SampleScreen* hub = StandIn(sample, "Hub", "Navigation/Text/Hub");
    SampleScreen* profile = StandIn(sample, "Profile", "Navigation/Text/Profile");
    SampleScreen* settings = StandIn(sample, "Settings", "Navigation/Text/Settings");
    // Settings is not a tab and the bar is hidden while it is open, so it takes the full area in
    // place of the inset set by StandIn.
    sample.Find("Settings").Fill();

    Kit::Node homePanel = sample.Find("Home/Panel");
    // The controller is looked up at tap time, because it does not exist yet: it is added near the
    // end of this function.
    homePanel.Child("SettingsButton")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, 200})
        .ColourButton(Theme::ButtonColour::Blue, "Navigation/Button/Settings",
                      []
                      { MenuController::Instance()->GoToGameScreen(GameScreenID::SETTINGS, nullptr, true); });
    homePanel.Child("PopupButton")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, 0})
        .ColourButton(Theme::ButtonColour::Yellow, "Navigation/Button/ShowPopup",
                      []
                      {
                          if (BasePopup* p =
                                  PopupManager::Instance()->FindPopup(BasePopup::PopupType::OUT_OF_COINS))
                              p->Show({});
                      });
    Kit::Node count = homePanel.Child("BackCount");
    count.Place(Kit::Place::Centre, {900, 80}, {0, -200})
        .Term("Navigation/Text/BackPresses", Theme::Type::Body);
    auto* label = count.Get<Kit::LocalisedText>();
    label->SetArguments({"0"});
    // The count is shared because copying a std::function copies its captures; with a plain int
    // each copy would count on its own. The label is held by a Ref and tested, so a press after
    // its destruction changes nothing. The first press shows "1".
    auto presses = std::make_shared<int>(0);
    Ref<Kit::LocalisedText> target(label);
    home->onBack = [presses, target]
    {
        if (Kit::LocalisedText* l = target.get())
            l->SetArguments({std::to_string(++*presses)});
    };
    // One action for both ways out of Settings, the back key and the Back button, so they cannot
    // diverge.
    auto previous = [] { MenuController::Instance()->GoToPreviousScreen(); };
    settings->onBack = previous;
    sample.Find("Settings/Panel")
        .Child("Back")
        .Place(Kit::Place::TopLeft, Theme::Size::IconButton, {40, -40})
        .Icon("Back")
        .OnTap(previous);
    // Back on these tabs pushes home instead of popping. A tab pushed over a tab replaces it, so
    // the stack does not grow.
    for (SampleScreen* s : {hub, profile})
        s->onBack = []
        { MenuController::Instance()->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true); };

    Engine& engine = Engine::Current();
    // Must follow the creation of the event bus: NewNavBar registers its listener there as soon as
    // it is enabled.
    GameObject* bar = MountNavBar(*sample.object(), nullptr);
    Kit::Node popups = sample.Child("Popups");
    popups.Fill();
    // Instantiates by template name, so BasePopupFrame has to be registered before this sample is
    // built. The popup stays inactive until PopupButton shows it.
    if (GameObject* info = engine.Instantiate("BasePopupFrame", popups.object()))
    {
        info->SetName("InfoPopup");
        Kit::Node(info).Fill();
        info->SetActive(false);
    }
    popups.object()->AddComponent<PopupManager>();

    auto* menus = root.AddComponent<MenuController>();
    // Navigation to an id without a screen is refused, so each id used by the sample's buttons
    // needs an entry here.
    menus->SetScreen(GameScreenID::MAIN_MENU, home);
    menus->SetScreen(GameScreenID::TOP_RIGHT, hub);
    menus->SetScreen(GameScreenID::PROFILE, profile);
    menus->SetScreen(GameScreenID::SETTINGS, settings);
    if (bar)
        menus->SetNavbar(bar->GetComponent<NewNavBar>());
    menus->SetCanvas(root.parent());
    root.AddComponent<StartNavigation>();
}

} // namespace

void RegisterNavigationTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    // The height of 420 exceeds the bar's own 240 because the profile parts rise above it: the
    // header slot's top edge is at 240 + 110 = 350.
    Kit::RegisterTemplate(engine, {"NewNavBar", TemplateKind::Widget, {1080, 420}, BarSamples()},
                          BuildNavBar);
    Kit::RegisterTemplate(engine, {"BasePopupFrame", TemplateKind::Popup}, BuildBasePopupFrame);
    Kit::RegisterTemplate(engine, {"GenericPopup", TemplateKind::Popup, {1080, 1920}, GenericSamples()},
                          BuildGenericPopup);
    Kit::RegisterTemplate(engine, {"NavigationSample", TemplateKind::Screen}, BuildNavigationSample);
}

} // namespace Sudoku
