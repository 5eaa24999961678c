#pragma once
// GDPRController: the consent state every online, analytics and notification
// feature reads. One component of the main scene; the application root calls
// Init during its start-up, which makes it the Instance and loads the stored
// answer from the preference store.
//
// Preference keys (ints in the platform preference store):
//   "user_consent"   1 consent, 0 no consent (its mere presence tells the
//                    boot scene that the question was answered)
//   "user_underage"  1 a parent must agree, 0 not
//
// SetUserConsent, in this order:
//   1. userConsent = v; "user_consent" stored and the store saved at once
//      (an answer must survive a killed app);
//   2. the credential in use = the first of the list named "device" (consent)
//      or "gdpr" (none); when missing the error
//      "GDRP Credentials <name> do not exist." on "GDPRController" and an
//      empty record;
//   3. the analytics fan-out, when it exists: ConsentGiven, or ConsentDenied
//      and Disable;
//   4. only when UpdateUserConsentEvent has subscribers: they are called with
//      the consent, then "GPPRConsentUpdate" is sent without argument.
//
// Credentials are configuration: the setting "consent.credentials", a list of
// {"name", "developmentSecret", "liveSecret"} (placeholders in
// assets/config/settings.json; real values in the user settings file). The
// secret is never written to a log and never shown.

#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace Sudoku
{

class GDPRController : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "GDPRController";
    static constexpr const char* kUserConsentKey = "user_consent";
    static constexpr const char* kUserUnderageKey = "user_underage";
    static constexpr const char* kCredentialsSetting = "consent.credentials";
    static constexpr const char* kConsentCredential = "device";
    static constexpr const char* kNoConsentCredential = "gdpr";

    struct Credentials
    {
        std::string name;
        std::string developmentSecret;
        std::string liveSecret;
    };

    // One parental question: the right answer and the wrong option offered.
    struct QuestionsAndAnswer
    {
        int m_Answer = 0;
        int m_WrongAnswer = 0;
    };

    // The live controller (set by Init, cleared when it is destroyed), or
    // nullptr.
    static GDPRController* Instance();
    // Whether there is a live controller and the player has consented: what
    // analytics, notifications and the social login wait for.
    static bool HasUserConsent();

    // Becomes the Instance, reads the credential list from the settings
    // (unless one was set), then SetUserConsent("user_consent" == 1) and
    // needParentConsent = ("user_underage" == 1).
    void Init();
    void SetUserConsent(bool value);
    // Not stored.
    void SetParentNeed(bool value) { m_NeedParentConsent = value; }

    bool userConsent() const { return m_UserConsent; }
    bool needParentConsent() const { return m_NeedParentConsent; }
    const std::string& credentialsName() const { return m_Current.name; }
    // The live secret of the credential in use. Never log or show it.
    const std::string& credentialsSecret() const { return m_Current.liveSecret; }

    // The credential list (a scene setting elsewhere; here the setting above).
    void SetCredentials(std::vector<Credentials> credentials);
    const std::vector<Credentials>& credentials() const { return m_Credentials; }
    // Reads "consent.credentials"; entries that are not objects with a text
    // "name" are skipped with a warning naming their position.
    static std::vector<Credentials> CredentialsFromSettings();

    // Subscribers to consent changes (none in the app so far).
    using ConsentListener = std::function<void(bool)>;
    int SubscribeUpdateUserConsent(ConsentListener listener);
    void UnsubscribeUpdateUserConsent(int id);

    void OnDestroy() override;

  private:
    bool m_UserConsent = false;
    bool m_NeedParentConsent = false;
    bool m_HaveCredentials = false;
    Credentials m_Current;
    std::vector<Credentials> m_Credentials;
    std::vector<std::pair<int, ConsentListener>> m_UpdateUserConsentEvent;
    int m_NextListenerId = 0;
};

} // namespace Sudoku
