#pragma once
// GDPRPopupController: runs the consent procedures and their popup queue.
// Made in the boot scene (a root object that survives the change of scene;
// a main scene started alone makes its own with the same builder), so the
// boot scene's gate and, later, any feature of the main scene can ask.
//
// The controller's object carries its own overlay canvas (sorted above the
// app's canvases, 1080 x 1920 reference) with a full-screen "Blocker" under
// its popups: while a popup is open nothing beneath takes taps.
//
// Procedures:
//   StartProcedure()        first run (the boot gate): the privacy-policy
//                           popup; accept or decline stores "user_underage"
//                           and "user_consent" (saved at once), then Done.
//   StartReviewProcedure(showActionNeeded, granted, declined)
//                           a feature without consent asks again; granted
//                           runs after the consent is stored.
//   The privacy-policy step: Accept -> OnPrivacyPolicyAccept; Decline -> the
//   declined-consent popup over it (confirm stores no consent, cancel goes
//   back); the two links open the terms popup with the privacy-policy text
//   or its own, whose confirm comes back to the privacy-policy popup.
//
// SetDone(done, save), in order: save (review: GDPRController's
// SetUserConsent and SetParentNeed; first run: the two preference keys) ->
// the granted continuation when UserConsent -> the declined one when not ->
// both cleared -> Done = done -> review only: "GDPRConsentUpdate" with this
// controller. After an accepted review, while the application root is live,
// its backend facade is started: Init (no callback) only while it is not
// initialised, StartInit only while it is not authenticated.
//
// Queue: OpenPopup(popup, hideCurrent) closes the head first when asked
// (never the popup being opened) and appends the popup unless it is queued
// already; ClosePopup warns "Queue empty!" / "Popup not on top!" on
// "GDPRController"; DismissAll destroys every queued popup. Popups that are
// destroyed (or whose destruction was asked for) drop out of the queue
// before its head is read.

#include "shell/consent/Popup.h"

#include "online/IServiceProvider.h"

#include <deque>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Zel::GDPR
{

class GDPRPopupController : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "GDPRController";
    static constexpr const char* kObjectName = "GDPRPopupController";

    // The live controller, or nullptr.
    static GDPRPopupController* Instance();

    // The backend facade a granted review starts: by default the
    // application root's while the root is live (nullptr without a root).
    // Tests install their own; nullptr restores the default.
    using BackendProvider = std::function<::Sudoku::IServiceProvider*()>;
    static void SetBackendProvider(BackendProvider provider);

    // Templates by popup kind ("the first one of a kind" is used).
    template <class T> void SetTemplate(std::string templateName)
    {
        m_Templates.emplace_back(std::type_index(typeid(T)), std::move(templateName));
    }
    // The eight templates registered by RegisterConsentTemplates.
    void UseStandardTemplates();
    void SetBlocker(Platform::GameObject* blocker)
    {
        m_Blocker = Platform::Ref<Platform::GameObject>(blocker);
    }

    bool Done() const { return m_Done; }
    bool isReview() const { return m_IsReview; }
    bool UserUnderage = false;
    bool UserConsent = false;
    bool ParentConsent = false;

    void StartProcedure();
    void StartReviewProcedure(bool showActionNeeded, std::function<void()> onConsentGranted,
                              std::function<void()> onConsentDeclined);
    void SetDone(bool done, bool save);
    void SetOnConsentGrantedCallback(std::function<void()> callback)
    {
        m_OnConsentGrantedCallback = std::move(callback);
    }

    // ---- the queue ----
    void OpenPopup(Popup* popup, bool hideCurrent);
    void ClosePopup(Popup* popup);
    void DismissAll();
    // The live queued popups, head first.
    std::vector<Popup*> Queue();
    Popup* CreateInstance(std::type_index kind);

    // ---- button handlers ----
    void OnPrivacyPolicyAccept();
    void OnPrivacyPolicyDecline();
    void OnTermsAndConditionsContinue();
    void OnAgeGateAllowed();
    void OnAgeGateDenied();
    void OnParentalConsentConfirmed();
    void OnParentalConsentSuccess();
    void OnParentalConsentFailure();
    void OnDeclineConsentConfirm(bool parent);
    void OnDeclineConsentCancel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void PruneQueue();
    void RefreshBlocker();
    void StartBackend();

    std::function<void()> m_OnConsentGrantedCallback;
    std::function<void()> m_OnConsentDeclinedCallback;
    bool m_Done = false;
    bool m_IsReview = false;
    std::vector<std::pair<std::type_index, std::string>> m_Templates;
    std::deque<Platform::Ref<Popup>> m_PopupQueue;
    Platform::Ref<Platform::GameObject> m_Blocker;
};

} // namespace Zel::GDPR
