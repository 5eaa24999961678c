// The emulated social network: the device's login, tokens, the graph and
// pictures, sharing, and the backend's social login, link, unlink and
// friends, on one in-process core and over loopback HTTP.

#include <fstream>

#include "BackendTestKit.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Image.h"
#include "platform/services/Settings.h"
#include "platform/social/SocialClient.h"

namespace Platform::Backend::Testing
{
namespace
{

using Social::EmulatedClient;

// A device: a data folder of its own, a social client and a backend client.
struct Device
{
    // Declared before the clients so that the folder outlives them.
    TempFolder data;
    std::unique_ptr<EmulatedClient> social;
    // Each call of the second Init callback, in order. One login adds false and then true, whether
    // it succeeds or is cancelled.
    std::vector<bool> hides;

    explicit Device(Rig& rig)
    {
        // The data folder is one setting for the whole process. It has to point here before the
        // client is made and Init looks for a stored login.
        Files::SetDataFolder(data.path());
        social = std::make_unique<EmulatedClient>();
        social->UseBackend(rig.Options());
        social->Init([] {}, [this](bool shown) { hides.push_back(shown); });
    }
    ~Device() { Files::SetDataFolder({}); }

    // With two devices alive, the one built last would otherwise own the folder. Each login or
    // graph call therefore points it back at its own.
    void Use() { Files::SetDataFolder(data.path()); }

    Social::LoginResult LogIn(const std::vector<std::string>& permissions = Social::kReadPermissions)
    {
        Use();
        // Shared with the callback, so a reply that arrives after a time-out writes to memory that
        // still exists, not to a local that is gone.
        auto result = std::make_shared<std::optional<Social::LoginResult>>();
        social->LogInWithReadPermissions(permissions,
                                         [result](const Social::LoginResult& r) { *result = r; });
        // The callback may only run from Pump. A caller that is still setting itself up must not
        // be called back in the middle of its own call.
        EXPECT_FALSE(result->has_value()) << "the login ended inside the call";
        // The order matters: WaitIdle lets the work finish, and Pump then delivers the callback on
        // this thread.
        EXPECT_TRUE(social->WaitIdle(10)) << "timed out waiting for the login";
        social->Pump();
        EXPECT_TRUE(result->has_value()) << "the login never ended";
        // After a time-out this is an empty result without a token, so the test's own check fails
        // instead of an exception being thrown here.
        return result->value_or(Social::LoginResult{});
    }

    Social::GraphResult Graph(const std::string& query)
    {
        Use();
        auto result = std::make_shared<std::optional<Social::GraphResult>>();
        // Takes the same road as LogIn: start the call, wait until idle, pump, then read the
        // shared result.
        social->GraphGet(query, [result](const Social::GraphResult& r) { *result = r; });
        EXPECT_TRUE(social->WaitIdle(10)) << "timed out waiting for the graph";
        social->Pump();
        EXPECT_TRUE(result->has_value()) << "no graph reply for " << query;
        return result->value_or(Social::GraphResult{});
    }
};

// Every file under a folder, read whole.
std::string AllFileBytes(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            // Binary mode keeps the bytes as they are on disk, so a token lying inside an
            // enciphered file would be found as well.
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return all;
}

Http::Response Fetch(const std::string& url)
{
    // Only the address is set and no token is sent, so whatever this helper gets is open to anyone
    // who has the address.
    Http::Request request;
    request.url = url;
    return Http::SendBlocking(request);
}

TEST(SocialNetwork, LoginTokenGraphPicturesRestartAndLogout)
{
    Rig rig(Transport::InProcess);
    // Made before the device, so that log lines written while the client starts and logs in are
    // searched for the token too.
    LogCapture log;
    Device d(rig);

    Social::LoginResult login = d.LogIn();
    ASSERT_TRUE(login.token) << login.error;
    EXPECT_TRUE(login.token->Has("user_friends"));
    EXPECT_EQ(login.token->userId.size(), 15u);
    EXPECT_EQ(d.hides, (std::vector<bool>{false, true}));
    EXPECT_TRUE(d.social->IsLoggedIn());
    // A copy of the text, kept for the searches below and for trying the token again after the
    // logout.
    const std::string token = login.token->text;

    Social::GraphResult me = d.Graph("/me?fields=id,first_name,name,picture.width(128).height(128)");
    ASSERT_EQ(me.error, "");
    // The keys come in the order in which they were asked for. The size calls after picture shape
    // its address and are not part of the key.
    EXPECT_EQ(KeysOf(me.dictionary), (std::vector<std::string>{"id", "first_name", "name", "picture"}));
    EXPECT_EQ(me.dictionary["id"], login.token->userId);
    // The address names a host under the reserved test domain, so the picture checks below build
    // theirs from GraphBase() instead.
    std::string url128 = me.dictionary["picture"]["data"]["url"];
    EXPECT_EQ(url128, "https://social.emulator.test/" + login.token->userId +
                          "/picture?type=square&width=128&height=128");
    EXPECT_EQ(KeysOf(d.Graph("/me?fields=id,name").dictionary), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(me.rawJson, ToJsonText(me.dictionary)); // the reply byte for byte
    EXPECT_EQ(d.Graph("/me/friends").error, "");

    // Pictures: the asked size, the same bytes for the same id, digits only.
    for (int size : {150, 128})
    {
        Http::Response a =
            Fetch(d.social->GraphBase() + "/" + login.token->userId +
                  "/picture?type=square&width=" + std::to_string(size) + "&height=" + std::to_string(size));
        Http::Response b =
            Fetch(d.social->GraphBase() + "/" + login.token->userId +
                  "/picture?type=square&width=" + std::to_string(size) + "&height=" + std::to_string(size));
        ASSERT_TRUE(a.Succeeded()) << a.error;
        auto image = Images::Decode(ByteView(a.body.data(), a.body.size()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
        // Two separate requests must give identical bytes, so a picture depends only on the id and
        // the size.
        EXPECT_EQ(a.body, b.body);
    }
    EXPECT_FALSE(Fetch(d.social->GraphBase() + "/12ab/picture?type=square&width=150&height=150").Succeeded());

    // Bad graph input: a clear error text, the network serving on.
    for (const char* bad : {"/../me", "/me?fields=id,name;x", "/me?fields=picture.width(100000)",
                            "/me?fields=email", "/me/feed", "/me?fields="})
    {
        // The cases are a path that climbs, a stray character, a size too large, an unknown field,
        // an unknown path and an empty field list. Each must fill both the error text and an
        // "error" entry in the dictionary.
        Social::GraphResult r = d.Graph(bad);
        EXPECT_FALSE(r.error.empty()) << bad;
        EXPECT_TRUE(r.dictionary.contains("error")) << bad << ": " << r.rawJson;
    }
    EXPECT_EQ(d.Graph("/me?fields=id").error, "");

    // Sharing.
    auto share = [&](const std::string& url, const std::string& title)
    {
        // Success is reported as an empty string, so this start value tells it apart from a
        // callback that never ran. The callback writes to this local, which is why Pump runs
        // before the return.
        std::string error = "unset";
        d.social->ShareLink(url, title, "a description", [&](const std::string& e) { error = e; });
        d.social->Pump();
        return error;
    };
    EXPECT_EQ(share("https://example.test/puzzle?id=7", "My puzzle"), "");
    EXPECT_EQ(share("ftp://example.test/x", "t"), "Invalid address");
    EXPECT_EQ(share("https://example.test/" + std::string(3000, 'a'), "t"), "Invalid address");
    // 2 << 20 is 2,097,152 characters. Only the fact of a refusal is checked, not its wording.
    EXPECT_NE(share("https://example.test/x", std::string(2 << 20, 't')), "");
    // Of the four shares above only the first was accepted, and refused ones leave no record.
    ASSERT_EQ(d.social->shares().size(), 1u);
    auto lines = Files::ReadText(d.data.path() / "social" / "shares.log");
    ASSERT_TRUE(lines);
    // The log holds one JSON object per line, so the text up to the first line break must parse by
    // itself.
    auto line = TryParseJson(lines->substr(0, lines->find('\n')));
    ASSERT_TRUE(line);
    EXPECT_EQ(KeysOf(*line), (std::vector<std::string>{"time", "user", "url", "title", "description"}));
    EXPECT_EQ((*line)["user"], login.token->userId);

    // A restart restores the login from the enciphered store.
    {
        // A second client on the same data folder stands for the restarted program. It makes no
        // login call, so what it knows after Init comes from the stored file.
        EmulatedClient again;
        again.UseBackend(rig.Options());
        again.Init([] {});
        EXPECT_TRUE(again.IsLoggedIn());
        EXPECT_EQ(again.CurrentAccessToken()->userId, login.token->userId);
    }
    // The token text is in no file of the data folder and no log line.
    EXPECT_EQ(AllFileBytes(d.data.path()).find(token), std::string::npos);
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find(token), std::string::npos) << text;
    // The client's own record of its calls must not hold the token either.
    for (const auto& call : d.social->calls())
        EXPECT_EQ(call.find(token), std::string::npos) << call;

    // Logout revokes the token and removes the file.
    d.social->LogOut();
    // LogOut only starts the work. The checks on the file and on the server hold once it has
    // finished and been pumped.
    ASSERT_TRUE(d.social->WaitIdle(10));
    d.social->Pump();
    EXPECT_FALSE(d.social->IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(d.data.path() / "social" / "login.bin"));
    EXPECT_FALSE(d.Graph("/me?fields=id").error.empty());
    // Asks the core directly with the kept copy, which shows that the server refuses the token and
    // not merely that the client forgot it.
    EXPECT_EQ(rig.core().Graph("/me?fields=id", token).status, 401);
    EXPECT_EQ(share("https://example.test/x", "t"), "Not logged in");

    // The device's account stays: logging in again gives the same user.
    Social::LoginResult back = d.LogIn();
    ASSERT_TRUE(back.token);
    // The logout removes the login but not the device's account, so the new token belongs to the
    // same id.
    EXPECT_EQ(back.token->userId, login.token->userId);
}

TEST(SocialNetwork, CancelledAndDeclinedLogins)
{
    Rig rig(Transport::InProcess);
    Device d(rig);
    // The first value cancels the login and the last lists the permissions the player declines.
    // The outcome is meant for one login, so it is set again before the second.
    d.social->SetNextLoginOutcome({true, "", {}});
    Social::LoginResult cancelled = d.LogIn();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.token);
    EXPECT_FALSE(d.social->IsLoggedIn());
    EXPECT_EQ(d.hides, (std::vector<bool>{false, true}));

    d.social->SetNextLoginOutcome({false, "", {"user_friends"}});
    Social::LoginResult declined = d.LogIn();
    ASSERT_TRUE(declined.token);
    // Declining a permission does not fail the login: there is a token, but without that right.
    // The friends query then fails and names the missing permission.
    EXPECT_FALSE(declined.token->Has("user_friends"));
    Social::GraphResult friends = d.Graph("/me/friends");
    EXPECT_NE(friends.error.find("user_friends"), std::string::npos) << friends.error;

    // Publish permissions: a new token with them added.
    auto result = std::make_shared<std::optional<Social::LoginResult>>();
    d.social->LogInWithPublishPermissions(Social::kPublishPermissions,
                                          [result](const Social::LoginResult& r) { *result = r; });
    ASSERT_TRUE(d.social->WaitIdle(10));
    d.social->Pump();
    ASSERT_TRUE(result->has_value() && (*result)->token);
    EXPECT_TRUE((*result)->token->Has("pages_manage_posts"));
    // The wider rights come with a different token text. Code that kept the old text would go on
    // without them.
    EXPECT_NE((*result)->token->text, declined.token->text);
}

// Social tokens made straight on the core: a fresh device account each.
std::string NewSocialToken(Client& client, std::string* userId = nullptr)
{
    // No UserId or Credential is sent, which is what asks for a new account. The seeded tests send
    // both to get an existing one.
    Outcome o = AwaitCall(client, "SocialAuthorize", Json{{"Permissions", {"user_friends"}}});
    EXPECT_EQ(o.code, 0) << o.error.description;
    if (userId)
        *userId = JsonGetString(o.result, "UserId");
    return JsonGetString(o.result, "AccessToken");
}

Outcome LinkCall(Client& c, const std::string& token, bool replace, bool update)
{
    // Replace concerns the account the caller already has, and Update concerns the player who
    // already holds this one. The table below tries them against each other.
    return AwaitCall(c, "LinkSocialAccount",
                     Json{{"AccessToken", token}, {"Replace", replace}, {"Update", update}});
}

std::optional<std::string> LinkOf(Rig& rig, const std::string& socialId)
{
    std::optional<std::string> player;
    // Reads the table directly, so the tests check what was stored and not only what the reply
    // said. An account that no player holds gives an empty result.
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            auto st = db.Prepare("SELECT player_id FROM social_links WHERE social_id = ?1");
                            st.Bind(1, socialId);
                            if (st.Step())
                                player = st.Text(0);
                        });
    return player;
}

TEST(SocialLink, TableOfHoldersLinksAndFlags)
{
    // Who holds the account before the call under test.
    enum Holder
    {
        Nobody,
        TheCaller,
        Another
    };
    // Which account the caller is linked to before the call. TheCaller and ThisAccount describe
    // the same link seen from its two ends.
    enum CallerLink
    {
        None,
        ThisAccount,
        OtherAccount
    };
    // The state before the call, the two flags and the expected code: 0 for linked, 2003 when the
    // caller already has another account, 2004 when another player holds this one.
    struct Case
    {
        Holder holder;
        CallerLink link;
        bool replace, update;
        int code;
    };
    // Each flag lifts one conflict. When both conflicts exist, Update alone still gives 2003,
    // Replace alone still gives 2004, and only the two together succeed.
    const std::vector<Case> cases = {
        {Nobody, None, false, false, 0},
        {Nobody, OtherAccount, false, false, 2003},
        {Nobody, OtherAccount, true, false, 0},
        {TheCaller, ThisAccount, false, false, 0},
        {Another, None, false, false, 2004},
        {Another, None, false, true, 0},
        {Another, OtherAccount, false, true, 2003},
        {Another, OtherAccount, true, true, 0},
        {Another, OtherAccount, true, false, 2004},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "holder " << c.holder << " link " << c.link << " replace "
                                          << c.replace << " update " << c.update);
        // A new rig for each case, so links made for one row cannot change the next, although the
        // device names are the same.
        Rig rig(Transport::InProcess);
        auto caller = rig.NewClient();
        auto other = rig.NewClient();
        std::string me = Login(*caller, "device-link-000A");
        std::string them = Login(*other, "device-link-000B");
        std::string accountId, otherId;
        // Both tokens are made through the caller's client, yet the other player can link with one
        // below: a token stands for the social account, not for the player who asked for it.
        std::string account = NewSocialToken(*caller, &accountId);
        std::string otherAccount = NewSocialToken(*caller, &otherId);
        // The calls up to the next blank line only build the starting state. They use no flags and
        // must succeed, or the case would test something else.
        if (c.holder == TheCaller || c.link == ThisAccount)
        {
            ASSERT_EQ(LinkCall(*caller, account, false, false).code, 0);
        }
        if (c.holder == Another)
        {
            ASSERT_EQ(LinkCall(*other, account, false, false).code, 0);
        }
        if (c.link == OtherAccount)
        {
            ASSERT_EQ(LinkCall(*caller, otherAccount, false, false).code, 0);
        }

        Outcome o = LinkCall(*caller, account, c.replace, c.update);
        EXPECT_EQ(o.code, c.code) << o.error.description;
        if (c.code == 2004)
        {
            EXPECT_EQ(o.error.data, Json({{"ChilliConnectID", them}}));
            // A refusal changes nothing: the account stays with its holder, whom the error data
            // names so that the client can offer a choice.
            EXPECT_EQ(LinkOf(rig, accountId), them);
        }
        if (c.code == 2003)
        {
            // Here the error names the account the caller already has, not the one being asked
            // for, and that older link stays in place.
            EXPECT_EQ(o.error.data["FacebookID"], otherId);
            EXPECT_FALSE(JsonGetString(o.error.data, "FacebookName").empty());
            EXPECT_EQ(LinkOf(rig, otherId), me);
        }
        if (c.code == 0)
        {
            EXPECT_EQ(KeysOf(o.result), (std::vector<std::string>{"FacebookID", "FacebookName"}));
            EXPECT_EQ(LinkOf(rig, accountId), me);
            if (c.link == OtherAccount)
            {
                EXPECT_FALSE(LinkOf(rig, otherId)); // replaced: one account per player
            }
        }
    }
    // A refused token, an unlink without a link.
    Rig rig(Transport::InProcess);
    auto caller = rig.NewClient();
    Login(*caller, "device-link-000C");
    EXPECT_EQ(LinkCall(*caller, "not-a-token", false, false).code, 2002);
    // Unlinking and listing friends both need a linked account and answer the same code without
    // one.
    EXPECT_EQ(AwaitCall(*caller, "UnlinkSocialAccount", Json::object()).code, 2010);
    EXPECT_EQ(AwaitCall(*caller, "GetSocialFriends", Json::object()).code, 2010);
}

TEST(SocialLink, TwoDevicesOnOneCoreMoveAndSwapAnAccount)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    std::string idA = Login(*a, "device-move-000A");
    std::string idB = Login(*b, "device-move-000B");
    std::string socialA, socialOther;
    std::string tokenA = NewSocialToken(*a, &socialA);
    ASSERT_EQ(LinkCall(*a, tokenA, false, false).code, 0);

    // B's social login with A's account answers A's id.
    Outcome social =
        AwaitCall(*b, "SocialLogin", Json{{"AccessToken", tokenA}, {"DeviceId", "device-move-000B"}});
    ASSERT_EQ(social.code, 0);
    // The social account decides who is logged in: B's device id is sent along, but the player is
    // A.
    EXPECT_EQ(social.result["ChilliConnectID"], idA);
    EXPECT_EQ(social.result["FacebookID"], socialA);
    // The session token is not passed on to the caller with the ids.
    EXPECT_FALSE(social.result.contains("SessionToken"));
    // Then B logs in by device again and links: 2004, then with "Update".
    Login(*b, "device-move-000B");
    Outcome refused = LinkCall(*b, tokenA, false, false);
    EXPECT_EQ(refused.code, 2004);
    EXPECT_EQ(refused.error.data, Json({{"ChilliConnectID", idA}}));
    ASSERT_EQ(LinkCall(*b, tokenA, false, true).code, 0);
    EXPECT_EQ(LinkOf(rig, socialA), idB);
    // Moving the account to B takes it away from A, who is now a player without a link.
    EXPECT_EQ(AwaitCall(*a, "GetSocialFriends", Json::object()).code, 2010);

    std::string tokenOther = NewSocialToken(*b, &socialOther);
    // B now holds A's old account, so a second account is refused until Replace is set.
    Outcome taken = LinkCall(*b, tokenOther, false, false);
    EXPECT_EQ(taken.code, 2003);
    EXPECT_EQ(taken.error.data["FacebookID"], socialA);
    ASSERT_EQ(LinkCall(*b, tokenOther, true, false).code, 0);
    EXPECT_EQ(LinkOf(rig, socialOther), idB);
    // The replaced account does not go back to A. Nobody holds it any more.
    EXPECT_FALSE(LinkOf(rig, socialA));

    Outcome unlinked = AwaitCall(*b, "UnlinkSocialAccount", Json::object());
    ASSERT_EQ(unlinked.code, 0);
    // The reply names the account that was let go, which the caller could not look up afterwards.
    EXPECT_EQ(unlinked.result["FacebookID"], socialOther);
    // A social login with an unlinked account: 1006.
    EXPECT_EQ(AwaitCall(*b, "SocialLogin", Json{{"AccessToken", tokenOther}}).code, 1006);
    // Two different failures: above, a good token whose account belongs to no player gives 1006;
    // here, a token the server does not know gives 2002.
    EXPECT_EQ(AwaitCall(*b, "SocialLogin", Json{{"AccessToken", "forged"}}).code, 2002);
}

TEST(SocialLink, FriendsOverLoopbackWithDownloadablePictures)
{
    // HTTP is needed here because the picture addresses in the reply must lead to a server that
    // can be asked for them.
    Rig rig(Transport::Http);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    std::string idA = Login(*a, "device-friend-0A");
    std::string idB = Login(*b, "device-friend-0B");
    std::string socialA, socialB;
    ASSERT_EQ(LinkCall(*a, NewSocialToken(*a, &socialA), false, false).code, 0);
    ASSERT_EQ(LinkCall(*b, NewSocialToken(*b, &socialB), false, false).code, 0);
    NewSocialToken(*a); // an account linked to no player is not listed

    // Checks both directions: each player must see exactly the other one, and neither themselves
    // nor the unlinked third account.
    for (auto [client, otherPlayer, otherSocial] :
         {std::tuple{a.get(), idB, socialB}, std::tuple{b.get(), idA, socialA}})
    {
        Outcome friends = AwaitCall(*client, "GetSocialFriends", Json::object());
        ASSERT_EQ(friends.code, 0) << friends.error.description;
        Json list = friends.result["Friends"];
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(KeysOf(list[0]),
                  (std::vector<std::string>{"ChilliConnectID", "UserName", "DisplayName", "FacebookID",
                                            "FacebookName", "FacebookProfileImage"}));
        EXPECT_EQ(list[0]["ChilliConnectID"], otherPlayer);
        EXPECT_EQ(list[0]["FacebookID"], otherSocial);
        std::string url = list[0]["FacebookProfileImage"];
        // Only the beginning is compared, because the port differs from run to run.
        EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
        Http::Response picture = Fetch(url);
        ASSERT_TRUE(picture.Succeeded()) << picture.error;
        auto image = Images::Decode(ByteView(picture.body.data(), picture.body.size()));
        ASSERT_TRUE(image);
        // Friend pictures are 150 by 150, though the address was used just as it came, with no
        // size added here.
        EXPECT_EQ(image->width, 150);
        EXPECT_EQ(image->height, 150);
    }
}

TEST(SocialLink, SeedFileReplacesEveryoneIsFriends)
{
    Rig rig(Transport::InProcess);
    std::string why;
    // Three users but only one pair of friends. The third user is there to show that being in the
    // file does not make anyone a friend.
    ASSERT_TRUE(rig.core().LoadSocialSeed(
        Json::parse(
            R"({"Users":[{"Id":"100000000000001","FirstName":"Ada","Name":"Ada Quill","Credential":"secret-one"},
                                 {"Id":"100000000000002","FirstName":"Bo","Name":"Bo Fenn","Credential":"secret-two"},
                                 {"Id":"100000000000003","FirstName":"Cy","Name":"Cy Arlo","Credential":"secret-three"}],
                        "Friends":[["100000000000001","100000000000002"]]})"),
        why))
        << why;
    // Refused for an id that is not made of digits. The login further down still works, so a
    // refused seed leaves the earlier one in place.
    EXPECT_FALSE(
        rig.core().LoadSocialSeed(Json::parse(R"({"Users":[{"Id":"12ab","Credential":"x"}]})"), why));
    auto a = rig.NewClient();
    Login(*a, "device-seed-0001");
    // A seeded account needs its credential. Knowing the id is not enough to get a token for it.
    Outcome wrong = AwaitCall(
        *a, "SocialAuthorize",
        Json{{"UserId", "100000000000001"}, {"Credential", "guess"}, {"Permissions", {"user_friends"}}});
    EXPECT_NE(wrong.code, 0);
    Outcome ada = AwaitCall(
        *a, "SocialAuthorize",
        Json{{"UserId", "100000000000001"}, {"Credential", "secret-one"}, {"Permissions", {"user_friends"}}});
    ASSERT_EQ(ada.code, 0);
    ServerCore::GraphReply friends =
        rig.core().Graph("/me/friends", JsonGetString(ada.result, "AccessToken"));
    // Compared as exact text, so the order of the keys counts. The third user is missing because
    // no pair in the seed names them.
    EXPECT_EQ(friends.body, R"({"data":[{"id":"100000000000002","name":"Bo Fenn"}]})");
}

} // namespace
} // namespace Platform::Backend::Testing

namespace Platform::Backend::Testing
{
namespace
{

TEST(SocialNetwork, LoginAsASeededUserAndExpiredTokens)
{
    Rig rig(Transport::InProcess);
    std::string why;
    ASSERT_TRUE(rig.core().LoadSocialSeed(
        Json::parse(
            R"({"Users":[{"Id":"200000000000007","FirstName":"Ines","Name":"Ines Marrowin","Credential":"seeded-secret"}]})"),
        why))
        << why;
    // These settings belong to the whole process. They must be in place before the device logs in,
    // and they would steer every later test if they stayed.
    Settings::Set("social.loginAs", "200000000000007");
    Settings::Set("social.loginCredential", "seeded-secret");
    // Declared outside the block because the token is used again after the device and its folder
    // are gone.
    Social::LoginResult login;
    {
        Device d(rig);
        login = d.LogIn();
        // Reset before the first ASSERT, since a failed ASSERT leaves the test at once and would
        // skip the reset.
        Settings::ResetForTests();
        ASSERT_TRUE(login.token) << login.error;
        EXPECT_EQ(login.token->userId, "200000000000007");
        EXPECT_EQ(d.Graph("/me?fields=name").dictionary["name"], "Ines Marrowin");
        // No account of the device's own was made.
        EXPECT_FALSE(std::filesystem::exists(d.data.path() / "social" / "account.bin"));
    }
    // Sixty days and a second later the token is refused everywhere.
    auto a = rig.NewClient();
    Login(*a, "device-expire-01");
    // Linked while the token is still good. The later social login then fails with 2002 for the
    // token and not with 1006 for a missing link.
    ASSERT_EQ(LinkCall(*a, login.token->text, false, false).code, 0);
    const std::int64_t later = login.token->expiresMs + 1000;
    // Captured by value, because the clock may call this for as long as the rig lives.
    rig.core().clock().SetSource([later] { return later; });
    EXPECT_EQ(rig.core().Graph("/me?fields=id", login.token->text).status, 401);
    EXPECT_EQ(AwaitCall(*a, "SocialLogin", Json{{"AccessToken", login.token->text}}).code, 2002);
    Login(*a, "device-expire-01"); // the device's own session ended too, after 30 days
    // Update is set so that a conflict over the holder cannot be the reason: the expired token
    // alone must give 2002.
    EXPECT_EQ(LinkCall(*a, login.token->text, false, true).code, 2002);
}

// A NUL byte: refused in an identifier, kept (escaped) in free text, the
// same on either store (PostgreSQL's text would end at it).
TEST(SocialLink, NulBytesGetTheSameAnswerOnEveryStore)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    const std::string idA = Login(*a, "device-nul-00000A");
    const std::string idB = Login(*b, "device-nul-00000B");
    const std::string token = NewSocialToken(*a);
    ASSERT_EQ(LinkCall(*a, token, false, false).code, 0);
    // The length 19 is 17 characters, the NUL and one more. Without it the string would end at the
    // NUL and be exactly B's device id, which is what a store that cuts the text would see.
    EXPECT_EQ(AwaitCall(*a, "SocialLogin",
                        Json{{"AccessToken", token}, {"DeviceId", std::string("device-nul-00000B\0x", 19)}})
                  .code,
              static_cast<int>(ErrorCode::InvalidRequest));
    // B's session must have survived the attempt made with an id that begins like B's own.
    EXPECT_EQ(AwaitCall(*b, "GetPlayerDetails", Json::object()).code, 0);

    std::string match;
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            MatchStore::NewMatch m;
                            m.type = "H2HCHALLENGE";
                            // Both players are in the match that the notification names.
                            m.joined = {idA, idB};
                            match = MatchStore::Create(db, m, now);
                        });
    // Again an explicit length: six bytes with the NUL in the middle, where a plain literal would
    // give just "ti".
    const Json nudge = {{"ChilliConnectID", idB}, {"MatchID", match}, {"Title", std::string("ti\0tle", 6)}};
    Outcome sent = AwaitCall(
        *a, "RunScript", Json{{"Key", "PUSHNOTIFICATION"}, {"Params", {{"JsonData", ToJsonText(nudge)}}}});
    ASSERT_EQ(sent.code, 0) << sent.error.description;
    std::string title;
    // The query needs no condition, because this rig is new and the call above is the only one
    // that sends a notification.
    rig.core().Transact(false, [&](Sql::Database& db, std::int64_t)
                        { title = db.QueryText("SELECT title FROM push_outbox"); });
    // The NUL is stored as a six-character escape, so the six bytes sent become 11 characters and
    // the end of the title is not lost.
    EXPECT_EQ(title, "ti\\u0000tle");
}

} // namespace
} // namespace Platform::Backend::Testing
