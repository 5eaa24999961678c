#pragma once
// The friends screen (FRIENDS_SCREEN): the people the player can challenge,
// in two tabs. "Friends" lists the player's social-network friends who play
// (asked of the backend once the social login is in); "AllPlayers" lists the
// players the player added by searching their user name. Each row
// (FriendEntry) has an invite button that sends "FriendChallenged" with the
// friend's backend id; the screen then goes back to the main menu and opens
// the match screen to create a friend match.
//
// Listens from its first frame until destroyed to "ShowFriendsScreen",
// "FriendChallenged", "FBConnected" and "FBLogout"; a successful search sends
// "ShowOtherFriends". Log channels "FriendScreen" and "FriendsScreen".
//
// A failed social friend list is asked again at most three times, 2, 5 and
// 10 s after each failure (game clock), and only while the screen is shown.
// A reply that arrives after the screen closed changes stored data only
// (a found player still becomes a friend and is saved), never rows or tabs.
//
// Object paths (under the screen, for scripts):
//   Panel/Header/Back, Panel/Login (OfflineContent; its LoginButton),
//   Panel/Search (Input with Text, the invalid-input elements Invalid and
//   InvalidHint; InviteButton), Panel/Tabs (TabbedContainer: TabBar with
//   one tab per content, Content/Friends and Content/AllPlayers, each with
//   its List and EmptyMessage), rows "FriendEntry" with Name, Avatar, Level
//   and Invite.

#include "shell/navigation/Screens.h"

#include "data/AvatarPicture.h"
#include "online/IServiceProvider.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Engine;
class Image;
class InputField;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
} // namespace Platform

namespace Sudoku
{

class FacebookController;
class FriendsScreen;
class IServiceProvider;
class User;

namespace Messages
{
// A record of an opponent's new status (nothing sends it at present).
struct OpponentStatusChanged
{
    std::shared_ptr<User> m_Opponent;
    std::string m_Status;
};
} // namespace Messages

// One friend: name, avatar, level and the invite button.
class FriendEntry final : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "FriendEntry";
    struct Parts
    {
        Platform::Text* name = nullptr;
        Platform::Image* avatar = nullptr;
        Platform::Button* invite = nullptr;
        Platform::Text* level = nullptr; // optional
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    void Awake() override;

    // From a stored player: display name, equipped avatar, id and level.
    void SetFriendEntry(const User* user);
    // From parts; an empty level text shows "1".
    void SetFriendEntry(const std::string& name, const std::string& avatarPath, const std::string& id,
                        const std::string& level);
    void SetAvatar(std::shared_ptr<Platform::Sprite> sprite);
    // A downloaded picture (the social network's).
    void SetAvatar(const AvatarPicturePtr& picture);
    const std::string& friendId() const { return m_FriendId; }
    std::string nameText() const;
    std::string levelText() const;
    void OnInviteClicked();

  private:
    Parts m_Parts;
    std::string m_FriendId;
    bool m_Hooked = false;
};

// Tabs built from the children of a content object: one toggle per child,
// in one toggle group, labelled with the localised prefix + child name.
class TabbedContainer final : public Platform::Component
{
  public:
    static constexpr const char* FRIENDS_LABEL = "Friends";
    static constexpr const char* USERS_LABEL = "AllPlayers";
    static constexpr const char* kTabTemplate = "FriendsTab";

    struct Parts
    {
        Platform::GameObject* tabContainer = nullptr; // carries the toggle group
        Platform::GameObject* tabbedContent = nullptr;
        Platform::GameObject* tabBottomBar = nullptr; // optional
        std::string tabTemplate = kTabTemplate;
        std::string baseLocalisationString;
        bool isFriendScreen = false;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }

    // (tab name, its content): raised for the tab switched off as well as
    // for the one switched on.
    Platform::UIEvent<const std::string&, Platform::GameObject*> OnTabPressedSwitched;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SelectTab(const std::string& name);
    Platform::GameObject* GetTab(const std::string& name) const;
    void DisableAllToggles();
    Platform::Toggle* toggle(const std::string& name) const;
    // The name of the tab that is on, "" when none is.
    std::string selectedTab() const;

  private:
    void Prepare();
    void BuildTabs();
    void ToggleContainer(bool on, Platform::GameObject* content);

    Parts m_Parts;
    Platform::Ref<Platform::ToggleGroup> m_ToggleGroup;
    Platform::Ref<FriendsScreen> m_FriendsScreen;
    std::map<std::string, Platform::Ref<Platform::Toggle>> m_ToggleItems;
    bool m_Built = false;
    bool m_Listening = false;
};

class FriendsScreen final : public BaseScreen
{
  public:
    static constexpr const char* kTemplate = "FriendsScreen";
    static constexpr const char* kLogChannel = "FriendScreen";
    static constexpr const char* kListChannel = "FriendsScreen";
    static constexpr const char* kPlaceholderTerm = "H2HPractice/Text/Insertname";
    static constexpr const char* kInternetRequiredTerm = "Popups/Text/InternetRequired";
    static constexpr const char* kTabTermPrefix = "Friends/Tab/";
    static constexpr Platform::Color DEFAULT_INPUT_FONT_COLOR{43 / 255.0f, 43 / 255.0f, 43 / 255.0f, 1};
    static constexpr Platform::Color INVALID_INPUT_FONT_COLOR{197 / 255.0f, 24 / 255.0f, 32 / 255.0f, 1};
    // The pauses before the failed social list is asked again.
    static constexpr float kRetrySeconds[] = {2, 5, 10};

    struct Parts
    {
        std::vector<Platform::GameObject*> offlineContent;
        std::vector<Platform::GameObject*> onlineContent;
        Platform::Button* fbLoginButton = nullptr;
        Platform::Button* inviteUserNameButton = nullptr;
        Platform::InputField* searchInput = nullptr;
        TabbedContainer* tabbedContainer = nullptr;
        Platform::GameObject* userNameFriendsTabbedContent = nullptr;
        Platform::GameObject* fbFriendsTabbedContent = nullptr;
        Platform::GameObject* fbFriendsListContent = nullptr;
        Platform::GameObject* userNameFriendsListContent = nullptr;
        std::string friendEntryTemplate = FriendEntry::kTemplate;
        Platform::GameObject* buttonContainer = nullptr;
        Platform::Image* inputFieldBGImage = nullptr;
        std::string defaultInputBGSprite;
        std::string invalidInputBGSprite;
        std::vector<Platform::GameObject*> invalidInputElements;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    // The backend and social wrapper to use instead of the application
    // root's (tests).
    void SetServices(IServiceProvider* backend, FacebookController* social);

    void Start() override;
    void OnDestroy() override;
    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void OnBackClicked();

    void SearchUserName(const std::string& userName, bool addToFriends);
    void RefreshUsernameFriendsList();
    void OnFBConnected();
    void CloseFriendsScreen();
    void OnFriendChallenged(const std::string& opponentId);
    void OnLoginClicked();
    void OnInviteClicked();

    // For tests and scripts.
    const std::vector<Platform::Ref<FriendEntry>>& userNameFriendsEntries() const
    {
        return m_userNameFriendsEntries;
    }
    const std::vector<Platform::Ref<FriendEntry>>& fbFriendsEntries() const { return m_FBFriendsEntries; }
    bool pendingRequest() const { return m_PendingRequest; }
    bool invalidInput() const { return m_InvalidInput; }
    const std::string& placeholderText() const { return PLACEHOLDER_TEXT; }
    TabbedContainer* tabs() const { return m_Parts.tabbedContainer; }
    // The gallery's pictures: rows without a backend.
    FriendEntry* AddSampleRow(bool social, const std::string& name, const std::string& avatar,
                              const std::string& level);
    void SetInvalidInput(bool on);
    void ShowSample(bool loggedIn);

    static void Register(Platform::Engine& engine);

  private:
    IAccountSystem* Account() const;
    FacebookController* Social() const;
    bool LoggedIn() const;
    void Listen();
    void OnShowFriendsScreen();
    void OnFBLogout();
    void OnTabSwitched(const std::string& name, Platform::GameObject* content);
    void SetSocialContentState(bool loggedIn);
    void RequestFBFriends();
    void OnFBFriends(int generation, int code, const std::vector<IAccountSystem::SFBFriendData>& friends);
    void AddSocialRow(const IAccountSystem::SFBFriendData& data);
    FriendEntry* NewRow(Platform::GameObject* list);
    void InstantiateUserNameFriend(const User* user);
    void ToggleEmptyMessage(Platform::GameObject* list, bool empty);
    void SetPlaceholder();
    void OnInputSelected();
    void OnInputChanged(const std::string& text);
    void ClearRows(std::vector<Platform::Ref<FriendEntry>>& rows);
    bool Current(int generation) const { return generation == m_Generation && m_Shown; }

    Parts m_Parts;
    Platform::Ref<FacebookController> m_FBController;
    IServiceProvider* m_Backend = nullptr;
    bool m_ServicesSet = false;
    std::string PLACEHOLDER_TEXT;
    bool m_ClearInputOnNextSelect = false;
    std::vector<Platform::Ref<FriendEntry>> m_FBFriendsEntries;
    std::vector<Platform::Ref<FriendEntry>> m_userNameFriendsEntries;
    // Rows taken off a list wait under an inactive holder for the next
    // list, so that a show does not build every row again.
    Platform::Ref<Platform::GameObject> m_SpareHolder;
    std::vector<Platform::Ref<FriendEntry>> m_SpareRows;
    bool m_PendingRequest = false;
    bool m_InvalidInput = false;
    bool m_Listening = false;
    bool m_Shown = false;
    // Bumped at each close: replies of an earlier show are stale.
    int m_Generation = 0;
    int m_Retries = 0;
};

} // namespace Sudoku
