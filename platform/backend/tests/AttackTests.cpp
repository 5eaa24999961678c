// The backend under attack: hostile replies to the client (nested far too
// deep, far too wide, a login without a session), hostile request bodies to
// the server, and hostile connections to landora-server on a loopback port.
// Every case is bounded in count and time and stops by itself.

#include <string>
#include <vector>

#include "BackendTestKit.h"
#include "platform/testing/HostileJson.h"

namespace Platform::Backend::Testing
{
namespace
{

using Platform::Testing::DeepMember;
using Platform::Testing::NestedArrays;
using Platform::Testing::WideObject;

// A fake backend answering every call with `status` and `body`.
struct FakeBackend
{
    Platform::Testing::LoopbackServer server;
    int status = 200;
    std::string body;

    FakeBackend()
    {
        server.server().Post(R"(/v1/.*)",
                             [this](const httplib::Request&, httplib::Response& res)
                             {
                                 res.status = status;
                                 res.set_content(body, "application/json");
                             });
        server.Start();
    }

    std::unique_ptr<Client> NewClient()
    {
        ClientOptions options;
        options.gameToken = kToken;
        options.transport = "http";
        options.connectEndpoint = server.Url("");
        return std::make_unique<Client>(options);
    }
};

TEST(BackendAttack, HostileRepliesAreRefusedAndALoginWithoutSessionKeepsTheOldOne)
{
    struct Case
    {
        const char* what;
        const char* call;
        int status;
        std::string body;
        int code;
    };
    const int invalid = static_cast<int>(ErrorCode::InvalidReply);
    const int broken = static_cast<int>(ErrorCode::ConnectionFailed);
    const Case cases[] = {
        {"a null session", "DeviceLogin", 200, R"({"SessionToken":null,"ChilliConnectID":"evil"})", invalid},
        {"a numeric session", "DeviceLogin", 200, R"({"SessionToken":5,"ChilliConnectID":"evil"})", invalid},
        {"an empty session", "SocialLogin", 200, R"({"SessionToken":"","ChilliConnectID":"evil"})", invalid},
        {"no session", "DeviceLogin", 200, R"({"ChilliConnectID":"evil"})", invalid},
        {"a deep reply", "GetPlayerDetails", 200, DeepMember("UserName", 100000), invalid},
        {"a deep error's data", "GetPlayerDetails", 500,
         R"({"Code":5004,"Description":"x","Data":)" + NestedArrays(100000) + "}", broken},
        {"a wide reply", "GetPlayerDetails", 200, WideObject(100000), 0},
        {"a reply past its size", "GetPlayerDetails", 200, "\"" + std::string(17u << 20, 'a') + "\"",
         invalid},
    };
    FakeBackend fake;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fake.status = c.status;
        fake.body = c.body;
        auto client = fake.NewClient();
        client->SetSessionForTests("session-before");
        Outcome o = Await(
            *client,
            [&](ResultCallback ok, ErrorCallback err)
            {
                if (std::string(c.call) == "DeviceLogin")
                    client->DeviceLogin("device-attack-01", "ANDROID", true, ok, err);
                else
                    client->Call(c.call, Json::object(), ok, err);
            },
            c.what);
        EXPECT_EQ(o.code, c.code) << o.error.description;
        EXPECT_TRUE(client->IsLoggedIn());
        if (c.code != 0)
        {
            EXPECT_NE(client->playerId(), "evil");
        }
    }
}

// An array of `count` ones.
std::string ManyValues(std::size_t count)
{
    std::string text = "[1";
    for (std::size_t i = 1; i < count; ++i)
        text += ",1";
    return text + "]";
}

TEST(BackendAttack, HostileRequestBodiesAreAnsweredCheaplyAndClearly)
{
    Rig rig(Transport::InProcess);
    auto call = [&](const std::string& token, std::string body) {
        return rig.core().Handle(CallRequest{"GetPlayerDetails", token, "", std::move(body)});
    };
    const int invalidRequest = static_cast<int>(ErrorCode::InvalidRequest);
    struct Case
    {
        const char* what;
        std::string token;
        std::string body;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"deep", kToken, DeepMember("x", 100000), invalidRequest, "deeper"},
        {"wide, without the game token", "wrong", WideObject(90000),
         static_cast<int>(ErrorCode::InvalidGameToken), "game token"},
        {"wide, with the game token", kToken, WideObject(90000),
         static_cast<int>(ErrorCode::NotAuthenticated), ""},
        {"too many values", kToken, ManyValues(100001), invalidRequest, "too many values"},
        {"too large", kToken, std::string((1u << 20) + 1, ' '), invalidRequest, "larger"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CallReply reply = call(c.token, c.body);
        EXPECT_EQ(reply.code, c.code) << reply.error.description;
        EXPECT_NE(reply.error.description.find(c.says), std::string::npos) << reply.error.description;
    }
}

} // namespace
} // namespace Platform::Backend::Testing
