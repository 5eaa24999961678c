#pragma once
// The full-screen announcements of the in-game screen: automatic notes
// (AutoNotesView) and the second chance (SecondChanceView), one widget.
//
// Show(done): rays and mascot from scale 0, the icon at 1, the title at
// half scale, header and background from transparent; the background fades
// in over 0.5 s (OutQuad) at once, the rays scale in over 0.5 s (OutBack)
// after 0.5 s, the mascot the same after 0.7 s and the header fades in over
// 0.5 s (OutQuad) after 0.7 s; the header's end runs done (1.2 s).
// Hide(done): everything from full scale and opacity; after 0.5 s the
// background fades out (InQuad) and rays, mascot, icon and title scale to 0
// (InBack), each over 0.5 s; the title's end deactivates the view and runs
// done (1.0 s).
//
// A Show or Hide during another cancels the first one's tweens (so an
// interrupted entry's completion never runs, an interrupted exit's is
// replaced); the second-chance view leaves its background fade running.
//
// Template children: "Background" and "Header" (canvas groups), "Rays",
// "Mascot", "Icon", "Title" (beside the header or inside it).

#include <functional>

#include "game/IInGameScreen.h"
#include "platform/motion/Easing.h"
#include "platform/ui/RectTransform.h"

namespace Sudoku
{

class AnnouncementView : public Platform::UIBehaviour, public IAnnouncementView
{
  public:
    static constexpr float kDuration = 0.5f;

    // Finds the parts by name (missing ones are skipped, with a log line).
    void Bind();
    void Show(std::function<void()> done) override;
    void Hide(std::function<void()> done) override;

    Platform::GameObject* rays() const { return m_Rays; }
    Platform::GameObject* mascot() const { return m_MrLandora; }
    Platform::GameObject* icon() const { return m_AutoNotesIcon; }
    Platform::GameObject* title() const { return m_AutoNotesTitle; }
    Platform::GameObject* header() const { return m_Header; }
    Platform::GameObject* background() const { return m_Bg; }

  protected:
    // The second-chance view keeps its background fade when cancelling.
    virtual bool CancelsBackground() const { return true; }

  private:
    void CancelTweens();
    void CleanupAndLeave();
    static void SetScale(Platform::GameObject* object, float scale);
    static void SetAlpha(Platform::GameObject* object, float alpha);
    static int ScaleTo(Platform::GameObject* object, float to, float delay, Platform::Ease ease,
                       std::function<void()> done = nullptr);
    static int FadeTo(Platform::GameObject* object, float from, float to, float delay, Platform::Ease ease,
                      std::function<void()> done = nullptr);

    Platform::GameObject* m_Rays = nullptr;
    Platform::GameObject* m_MrLandora = nullptr;
    Platform::GameObject* m_AutoNotesIcon = nullptr;
    Platform::GameObject* m_AutoNotesTitle = nullptr;
    Platform::GameObject* m_Header = nullptr;
    Platform::GameObject* m_Bg = nullptr;
    std::function<void()> m_OnHide;
    int m_BgTween = 0;
    int m_MrLTween = 0;
    int m_RaysTween = 0;
    int m_HeaderTween = 0;
    int m_TitleTween = 0;
};

class AutoNotesView final : public AnnouncementView
{
};

class SecondChanceView final : public AnnouncementView
{
  protected:
    bool CancelsBackground() const override { return false; }
};

} // namespace Sudoku
