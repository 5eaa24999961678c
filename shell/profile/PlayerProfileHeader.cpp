/*
 * Keeps the labels, the avatar and the experience bar of a player strip in step with two sources:
 * the local store and the progression service. Awake subscribes to both and then pushes the
 * present values through the same handlers that later events use. SetParts and SetIdentity only
 * store references, so they must run before Awake for that first fill to reach the labels.
 * OnDestroy takes the subscriptions back, provided their sources are still the ones subscribed to.
 */
#include "shell/profile/PlayerProfileHeader.h"

#include "board/IRewardSystem.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Format.h"
#include "platform/ui/Sprite.h"
#include "shell/AppController.h"
#include "shell/kit/Art.h"
#include "shell/navigation/NewNavBar.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;

// Tries three sources in order. With an equipped id "7" whose unlockable is named "Fox" the result
// is "UI/Avatars/Fox", without a check that the art loads; with no such unlockable, "UI/Avatars/7"
// is used if that sprite loads. An empty id goes straight to the default.
std::string AvatarArtOf(const User& user)
{
    IRewardSystem* rewards = AppController::CurrentRewards();
    const std::string& id = user.equippedAvatar();
    if (const Unlockable* u = rewards && !id.empty() ? rewards->GetUnlockable(id) : nullptr)
        return "UI/Avatars/" + u->name;
    if (!id.empty() && Sprites::Load("UI/Avatars/" + id))
        return "UI/Avatars/" + id;
    return std::string(Art::DefaultAvatar);
}

void PlayerProfileHeader::Awake()
{
    Subscribe();
    Database* db = Database::Instance();
    if (Database::UserPtr me = db ? db->GetUser() : nullptr)
        OnUserUpdated(me);
}

void PlayerProfileHeader::Subscribe()
{
    // One subscription for the header's life. The flag is raised whether or not the services
    // exist, so they must be there at the first wake for the header to follow them.
    if (m_Subscribed)
        return;
    m_Subscribed = true;
    Ref<PlayerProfileHeader> self(this);
    if (Database* db = Database::Instance())
    {
        m_Store = db;
        m_StoreSubscription = db->UserUpdated.Add(
            [self](const Database::UserPtr& user)
            {
                if (PlayerProfileHeader* h = self.get())
                    h->OnUserUpdated(user);
            });
    }
    if (AppController* root = AppController::Instance())
        if (IProgressionSystem* progression = root->ProgressionSystem())
        {
            // The root is kept beside the raw progression pointer so that OnDestroy can ask it
            // whether that service is still the current one.
            m_Root = root;
            m_Progression = progression;
            m_ProgressionSubscription = progression->OnPlayerPlayerProgressionUpdated().AddListener(
                [self](const IProgressionSystem::SPlayerProgression& p)
                {
                    if (PlayerProfileHeader* h = self.get())
                        h->OnPlayerProgressionUpdated(p);
                });
            // A header made after the last update shows the level at once.
            OnPlayerProgressionUpdated(progression->PlayerProgression());
        }
}

void PlayerProfileHeader::OnDestroy()
{
    // m_Store is a raw pointer and may outlive its database, so it is compared with the current
    // instance before it is used. The progression service gets the same test below, through the
    // root.
    if (m_Store && Database::Instance() == m_Store)
        m_Store->UserUpdated.Remove(m_StoreSubscription);
    m_Store = nullptr;
    if (auto* root = dynamic_cast<AppController*>(m_Root.get());
        root && root->ProgressionSystem() == m_Progression)
        m_Progression->OnPlayerPlayerProgressionUpdated().RemoveListener(m_ProgressionSubscription);
    m_Progression = nullptr;
}

void PlayerProfileHeader::SetParts(Text* name, Text* level, Text* experience, RectTransform* fill,
                                   Button* edit)
{
    m_PlayerDisplayNameLabel = name;
    m_PlayerLevelLabel = level;
    m_PlayerExpLabel = experience;
    m_ExpBarFillTransform = fill;
    m_EditDisplayNameBtn = edit;
    if (edit)
    {
        Ref<PlayerProfileHeader> self(this);
        // Each call adds another listener to the button it is given, so pass a button once.
        // m_OnEdit is read at the click, so SetOnEdit may come before or after this.
        edit->onClick().AddListener(
            [self]
            {
                PlayerProfileHeader* h = self.get();
                if (!h)
                    return;
                if (h->m_OnEdit)
                    h->m_OnEdit();
                else if (NewNavBar* bar = NewNavBar::Instance())
                    bar->EditNamePressed();
            });
    }
}

void PlayerProfileHeader::SetIdentity(Text* userName, Image* avatar)
{
    m_PlayerUserNameLabel = userName;
    m_PlayerAvatar = avatar;
}

void PlayerProfileHeader::ToggleDisplayNameBtn(bool enable)
{
    if (Button* b = m_EditDisplayNameBtn.get())
        b->gameObject()->SetActive(enable);
}

void PlayerProfileHeader::OnUserUpdated(const Database::UserPtr& user)
{
    Database* db = Database::Instance();
    if (!user || !db || user->id() != db->GetLocalUserId())
        return;
    SudokuUtils::SetPlayerLabel(user->displayName(), m_PlayerDisplayNameLabel.get());
    SudokuUtils::SetPlayerLabel(user->userName(), m_PlayerUserNameLabel.get());
    if (Image* avatar = m_PlayerAvatar.get())
        if (auto sprite = Sprites::Load(AvatarArtOf(*user)))
            avatar->SetSprite(sprite);
}

void PlayerProfileHeader::OnPlayerProgressionUpdated(const IProgressionSystem::SPlayerProgression& p)
{
    OnPlayerProgressionUpdated(p.Level, p.CurrentLevelProgress, p.ExperienceToNextLevel);
}

void PlayerProfileHeader::OnPlayerProgressionUpdated(int level, std::int64_t experience, std::int64_t span)
{
    if (Text* t = m_PlayerLevelLabel.get())
        t->SetText(std::to_string(level));
    if (Text* t = m_PlayerExpLabel.get())
        t->SetText(Strings::Format("{0}/{1}", experience, span));
    if (RectTransform* fill = m_ExpBarFillTransform.get())
    {
        // Spans its parent; the scale shows the share (a span of 0: none).
        fill->SetOffsetMin({0, 0});
        fill->SetOffsetMax({0, 0});
        // The share is held between 0 and 1: 10 of 40 gives 0.25, and 50 of 40 gives 1, so the
        // fill cannot outgrow its parent. Testing the span first avoids a division by zero.
        const float x =
            span > 0 ? std::clamp(static_cast<float>(experience) / static_cast<float>(span), 0.0f, 1.0f)
                     : 0.0f;
        Vec3 s = fill->localScale();
        fill->SetLocalScale({x, s.y, s.z});
    }
}

} // namespace Sudoku
