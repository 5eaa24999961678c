/*
 * Plays the popup's opening reveal and keeps the confirm button from dismissing it until the
 * reveal is over. Show starts two delayed tweens and raises m_Animating; the end of the mascot's
 * tween lowers it, and OnConfirmClick reads it. The callbacks hold a Ref and check it, so they do
 * nothing once the popup is gone.
 */
#include "challenges/MatchLimitPopups.h"

namespace Sudoku
{

using namespace Platform;

void MatchLimitPopup::Awake()
{
    BasePopup::Awake();
    HookConfirm();
}

void MatchLimitPopup::HookConfirm()
{
    // Without a button the flag stays false, so a later call can still bind one.
    if (m_ConfirmHooked || !m_ConfirmButton)
        return;
    m_ConfirmHooked = true;
    Ref<MatchLimitPopup> self(this);
    m_ConfirmButton->onClick().AddListener(
        [self]
        {
            if (MatchLimitPopup* p = self.get())
                p->OnConfirmClick();
        });
}

void MatchLimitPopup::Show(std::vector<std::any> args)
{
    BasePopup::Show(std::move(args));
    RevealAnim();
}

void MatchLimitPopup::OnConfirmClick()
{
    if (!m_Animating)
        Dismiss();
}

void MatchLimitPopup::RevealAnim()
{
    // A reveal still running is dropped and the mascot put back first.
    const bool interrupted = m_Animating;
    Tween::Cancel(m_LineTween);
    Tween::Cancel(m_MascotTween);
    m_Animating = true;
    if (m_Line)
    {
        GameObject* line = m_Line->gameObject();
        Vec3 s = m_Line->localScale();
        m_Line->SetLocalScale({0, s.y, s.z});
        m_LineTween =
            Tween::ScaleX(line, 1, kRevealSeconds).SetDelay(kRevealDelayLine).SetEase(Ease::OutQuad);
    }
    if (!m_MrLandora)
    {
        // Only the mascot's tween ends a reveal, so without a mascot the flag must be cleared here
        // or confirm stays blocked.
        m_Animating = false;
        return;
    }
    // An interrupted mascot stands below its rest height, so its position is read only when no
    // reveal was running. With rest y 100 and height 300 it starts at -200.
    if (!interrupted || !m_MascotRest)
        m_MascotRest = m_MrLandora->localPosition();
    const Vec3 rest = *m_MascotRest;
    m_MrLandora->SetLocalPosition({rest.x, rest.y - m_MrLandora->rect().height, rest.z});
    Ref<MatchLimitPopup> self(this);
    m_MascotTween = Tween::MoveLocalY(m_MrLandora->gameObject(), rest.y, kRevealSeconds)
                        .SetDelay(kRevealDelayMascot)
                        .SetEase(Ease::OutQuad)
                        .SetOnComplete(
                            [self, rest]
                            {
                                if (MatchLimitPopup* p = self.get())
                                {
                                    if (p->m_MrLandora)
                                        p->m_MrLandora->SetLocalPosition(rest);
                                    p->m_Animating = false;
                                }
                            });
}

} // namespace Sudoku
