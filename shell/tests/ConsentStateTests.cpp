/*
 * Checks how the consent state loads the player's answer, applies it and passes it on. Each test
 * puts a GDPRController on a bare object, then calls Init, which reads the stored answer, or
 * SetUserConsent, which sets one directly. From there the answer decides the credential in use,
 * the value on disk, whether analytics stay enabled and what subscribers and the event bus hear.
 * Stored values must be in place before Init. Preferences and the live instance are shared, so the
 * test that loops over cases clears both between rounds.
 */
#include "shell/consent/GDPRController.h"
#include "shell/tests/ConsentTestSupport.h"

#include "foundation/EventNames.h"

#include <gtest/gtest.h>

using namespace Platform;
using Sudoku::GDPRController;

namespace
{

class ConsentState : public Sudoku::Testing::ConsentTest
{
  protected:
    // Gives the controller both credentials but leaves Init to the caller, so a test can prepare
    // preferences first or do without it. Each record holds the name, the development secret and
    // the live secret, in that order.
    GDPRController* Make()
    {
        GameObject* g = GameObject::Create("GDPR");
        auto* c = g->AddComponent<GDPRController>();
        c->SetCredentials({{"device", "dev-device-secret", "live-device-secret"},
                           {"gdpr", "dev-gdpr-secret", "live-gdpr-secret"}});
        return c;
    }
    // What the file on disk holds (not the store's memory).
    int StoredInt(const char* key, int fallback = -7)
    {
        // A second store opened on the same file sees only what was saved. The default fallback of
        // -7 matches neither answer, so a missing key fails the check.
        PreferenceStore onDisk(Prefs::Store().File());
        return onDisk.GetInt(key, fallback);
    }
};

} // namespace

TEST_F(ConsentState, InitReadsTheStoredAnswerAndSavesTheConsentKeyAtOnce)
{
    struct Case
    {
        // No value means the key is left out of the preferences altogether, as on a first run.
        std::optional<int> consent, underage;
        bool expectConsent, expectParent;
    };
    // Only a stored 1 counts as consent. The last case stores 2, which is read as a refusal and
    // written back as 0.
    for (const Case& c : {Case{std::nullopt, std::nullopt, false, false}, Case{1, 0, true, false},
                          Case{0, 1, false, true}, Case{2, 1, false, true}})
    {
        // Init writes the consent key itself, so without this each case would start with the
        // previous one's answer.
        Prefs::DeleteAll();
        if (c.consent)
            Prefs::SetInt("user_consent", *c.consent);
        if (c.underage)
            Prefs::SetInt("user_underage", *c.underage);
        GDPRController* state = Make();
        state->Init();
        EXPECT_EQ(GDPRController::Instance(), state);
        EXPECT_EQ(state->userConsent(), c.expectConsent);
        EXPECT_EQ(state->needParentConsent(), c.expectParent);
        // Init writes the key through SetUserConsent, and it reaches the disk.
        EXPECT_EQ(StoredInt("user_consent"), c.expectConsent ? 1 : 0);
        // Destroyed at once and not at the end of a frame, so the instance is already empty when
        // the next case makes its controller.
        Engine::Current().DestroyImmediate(state->gameObject());
        EXPECT_EQ(GDPRController::Instance(), nullptr);
    }
}

TEST_F(ConsentState, CredentialInUseFollowsTheConsentAndAMissingOneIsAnErrorWithAnEmptyRecord)
{
    GDPRController* state = Make();
    state->Init();
    state->SetUserConsent(true);
    EXPECT_EQ(state->credentialsName(), "device");
    EXPECT_EQ(state->credentialsSecret(), "live-device-secret");
    state->SetUserConsent(false);
    EXPECT_EQ(state->credentialsName(), "gdpr");
    EXPECT_EQ(state->credentialsSecret(), "live-gdpr-secret");

    // The new list lacks the record that consent needs. The lookup happens when consent is set, so
    // the answer itself is still accepted while the name and secret become empty.
    state->SetCredentials({{"gdpr", "d", "l"}});
    m_Log.Clear();
    state->SetUserConsent(true);
    EXPECT_TRUE(state->userConsent());
    EXPECT_EQ(state->credentialsName(), "");
    EXPECT_EQ(state->credentialsSecret(), "");
    EXPECT_TRUE(m_Log.Contains("[GDPRController] GDRP Credentials device do not exist."));
}

TEST_F(ConsentState, CredentialsComeFromTheSettingAndNoSecretReachesTheLog)
{
    // Set before Init, which reads it. The controller is created without Make here, because Make
    // would supply its own credentials. The entry at index 1 lacks the expected fields and is
    // skipped, leaving two of three.
    Settings::Set(
        "consent.credentials",
        Json::parse(R"([{"name":"device","developmentSecret":"s3cr3t-dev","liveSecret":"s3cr3t-live"},
                                  {"nonsense":1},
                                  {"name":"gdpr","developmentSecret":"g-dev","liveSecret":"g-live"}])"));
    GameObject* g = GameObject::Create("GDPR");
    auto* state = g->AddComponent<GDPRController>();
    Prefs::SetInt("user_consent", 1);
    m_Log.Clear();
    state->Init();
    ASSERT_EQ(state->credentials().size(), 2u);
    EXPECT_EQ(state->credentialsName(), "device");
    EXPECT_EQ(state->credentialsSecret(), "s3cr3t-live");
    state->SetUserConsent(false);
    EXPECT_TRUE(m_Log.Contains("Skipping entry 1"));
    // Runs after both answers have been applied, so each credential has been in use while the log
    // was recording.
    for (const std::string& line : m_Log.Texts())
    {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("g-live"), std::string::npos) << line;
    }
}

TEST_F(ConsentState, AnalyticsHearConsentAndARefusalDisablesThem)
{
    // Declared before the analytics system so that it outlives the service that writes to it.
    std::vector<std::string> heard;
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{std::make_shared<Sudoku::Testing::ConsentAnalytics>(heard), std::nullopt}});
    GDPRController* state = Make();
    state->SetUserConsent(true);
    EXPECT_EQ(heard, std::vector<std::string>{"ConsentGiven"});
    EXPECT_FALSE(analytics->disabled());
    state->SetUserConsent(false);
    // The refusal still reaches the service although it disables the system, so the message has to
    // go out before the switch is made.
    EXPECT_EQ(heard, (std::vector<std::string>{"ConsentGiven", "ConsentDenied"}));
    EXPECT_TRUE(analytics->disabled());
}

TEST_F(ConsentState, TheMisspelledUpdateIsSentOnlyWhenSomeoneSubscribed)
{
    int sent = 0;
    m_Bus->RegisterListener(Sudoku::EventNames::GPPRConsentUpdate,
                            Zel::Core::EventListener::Plain(&sent, "count",
                                                            [&sent](const std::any& arg)
                                                            {
                                                                // The bus event carries no value. The answer itself
                                                                // goes only to the subscribed functions.
                                                                EXPECT_FALSE(arg.has_value());
                                                                ++sent;
                                                            }));
    GDPRController* state = Make();
    state->SetUserConsent(true);
    // A listener on the bus alone is not enough: the event is sent only while someone is
    // subscribed on the controller, so the count goes to 1 after subscribing and stays there once
    // the subscription ends.
    EXPECT_EQ(sent, 0);

    std::vector<bool> values;
    const int id = state->SubscribeUpdateUserConsent([&](bool v) { values.push_back(v); });
    state->SetUserConsent(false);
    EXPECT_EQ(values, std::vector<bool>{false});
    EXPECT_EQ(sent, 1);
    state->UnsubscribeUpdateUserConsent(id);
    state->SetUserConsent(true);
    EXPECT_EQ(sent, 1);
}
