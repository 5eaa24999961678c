/*
 * Shows the avatar and token pickers and, when the player leaves by the back control or the back
 * key, sends a changed choice to the backend. The local player's record carries the choice:
 * SpecificShow copies its two equipped ids, and OnClickBack compares the record with those copies.
 * SetParts must come before the first showing, because the picker areas are handed to the factory
 * once. Hide undoes what SpecificShow switched on and sends nothing itself.
 */
#include "shell/profile/EditProfileScreen.h"

#include "data/Database.h"
#include "data/User.h"
#include "foundation/Analytics.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NewNavBar.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

void EditProfileScreen::SetParts(GameObject* header, GameObject* avatarArea, GameObject* tokenArea)
{
    m_Header = header;
    m_AvatarArea = avatarArea;
    m_TokenArea = tokenArea;
}

void EditProfileScreen::MakePickers()
{
    // The flag is raised only when a factory is found, so a showing without one leaves both views
    // null and the next showing tries again. After that the same two pickers serve later showings;
    // without the flag each showing would ask for another pair in the same areas.
    if (m_PickersMade)
        return;
    IUnlockablePickerFactory* factory = IUnlockablePickerFactory::Instance();
    if (!factory)
        return;
    m_PickersMade = true;
    m_AvatarView = factory->CreatePicker(IUnlockablePickerFactory::Kind::Avatar, m_AvatarArea.get());
    m_TokenView = factory->CreatePicker(IUnlockablePickerFactory::Kind::Token, m_TokenArea.get());
}

void EditProfileScreen::SpecificShow(const ScreenArgsPtr&)
{
    if (GDPRController::HasUserConsent())
        if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
        {
            Zel::Analytics::AnalyticsEvent e(Zel::Analytics::Events::MenuOpened);
            e.AddParameter("Menu", "EditProfile");
            analytics->LogEvent(e);
        }
    Database* db = Database::Instance();
    // The ids last known to the backend: taken at the first showing and
    // after each upload, so a change left without an upload (no consent, no
    // backend) is still uploaded by a later leave.
    if (Database::UserPtr me = db ? db->GetUser() : nullptr; me && !m_Remembered)
    {
        m_Remembered = true;
        m_PrevEquippedAvatar = me->equippedAvatar();
        m_PrevEquippedToken = me->equippedToken();
    }
    MakePickers();
    if (m_AvatarView)
        m_AvatarView->Load();
    if (m_TokenView)
        m_TokenView->Load();
    if (GameObject* header = m_Header.get())
        header->SetActive(true);
    if (GameObject* p = panel())
        p->SetActive(true);
    if (NewNavBar* bar = NewNavBar::Instance())
        bar->ToggleEditDisplayNameBtn(true);
}

void EditProfileScreen::Hide()
{
    BaseScreen::Hide();
    if (GameObject* header = m_Header.get())
        header->SetActive(false);
    if (GameObject* p = panel())
        p->SetActive(false);
    if (m_AvatarView)
        m_AvatarView->Unload();
    if (m_TokenView)
        m_TokenView->Unload();
    if (NewNavBar* bar = NewNavBar::Instance())
        bar->ToggleEditDisplayNameBtn(false);
}

void EditProfileScreen::BackButtonCallback(const std::any&)
{
    OnClickBack();
}

void EditProfileScreen::OnClickBack()
{
    M::Log(kLogChannel, "Back button pressed at " + gameObject()->name());
    Database* db = Database::Instance();
    Database::UserPtr me = db ? db->GetUser() : nullptr;
    // A change in either id sends both. With "1" remembered and "4" equipped the request goes out;
    // leaving again with "4" finds equal ids and sends nothing. The player is tested first because
    // the comparisons read the record.
    if (me && GDPRController::HasUserConsent() &&
        (me->equippedAvatar() != m_PrevEquippedAvatar || me->equippedToken() != m_PrevEquippedToken))
    {
        IServiceProvider* backend = AppController::CurrentBackend();
        if (IAccountSystem* account = backend ? backend->AccountSystem() : nullptr)
        {
            account->UpdateEquippedAvatarAndTokenRequest(me->equippedAvatar(), me->equippedToken(), {});
            m_PrevEquippedAvatar = me->equippedAvatar();
            m_PrevEquippedToken = me->equippedToken();
        }
    }
    // The panel goes off here even when there is no menu controller to change the screen.
    if (GameObject* p = panel())
        p->SetActive(false);
    if (MenuController* menus = MenuController::Instance())
        menus->GoToPreviousScreen();
}

} // namespace Sudoku
