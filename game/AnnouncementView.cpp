/*
 * Plays the entry and exit of an announcement by tweening the parts that Bind has looked up, so
 * Bind must run before Show or Hide. Both first cancel what is running and put the parts into a
 * known state, so one may interrupt the other. Hide ends in CleanupAndLeave, which switches the
 * object off and then reports to the caller.
 */
#include "game/AnnouncementView.h"

#include "foundation/M.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"

namespace Sudoku
{

using Platform::Ease;
using Platform::GameObject;
using Platform::Tween;
using Zel::Debugging::M;

void AnnouncementView::Bind()
{
    auto find = [this](const char* name)
    {
        GameObject* child = gameObject()->FindChild(name);
        // A missing part is logged and stays null; the helpers below accept null, so the rest
        // still animates.
        if (!child)
            M::LogWarning("AnnouncementView", std::string("missing part ") + name);
        return child;
    };
    m_Bg = find("Background");
    m_Header = find("Header");
    m_Rays = find("Rays");
    m_MrLandora = find("Mascot");
    m_AutoNotesIcon = find("Icon");
    // The title sits in the header or beside it.
    m_AutoNotesTitle = m_Header ? m_Header->FindChild("Title") : nullptr;
    // Only this second lookup warns, so a title outside the header is no cause for a message.
    if (!m_AutoNotesTitle)
        m_AutoNotesTitle = find("Title");
}

void AnnouncementView::SetScale(GameObject* object, float scale)
{
    if (object)
        object->transform()->SetLocalScale({scale, scale, scale});
}

void AnnouncementView::SetAlpha(GameObject* object, float alpha)
{
    if (auto* group = object ? object->GetComponent<Platform::CanvasGroup>() : nullptr)
        group->SetAlpha(alpha);
}

// Returns the tween's id, or 0 when nothing was started. With a delay of 0.5, done runs at 0.5 +
// kDuration.
int AnnouncementView::ScaleTo(GameObject* object, float to, float delay, Ease ease,
                              std::function<void()> done)
{
    if (!object)
    {
        // A missing part still ends on time, so the chain goes on.
        return done ? Tween::DelayedCall(delay + kDuration, std::move(done)).id() : 0;
    }
    auto h = Tween::Scale(object, {to, to, to}, kDuration).SetDelay(delay).SetEase(ease);
    if (done)
        h.SetOnComplete(std::move(done));
    return h.id();
}

int AnnouncementView::FadeTo(GameObject* object, float from, float to, float delay, Ease ease,
                             std::function<void()> done)
{
    // A part without a canvas group cannot fade and is treated like a missing one.
    if (!object || !object->GetComponent<Platform::CanvasGroup>())
        return done ? Tween::DelayedCall(delay + kDuration, std::move(done)).id() : 0;
    auto h = Tween::CanvasAlpha(object, to, kDuration).SetFrom(from).SetDelay(delay).SetEase(ease);
    if (done)
        h.SetOnComplete(std::move(done));
    return h.id();
}

void AnnouncementView::CancelTweens()
{
    for (int* id : {&m_BgTween, &m_MrLTween, &m_RaysTween, &m_HeaderTween, &m_TitleTween})
    {
        // When CancelsBackground() is false, the background fade runs on and keeps its id.
        if (id == &m_BgTween && !CancelsBackground())
            continue;
        // 0 means no tween; ids are cleared afterwards so that none is cancelled twice.
        if (*id != 0)
            Tween::Cancel(*id);
        *id = 0;
    }
}

void AnnouncementView::Show(std::function<void()> done)
{
    CancelTweens();
    SetScale(m_Rays, 0);
    SetScale(m_MrLandora, 0);
    SetScale(m_AutoNotesIcon, 1);
    SetScale(m_AutoNotesTitle, 0.5f);
    SetAlpha(m_Header, 0);
    SetAlpha(m_Bg, 0);
    m_BgTween = FadeTo(m_Bg, 0, 1, 0, Ease::OutQuad);
    m_RaysTween = ScaleTo(m_Rays, 1, 0.5f, Ease::OutBack);
    m_MrLTween = ScaleTo(m_MrLandora, 1, 0.7f, Ease::OutBack);
    // Starts at 0.7, together with the mascot and after everything else, so its end marks the end
    // of the entry.
    m_HeaderTween = FadeTo(m_Header, 0, 1, 0.7f, Ease::OutQuad,
                           [done = std::move(done)]
                           {
                               if (done)
                                   done();
                           });
    // Switched on last, so the old pose is never shown.
    gameObject()->SetActive(true);
}

void AnnouncementView::Hide(std::function<void()> done)
{
    CancelTweens();
    // Starts from the full pose even if Show was cut short.
    SetScale(m_Rays, 1);
    SetScale(m_MrLandora, 1);
    SetScale(m_AutoNotesIcon, 1);
    SetScale(m_AutoNotesTitle, 0.5f);
    SetAlpha(m_Header, 1);
    SetAlpha(m_Bg, 1);
    m_BgTween = FadeTo(m_Bg, 1, 0, 0.5f, Ease::InQuad);
    m_RaysTween = ScaleTo(m_Rays, 0, 0.5f, Ease::InBack);
    m_MrLTween = ScaleTo(m_MrLandora, 0, 0.5f, Ease::InBack);
    // The header does not move on its own here, so its slot holds the icon's tween and
    // CancelTweens can reach it.
    m_HeaderTween = ScaleTo(m_AutoNotesIcon, 0, 0.5f, Ease::InBack);
    // The view may be gone before the tween ends; the reference then gives null and the cleanup is
    // skipped.
    Platform::Ref<AnnouncementView> self(this);
    m_TitleTween = ScaleTo(m_AutoNotesTitle, 0, 0.5f, Ease::InBack,
                           [self]
                           {
                               if (AnnouncementView* v = self.get())
                                   v->CleanupAndLeave();
                           });
    // Stored after the tweens are started, which is early enough because the title's tween waits
    // 0.5 first. A second Hide replaces the callback of the first.
    m_OnHide = std::move(done);
}

void AnnouncementView::CleanupAndLeave()
{
    gameObject()->SetActive(false);
    CancelTweens();
    // Moved out before the call, so a callback that calls Hide again can store a new one without
    // losing it.
    auto done = std::move(m_OnHide);
    m_OnHide = nullptr;
    if (done)
        done();
}

} // namespace Sudoku
