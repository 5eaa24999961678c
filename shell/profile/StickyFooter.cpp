/*
 * Turns two inputs, scroll reports and screen changes, into one of two resting places for the
 * footer. Scroll reports compare the current value with a threshold and normally move it with a
 * slide; screen changes restore the state that the new tab's remembered value calls for, without
 * one. Both go through Show and Hide, which call Init first if no positions have been measured
 * yet. A single tween handle is shared by all moves, so a new move has to cancel the one before
 * it.
 */
#include "shell/profile/StickyFooter.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/navigation/MenuController.h"

#include <cmath>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;

void StickyFooter::Awake()
{
    s_Instance = this;
    m_ScrollMap.clear();
    EventManager::Instance().RegisterListener(EventNames::GameScreenChanged,
                                              EventListener::Bind(this, &StickyFooter::OnGameScreenChanged));
}

void StickyFooter::Start()
{
    Init();
}

void StickyFooter::OnDestroy()
{
    EventManager::Instance().UnregisterListener(
        EventNames::GameScreenChanged, EventListener::Bind(this, &StickyFooter::OnGameScreenChanged));
    // A footer that has since taken over the instance keeps it; only the current holder clears it.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

void StickyFooter::SetButtons(Button* settings, Button* social)
{
    m_SettingsButton = settings;
    m_SocialButton = social;
    if (settings)
        settings->onClick().AddListener(
            []
            {
                if (MenuController* m = MenuController::Instance())
                {
                    auto args = std::make_shared<SettingsArgs>();
                    args->fromMenu = true;
                    m->GoToGameScreen(GameScreenID::SETTINGS, args, true);
                }
            });
    if (social)
        social->onClick().AddListener(
            []
            {
                if (AppFeedbackManager* f = AppFeedbackManager::Instance())
                    f->FollowFacebookURL();
            });
}

void StickyFooter::Init()
{
    const int h = Screen::height();
    // 200 pixels on a screen 2000 high give 0.1, so the footer opens for scroll values below 0.1.
    // A screen height of 0 gives 0, which no value from 0 to 1 falls below, so scrolling then
    // never opens it.
    m_ThresholdFraction = h > 0 ? m_ScrollThreshold / static_cast<float>(h) : 0;
    auto* rt = dynamic_cast<RectTransform*>(gameObject()->transform());
    m_yOffset = rt ? rt->rect().height : 0;
    // Closed is wherever the object stands now, so this must run with the footer closed and at
    // rest.
    m_ClosedPosition = gameObject()->transform()->localPosition();
    m_OpenPosition = m_ClosedPosition + Vec3{0, m_yOffset, 0};
    m_Initialised = true;
}

void StickyFooter::PlaceAt(Vec3 target)
{
    // A slide still running would move the footer off the target again on its next update.
    m_Slide.Cancel();
    gameObject()->transform()->SetLocalPosition(target);
}

void StickyFooter::SlideTo(Vec3 target)
{
    m_Slide.Cancel();
    Transform* t = gameObject()->transform();
    const Vec3 from = t->localPosition();
    if (m_yOffset <= 0)
    {
        t->SetLocalPosition(target);
        return;
    }
    // Time follows the distance left, so a slide reversed midway keeps its pace: with speed 0.3,
    // height 100 and 60 still to go it lasts 0.18 seconds. The height check above keeps the
    // division valid.
    const float seconds = m_AnimationSpeed * std::fabs(target.y - from.y) / m_yOffset;
    if (seconds <= 0)
    {
        t->SetLocalPosition(target);
        return;
    }
    m_Slide =
        Tween::Value(gameObject(), 0.0f, 1.0f, seconds)
            .SetOnUpdate([t, from, target](float v) { t->SetLocalPosition(Vec3::Slerp(from, target, v)); })
            .SetOnComplete([t, target] { t->SetLocalPosition(target); });
}

void StickyFooter::Show(bool animate)
{
    // Screen changes are listened to from Awake on, so this can be reached before Start has
    // measured anything.
    if (!m_Initialised)
        Init();
    animate ? SlideTo(m_OpenPosition) : PlaceAt(m_OpenPosition);
    m_Showing = true;
}

void StickyFooter::Hide(bool animate)
{
    if (!m_Initialised)
        Init();
    animate ? SlideTo(m_ClosedPosition) : PlaceAt(m_ClosedPosition);
    m_Showing = false;
}

void StickyFooter::OnScroll(float, float y)
{
    m_LastY = y;
    if (m_InTransition)
    {
        // Only the first scroll report after a screen change gets this treatment: at the very top
        // the footer closes at once instead of sliding.
        m_InTransition = false;
        if (y == 1)
            Hide(false);
    }
    if (m_CurrentTab)
        m_ScrollMap[*m_CurrentTab] = y;
    if (m_ThresholdFraction > y)
    {
        if (!m_Showing)
            Show(m_UseAnimation);
    }
    else if (m_Showing)
        Hide(m_UseAnimation);
}

void StickyFooter::OnGameScreenChanged(const std::any& arg)
{
    const GameScreenID* id = std::any_cast<GameScreenID>(&arg);
    // The value is saved under the tab being left, so this must come before m_CurrentTab changes.
    // Screens that are not tabs leave m_CurrentTab as it is.
    if (m_CurrentTab)
        m_ScrollMap[*m_CurrentTab] = m_LastY;
    m_InTransition = true;
    MenuController* menus = MenuController::Instance();
    if (id && MenuController::IsTab(*id) && menus && menus->GetGameScreen(*id))
    {
        m_CurrentTab = *id;
        auto it = m_ScrollMap.find(*id);
        if (it == m_ScrollMap.end())
            Hide(false);
        // A tab not seen before counts as scrolled to the top.
        const float y = it == m_ScrollMap.end() ? 1.0f : it->second;
        m_LastY = y;
        if (y < m_ThresholdFraction)
            Show(false);
        else
            Hide(false);
        return;
    }
    Hide(false);
}

} // namespace Sudoku
