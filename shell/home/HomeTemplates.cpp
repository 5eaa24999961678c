/*
 * Builds the home screen's object tree in code, hands the parts that change at run time to
 * MainMenu, and wraps the screen in a scene that can run by itself. BuildMainMenu adds the
 * MainMenu component first, so that the tap handlers can refer to it, and calls SetParts once the
 * whole tree exists. BuildHomeScene adds the services and the MenuController, then the screens
 * that register with it, then the bar, the popups and the message boxes, and at the end opens the
 * home screen. The two register functions make these builders available by template name.
 */
#include "shell/home/HomeTemplates.h"

#include "data/Database.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "shell/AppController.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/home/MainMenu.h"
#include "shell/home/WelcomeMessage.h"
#include "shell/kit/Art.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/navigation/SampleScene.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku
{

using namespace Platform;

namespace
{
constexpr float kBarHeight = 240;

// A footer button: an icon over its caption.
Kit::Node IconButton(Kit::Node& parent, const char* name, const std::string& sprite, const char* term,
                     float x, std::function<void()> tap)
{
    Kit::Node b = parent.Child(name);
    b.Place(Kit::Place::Bottom, {300, 220}, {x, 0}).OnTap(std::move(tap));
    b.Child("Icon").Place(Kit::Place::Top, {130, 130}, {0, 0}).Sprite(sprite).PreserveAspect();
    b.Child("Label").Place(Kit::Place::Bottom, {300, 70}, {0, 0}).Term(term, Theme::Type::Caption).BestFit();
    return b;
}

// Object names matter here: MainMenuSamples reaches "Panel/Footer/DailyChallengesBtn/..." by path
// and the shadow is looked up by name, so a renamed child has to be renamed there too.
void BuildMainMenu(GameObject& root)
{
    Kit::Node screen = Kit::Node::Screen(root);
    auto* menu = root.AddComponent<MainMenu>();
    Kit::Node panel = screen.Child("Panel");
    panel.Fill().Block(Theme::Palette::Background);
    MainMenu::Parts parts;

    panel.Child("Logo").Place(Kit::Place::Top, {700, 200}, {0, -40}).Sprite("UI/Home/Logo").PreserveAspect();

    Ref<MainMenu> self(menu);
    // Turns a MainMenu method into a tap handler. The handlers outlive this function, so they hold
    // the Ref by value, and a tap after the menu is gone does nothing.
    auto call = [self](void (MainMenu::*fn)())
    {
        return [self, fn]
        {
            if (MainMenu* m = self.get())
                (m->*fn)();
        };
    };

    // The board button: the board, rays and shine behind the token, the dice
    // and the count of rolls waiting.
    Kit::Node board = panel.Child("BoardBtn");
    // At the scale of 0.68 set below, the 620 high button covers about 422 units around y 383,
    // from 172 to 594. The championship section reaches up to 10 + 160 = 170, so the two just
    // clear each other; moving or resizing one means checking the other.
    board.Place(Kit::Place::Centre, {760, 620}, {0, 383}).Sprite("UI/Home/BoardButton");
    // Drawn smaller, so the championship section fits below it.
    board.object()->transform()->SetLocalScale({0.68f, 0.68f, 1});
    board.OnTap(call(&MainMenu::OnClickLandoraBoard));
    Kit::Node rays = board.Child("Rays");
    // Stays off until MainMenu::SetupBoardButton finds at least one roll waiting.
    rays.Place(Kit::Place::Centre, {560, 560}, {0, 20}).Sprite(std::string(Art::Rays)).Active(false);
    Kit::Node shine = board.Child("Shine");
    // The shine is hidden by its alpha instead, as MainMenu fades it between 0 and 1.
    shine.Place(Kit::Place::Centre, {420, 420}, {0, 20})
        .Sprite(std::string(Art::Shine))
        .Colour(Color(1, 1, 1, 0));
    board.Child("Shadow").Place(Kit::Place::Centre, {200, 60}, {-60, -70}).Sprite("UI/Home/Shadow");
    // The token gets a parent of its own because MainMenu::TokenHop writes its local y directly,
    // from 0 to 40. The slot carries the offset within the board, which those writes would
    // otherwise wipe out.
    Kit::Node tokenSlot = board.Child("TokenSlot");
    tokenSlot.Place(Kit::Place::Centre, {220, 220}, {-60, 30});
    Kit::Node token = tokenSlot.Child("Token");
    token.Place(Kit::Place::Bottom, {220, 220}, {0, 0})
        .Sprite(std::string(Art::DefaultToken))
        .PreserveAspect();
    Kit::Node dice = board.Child("Dice");
    dice.Place(Kit::Place::Centre, {150, 150}, {110, 40}).Sprite(Art::IconPath("Dice")).PreserveAspect();
    Kit::Node rolls = board.Child("RollCount");
    // Replaced by "x" and the player's roll count when the board button is set up.
    rolls.Place(Kit::Place::Centre, {200, 110}, {120, -80}).Literal("x0", Theme::Type::Heading);
    board.Child("Label")
        .Place(Kit::Place::Bottom, {560, 64}, {0, 28})
        .Term("Home/Button/Board", Theme::Type::Button)
        .BestFit();

    // The championship section (filled by the championship list when there
    // is one) and the hidden parent of the daily cards.
    panel.Child("Championships").Place(Kit::Place::Centre, {1080, 320}, {0, 10});
    Kit::Node daily = panel.Child("DailyMatches");
    // MainMenu::OnChampsFetched turns this on when the card factory names no parent of its own.
    daily.Place(Kit::Place::Centre, {960, 600}, {0, 0}).Active(false);

    Kit::Node footer = panel.Child("Footer");
    // The 540 units hold the daily button (260, at the top) and the row of icon buttons (220, at
    // the bottom), with 60 left between them.
    footer.Place(Kit::Place::Bottom, {1080, 540}, {0, 150});
    Kit::Node dailyBtn = footer.Child("DailyChallengesBtn");
    dailyBtn.Place(Kit::Place::Top, {960, 260}, {0, 0}).Sprite("UI/Home/DailyButton");
    dailyBtn.OnTap(call(&MainMenu::OnClickDailyChallenges));
    dailyBtn.Child("Label")
        .Place(Kit::Place::Centre, {600, 90}, {110, 40})
        .Term("Home/Button/DailyChallenges", Theme::Type::Heading)
        .BestFit();
    Kit::Node timer = dailyBtn.Child("ResetTimerLabel");
    // Empty at first; MainMenu::UpdateCountdown writes the text once the screen runs.
    timer.Place(Kit::Place::Centre, {600, 70}, {110, -50}).Literal("", Theme::Type::Body).BestFit();
    Kit::Node badge = dailyBtn.Child("NewChallengeIcon");
    badge.Place(Kit::Place::TopRight, {96, 96}, {10, 20}).Sprite("UI/Shell/Alert").Active(false);
    Kit::Node offline = dailyBtn.Child("OfflineIcon");
    offline.Place(Kit::Place::Left, {90, 90}, {180, -60}).Sprite("UI/Shell/NoInternet").Active(false);
    Kit::Node spinner = dailyBtn.Child("LoadingIcon");
    // The spinner takes the same spot as the offline icon. MainMenu::Update works out its
    // visibility again on each call, so a state set from elsewhere does not last.
    spinner.Place(Kit::Place::Left, {90, 90}, {180, -60}).Sprite("UI/Home/Spinner").Active(false);

    // The three buttons are 300 wide and 320 apart, which leaves a gap of 20.
    IconButton(footer, "SchoolBtn", Art::IconPath("School"), "Home/Button/School", -320,
               call(&MainMenu::OnClickSchool));
    IconButton(footer, "SettingsBtn", Art::IconPath("Settings"), "Home/Button/Settings", 0,
               call(&MainMenu::OnClickSettings));
    IconButton(footer, "SocialBtn", "UI/Home/Social", "Home/Button/Social", 320,
               call(&MainMenu::OnClickFacebook));

    // The one-time welcome: an active object under the inactive panel, so
    // it is created when the screen is first shown.
    Kit::Node welcome = panel.Child("WelcomeMessage");
    welcome.Fill();
    welcome.Child("Scrim").Fill().Block(Theme::Palette::Scrim);
    Kit::Node card = welcome.Child("Card");
    card.Place(Kit::Place::Centre, {940, 900}, {0, 60}).Card();
    card.Child("Mascot")
        .Place(Kit::Place::Top, {260, 260}, {0, -40})
        .Sprite(Art::MascotPath("Wave"))
        .PreserveAspect();
    card.Child("Title")
        .Place(Kit::Place::Top, {820, 110}, {0, -310})
        .Term("Home/Text/WelcomeTitle", Theme::Type::Title)
        .BestFit();
    card.Child("Text")
        .Place(Kit::Place::Top, {820, 220}, {0, -420})
        .Term("Home/Text/WelcomeBody", Theme::Type::Body)
        .Wrap();
    auto* message = welcome.object()->AddComponent<WelcomeMessage>();
    // Same rule as for the menu's handlers: the message may be destroyed while the button's
    // listener still exists, so the tap goes through a Ref.
    Ref<WelcomeMessage> greet(message);
    card.Child("FBButton")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 40})
        .ColourButton(Theme::ButtonColour::Blue, "Home/Button/Connect",
                      [greet]
                      {
                          if (WelcomeMessage* w = greet.get())
                              w->OnFBButton();
                      });

    parts.loadingIcon = spinner.object();
    parts.dailyMatchTransform = daily.object();
    parts.dailyMatchOfflineIcon = offline.object();
    parts.newChallengeIcon = badge.object();
    parts.footer = footer.object();
    parts.dailyChallengeResetTimerLabel = timer.label();
    parts.dailyChallengesBtn = dailyBtn.object();
    // Passed as a Button and not as an object, because MainMenu switches its interactable state.
    parts.boardBtn = board.Get<Button>();
    parts.token = token.object();
    parts.dice = dice.object();
    parts.rays = rays.object();
    parts.shine = shine.object();
    parts.shadow = board.Find("Shadow").object();
    parts.rollCount = rolls.label();
    // SetParts copies the struct, so a field filled after this call would never reach the menu.
    menu->SetParts(parts);
    menu->SetPanel(panel.object());
    panel.Active(false);
}

// The gallery shows the screen as a new player sees it offline.
std::vector<Kit::TemplateSample> MainMenuSamples()
{
    // The samples switch the panel on themselves, as no SpecificShow runs for them. The first also
    // hides the welcome message, which would cover the screen; the second leaves it up.
    return {{"Offline",
             [](GameObject& g)
             {
                 Kit::Node n(&g);
                 n.Find("Panel").Active(true);
                 n.Find("Panel/Footer/DailyChallengesBtn/ResetTimerLabel")
                     .label()
                     ->SetText("New challenges in -h -m");
                 n.Find("Panel/Footer/DailyChallengesBtn/OfflineIcon").Active(true);
                 n.Find("Panel/WelcomeMessage").Active(false);
             }},
            {"Welcome", [](GameObject& g) { Kit::Node(&g).Find("Panel").Active(true); }}};
}

// A stand-in for the puzzle-mode hub until it is in.
class StandInHub : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override {}
    void Hide() override
    {
        // The whole object goes off, because this screen is given no panel to hide in its place.
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override
    {
        // Back leads to the home screen, unlike on the home screen itself, where it asks whether
        // to quit.
        if (MenuController* m = MenuController::Instance())
            m->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
    }
};

// The MenuController has to exist before the mounts, since the home screen, the hub and the bar
// are all handed to it.
void BuildHomeScene(GameObject& root)
{
    Kit::Node scene = Kit::Node::Screen(root);
    AddSampleServices(scene, "home.sample.consent");

    auto* menus = root.AddComponent<MenuController>();
    // The home screen is published as the IHomeScreen instance only if the mount succeeded.
    // MainMenu::OnDestroy withdraws it again.
    if (auto* home = MountScreen<MainMenu>(*scene.object(), *menus, GameScreenID::MAIN_MENU, "MainMenu",
                                           ScreenMount().Above(kBarHeight)))
        IHomeScreen::SetInstance(home);
    Kit::Node hub = scene.Child("Hub");
    hub.Fill(0, kBarHeight, 0, 0);
    Kit::Node hubPanel = hub.Child("Panel");
    hubPanel.Fill().Block(Theme::Palette::Background);
    hubPanel.Child("Title")
        .Place(Kit::Place::Top, {960, 140}, {0, -120})
        .Term("Navigation/Text/Hub", Theme::Type::Title)
        .BestFit();
    menus->SetScreen(GameScreenID::TOP_RIGHT, hub.object()->AddComponent<StandInHub>());

    MountNavBar(*scene.object(), menus);
    Kit::Node popups = scene.Child("Popups");
    popups.Fill();
    popups.object()->AddComponent<PopupManager>();
    // The message boxes open over the scene, on its canvas.
    scene.Child("MessageBoxController").Fill().object()->AddComponent<Zel::UI::MessageBoxController>();
    // The scene root's parent serves as the canvas, so this template has to be built under one.
    menus->SetCanvas(root.parent());
    // Comes last, when the screens, the bar and the popup manager are in place for the first show.
    StartAtScreen(root, GameScreenID::MAIN_MENU);
}
} // namespace

void RegisterHomeTemplates(Engine& engine)
{
    // The size is that of a portrait screen, 1080 by 1920, which the 1080 wide footer and
    // championship section fill from side to side.
    Kit::RegisterTemplate(engine, {"MainMenu", Kit::TemplateKind::Screen, {1080, 1920}, MainMenuSamples()},
                          BuildMainMenu);
    Kit::RegisterTemplate(engine, {"HomeScene", Kit::TemplateKind::Screen}, BuildHomeScene);
}

void RegisterHomeScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    RegisterConnectivityTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    RegisterHomeTemplates(engine);
    // Scene 0 refers to its template by name, so this follows the registrations, "HomeScene" among
    // them.
    Kit::RegisterTemplateScene(engine, 0, "HomeScene");
}

} // namespace Sudoku
