/*
 * Fills a picker's grid with the unlockables of one kind and equips the one the user taps. Load
 * makes a cell per matching item, marks it as locked, new or equipped, lets the subclass add extra
 * cells and sorts the result. A tap goes through OnClicked to the cell's bounce, whose end calls
 * ClickDone, which highlights an unlocked cell, lets the subclass equip it and stores the user.
 * Cells keep their state in the active flags of their parts. Click callbacks go through Ref, since
 * Unload can destroy a cell that is still moving.
 */
#include "board/ui/UnlockablePickers.h"

#include "data/Database.h"
#include "data/User.h"
#include "foundation/M.h"
#include "online/FacebookController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "shell/AppController.h"
#include "shell/kit/PictureSprite.h"
#include "shell/navigation/MenuController.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// AddExtraCells builds social ids with this prefix and Equip recognises them by it. The id is
// stored on the user, so with another prefix saved choices would no longer match.
constexpr const char* kSocialPrefix = "FB_";

void SetImageAlpha(Image* image, float a)
{
    if (!image)
        return;
    Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

} // namespace

// ---- the cell ----

bool AvatarElement::IsHighlighted() const
{
    return m_Parts.highlight && m_Parts.highlight->gameObject()->activeSelf();
}

// Reads the locked frame and not the lock icon, which LockAnimation shows and hides without
// changing the state.
bool AvatarElement::IsLocked() const
{
    return m_Parts.lockedFrame && m_Parts.lockedFrame->gameObject()->activeSelf();
}

bool AvatarElement::IsNew() const
{
    return m_Parts.newItem && m_Parts.newItem->activeSelf();
}

void AvatarElement::SetAvatar(std::shared_ptr<Sprite> sprite)
{
    if (sprite && m_Parts.avatar)
        m_Parts.avatar->SetSprite(std::move(sprite));
}

void AvatarElement::SetLocked(bool locked)
{
    if (m_Parts.lockedFrame)
        m_Parts.lockedFrame->gameObject()->SetActive(locked);
    if (m_Parts.unlockedFrame)
        m_Parts.unlockedFrame->gameObject()->SetActive(!locked);
    if (m_Parts.avatar)
        m_Parts.avatar->SetColor(locked ? Color(1, 1, 1, kLockedAlpha) : Color::white());
}

void AvatarElement::ShowHighlight(bool show)
{
    if (m_Parts.highlight)
        m_Parts.highlight->gameObject()->SetActive(show);
    HighlightGlow(show);
}

void AvatarElement::HighlightGlow(bool show)
{
    // One handle serves both the delay and the sweep after it, so this cancel stops whichever is
    // under way. On hiding, the shine stays where it stopped until the delayed call switches it
    // off 0.1 s later.
    m_HighlightShineTween.Cancel();
    Image* shine = m_Parts.highlightShine;
    if (!shine)
        return;
    Ref<Image> ref(shine);
    m_HighlightShineTween =
        Tween::DelayedCall(gameObject(), 0.1f,
                           [this, ref, show]
                           {
                               Image* s = ref.get();
                               if (!s)
                                   return;
                               if (!show)
                               {
                                   s->gameObject()->SetActive(false);
                                   return;
                               }
                               const Rect r = s->GetComponent<RectTransform>()->rect();
                               const float z = s->transform()->localPosition().z;
                               // A 100 by 100 shine runs from (-100, 100) to (100, -100), crossing
                               // the cell from upper left to lower right.
                               s->transform()->SetLocalPosition({-r.width, r.height, z});
                               s->gameObject()->SetActive(true);
                               m_HighlightShineTween =
                                   Tween::MoveLocal(s->gameObject(), {r.width, -r.height, z}, 1.0f)
                                       .SetEase(Ease::OutQuad)
                                       .SetOnComplete(
                                           [ref]
                                           {
                                               if (Image* done = ref.get())
                                                   done->gameObject()->SetActive(false);
                                           });
                           });
}

void AvatarElement::ShowNewItemNotif(bool show)
{
    if (m_Parts.newItem)
        m_Parts.newItem->SetActive(show);
    // Both tweens loop without end, so the old pair must stop before a new one starts or the badge
    // is hidden.
    m_ShineTween.Cancel();
    m_ShineAlphaTween.Cancel();
    Image* shine = m_Parts.shine;
    if (!show || !shine)
        return;
    shine->SetColor(Color(1, 1, 1, 0));
    shine->transform()->SetLocalRotationZ(0);
    m_ShineAlphaTween =
        Tween::Alpha(shine->gameObject(), 1, 1.0f).SetFrom(0.f).SetEase(Ease::OutQuad).SetLoopPingPong(-1);
    // A turn takes 4 s and ends at -359, so the restart at 0 is a step of one degree.
    m_ShineTween = Tween::RotateZ(shine->gameObject(), -359, 4.0f).SetFrom(0.f).SetLoopClamp(-1);
}

void AvatarElement::Clicked(AvatarClicked callback)
{
    // The scale saved below must be the one at rest. A tap accepted during the bounce would save a
    // scale in mid-motion and settle on that.
    if (m_Animating)
        return;
    m_Callback = std::move(callback);
    m_Scale = transform()->localScale();
    m_Animating = true;
    Ref<AvatarElement> self(this);
    // These scale tweens have no handle, so Clear doesn't stop them. If the cell has gone, the Ref
    // checks end the chain and the callback isn't called.
    Tween::Scale(gameObject(), m_Scale * kScaleModifier, kScaleDur)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(
            [self]
            {
                AvatarElement* cell = self.get();
                if (!cell)
                    return;
                Tween::Scale(cell->gameObject(), cell->m_Scale, kScaleDur)
                    .SetEase(Ease::InQuad)
                    .SetOnComplete(
                        [self]
                        {
                            AvatarElement* c = self.get();
                            if (!c)
                                return;
                            c->m_Animating = false;
                            if (c->m_Callback)
                                c->m_Callback(c->m_Id);
                        });
            });
}

void AvatarElement::LockAnimation()
{
    m_LockShakeTween.Cancel();
    m_LockScaleTween.Cancel();
    m_LockAlphaTween.Cancel();
    Image* lock = m_Parts.lock;
    if (!lock)
        return;
    GameObject* g = lock->gameObject();
    g->SetActive(true);
    // Puts the lock back to its starting pose, since a repeated tap can cut off an earlier run
    // halfway.
    g->transform()->SetLocalRotationZ(0);
    g->transform()->SetLocalScale(Vec3::one());
    SetImageAlpha(lock, 0);
    // Half the length of the shake: the lock grows to 1.05 in the first half and shrinks to 0.5 in
    // the second, ending together with the shake.
    const float half = kHalfShake + kFullShake;
    m_LockScaleTween =
        Tween::Scale(g, {1.05f, 1.05f, 1}, half)
            .SetOnComplete(
                [this, g] {
                    m_LockScaleTween = Tween::Scale(g, {0.5f, 0.5f, 1}, kHalfShake + kFullShake);
                });
    m_LockAlphaTween =
        Tween::Alpha(g, 1, kFadeInDuration)
            .SetOnComplete([this, g] { m_LockAlphaTween = Tween::Alpha(g, 0, kFadeOutDuration); });
    // 0 → 30 → −30 → 30 → 0, then hidden.
    Ref<GameObject> ref(g);
    m_LockShakeTween = Tween::Value(g, 0.f, 1.f, 2 * kHalfShake + 2 * kFullShake)
                           .SetOnUpdate(
                               [ref](float v)
                               {
                                   GameObject* o = ref.get();
                                   if (!o)
                                       return;
                                   // Maps 0 to 1 onto a curve 0.9 long, with swings of 0.15, 0.3,
                                   // 0.3 and 0.15. At v = 0.5, t is 0.45 and the angle -30; at v =
                                   // 1 it is back at 0. The shake constants set the total time but
                                   // not these proportions.
                                   const float t = v * 0.9f;
                                   float angle;
                                   if (t < 0.15f)
                                       angle = 30 * t / 0.15f;
                                   else if (t < 0.45f)
                                       angle = 30 - 60 * (t - 0.15f) / 0.3f;
                                   else if (t < 0.75f)
                                       angle = -30 + 60 * (t - 0.45f) / 0.3f;
                                   else
                                       angle = 30 - 30 * (t - 0.75f) / 0.15f;
                                   o->transform()->SetLocalRotationZ(angle);
                               })
                           .SetOnComplete(
                               [ref]
                               {
                                   if (GameObject* o = ref.get())
                                       o->SetActive(false);
                               });
}

void AvatarElement::Clear()
{
    for (TweenHandle* h : {&m_ShineTween, &m_ShineAlphaTween, &m_HighlightShineTween, &m_LockShakeTween,
                           &m_LockScaleTween, &m_LockAlphaTween})
        h->Cancel();
}

// ---- the pickers ----

AvatarElement* UnlockableSelectionView::MakeCell(const std::string& id, const std::string& name)
{
    // Without a parent, or when the instance has no AvatarElement, the result is null and callers
    // skip the item.
    GameObject* parent = m_Parts.contentParent;
    GameObject* object = parent ? Engine::Current().Instantiate(AvatarElement::kTemplate, parent) : nullptr;
    auto* cell = object ? object->GetComponent<AvatarElement>() : nullptr;
    if (!cell)
        return nullptr;
    object->SetName(name);
    cell->SetId(id);
    Vec3 p = object->transform()->localPosition();
    object->transform()->SetLocalPosition({p.x, p.y, 0});
    object->transform()->SetLocalScale(Vec3::one());
    object->SetActive(true);
    if (auto* button = object->GetComponentInChildren<Button>(true))
    {
        // The listener keeps the id and a Ref to the picker, not the cell, so a tap looks the cell
        // up afresh and does nothing once the picker is gone.
        Ref<UnlockableSelectionView> self(this);
        button->onClick().AddListener(
            [self, id]
            {
                if (UnlockableSelectionView* view = self.get())
                    view->OnClicked(id);
            });
    }
    m_Elems.emplace_back(cell);
    return cell;
}

void UnlockableSelectionView::Load()
{
    // Emptying first lets Load run again without doubling the cells. With no reward system the
    // picker then stays empty.
    Unload();
    IRewardSystem* rewards = m_Rewards ? m_Rewards : AppController::CurrentRewards();
    if (!rewards)
    {
        M::LogWarning(LogChannel(), "Got null unlockables list!");
        return;
    }
    Database* db = Database::Instance();
    std::shared_ptr<User> user = db ? db->GetUser() : nullptr;
    std::vector<std::optional<std::string>> newItems = Database::GetNewItems();
    std::vector<std::string> shownNew;
    bool highlighted = false;
    AvatarElement* equipped = nullptr;
    const std::string equippedId = user ? EquippedId(*user) : std::string();
    for (const Unlockable& item : rewards->Unlockables())
    {
        if (item.type != Kind())
            continue;
        AvatarElement* cell = MakeCell(item.id, item.name);
        if (!cell)
            continue;
        if (cell->Avatar())
            cell->Avatar()->SetSpriteByPath(PicturePath() + item.name);
        // Without a user, catalogue cells are shown as neither locked nor equipped.
        cell->SetLocked(user && !user->HasUnlockedReward(item.id));
        const bool on = user && equippedId == item.id;
        cell->ShowHighlight(on);
        auto isNew = std::find(newItems.begin(), newItems.end(), std::optional<std::string>(item.id));
        if (isNew != newItems.end())
        {
            cell->ShowNewItemNotif(true);
            // Noting the ids shown here lets the database forget just those, so new items of
            // another kind keep their badge for their own picker.
            newItems.erase(isNew);
            shownNew.push_back(item.id);
        }
        else
            cell->ShowNewItemNotif(false);
        if (on)
        {
            equipped = cell;
            highlighted = true;
        }
        // Prepending turns the unlocked cells around, while locked ones keep their order: A, B
        // locked, C, D locked becomes C, A, B, D once Sort has moved the fillers to the end.
        if (cell->IsLocked())
            cell->transform()->SetAsLastSibling();
        else
            cell->transform()->SetAsFirstSibling();
    }
    if (!shownNew.empty())
        Database::RemoveFromNewItems(shownNew);
    if (GameObject* bar = m_Parts.navBar)
        bar->SetActive(true);
    AddExtraCells(highlighted);
    // No catalogue item was equipped, so a highlighted cell can only have come from AddExtraCells.
    if (!equipped)
        for (const Ref<AvatarElement>& ref : m_Elems)
            if (AvatarElement* cell = ref.get(); cell && cell->IsHighlighted())
                equipped = cell;
    if (equipped)
    {
        equipped->transform()->SetAsFirstSibling();
        UpdateCurrent(equipped);
    }
    Sort();
}

// New cells go to index 1 in turn, so the later one ends up in front: with E equipped and N1, N2
// new, the order is E, N2, N1. This relies on Load having put the equipped cell first.
void UnlockableSelectionView::Sort()
{
    for (const Ref<AvatarElement>& ref : m_Elems)
        if (AvatarElement* cell = ref.get())
        {
            if (cell->IsHighlighted())
                cell->transform()->SetSiblingIndex(0);
            else if (cell->IsNew())
                cell->transform()->SetSiblingIndex(1);
        }
    for (GameObject* filler : {m_Parts.filler1, m_Parts.filler2, m_Parts.filler3})
        if (filler)
            filler->transform()->SetAsLastSibling();
}

void UnlockableSelectionView::Unload()
{
    for (const Ref<AvatarElement>& ref : m_Elems)
        if (AvatarElement* cell = ref.get())
        {
            cell->Clear();
            Destroy(cell->gameObject());
        }
    m_Elems.clear();
    m_Current = nullptr;
    // A destroyed cell doesn't report the end of its bounce, so the flag is cleared here; left
    // set, it would make the reloaded picker ignore taps.
    m_Animating = false;
}

// Gives the cells in display order, while m_Elems holds them in creation order. Cells awaiting
// destruction can still be children, hence the extra check.
std::vector<AvatarElement*> UnlockableSelectionView::Shown() const
{
    std::vector<AvatarElement*> cells;
    GameObject* parent = m_Parts.contentParent;
    if (!parent)
        return cells;
    for (const auto& child : parent->children())
        if (auto* cell = child->GetComponent<AvatarElement>(); cell && !child->IsDestroyRequested())
            cells.push_back(cell);
    return cells;
}

AvatarElement* UnlockableSelectionView::Find(const std::string& id) const
{
    for (const Ref<AvatarElement>& ref : m_Elems)
        if (AvatarElement* cell = ref.get(); cell && cell->Id() == id)
            return cell;
    return nullptr;
}

void UnlockableSelectionView::UpdateCurrent(AvatarElement* cell)
{
    if (!cell)
        return;
    // A locked cell shakes its lock, and the earlier choice stays current.
    if (cell->IsLocked())
    {
        cell->LockAnimation();
        return;
    }
    // The old highlight goes now; the new one comes from ClickDone after the bounce.
    if (AvatarElement* previous = m_Current.get())
        previous->ShowHighlight(false);
    m_Current = cell;
}

void UnlockableSelectionView::OnClicked(const std::string& id)
{
    if (m_Animating)
        return;
    AvatarElement* cell = Find(id);
    if (!cell)
        return;
    // Blocks taps on the whole picker until ClickDone. It is set after the lookup, because an
    // unknown id would otherwise leave the picker blocked.
    m_Animating = true;
    UpdateCurrent(cell);
    Ref<UnlockableSelectionView> self(this);
    cell->Clicked(
        [self](const std::string& clicked)
        {
            if (UnlockableSelectionView* view = self.get())
                view->ClickDone(clicked);
        });
}

void UnlockableSelectionView::ClickDone(const std::string& id)
{
    // Cleared before the early returns, since a locked cell bounces too and must release the
    // picker.
    m_Animating = false;
    AvatarElement* cell = Find(id);
    if (!cell || cell->IsLocked())
        return;
    cell->ShowHighlight(true);
    Database* db = Database::Instance();
    std::shared_ptr<User> user = db ? db->GetUser() : nullptr;
    if (!user)
        return;
    Equip(*user, *cell);
    db->UpdateUser(user);
}

FacebookController* UnlockableSelectionView::Social() const
{
    return m_Social ? m_Social : AppController::CurrentSocial();
}

std::string AvatarSelectionView::EquippedId(const User& user) const
{
    return user.equippedAvatar();
}

void AvatarSelectionView::Equip(User& user, const AvatarElement& cell)
{
    // The id is set even when no picture can be had below; the user then keeps the previous
    // picture.
    user.SetEquippedAvatar(cell.Id());
    // Searching backwards from position 0 tests whether the id starts with the prefix. Such a cell
    // takes its picture from the social controller and not from a sprite path.
    if (cell.Id().rfind(kSocialPrefix, 0) == 0)
    {
        FacebookController* social = Social();
        if (AvatarPicturePtr picture = social ? social->FacebookPictureSprite() : nullptr)
            user.SetSpriteAvatar(picture);
        return;
    }
    const std::string path = cell.Avatar() ? cell.Avatar()->GetSpritePath() : std::string();
    if (AvatarPicturePtr picture = path.empty() ? nullptr : MenuController::ArtPicture(path))
        user.SetSpriteAvatar(picture);
}

void AvatarSelectionView::AddExtraCells(bool catalogueHighlighted)
{
    FacebookController* social = Social();
    if (!social || !social->IsLoggedIn() || social->UserId().empty())
        return;
    M::Log(kLogChannel, "Instantiating FB avatar entry");
    const std::string id = kSocialPrefix + social->UserId();
    AvatarElement* cell = MakeCell(id, id);
    if (!cell)
        return;
    cell->SetAvatar(Kit::PictureSprite(social->FacebookPictureSprite()));
    cell->SetLocked(false);
    cell->ShowNewItemNotif(false);
    cell->ShowHighlight(!catalogueHighlighted);
    cell->transform()->SetAsFirstSibling();
    // With no equipped avatar in the catalogue, the social one is equipped and saved without a
    // tap.
    if (!catalogueHighlighted)
    {
        // The stored picture follows the current social picture.
        Database* db = Database::Instance();
        if (std::shared_ptr<User> user = db ? db->GetUser() : nullptr)
        {
            Equip(*user, *cell);
            db->UpdateUser(user);
        }
    }
    M::Log(kLogChannel, "Instantiated FB avatar entry w/ ID " + id);
}

std::string TokenSelectionView::EquippedId(const User& user) const
{
    return user.equippedToken();
}

void TokenSelectionView::Equip(User& user, const AvatarElement& cell)
{
    // A token is stored by its id alone, with no picture to go with it.
    user.SetEquippedToken(cell.Id());
}

// ---- the factory ----

IUnlockablePicker* UnlockablePickerFactory::CreatePicker(Kind kind, GameObject* parent)
{
    // These names must match RegisterPickerTemplates. A kind other than Avatar gives the token
    // picker.
    const char* templ = kind == Kind::Avatar ? "AvatarSelectionView" : "TokenSelectionView";
    GameObject* object = parent ? Engine::Current().Instantiate(templ, parent) : nullptr;
    if (!object)
        return nullptr;
    object->SetName(templ);
    // Runs after the picker was made, so a failure leaves the caption visible. Nothing here calls
    // Load, which fills the grid.
    if (GameObject* caption = parent->FindChild("Caption"))
        caption->SetActive(false);
    return object->GetComponent<UnlockableSelectionView>();
}

} // namespace Sudoku
