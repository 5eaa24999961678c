#include "platform/social/SocialClient.h"

#include <algorithm>

#include "platform/backend/Client.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Format.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"

namespace Platform::Social
{

std::string ToText(const Value& value)
{
    struct Visitor
    {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return Strings::NumberText(v); }
        std::string operator()(bool v) const { return Strings::BoolText(v); }
    };
    return std::visit(Visitor{}, value);
}

struct EmulatedClient::Hook
{
    EmulatedClient* owner = nullptr;
    // Lives inside the engine's frame hook; expires with that engine.
    std::weak_ptr<int> engineAlive;
};

EmulatedClient::EmulatedClient() : m_Hook(std::make_shared<Hook>())
{
    m_Hook->owner = this;
}

EmulatedClient::~EmulatedClient()
{
    m_Hook->owner = nullptr;
}

bool AccessToken::Has(const std::string& permission) const
{
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

void EmulatedClient::EnsureHook()
{
    if (!m_Hook->engineAlive.expired() || !Engine::HasCurrent())
        return;
    auto token = std::make_shared<int>(0);
    m_Hook->engineAlive = token;
    std::shared_ptr<Hook> hook = m_Hook;
    Engine::Current().AddFrameHook(FramePhase::BeforeUpdate,
                                   [hook, token]
                                   {
                                       if (hook->owner && hook->owner->m_InitPending)
                                           hook->owner->CompletePendingInit();
                                       if (hook->owner)
                                           hook->owner->Pump();
                                   });
}

void EmulatedClient::Init(std::function<void()> onComplete)
{
    ++m_InitCalls;
    m_Calls.push_back("Init");
    if (onComplete)
        m_PendingCallbacks.push_back(std::move(onComplete));
    m_InitPending = true;
    if (Engine::HasCurrent())
        EnsureHook();
    else
        CompletePendingInit();
}

void EmulatedClient::Init(std::function<void()> onComplete, std::function<void(bool)> onHideApp)
{
    m_OnHide = std::move(onHideApp);
    Init(std::move(onComplete));
}

void EmulatedClient::CompletePendingInit()
{
    if (!m_InitPending)
        return;
    m_InitPending = false;
    if (!m_Initialized)
    {
        m_Initialized = true;
        m_Calls.push_back("Initialised");
        RestoreLogin();
    }
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(m_PendingCallbacks);
    for (auto& cb : callbacks)
        cb();
}

void EmulatedClient::ActivateApp()
{
    if (!m_Initialized)
    {
        Log::Warning("[Social] ActivateApp called before initialisation; ignored");
        return;
    }
    ++m_Activations;
    m_Calls.push_back("ActivateApp");
}

void EmulatedClient::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const Parameters& parameters)
{
    if (!m_Initialized)
    {
        Log::Warning("[Social] App event '" + name + "' logged before initialisation; dropped");
        return;
    }
    m_AppEvents.push_back({name, valueToSum, parameters});
    m_Calls.push_back("AppEvent " + name);
}

void EmulatedClient::LogPurchase(float amount, const std::string& currency, const Parameters& parameters)
{
    if (!m_Initialized)
    {
        Log::Warning("[Social] Purchase logged before initialisation; dropped");
        return;
    }
    m_Purchases.push_back({amount, currency, parameters});
    m_Calls.push_back("Purchase " + Strings::NumberText(amount) + " " + currency);
}

void EmulatedClient::SetAutoLogAppEventsEnabled(bool enabled)
{
    m_AutoLog = enabled;
    m_Calls.push_back(std::string("AutoLog ") + Strings::BoolText(enabled));
}

void EmulatedClient::SetAdvertiserIDCollectionEnabled(bool enabled)
{
    m_AdvertiserId = enabled;
    m_Calls.push_back(std::string("AdvertiserId ") + Strings::BoolText(enabled));
}

// ---- the emulated network ---------------------------------------------------

namespace
{

std::filesystem::path LoginFile()
{
    return Files::DataFolder() / "social" / "login.bin";
}

std::filesystem::path AccountFile()
{
    return Files::DataFolder() / "social" / "account.bin";
}

Bytes StoreKey()
{
    auto digest = Crypto::Sha256(Settings::GetString("social.storeKey"));
    return Bytes(digest.begin(), digest.end());
}

// The file's JSON, or null when absent or unreadable (a warning names the
// file, never its contents).
Json ReadSealed(const std::filesystem::path& file)
{
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
        return nullptr;
    Bytes key = StoreKey();
    if (bytes->size() <= Crypto::kAesBlockSize)
    {
        Log::Warning("[Social] " + file.filename().string() + " is damaged; ignored");
        return nullptr;
    }
    ByteView iv(bytes->data(), Crypto::kAesBlockSize);
    ByteView cipher(bytes->data() + Crypto::kAesBlockSize, bytes->size() - Crypto::kAesBlockSize);
    auto plain = Crypto::AesCbcDecrypt(ByteView(key.data(), key.size()), iv, cipher);
    auto json = plain ? TryParseJson(Platform::ToText(*plain)) : std::nullopt;
    if (!json || !json->is_object())
    {
        Log::Warning("[Social] " + file.filename().string() + " cannot be read; ignored");
        return nullptr;
    }
    return *json;
}

bool WriteSealed(const std::filesystem::path& file, const Json& value)
{
    Files::MakeFolders(file.parent_path());
    Bytes key = StoreKey();
    Bytes iv = Crypto::RandomBytes(Crypto::kAesBlockSize);
    std::string text = ToJsonText(value);
    auto cipher =
        Crypto::AesCbcEncrypt(ByteView(key.data(), key.size()), ByteView(iv.data(), iv.size()),
                              ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!cipher)
        return false;
    Bytes out = iv;
    out.insert(out.end(), cipher->begin(), cipher->end());
    return Files::WriteBytes(file, ByteView(out.data(), out.size()));
}

} // namespace

void EmulatedClient::UseBackend(const Backend::ClientOptions& options)
{
    m_BackendOptions = std::make_unique<Backend::ClientOptions>(options);
    m_Backend.reset();
}

Backend::Client& EmulatedClient::Network()
{
    if (!m_Backend)
        m_Backend = std::make_unique<Backend::Client>(m_BackendOptions ? *m_BackendOptions
                                                                       : Backend::ClientOptions{});
    return *m_Backend;
}

std::string EmulatedClient::GraphBase() const
{
    std::string base = Settings::GetString("social.graphBase");
    if (!base.empty())
        return base;
    std::string transport = m_BackendOptions && !m_BackendOptions->transport.empty()
                                ? m_BackendOptions->transport
                                : Settings::GetString("backend.transport", "inprocess");
    if (transport == "http")
    {
        std::string endpoint = m_BackendOptions && !m_BackendOptions->connectEndpoint.empty()
                                   ? m_BackendOptions->connectEndpoint
                                   : Settings::GetString("backend.connectEndpoint");
        while (!endpoint.empty() && endpoint.back() == '/')
            endpoint.pop_back();
        return endpoint + "/graph";
    }
    return "https://social.emulator.test";
}

bool EmulatedClient::IsLoggedIn() const
{
    return m_Token && m_Token->expiresMs > Clock::EpochMillisNow();
}

void EmulatedClient::RestoreLogin()
{
    if (m_Restored)
        return;
    m_Restored = true;
    Json saved = ReadSealed(LoginFile());
    if (saved.is_null())
        return;
    AccessToken token;
    token.text = JsonGetString(saved, "Token");
    token.userId = JsonGetString(saved, "UserId");
    token.expiresMs = JsonGetInt64(saved, "ExpiresMs");
    if (const Json* p = JsonFind(saved, "Permissions"); p && p->is_array())
        for (const auto& item : *p)
            if (item.is_string())
                token.permissions.push_back(item.get<std::string>());
    if (token.text.empty() || token.userId.empty())
        return;
    m_Token = token;
    m_Calls.push_back("LoginRestored");
}

void EmulatedClient::SaveLogin()
{
    if (!m_Token)
        return;
    Json saved = Json::object();
    saved["Token"] = m_Token->text;
    saved["UserId"] = m_Token->userId;
    saved["Permissions"] = m_Token->permissions;
    saved["ExpiresMs"] = m_Token->expiresMs;
    if (!WriteSealed(LoginFile(), saved))
        Log::Warning("[Social] the login could not be stored");
}

void EmulatedClient::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                              LoginCallback callback)
{
    m_Calls.push_back("LogInWithReadPermissions");
    Login(permissions, std::move(callback));
}

void EmulatedClient::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                 LoginCallback callback)
{
    m_Calls.push_back("LogInWithPublishPermissions");
    std::vector<std::string> all = m_Token ? m_Token->permissions : std::vector<std::string>{};
    for (const auto& p : permissions)
        if (std::find(all.begin(), all.end(), p) == all.end())
            all.push_back(p);
    Login(all, std::move(callback));
}

void EmulatedClient::Login(std::vector<std::string> permissions, LoginCallback callback)
{
    EnsureHook();
    if (m_OnHide)
        m_OnHide(false); // the login screen covers the app
    std::optional<LoginOutcome> outcome = std::move(m_NextOutcome);
    m_NextOutcome.reset();
    auto finish = [this, callback](LoginResult result)
    {
        if (m_OnHide)
            m_OnHide(true);
        m_Calls.push_back(result.token ? "LoggedIn" : result.cancelled ? "LoginCancelled" : "LoginFailed");
        if (callback)
            callback(result);
    };
    if (outcome && (outcome->cancel || !outcome->error.empty()))
    {
        LoginResult result;
        result.cancelled = outcome->cancel;
        result.error = outcome->error;
        m_Deferred.push_back([finish, result] { finish(result); });
        return;
    }
    if (outcome)
        for (const auto& d : outcome->declined)
            permissions.erase(std::remove(permissions.begin(), permissions.end(), d), permissions.end());

    Json params = Json::object();
    params["Permissions"] = permissions;
    std::string loginAs = Settings::GetString("social.loginAs");
    Json account = ReadSealed(AccountFile());
    if (!loginAs.empty())
    {
        params["UserId"] = loginAs;
        params["Credential"] = Settings::GetString("social.loginCredential");
    }
    else if (!account.is_null())
    {
        params["UserId"] = JsonGetString(account, "UserId");
        params["Credential"] = JsonGetString(account, "Credential");
    }
    Network().Call(
        "SocialAuthorize", params,
        [this, finish, ownAccount = loginAs.empty()](const Json& reply)
        {
            AccessToken token;
            token.text = JsonGetString(reply, "AccessToken");
            token.userId = JsonGetString(reply, "UserId");
            token.expiresMs = JsonGetInt64(reply, "ExpiresMs");
            if (const Json* p = JsonFind(reply, "Permissions"); p && p->is_array())
                for (const auto& item : *p)
                    if (item.is_string())
                        token.permissions.push_back(item.get<std::string>());
            if (ownAccount && JsonFind(reply, "Credential"))
            {
                Json account = Json::object();
                account["UserId"] = token.userId;
                account["Credential"] = JsonGetString(reply, "Credential");
                if (!WriteSealed(AccountFile(), account))
                    Log::Warning("[Social] the device's account could not be stored");
            }
            m_Token = token;
            SaveLogin();
            LoginResult result;
            result.token = token;
            finish(result);
        },
        [finish](const Backend::Error& error)
        {
            LoginResult result;
            result.error = "Login failed: " + error.name;
            finish(result);
        });
}

void EmulatedClient::LogOut()
{
    m_Calls.push_back("LogOut");
    if (m_Token)
        Network().Call("SocialRevoke", Json{{"AccessToken", m_Token->text}}, nullptr,
                       [](const Backend::Error& e)
                       { Log::Warning("[Social] revoking the token failed: " + e.name); });
    m_Token.reset();
    Files::DeleteFile(LoginFile());
}

void EmulatedClient::GraphGet(const std::string& query, GraphCallback callback)
{
    EnsureHook();
    std::string path = query.substr(0, query.find('?'));
    m_Calls.push_back("Graph " + path);
    Network(); // the in-process core answers the graph's host
    Http::Request request;
    request.url = GraphBase() + (query.empty() || query[0] != '/' ? "/" : "") + query;
    if (m_Token)
        request.headers.emplace_back("Authorization", "Bearer " + m_Token->text);
    request.timeoutSeconds = 15;
    std::weak_ptr<Hook> hook = m_Hook;
    Http::Send(std::move(request),
               [hook, callback](const Http::Response& response)
               {
                   auto h = hook.lock();
                   if (!h || !h->owner)
                       return;
                   GraphResult result;
                   result.rawJson = response.Text();
                   auto parsed = TryParseJson(result.rawJson);
                   result.dictionary = parsed && parsed->is_object() ? *parsed : Json(nullptr);
                   if (!response.Succeeded())
                   {
                       std::string message;
                       if (const Json* e = JsonFind(result.dictionary, "error"))
                           message = JsonGetString(*e, "message");
                       result.error = !message.empty()          ? message
                                      : !response.error.empty() ? response.error
                                                                : "graph request failed";
                   }
                   else if (result.dictionary.is_null())
                       result.error = "the graph's reply is not a JSON object";
                   if (callback)
                       callback(result);
               });
}

void EmulatedClient::ShareLink(const std::string& url, const std::string& title,
                               const std::string& description, ShareCallback callback)
{
    m_Calls.push_back("ShareLink");
    std::string error;
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!IsLoggedIn())
        error = "Not logged in";
    else if (!scheme || url.size() > 2048 || url.find_first_of(" \t\r\n\"<>") != std::string::npos)
        error = "Invalid address";
    else if (title.size() > 4096 || description.size() > 4096)
        error = "Invalid title or description";
    if (error.empty())
    {
        Share share{Clock::EpochMillisNow(), m_Token->userId, url, title, description};
        Json line = Json::object();
        line["time"] = share.timeMs;
        line["user"] = share.userId;
        line["url"] = url;
        line["title"] = title;
        line["description"] = description;
        Files::MakeFolders(Files::DataFolder() / "social");
        if (!Files::AppendText(Files::DataFolder() / "social" / "shares.log", ToJsonText(line) + "\n"))
            Log::Warning("[Social] the share log could not be written");
        m_Shares.push_back(std::move(share));
    }
    m_Deferred.push_back(
        [callback, error]
        {
            if (callback)
                callback(error);
        });
    EnsureHook();
}

std::size_t EmulatedClient::Pump()
{
    std::size_t ran = 0;
    if (m_Backend)
        ran += m_Backend->Pump();
    Http::Poll();
    std::vector<std::function<void()>> deferred;
    deferred.swap(m_Deferred);
    for (auto& d : deferred)
    {
        d();
        ++ran;
    }
    return ran;
}

bool EmulatedClient::WaitIdle(double timeoutSeconds)
{
    bool ok = !m_Backend || m_Backend->WaitIdle(timeoutSeconds);
    return Http::WaitIdle(timeoutSeconds) && ok;
}

namespace
{
std::shared_ptr<Client>& Slot()
{
    static std::shared_ptr<Client> client = std::make_shared<EmulatedClient>();
    return client;
}
} // namespace

Client& Current()
{
    return *Slot();
}

void SetCurrent(std::shared_ptr<Client> client)
{
    Slot() = client ? std::move(client) : std::make_shared<EmulatedClient>();
}

EmulatedClient* Emulation()
{
    return dynamic_cast<EmulatedClient*>(Slot().get());
}

} // namespace Platform::Social
