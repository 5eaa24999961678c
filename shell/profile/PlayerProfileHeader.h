#pragma once
// The strip above the profile screens: the local player's level, the
// experience into the level with its bar, the display and user names, the
// avatar, and the button that edits the display name (shown only on the
// edit-profile screen, through the navigation bar).
//
// Subscribed once, when it first wakes, to the local store's UserUpdated
// (the local player only; another player's update changes nothing) and to
// the progression service's update (level, experience into the level, the
// level's span: "{0}/{1}" and a fill scaled to progress / span). When it
// subscribes it shows the service's current progression; without a service
// the template shows level 1, "0/40" and an empty bar; a span of 0 shows an
// empty bar. The names and the avatar are read
// from the local player when it wakes, so a header made after the player
// was last updated still shows its name.
//
// The edit button runs NewNavBar::EditNamePressed unless SetOnEdit gives it
// another action.
//
// Object paths of the template "PlayerProfileHeader": Avatar, Name,
// UserName, Level/Value, Bar/Fill, Experience, EditButton.

#include "board/IProgressionSystem.h"
#include "data/Database.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <functional>

namespace Sudoku
{

class PlayerProfileHeader : public Platform::Component
{
  public:
    void Awake() override;
    void OnDestroy() override;

    void SetParts(Platform::Text* name, Platform::Text* level, Platform::Text* experience,
                  Platform::RectTransform* fill, Platform::Button* edit);
    void SetIdentity(Platform::Text* userName, Platform::Image* avatar);
    // What the edit button runs instead of the navigation bar's name edit.
    void SetOnEdit(std::function<void()> onEdit) { m_OnEdit = std::move(onEdit); }
    void ToggleDisplayNameBtn(bool enable);
    Platform::Button* editDisplayNameButton() const { return m_EditDisplayNameBtn.get(); }

    void OnUserUpdated(const Database::UserPtr& user);
    void OnPlayerProgressionUpdated(const IProgressionSystem::SPlayerProgression& progression);
    void OnPlayerProgressionUpdated(int level, std::int64_t experience, std::int64_t span);

  private:
    void Subscribe();

    Platform::Ref<Platform::Text> m_PlayerDisplayNameLabel;
    Platform::Ref<Platform::Text> m_PlayerUserNameLabel;
    Platform::Ref<Platform::Text> m_PlayerLevelLabel;
    Platform::Ref<Platform::Text> m_PlayerExpLabel;
    Platform::Ref<Platform::RectTransform> m_ExpBarFillTransform;
    Platform::Ref<Platform::Image> m_PlayerAvatar;
    Platform::Ref<Platform::Button> m_EditDisplayNameBtn;
    std::function<void()> m_OnEdit;
    bool m_Subscribed = false;
    Database* m_Store = nullptr;
    int m_StoreSubscription = 0;
    Platform::Ref<Platform::Component> m_Root;
    IProgressionSystem* m_Progression = nullptr;
    int m_ProgressionSubscription = 0;
};

// The avatar art of a player: "UI/Avatars/" + the name of the equipped
// avatar's unlockable, else of the equipped id itself when such art exists,
// else the default avatar.
std::string AvatarArtOf(const User& user);

// Registers "PlayerProfileHeader" (a widget for the profile screens), "BWF"
// (the bad-word filter), "StickyFooter", the profile and edit-profile
// screens, the trophies and their reel, the table row and the user-name
// form. RegisterProfileScene adds the scene the profile script tests play.
void RegisterProfileTemplates(Platform::Engine& engine);

} // namespace Sudoku
