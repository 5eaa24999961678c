/*
 * Runs the jail choice and the daily roll claim. For the jail popup the order is SetParts, Awake,
 * Init, Show: Awake hooks only buttons that are already set, Init puts the parts in their hidden
 * start state, and Show schedules Entrance to bring them in. The three buttons go through Choose,
 * which lets a click pass only while m_Animating is false, while m_Dismissing keeps a second
 * Dismiss from starting another exit. The claim popup changes the user's board record, saves it,
 * asks for a sync, and then dismisses.
 */
#include "board/ui/JailPopups.h"

#include "data/Database.h"
#include "data/User.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ISyncManager.h"
#include "platform/motion/Tween.h"
#include "platform/services/Clock.h"
#include "shell/kit/Kit.h"

#include <utility>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
void SetScale(Component* c, float s)
{
    if (c)
        c->transform()->SetLocalScale({s, s, s});
}

// The label's own colour at that alpha.
void SetAlpha(Text* label, float a)
{
    if (!label)
        return;
    Color c = label->color();
    c.a = a;
    label->SetColor(c);
}
} // namespace

// ---- the jail popup ----

void InLandoraBoardJailPopup::SetParts(const Parts& parts)
{
    m_Parts = parts;
    // Read here, before Init lowers the mascot; taken after Init, the lowered height would become
    // the home it returns to.
    if (parts.mrL)
        m_MascotHome = parts.mrL->anchoredPosition().y;
}

void InLandoraBoardJailPopup::Awake()
{
    m_PopupType = PopupType::IN_LANDORA_BOARD_JAIL;
    BasePopup::Awake();
    if (m_Parts.confirmButton)
        m_Parts.confirmButton->onClick().AddListener(
            Kit::Call(this, &InLandoraBoardJailPopup::OnConfirmClick));
    if (m_Parts.bailWithDiceRollButton)
        m_Parts.bailWithDiceRollButton->onClick().AddListener(
            Kit::Call(this, &InLandoraBoardJailPopup::OnBailWithDiceRollClick));
    if (m_Parts.bailWithHousesButton)
        m_Parts.bailWithHousesButton->onClick().AddListener(
            Kit::Call(this, &InLandoraBoardJailPopup::OnBailWithHousesClick));
}

// Call this before Show, as it sets the start values that Entrance animates from.
void InLandoraBoardJailPopup::Init(bool canBailWithHouses, bool canBailWithDiceRoll)
{
    SetAlpha(m_Parts.titleObj, 0);
    SetAlpha(m_Parts.subTextObj, 0);
    for (Button* b : {m_Parts.confirmButton, m_Parts.bailWithHousesButton, m_Parts.bailWithDiceRollButton})
        SetScale(b, 0);
    // Measured from the stored home and not from the current position, so repeated calls do not
    // sink it further. With home 0 and a height of 200 it waits at -200.
    if (RectTransform* mascot = m_Parts.mrL)
        mascot->SetAnchoredPosition({mascot->anchoredPosition().x, m_MascotHome - mascot->rect().height});
    if (m_Parts.bailWithHousesButton)
        m_Parts.bailWithHousesButton->SetInteractable(canBailWithHouses);
    // The overlay is the inverse of the button's state, so a choice that cannot be paid for is
    // both dimmed and unclickable.
    if (m_Parts.bailHousesOverlay)
        m_Parts.bailHousesOverlay->SetActive(!canBailWithHouses);
    if (m_Parts.bailWithDiceRollButton)
        m_Parts.bailWithDiceRollButton->SetInteractable(canBailWithDiceRoll);
    if (m_Parts.bailDiceOverlay)
        m_Parts.bailDiceOverlay->SetActive(!canBailWithDiceRoll);
}

void InLandoraBoardJailPopup::Show(std::vector<std::any> args)
{
    // Blocks the buttons from the moment the popup shows until the end of the entrance.
    m_Animating = true;
    m_Dismissing = false;
    BasePopup::Show(std::move(args));
    Ref<InLandoraBoardJailPopup> self(this);
    Tween::DelayedCall(gameObject(), kEntranceDelay,
                       [self]
                       {
                           if (InLandoraBoardJailPopup* p = self.get())
                               p->Entrance();
                       });
}

// Counted from Show, the buttons grow from 0.33 to 0.63 s, the mascot rises from 0.36 to 0.66 s,
// and the texts fade in from 0.66 to 0.76 s.
void InLandoraBoardJailPopup::Entrance()
{
    for (Button* b : {m_Parts.confirmButton, m_Parts.bailWithHousesButton, m_Parts.bailWithDiceRollButton})
        if (b)
            Tween::Scale(b->gameObject(), Vec3::one(), 0.3f).SetEase(Ease::OutBack);
    if (RectTransform* mascot = m_Parts.mrL)
    {
        Ref<RectTransform> moved(mascot);
        Tween::Value(gameObject(), mascot->anchoredPosition().y, m_MascotHome, 0.3f)
            .SetDelay(0.03f)
            .SetEase(Ease::OutQuad)
            .SetOnUpdate(
                [moved](float y)
                {
                    if (RectTransform* rt = moved.get())
                        rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
                });
    }
    Ref<Text> title(m_Parts.titleObj);
    Ref<Text> text(m_Parts.subTextObj);
    Tween::Value(gameObject(), 0.f, 1.f, 0.1f)
        .SetDelay(0.33f)
        .SetOnUpdate(
            [title, text](float a)
            {
                SetAlpha(title.get(), a);
                SetAlpha(text.get(), a);
            });
    Ref<InLandoraBoardJailPopup> self(this);
    // This runs inside Entrance, which already waited 0.33 s, so the remaining wait is 0.76 - 0.33
    // = 0.43 s, just when the text fade ends. Changing a duration above means changing kClicksFrom
    // too.
    Tween::DelayedCall(gameObject(), kClicksFrom - kEntranceDelay,
                       [self]
                       {
                           if (InLandoraBoardJailPopup* p = self.get())
                               p->m_Animating = false;
                       });
}

void InLandoraBoardJailPopup::Dismiss()
{
    // The board's handlers dismiss too: the popup goes once.
    if (m_Dismissing || !gameObject()->activeSelf())
        return;
    m_Dismissing = true;
    m_Animating = true;
    GameObject* panel = Popup();
    Ref<InLandoraBoardJailPopup> self(this);
    auto done = [self]
    {
        if (InLandoraBoardJailPopup* p = self.get())
        {
            p->m_Dismissing = false;
            // The qualified call reaches the base directly; a plain Dismiss would come back to
            // this override.
            p->BasePopup::Dismiss();
        }
    };
    // With no panel to shrink, the popup closes within this call.
    if (!panel)
    {
        done();
        return;
    }
    Tween::Scale(panel, Vec3{0, 0, 0}, kExitSeconds).SetEase(Ease::InBack).SetOnComplete(done);
}

// Takes a pointer to the Handlers member to run, so the three buttons share one guard and one
// order of steps.
void InLandoraBoardJailPopup::Choose(std::function<void()> IBoardJailPopup::Handlers::*handler)
{
    if (m_Animating)
        return;
    // Copied first, so the function stays alive even if the handlers are replaced while it runs.
    // It is called as soon as the exit starts, without waiting for the panel to shrink.
    std::function<void()> chosen = m_Handlers.*handler;
    Dismiss();
    if (chosen)
        chosen();
}

void InLandoraBoardJailPopup::OnConfirmClick()
{
    Choose(&Handlers::onConfirm);
}

void InLandoraBoardJailPopup::OnBailWithHousesClick()
{
    Choose(&Handlers::onBailWithHouses);
}

void InLandoraBoardJailPopup::OnBailWithDiceRollClick()
{
    Choose(&Handlers::onBailWithDiceRoll);
}

// ---- the daily claim ----

void DailyDiceRollClaimPopup::SetConfirmButton(Button* button)
{
    m_ConfirmButton = button;
}

// The button must be set before this runs, or nothing is hooked. m_Hooked keeps a repeated Awake
// from adding a second listener, which would claim twice on one click.
void DailyDiceRollClaimPopup::Awake()
{
    m_PopupType = PopupType::DAILY_DICE_ROLL_COLLECT;
    BasePopup::Awake();
    if (m_Hooked || !m_ConfirmButton)
        return;
    m_Hooked = true;
    m_ConfirmButton->onClick().AddListener(Kit::Call(this, &DailyDiceRollClaimPopup::OnConfirmClick));
}

// The popup closes whether or not the claim worked, but m_OnClaimed runs only after a successful
// one.
void DailyDiceRollClaimPopup::OnConfirmClick()
{
    const bool claimed = ConfirmDailyDiceRollClaim();
    Dismiss();
    if (claimed && m_OnClaimed)
        m_OnClaimed();
}

bool DailyDiceRollClaimPopup::ConfirmDailyDiceRollClaim()
{
    Database* db = Database::Instance();
    std::shared_ptr<User> user = db ? db->GetUser() : nullptr;
    if (!user)
    {
        M::LogWarning(kLogChannel, "No local player: the daily roll is not claimed");
        return false;
    }
    // One reading of the clock serves both the claim time and the record's update time, so the two
    // agree.
    const DateTime now = Clock::UtcNow();
    // Works on a copy that is written back whole, which keeps the fields not touched here. A user
    // without board data starts from a default record.
    User::LandoraBoardData board =
        user->landoraBoardData() ? *user->landoraBoardData() : User::LandoraBoardData{};
    board.SetDiceRolls(board.diceRolls() + 1);
    board.SetLastDailyRollClaimedTime(SudokuUtils::EpochFromDateTime(now));
    board.SetInJail(false);
    user->SetLandoraBoardData(board);
    user->SetLastLocalDataUpdate(now);
    // Saved locally before the sync is requested, so the claim counts even without a sync manager,
    // and the result is true either way.
    db->UpdateUser(user);
    if (ISyncManager* sync = ISyncManager::Instance())
        sync->SyncUserOfflineProgress(user, {});
    return true;
}

} // namespace Sudoku
