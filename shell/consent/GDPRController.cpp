/*
 * Holds the consent answer in memory and mirrors it to the preference store. Init loads the stored
 * answer and passes it through SetUserConsent, so start-up takes the same path as a fresh answer:
 * save, pick the credential, tell analytics, notify subscribers. The credential list has to be in
 * place before that call, because the choice is made there and is not repeated when the list
 * changes later.
 */
#include "shell/consent/GDPRController.h"

#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
Platform::Ref<GDPRController> s_Instance;
}

GDPRController* GDPRController::Instance()
{
    GDPRController* c = s_Instance.get();
    // A controller whose destruction was asked for counts as gone even before OnDestroy clears the
    // reference.
    return c && !c->IsDestroyRequested() ? c : nullptr;
}

bool GDPRController::HasUserConsent()
{
    GDPRController* c = Instance();
    return c && c->userConsent();
}

void GDPRController::Init()
{
    s_Instance = Platform::Ref<GDPRController>(this);
    // A list set before Init wins, even an empty one: the flag is tested, not the size.
    if (!m_HaveCredentials)
        SetCredentials(CredentialsFromSettings());
    SetUserConsent(Platform::Prefs::GetInt(kUserConsentKey, 0) == 1);
    m_NeedParentConsent = Platform::Prefs::GetInt(kUserUnderageKey, 0) == 1;
}

void GDPRController::OnDestroy()
{
    // Another controller may have become the Instance through its own Init; its reference must
    // stay.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

void GDPRController::SetCredentials(std::vector<Credentials> credentials)
{
    m_Credentials = std::move(credentials);
    m_HaveCredentials = true;
}

std::vector<GDPRController::Credentials> GDPRController::CredentialsFromSettings()
{
    std::vector<Credentials> out;
    std::optional<Platform::Json> list = Platform::Settings::Get(kCredentialsSetting);
    if (!list)
        return out;
    if (!list->is_array())
    {
        M::LogWarning(kLogChannel, std::string("The setting ") + kCredentialsSetting + " is not a list");
        return out;
    }
    size_t index = 0;
    for (const Platform::Json& entry : *list)
    {
        auto text = [&entry](const char* key) -> std::string
        {
            auto it = entry.find(key);
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
        {
            M::LogWarning(kLogChannel, std::string("Skipping entry ") + std::to_string(index) + " of " +
                                           kCredentialsSetting + ": no name");
        }
        else
        {
            out.push_back({text("name"), text("developmentSecret"), text("liveSecret")});
        }
        // Skipped entries count too, so the warning gives the position in the setting: a nameless
        // second entry is reported as 1.
        ++index;
    }
    return out;
}

void GDPRController::SetUserConsent(bool value)
{
    m_UserConsent = value;
    Platform::Prefs::SetInt(kUserConsentKey, value ? 1 : 0);
    Platform::Prefs::Save();

    const std::string wanted = value ? kConsentCredential : kNoConsentCredential;
    // Cleared first, so that a missing name cannot leave the previous answer's credential in use.
    m_Current = {};
    bool found = false;
    for (const Credentials& c : m_Credentials)
        if (c.name == wanted)
        {
            m_Current = c;
            found = true;
            break;
        }
    if (!found)
        M::LogError(kLogChannel, "GDRP Credentials " + wanted + " do not exist.");

    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
    {
        if (value)
            analytics->ConsentGiven();
        else
        {
            analytics->ConsentDenied();
            analytics->Disable();
        }
    }

    if (!m_UpdateUserConsentEvent.empty())
    {
        // Iterates over a copy, because a listener may subscribe or unsubscribe and so change the
        // vector. One removed during the round is still called in it.
        const auto listeners = m_UpdateUserConsentEvent;
        for (auto& [id, fn] : listeners)
            if (fn)
                fn(m_UserConsent);
        Zel::Core::EventManager::Instance().SendEvent(EventNames::GPPRConsentUpdate);
    }
}

int GDPRController::SubscribeUpdateUserConsent(ConsentListener listener)
{
    const int id = ++m_NextListenerId;
    m_UpdateUserConsentEvent.emplace_back(id, std::move(listener));
    return id;
}

void GDPRController::UnsubscribeUpdateUserConsent(int id)
{
    std::erase_if(m_UpdateUserConsentEvent, [id](const auto& entry) { return entry.first == id; });
}

} // namespace Sudoku
