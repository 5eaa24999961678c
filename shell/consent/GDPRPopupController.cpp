/*
 * Drives the consent dialogue as a chain of popups: each step shows one and hangs the next step on
 * its callbacks, until an ending stores the answer through SetDone. The three free functions let
 * popups reach the live controller to be made, opened and closed. The steps share UserConsent,
 * UserUnderage and m_IsReview; the last decides where the answer is stored, so a procedure sets it
 * before its first popup. Templates have to be set before a popup is asked for.
 */
#include "shell/consent/GDPRPopupController.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/Popups.h"

#include <algorithm>

namespace Zel::GDPR
{

using Platform::GameObject;
using Platform::Ref;
using ::Sudoku::GDPRController;
using Zel::Debugging::M;

namespace
{
Ref<GDPRPopupController> s_Instance;
// Static, so an installed provider outlives the controller and serves the next one too.
GDPRPopupController::BackendProvider s_Backend;
} // namespace

// ---- the popups' way into the queue ----

Popup* CreatePopupInstance(std::type_index kind)
{
    GDPRPopupController* controller = GDPRPopupController::Instance();
    if (!controller)
    {
        M::LogError(GDPRPopupController::kLogChannel, "No consent-popup controller to make a popup");
        return nullptr;
    }
    return controller->CreateInstance(kind);
}

// Without a live controller the call is silently dropped, as in ClosePopupInQueue; only making a
// popup logs an error.
void OpenPopupInQueue(Popup* popup, bool hideCurrent)
{
    if (GDPRPopupController* controller = GDPRPopupController::Instance())
        controller->OpenPopup(popup, hideCurrent);
}

void ClosePopupInQueue(Popup* popup)
{
    if (GDPRPopupController* controller = GDPRPopupController::Instance())
        controller->ClosePopup(popup);
}

// ---- life ----

GDPRPopupController* GDPRPopupController::Instance()
{
    GDPRPopupController* c = s_Instance.get();
    // The object is checked as well as the component, since a request to destroy the object alone
    // already ends the controller's use.
    return c && !c->IsDestroyRequested() && !c->gameObject()->IsDestroyRequested() ? c : nullptr;
}

void GDPRPopupController::SetBackendProvider(BackendProvider provider)
{
    s_Backend = std::move(provider);
}

void GDPRPopupController::UseStandardTemplates()
{
    SetTemplate<AgeGatePopup>("AgeGatePopup");
    SetTemplate<ConsentPopup>("ConsentPopup");
    SetTemplate<DeclinedConsentPopup>("DeclinedConsentPopup");
    SetTemplate<GenericGDPRPopup>("GenericGDPRPopup");
    SetTemplate<ParentNeededPopup>("ParentNeededPopup");
    SetTemplate<ParentalConsentPopup>("ParentalConsentPopup");
    SetTemplate<PrivacyPolicyPopup>("PrivacyPolicyPopup");
    SetTemplate<TermsAndConditionsPopup>("TermsAndConditionsPopup");
}

void GDPRPopupController::Awake()
{
    // Only a root is kept across scene loads here; as a child, the controller shares its parent's
    // life.
    if (gameObject()->parent() == nullptr && Platform::Engine::HasCurrent())
        Platform::Engine::Current().DontDestroyOnLoad(gameObject());
    s_Instance = Ref<GDPRPopupController>(this);
    // Starting from the stored answers lets a later review know the underage flag of an earlier
    // run. A missing key reads as false.
    UserConsent = Platform::Prefs::GetInt(GDPRController::kUserConsentKey, 0) == 1;
    UserUnderage = Platform::Prefs::GetInt(GDPRController::kUserUnderageKey, 0) == 1;
    ParentConsent = false;
    RefreshBlocker();
}

void GDPRPopupController::OnDestroy()
{
    // Another controller may have woken since and taken the reference; it must stay the Instance.
    if (s_Instance.raw() == static_cast<const void*>(this))
        s_Instance = nullptr;
}

void GDPRPopupController::Update()
{
    // Popups can be destroyed without ClosePopup, as the cancel callbacks below do, so the blocker
    // is brought in line with the queue on each update.
    RefreshBlocker();
}

Popup* GDPRPopupController::CreateInstance(std::type_index kind)
{
    for (auto& [templateKind, name] : m_Templates)
    {
        if (templateKind != kind)
            continue;
        GameObject* object = Platform::Engine::Current().Instantiate(name, gameObject());
        Popup* popup = object ? object->GetComponent<Popup>() : nullptr;
        // The match is exact: a popup of a class derived from the wanted kind is refused as well.
        // The first template of the kind decides, and a failure here does not try a later one.
        if (!popup || std::type_index(typeid(*popup)) != kind)
        {
            M::LogError(kLogChannel, "The template " + name + " does not make a popup of its kind");
            // Removed at once, so that the unusable object does not linger under the canvas.
            if (object)
                Platform::Engine::Current().DestroyImmediate(object);
            return nullptr;
        }
        return popup;
    }
    M::LogError(kLogChannel, std::string("Missing popup template of kind ") + kind.name());
    return nullptr;
}

// ---- queue ----

void GDPRPopupController::PruneQueue()
{
    std::erase_if(m_PopupQueue, [](const Ref<Popup>& p) { return !p || p->IsGone(); });
}

std::vector<Popup*> GDPRPopupController::Queue()
{
    PruneQueue();
    std::vector<Popup*> out;
    for (auto& p : m_PopupQueue)
        out.push_back(p.get());
    return out;
}

void GDPRPopupController::RefreshBlocker()
{
    if (!m_Blocker)
        return;
    PruneQueue();
    const bool open = !m_PopupQueue.empty();
    // Switches only on a real change, because Update comes through here constantly.
    if (m_Blocker->activeSelf() != open)
        m_Blocker->SetActive(open);
}

void GDPRPopupController::OpenPopup(Popup* popup, bool hideCurrent)
{
    if (!popup)
        return;
    PruneQueue();
    // With the queue [A, B], opening C with hideCurrent closes A and leaves [B, C]; opening A
    // again changes nothing.
    if (hideCurrent && !m_PopupQueue.empty() && m_PopupQueue.front().get() != popup)
        ClosePopup(m_PopupQueue.front().get());
    const bool queued = std::any_of(m_PopupQueue.begin(), m_PopupQueue.end(),
                                    [popup](const Ref<Popup>& p) { return p.get() == popup; });
    if (!queued)
        m_PopupQueue.emplace_back(popup);
    RefreshBlocker();
}

void GDPRPopupController::ClosePopup(Popup* popup)
{
    PruneQueue();
    if (m_PopupQueue.empty())
    {
        M::LogWarning(kLogChannel, "Queue empty!");
        return;
    }
    // Only the head can be closed: with [A, B], closing B warns and leaves both, while closing A
    // makes B the head. A null popup ends here too.
    if (m_PopupQueue.front().get() != popup)
    {
        M::LogWarning(kLogChannel, "Popup not on top!");
        return;
    }
    // Taken out before the destruction, so RefreshBlocker counts only the popups that remain.
    m_PopupQueue.pop_front();
    Platform::Destroy(popup->gameObject());
    RefreshBlocker();
}

void GDPRPopupController::DismissAll()
{
    // The queue is emptied before the first popup is destroyed, so anything that calls back into
    // the controller meanwhile finds no stale entries.
    auto queue = std::move(m_PopupQueue);
    // A moved-from deque is valid but not guaranteed to be empty.
    m_PopupQueue.clear();
    for (auto& p : queue)
        if (Popup* popup = p.get(); popup && !popup->IsGone())
            Platform::Destroy(popup->gameObject());
    RefreshBlocker();
}

// ---- procedures ----

void GDPRPopupController::StartProcedure()
{
    // Makes SetDone write the preference keys directly and keeps OnPrivacyPolicyAccept from
    // starting the backend.
    m_IsReview = false;
    OnTermsAndConditionsContinue();
}

void GDPRPopupController::OnTermsAndConditionsContinue()
{
    PrivacyPolicyPopup* popup = PrivacyPolicyPopup::Show();
    if (!popup)
        return;
    popup->OnConfirmCallback = [this] { OnPrivacyPolicyAccept(); };
    popup->OnCancelCallback = [this] { OnPrivacyPolicyDecline(); };
    // Both link handlers dismiss this popup, and the way back builds a new one through this same
    // method, so the four callbacks are wired afresh on each round trip.
    popup->OnPrivacyPolicyCallback = [this]
    {
        DismissAll();
        if (TermsAndConditionsPopup* terms = TermsAndConditionsPopup::Show())
        {
            terms->SetPrivacyPolicy();
            terms->OnConfirmCallback = [this]
            {
                DismissAll();
                OnTermsAndConditionsContinue();
            };
        }
    };
    popup->OnPersonalDataStatementCallback = [this]
    {
        DismissAll();
        if (TermsAndConditionsPopup* terms = TermsAndConditionsPopup::Show())
            terms->OnConfirmCallback = [this]
            {
                DismissAll();
                OnTermsAndConditionsContinue();
            };
    };
}

void GDPRPopupController::OnPrivacyPolicyAccept()
{
    // Set before SetDone, which reads it both for the value to store and for the continuation to
    // run.
    UserConsent = true;
    DismissAll();
    SetDone(true, true);
    // Comes after SetDone, so the consent is stored and the granted continuation has run before
    // the backend starts.
    if (m_IsReview)
        StartBackend();
}

void GDPRPopupController::StartBackend()
{
    ::Sudoku::IServiceProvider* backend = nullptr;
    // An installed provider has the last word, even when it returns null; the application root is
    // asked only when there is none.
    if (s_Backend)
        backend = s_Backend();
    else if (::Sudoku::AppController* root = ::Sudoku::AppController::Instance())
        backend = root->ChilliConnectService();
    if (!backend)
        return; // no application root: the root starts the backend itself
    // A second Init would build a new client and register its listeners
    // again, and a logged-in facade would lose its account: start only what
    // is not running yet.
    if (!backend->IsInitialized())
        backend->Init(nullptr);
    // Tested apart from Init, so a facade that is initialised but not logged in still gets its
    // StartInit.
    if (!backend->IsAuthenticated())
        backend->StartInit();
}

void GDPRPopupController::OnPrivacyPolicyDecline()
{
    DeclinedConsentPopup* popup = DeclinedConsentPopup::Show();
    if (!popup)
        return;
    popup->OnConfirmCallback = [this]
    {
        UserConsent = false;
        DismissAll();
        SetDone(true, true);
    };
    Ref<DeclinedConsentPopup> ref(popup);
    // Destroys the popup directly because ClosePopup would refuse it while the privacy-policy
    // popup is still the head. The reference is tested since the popup may be gone by the time the
    // callback runs.
    popup->OnCancelCallback = [ref]
    {
        if (ref)
            Platform::Destroy(ref->gameObject());
    };
}

void GDPRPopupController::StartReviewProcedure(bool showActionNeeded, std::function<void()> onConsentGranted,
                                               std::function<void()> onConsentDeclined)
{
    m_IsReview = true;
    // Replaces the continuations of a review that has not finished; those are dropped without
    // being called.
    m_OnConsentGrantedCallback = std::move(onConsentGranted);
    m_OnConsentDeclinedCallback = std::move(onConsentDeclined);

    // Asks the consent state on each call instead of keeping a value, so the confirm handler below
    // decides by the state at the time of the tap.
    auto parentNeeded = []
    {
        GDPRController* state = GDPRController::Instance();
        return state && state->needParentConsent();
    };

    // UserUnderage decides whether the action-needed popup is skipped, needParentConsent where the
    // other paths lead. With UserUnderage false and needParentConsent true, the player sees that
    // popup first and the parental one after confirming.
    if (showActionNeeded)
    {
        if (!UserUnderage)
        {
            ConsentPopup* popup = ConsentPopup::Show();
            if (!popup)
                return;
            popup->OnConfirmCallback = [this, parentNeeded]
            {
                if (parentNeeded())
                    OnAgeGateDenied();
                else
                    OnTermsAndConditionsContinue();
            };
            Ref<ConsentPopup> ref(popup);
            popup->OnCancelCallback = [this, ref]
            {
                // Cancelling ends the review without SetDone, so the stored answer stays as it
                // was. The continuations are cleared so that a later SetDone does not run them.
                m_OnConsentGrantedCallback = nullptr;
                m_OnConsentDeclinedCallback = nullptr;
                if (ref)
                    Platform::Destroy(ref->gameObject());
            };
        }
        else
        {
            OnAgeGateDenied();
        }
    }
    else if (parentNeeded())
    {
        OnAgeGateDenied();
    }
    else
    {
        OnTermsAndConditionsContinue();
    }
}

void GDPRPopupController::OnAgeGateDenied()
{
    ParentalConsentPopup* popup = ParentalConsentPopup::Show();
    if (!popup)
        return;
    popup->OnConfirmCallback = [this] { OnParentalConsentConfirmed(); };
    Ref<ParentalConsentPopup> ref(popup);
    popup->OnCancelCallback = [ref]
    {
        if (ref)
            Platform::Destroy(ref->gameObject());
    };
}

void GDPRPopupController::OnParentalConsentConfirmed()
{
    auto args = std::make_shared<ParentNeededArgs>();
    args->tries = 3;
    ParentNeededPopup* popup = ParentNeededPopup::Show(args);
    if (!popup)
        return;
    popup->OnSuccess = [this] { OnParentalConsentSuccess(); };
    popup->OnFailure = [this] { OnParentalConsentFailure(); };
}

void GDPRPopupController::OnParentalConsentSuccess()
{
    OnTermsAndConditionsContinue();
}

void GDPRPopupController::OnParentalConsentFailure()
{
    ParentConsent = false;
    DismissAll();
    SetDone(true, true);
}

void GDPRPopupController::OnAgeGateAllowed()
{
    OnTermsAndConditionsContinue();
}

void GDPRPopupController::OnDeclineConsentConfirm(bool parent)
{
    if (parent)
        ParentConsent = false;
    else
        UserConsent = false;
    DismissAll();
    SetDone(true, true);
}

void GDPRPopupController::OnDeclineConsentCancel()
{
    DeclinedConsentPopup::Hide();
}

void GDPRPopupController::SetDone(bool done, bool save)
{
    if (save)
    {
        GDPRController* state = GDPRController::Instance();
        // In a review the live GDPRController takes the answer, because its SetUserConsent also
        // changes the credential and informs analytics. Otherwise only the keys are written, and
        // GDPRController's Init reads them later.
        if (m_IsReview && state)
        {
            state->SetUserConsent(UserConsent);
            state->SetParentNeed(UserUnderage);
        }
        else
        {
            if (m_IsReview)
                M::LogWarning(kLogChannel,
                              "No consent state in this scene: the answer is stored for the next start");
            Platform::Prefs::SetInt(GDPRController::kUserUnderageKey, UserUnderage ? 1 : 0);
            Platform::Prefs::SetInt(GDPRController::kUserConsentKey, UserConsent ? 1 : 0);
            Platform::Prefs::Save();
        }
    }

    // Taken out first, so a continuation that starts another review keeps
    // the continuations it sets.
    auto granted = std::move(m_OnConsentGrantedCallback);
    auto declined = std::move(m_OnConsentDeclinedCallback);
    // A moved-from std::function has an unspecified value, so both members are cleared explicitly.
    m_OnConsentGrantedCallback = nullptr;
    m_OnConsentDeclinedCallback = nullptr;
    if (UserConsent && granted)
        granted();
    if (!UserConsent && declined)
        declined();

    // Set only after the storing and the continuations, so code that polls Done finds the answer
    // already written. The event follows last, and its listeners read the final state from the
    // controller they receive.
    m_Done = done;
    if (m_IsReview)
        Zel::Core::EventManager::Instance().SendEvent(::Sudoku::EventNames::GDPRConsentUpdate, this);
}

} // namespace Zel::GDPR
