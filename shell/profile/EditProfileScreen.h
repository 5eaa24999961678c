#pragma once
// The edit-profile screen (EDIT_PROFILE_SCREEN): the avatar and token
// pickers (the board's, through IUnlockablePickerFactory; none: the areas
// stay empty with their caption) under the player header, whose edit-name
// button the navigation bar shows while this screen is shown.
//
// The first showing remembers the equipped avatar and token ids (those
// last known to the backend); every showing loads the pickers and every
// hiding unloads them. Leaving (back key or the back control)
// uploads the equipped avatar and token once, only with a local player,
// consent and a change since the ids last known to the backend, then
// remembers the new ids; without consent nothing is uploaded and the
// remembered ids stay, so a later leave with consent uploads the change.
//
// Object paths of the template "EditProfileScreen" (under Panel): Back,
// Title, Header (a PlayerProfileHeader), AvatarPicker (Caption),
// TokenPicker (Caption). Log channel "EditProfileScreen".

#include "shell/navigation/Screens.h"
#include "shell/seams/IUnlockablePicker.h"

#include <any>
#include <string>

namespace Sudoku
{

class EditProfileScreen : public BaseScreen
{
  public:
    static constexpr const char* kLogChannel = "EditProfileScreen";

    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void OnClickBack();

    const std::string& prevEquippedAvatar() const { return m_PrevEquippedAvatar; }
    const std::string& prevEquippedToken() const { return m_PrevEquippedToken; }

    // Scene data: the header and the two picker areas.
    void SetParts(Platform::GameObject* header, Platform::GameObject* avatarArea,
                  Platform::GameObject* tokenArea);

  private:
    void MakePickers();

    Platform::Ref<Platform::GameObject> m_Header;
    Platform::Ref<Platform::GameObject> m_AvatarArea, m_TokenArea;
    IUnlockablePicker* m_AvatarView = nullptr;
    IUnlockablePicker* m_TokenView = nullptr;
    bool m_PickersMade = false;
    bool m_Remembered = false;
    std::string m_PrevEquippedAvatar;
    std::string m_PrevEquippedToken;
};

} // namespace Sudoku
