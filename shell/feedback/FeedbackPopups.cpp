/*
 * Wires the buttons of three popups and turns a press into an analytics event followed by a step:
 * the next popup, the store review, or the end of the flow. Awake may run before the parts are
 * known, so SetParts calls it again, and m_Wired keeps a button from getting its listener twice. A
 * handled answer closes through BasePopup::Dismiss, because the Dismiss overrides stand for
 * closing without an answer: they log "Close" and step the prompt frequency.
 */
#include "shell/feedback/FeedbackPopups.h"

#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"
#include "platform/ui/RectTransform.h"
#include "shell/consent/GDPRController.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/widgets/TaveloBtn.h"

namespace Sudoku
{

using namespace Platform;

namespace
{
// Callers need no checks of their own: without consent, or without an analytics system, nothing is
// sent and the flow goes on as usual.
void LogAnswer(const char* event, const char* parameter, const std::string& value)
{
    if (!GDPRController::HasUserConsent())
        return;
    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
    {
        Zel::Analytics::AnalyticsEvent e(event);
        e.AddParameter(parameter, value);
        analytics->LogEvent(e);
    }
}

// Tells the manager that the flow ended without a rating. Yes and No on the first question do not
// call it, because the flow goes on in the next popup.
void StepFrequency()
{
    if (AppFeedbackManager* m = AppFeedbackManager::Instance())
        m->OnRatePopupClosed();
}

// A missing manager or an unregistered popup is skipped without a log, so Answer still closes the
// question when there is nothing to follow it.
void ShowPopup(BasePopup::PopupType type)
{
    if (PopupManager* pm = PopupManager::Instance())
        if (BasePopup* p = pm->FindPopup(type))
            p->Show({});
}
} // namespace

// ---- EnjoyingAppPopup ----

void EnjoyingAppPopup::SetParts(Button* yes, Button* no, RectTransform* line, RectTransform* mascot)
{
    m_YesButton = yes;
    m_NoButton = no;
    m_Line = line;
    m_MrLandora = mascot;
    // The rest position is taken here, before a reveal moves the mascot. Read in Show, it could be
    // caught in mid-slide, and the mascot would then settle too low.
    if (mascot)
        m_MascotRest = mascot->anchoredPosition();
    Awake();
}

void EnjoyingAppPopup::Awake()
{
    m_PopupType = PopupType::ENJOYING_APP;
    BasePopup::Awake();
    if (m_Wired || !m_YesButton || !m_NoButton)
        return;
    m_Wired = true;
    // The listeners hold a Ref and test it at the press, so a button that outlives the popup calls
    // nothing.
    Ref<EnjoyingAppPopup> self(this);
    m_YesButton->onClick().AddListener(
        [self]
        {
            if (auto* p = self.get())
                p->OnYes();
        });
    m_NoButton->onClick().AddListener(
        [self]
        {
            if (auto* p = self.get())
                p->OnNo();
        });
}

void EnjoyingAppPopup::Show(std::vector<std::any> args)
{
    BasePopup::Show(std::move(args));
    // Blocks Answer until the mascot has arrived: 0.5 s delay plus 0.25 s slide, so answers in
    // about the first 0.75 s are dropped.
    m_Animating = true;
    if (RectTransform* line = m_Line.get())
    {
        Vec3 s = line->localScale();
        // Collapsed at once, because the line starts to grow only after the 0.25 s delay. Width
        // alone is animated; height and depth keep their scale.
        line->SetLocalScale({0, s.y, s.z});
        Tween::Value(line->gameObject(), 0.0f, 1.0f, 0.25f)
            .SetDelay(0.25f)
            .SetEase(Ease::OutQuad)
            .SetOnUpdate(
                [line](float v)
                {
                    Vec3 c = line->localScale();
                    line->SetLocalScale({v, c.y, c.z});
                });
    }
    RectTransform* mascot = m_MrLandora.get();
    // The mascot's tween is what clears m_Animating. Without a mascot it has to be cleared here,
    // or the buttons would stay dead.
    if (!mascot)
    {
        m_Animating = false;
        return;
    }
    const Vec2 rest = m_MascotRest;
    const float height = mascot->rect().height;
    // Starts one mascot height below the rest position: with rest y 100 and height 300 it slides
    // from -200 up to 100.
    mascot->SetAnchoredPosition({rest.x, rest.y - height});
    Ref<EnjoyingAppPopup> self(this);
    Tween::Value(mascot->gameObject(), rest.y - height, rest.y, 0.25f)
        .SetDelay(0.5f)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [mascot, rest](float y) {
                mascot->SetAnchoredPosition({rest.x, y});
            })
        .SetOnComplete(
            [self]
            {
                if (auto* p = self.get())
                    p->m_Animating = false;
            });
}

// The next popup is shown before this one closes.
void EnjoyingAppPopup::Answer(const char* response, PopupType next)
{
    if (m_Animating)
        return;
    LogAnswer("RateAppEnjoying", "Response", response);
    ShowPopup(next);
    BasePopup::Dismiss();
}

void EnjoyingAppPopup::OnYes()
{
    Answer("Yes", PopupType::RATE_THIS_APP);
}

void EnjoyingAppPopup::OnNo()
{
    Answer("No", PopupType::FEEDBACK);
}

// Closing is not held back by m_Animating, so it works during the reveal too.
void EnjoyingAppPopup::Dismiss()
{
    LogAnswer("RateAppEnjoying", "Response", "Close");
    StepFrequency();
    BasePopup::Dismiss();
}

// ---- RateThisAppPopup ----

void RateThisAppPopup::SetParts(Button* rate, RectTransform* rays)
{
    m_RateButton = rate;
    m_Rays = rays;
    Awake();
}

void RateThisAppPopup::Awake()
{
    m_PopupType = PopupType::RATE_THIS_APP;
    BasePopup::Awake();
    if (m_Wired || !m_RateButton)
        return;
    m_Wired = true;
    Ref<RateThisAppPopup> self(this);
    m_RateButton->onClick().AddListener(
        [self]
        {
            if (auto* p = self.get())
                p->OnRate();
        });
}

void RateThisAppPopup::Show(std::vector<std::any> args)
{
    BasePopup::Show(std::move(args));
    // A second Show would otherwise leave two tweens turning the same rays.
    m_Tween.Cancel();
    if (RectTransform* rays = m_Rays.get())
        m_Tween = Tween::Value(rays->gameObject(), 0.0f, -359.0f, 4)
                      .SetOnUpdate(
                          [rays](float v) {
                              rays->SetLocalEulerAngles({0, 0, v});
                          });
}

// Further prompts are disabled before the review starts. Without a manager the profile flag is
// written directly, so the choice is kept even though no review can be shown.
void RateThisAppPopup::OnRate()
{
    LogAnswer("RateAppRate", "Action", "Rate");
    AppFeedbackManager* m = AppFeedbackManager::Instance();
    if (m)
        m->Disable();
    else if (GamePlayerProfile* p = GamePlayerProfile::Instance())
        p->SetBool(GamePlayerProfile::kFeedbackPopupEnabled, false);
    m_Tween.Cancel();
    BasePopup::Dismiss();
    if (m)
        m->ShowAndroidReviewPrompt();
}

void RateThisAppPopup::Dismiss()
{
    LogAnswer("RateAppRate", "Action", "Close");
    StepFrequency();
    m_Tween.Cancel();
    BasePopup::Dismiss();
}

// ---- FeedbackPopup ----

void FeedbackPopup::Awake()
{
    m_PopupType = PopupType::FEEDBACK;
    BasePopup::Awake();
    if (m_Wired || !m_ButtonGroup)
        return;
    m_Wired = true;
    Ref<FeedbackPopup> self(this);
    int i = 0;
    for (Button* b : m_ButtonGroup->GetComponentsInChildren<Button>(true))
    {
        // Options count from 1: the first button gets the term "Popups/Button/RateOption1", and
        // OnAnswer builds the same term again from that number.
        const int option = ++i;
        m_FeedbackButtons.emplace_back(b);
        if (auto* tb = b->GetComponent<TaveloBtn>())
            tb->SetTerm(Strings::Format(kOptionTerm, option));
        b->onClick().AddListener(
            [self, option]
            {
                if (auto* p = self.get())
                    p->OnAnswer(option);
            });
    }
}

void FeedbackPopup::OnAnswer(int option)
{
    LogAnswer("RateAppFeedback", "Answer",
              Localisation::TranslateIn(Strings::Format(kOptionTerm, option), "en-GB"));
    StepFrequency();
    BasePopup::Dismiss();
}

} // namespace Sudoku
