#include "shell/MainScene.h"

#include "data/Database.h"
#include "foundation/EventManager.h"
#include "foundation/MessageBox.h"
#include "online/FacebookController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/DeferredInitializer.h"
#include "shell/audio/AudioController.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/home/MainMenu.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Theme.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/popups/Popups.h"
#include "shell/profile/BadWordFilterComponent.h"
#include "shell/profile/EditProfileScreen.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/profile/ProfileScreen.h"
#include "shell/settings/SettingsScreen.h"

namespace Sudoku
{

using namespace Platform;

// Screens are built inactive: the root's start-up (which runs before any
// screen wakes) hides every screen, and a screen wakes when it is first
// shown.
namespace
{
constexpr float kConnectionCheckSeconds = 10;
// The profile strip above the bar, and the profile's sticky footer.
constexpr float kProfileStripHeight = 120;
constexpr float kStickyFooterHeight = 180;

// The profile's footer lies behind the bar when closed; where the bar is
// hidden (the screens over the tabs, a game) nothing may show of it or take
// its taps. It goes with the bar without being switched off, so its own
// slide and listeners carry on.
class FooterFollowsBar : public Component
{
  public:
    Ref<GameObject> bar;
    void LateUpdate() override
    {
        auto* group = GetComponent<CanvasGroup>();
        GameObject* b = bar.get();
        if (!group || !b)
            return;
        const bool shown = b->activeInHierarchy();
        group->SetAlpha(shown ? 1.0f : 0.0f);
        group->SetBlocksRaycasts(shown);
    }
};

GameObject* Place(GameObject* object, const char* name)
{
    if (object)
        object->SetName(name);
    return object;
}
} // namespace

void BuildMainScene(const MainSceneExtensions& extensions)
{
    Engine& engine = Engine::Current();

    // Woken before the root, started before the root's first frame; its
    // buttons' root is set once the canvas exists.
    AudioController* audio = BuildAudioController(nullptr);

    GameObject* rootObject = GameObject::Create("AppController");
    auto* app = rootObject->AddComponent<AppController>();
    app->SetEventManager(rootObject->AddComponent<Zel::Core::EventManager>());
    app->SetDatabase(rootObject->AddComponent<Database>());
    app->SetGDPRController(rootObject->AddComponent<GDPRController>());
    auto* menus = rootObject->AddComponent<MenuController>();
    app->SetMenuController(menus);
    auto* connection = rootObject->AddComponent<ConnectionManager>();
    connection->SetCheckInterval(kConnectionCheckSeconds);
    connection->SetEventFlags(true, true, true);
    rootObject->AddComponent<DeferredInitializer>();
    if (extensions.root)
        extensions.root(*rootObject, *app);
    GameObject* social = GameObject::Create("FacebookController", rootObject);
    if (extensions.socialWrapper)
        extensions.socialWrapper(*social);
    else
        social->AddComponent<FacebookController>();

    GameObject* canvas = CreateCanvas("MainCanvas", 0);
    audio->SetUIRoot(canvas);
    menus->SetCanvas(canvas);
    // The grid is drawn below the main canvas: the in-game screen's pads and
    // popups lie over it. It shows only while a game is entered.
    GameObject* grid = CreateCanvas("GridCanvas", -1);
    auto* gridGroup = grid->AddComponent<CanvasGroup>();
    gridGroup->SetAlpha(0);
    auto* gridRaycaster = grid->GetComponent<GraphicRaycaster>();
    if (gridRaycaster)
        gridRaycaster->SetEnabled(false);
    menus->SetGrid(gridGroup, gridRaycaster);
    // The page behind the menus opened over a game (settings, school): it
    // covers the grid and the game screen (which lie below it) while shown.
    Kit::Node container = Kit::Node::Of(*GameObject::Create("GameContainer", canvas));
    container.Fill();
    Kit::Node background = container.Child("Background");
    background.Fill().Block(Theme::Palette::Background);
    background.Active(false);
    menus->SetGameContainerBackground(background.object()->GetComponent<Image>());

    const ScreenMount tab = ScreenMount().Above(kMainSceneBarHeight).Hidden();
    const ScreenMount page = ScreenMount().Hidden();
    if (auto* home = MountScreen<MainMenu>(*canvas, *menus, GameScreenID::MAIN_MENU, "MainMenu", tab))
        IHomeScreen::SetInstance(home);
    MountScreen(*canvas, *menus, GameScreenID::SETTINGS, "SettingsScreen", page);
    // The profile tab sits above the bar and its profile strip; the footer
    // hides behind the bar and slides up above it.
    ProfileScreen* profile =
        MountScreen<ProfileScreen>(*canvas, *menus, GameScreenID::PROFILE, "ProfileScreen",
                                   ScreenMount().Above(kMainSceneBarHeight + kProfileStripHeight).Hidden());
    EditProfileScreen* editProfile = MountScreen<EditProfileScreen>(
        *canvas, *menus, GameScreenID::EDIT_PROFILE_SCREEN, "EditProfileScreen", page);
    // Made now so the extensions' popups can go in; filled after them.
    GameObject* popups = GameObject::Create("Popups", canvas);
    Kit::Node(popups).Fill();
    if (extensions.mainCanvas)
        extensions.mainCanvas(*canvas, *popups, *menus);
    if (extensions.gridCanvas)
        extensions.gridCanvas(*grid, *canvas, *menus);
    GameObject* footer = Place(engine.Instantiate("StickyFooter", canvas), "StickyFooter");
    if (footer)
    {
        Kit::Node f(footer);
        f.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0});
        f.rect()->SetAnchoredPosition({0, kMainSceneBarHeight - kStickyFooterHeight});
        f.rect()->SetSizeDelta({1080, kStickyFooterHeight});
        if (profile)
            profile->SetFooter(footer);
    }
    if (GameObject* bar = MountNavBar(*canvas, menus))
    {
        auto* navbar = bar->GetComponent<NewNavBar>();
        if (editProfile)
            if (Transform* header = editProfile->transform()->Find("Panel/Header"))
                navbar->SetProfileHeader(header->gameObject()->GetComponent<PlayerProfileHeader>());
        if (footer)
        {
            footer->AddComponent<CanvasGroup>()->SetAlpha(0);
            footer->AddComponent<FooterFollowsBar>()->bar = bar;
        }
    }
    // The popups above the screens and the bar, the lessons above them.
    popups->transform()->SetAsLastSibling();
    for (const char* name : {"EnjoyingAppPopup", "RateThisAppPopup", "FeedbackPopup", "LanguageSelectPopup"})
        if (GameObject* p = Place(engine.Instantiate(name, popups), name))
            p->SetActive(false);
    popups->AddComponent<PopupManager>();
    if (GameObject* bwf = engine.Instantiate("BWF", canvas))
        bwf->SetName(BadWordFilterComponent::kObjectName);
    GameObject::Create("AppFeedbackManager", canvas)->AddComponent<AppFeedbackManager>();
    if (GameObject* ftue = Place(engine.Instantiate("FTUE", canvas), "FTUE"))
        if (auto* lessons = ftue->GetComponent<FTUE>())
            ILessonController::SetInstance(lessons);

    GameObject* overlay = CreateCanvas("OverlayCanvas", 5);
    Place(engine.Instantiate("OfflineOverlay", overlay), "OfflineOverlay");

    GameObject* boxes = CreateCanvas("MessageBoxCanvas", 10);
    Kit::Node box = Kit::Node::Of(*GameObject::Create("MessageBoxController", boxes));
    box.Fill();
    box.object()->AddComponent<Zel::UI::MessageBoxController>();

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    EventSystem::Ensure();

    // Started alone (without the boot scene), the main scene makes its own
    // consent-popup controller, so no feature meets a missing one.
    if (!Zel::GDPR::GDPRPopupController::Instance())
        Zel::GDPR::BuildConsentPopupController();
}

} // namespace Sudoku
