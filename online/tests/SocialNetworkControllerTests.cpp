// The social-network wrapper against the platform's emulated network, whose
// users, tokens and pictures live in the test's backend core.

#include "online/tests/OnlineTestKit.h"

#include "online/SocialNetworkController.h"
#include "platform/backend/Client.h"
#include "platform/services/Http.h"
#include "platform/social/SocialClient.h"

using namespace Sudoku;
using namespace Sudoku::OnlineTesting;

namespace
{

// Fixture that puts one SocialNetworkController on a game object over the emulated network and
// writes the bus events it sends into m_Events, in order. Tests act, call Run() so that
// outstanding work is answered, then compare the whole list, so an extra or misplaced event fails
// just as a missing one does.
class SocialWrapper : public OnlineTest
{
  protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Platform::Social::SetCurrent(nullptr);
        Platform::Backend::ClientOptions options;
        // The emulation shares the core of the test's own backend calls, so a user made through
        // Call() is one whose picture the wrapper can fetch.
        options.core = m_Core;
        Platform::Social::Emulation()->UseBackend(options);
        Platform::Backend::ServeGraphInProcess(m_Core);
        NewDevice("device-wrapper");
        m_Wrapper =
            Platform::GameObject::Create("FacebookController")->AddComponent<SocialNetworkController>();
        m_Host.social = m_Wrapper;
        for (const char* event : {"FBLogin", "FBConnected", "FBLogout", "FBPictureFetched"})
        {
            const std::string name = event;
            m_Bus->RegisterListener(
                name, Zel::Core::EventListener::Plain(this, "SocialWrapper." + name,
                                                      [this, name](const std::any& arg)
                                                      {
                                                          std::string line = name;
                                                          // The pointer form of any_cast gives null when the
                                                          // payload is not a bool, so such an event is noted
                                                          // by its bare name: a bool true on "FBLogin" gives
                                                          // "FBLogin true", while "FBConnected" stays as it
                                                          // is.
                                                          if (const bool* b = std::any_cast<bool>(&arg))
                                                              line += *b ? " true" : " false";
                                                          m_Events.push_back(line);
                                                      }));
        }
        // Started after the listeners are in place so that no event is missed. The Run() behind it
        // lets the initialisation finish before a test body begins.
        m_Wrapper->StartInit();
        Run();
    }
    void TearDown() override
    {
        Platform::Social::SetCurrent(nullptr);
        Platform::Http::SetLocalHandler("social.emulator.test", {});
        // The handler that PictureAddressesAreChecked installs captures a local by reference. That
        // local is gone by now, so the handler is replaced by an empty one.
        Platform::Http::SetLocalHandler("attacker.test", {});
        OnlineTest::TearDown();
    }
    // Frames until the network and the downloads are done (bounded).
    void Run()
    {
        // A single wait would not do: an answer handled in a frame can start the next request, as
        // a login leads on to the profile and the picture. Thirty rounds of waiting plus one frame
        // give such chains room to end.
        for (int i = 0; i < 30; ++i)
        {
            Platform::Social::Emulation()->WaitIdle(10);
            Platform::Http::WaitIdle(10);
            Frame();
        }
    }

    SocialNetworkController* m_Wrapper = nullptr;
    std::vector<std::string> m_Events;
};

// Fills all four channels with 200, alpha included, so an alpha of 0 in a sprite can come from
// nothing but the round cut.
Platform::Bitmap Texture(int width, int height)
{
    Platform::Bitmap b;
    b.width = width;
    b.height = height;
    b.rgba.assign(static_cast<std::size_t>(width) * height * 4, 200);
    return b;
}

} // namespace

// A new login: the probe, "FBConnected", "FBLogin" true, the profile, and
// the first picture becomes the avatar (the one equipped before is kept);
// a later picture leaves the avatar alone. A login while logged in only
// refetches the profile.
TEST_F(SocialWrapper, LoginFetchesTheProfileAndTheFirstPictureBecomesTheAvatar)
{
    ASSERT_TRUE(Platform::Social::Current().IsInitialized());
    auto me = std::make_shared<User>();
    me->SetId(GamePlayerProfile::Instance()->userId());
    // An avatar has to be equipped before the login: this "7" is what must turn up under
    // kStoredTaveloAvatar once "FB_" plus the social id has taken its place.
    me->SetEquippedAvatar("7");
    m_Db->UpdateUser(me);

    m_Wrapper->Login();
    Run();
    EXPECT_EQ(m_Host.probes, 1);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"FBConnected", "FBLogin true", "FBPictureFetched"}));
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kConnectedFacebook, false));
    ASSERT_TRUE(m_Wrapper->IsLoggedIn());
    const std::string socialId = Platform::Social::Current().CurrentAccessToken()->userId;
    EXPECT_EQ(m_Wrapper->userFacebookData().id, socialId);
    EXPECT_FALSE(m_Wrapper->FacebookName().empty());
    EXPECT_EQ(m_Db->GetUser()->displayName(), m_Wrapper->FacebookName());
    EXPECT_EQ(m_Db->GetUser()->equippedAvatar(), "FB_" + socialId);
    EXPECT_EQ(GamePlayerProfile::Instance()->GetString(GamePlayerProfile::kStoredTaveloAvatar, ""), "7");
    EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kIsFirstFbPicture, true));
    ASSERT_NE(m_Wrapper->FacebookPictureSprite(), nullptr);
    EXPECT_EQ(m_Wrapper->FacebookPictureSprite()->image.width, 128);

    // Again while logged in: no probe, no "FBConnected", the avatar stays.
    std::shared_ptr<User> user = m_Db->GetUser();
    // Equipping "9" makes a second replacement visible. kIsFirstFbPicture is false by now, so the
    // picture fetched again must not touch it.
    user->SetEquippedAvatar("9");
    m_Db->UpdateUser(user);
    m_Events.clear();
    m_Wrapper->Login();
    Run();
    // The count runs on from the first login, so 1 still means that no further probe was made.
    EXPECT_EQ(m_Host.probes, 1);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"FBLogin true", "FBPictureFetched"}));
    EXPECT_EQ(m_Db->GetUser()->equippedAvatar(), "9");

    m_Events.clear();
    // No Run() follows, so the checks below also require that Logout clears the token and sends
    // its event before it returns.
    m_Wrapper->Logout();
    EXPECT_FALSE(m_Wrapper->IsLoggedIn());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"FBLogout"}));
    EXPECT_FALSE(m_Wrapper->AccessToken().has_value());
}

// The probe finds no network: the lost-connection box, no "FBLogin", the
// unreachable handler; a cancelled login sends "FBLogin" false.
TEST_F(SocialWrapper, NoNetworkAndCancel)
{
    int unreachable = 0;
    m_Wrapper->SetUnreachableHandler([&] { ++unreachable; });
    m_Host.reachable = false;
    m_Wrapper->Login();
    Run();
    EXPECT_EQ(m_Host.lostConnection, 1);
    EXPECT_EQ(unreachable, 1);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_TRUE(m_Log.Contains("No connection"));

    m_Host.reachable = true;
    Platform::Social::EmulatedClient::LoginOutcome cancel;
    cancel.cancel = true;
    // Applies to the login started next; the attempt above ended at the probe.
    Platform::Social::Emulation()->SetNextLoginOutcome(cancel);
    m_Wrapper->Login();
    Run();
    // The list was not cleared in between, so this single entry also shows that the cancelled
    // login sent no "FBConnected".
    EXPECT_EQ(m_Events, (std::vector<std::string>{"FBLogin false"}));
    EXPECT_EQ(unreachable, 1);
}

TEST_F(SocialWrapper, PictureSpritesAreAtMost150Square)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // Above, below and at the limit. 300x200 becomes 150x150, so a large picture is not scaled in
    // proportion; 100x80 is not enlarged.
    for (const Case& c : {Case{300, 200, 150, 150}, Case{100, 80, 100, 80}, Case{150, 150, 150, 150}})
    {
        AvatarPicturePtr sprite = SocialNetworkController::GetPictureSprite(Texture(c.width, c.height));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->image.width, c.expectedWidth);
        EXPECT_EQ(sprite->image.height, c.expectedHeight);
        EXPECT_EQ(sprite->pivotX, 0.0f);
        EXPECT_EQ(sprite->pivotY, 0.0f);
    }
    // A bitmap without pixels gives no sprite at all, so callers have to expect null.
    EXPECT_EQ(SocialNetworkController::GetPictureSprite(Platform::Bitmap{}), nullptr);
}

// A square picture is cut round for the round avatar frames: its corners
// clear, its middle and the middle of its edges kept.
TEST_F(SocialWrapper, PictureSpritesAreRound)
{
    AvatarPicturePtr sprite = SocialNetworkController::GetPictureSprite(Texture(150, 150));
    ASSERT_NE(sprite, nullptr);
    const Platform::Bitmap& b = sprite->image;
    // Four bytes a pixel with alpha last: in a picture 150 wide, (20, 20) is at (20 * 150 + 20) *
    // 4 + 3 = 12083.
    auto alpha = [&](int x, int y) { return b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4 + 3]; };
    // (20, 20) is well inside the square but outside the circle: it lies about 78 pixels from the
    // middle, and the radius is 75.
    for (auto [x, y] : {std::pair{0, 0}, {149, 0}, {0, 149}, {149, 149}, {20, 20}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    // These edge points are 73 or 74 pixels from the middle, just within the circle. Asking for
    // more than 150 instead of exactly 200 leaves room for a softened rim.
    for (auto [x, y] : {std::pair{75, 75}, {75, 1}, {1, 75}, {148, 75}, {75, 148}})
        EXPECT_GT(alpha(x, y), 150) << x << "," << y;
    // Byte 0 belongs to the corner whose alpha was just found to be 0, so the cut may change alpha
    // but not colour.
    EXPECT_EQ(b.rgba[0], 200) << "colours stay";
}

// Pictures of other players: a digits-only id through the graph, and only
// https or loopback addresses.
TEST_F(SocialWrapper, PictureAddressesAreChecked)
{
    for (const char* url :
         {"https://social.emulator.test/1/picture", "http://127.0.0.1:8080/p.png", "http://localhost/p.png"})
        EXPECT_TRUE(SocialNetworkController::IsAllowedPictureUrl(url)) << url;
    // Each address fails for a reason of its own: plain http to another host, a different scheme,
    // no text, a user part before the host, a host that merely begins like the loopback address,
    // and a space. Comparing prefixes would let the loopback lookalike through.
    for (const char* url : {"http://attacker.test/p.png", "file:///etc/passwd", "ftp://x/p", "",
                            "https://user@host/p", "http://127.0.0.1.evil.example/p", "https://a b"})
        EXPECT_FALSE(SocialNetworkController::IsAllowedPictureUrl(url)) << url;

    // The wrapper is not logged in here; the id comes from a user authorised straight at the
    // backend.
    const std::string id =
        Platform::JsonGetString(Call("SocialAuthorize", {{"Permissions", {"user_friends"}}}), "UserId");
    AvatarPicturePtr picture;
    // Shared by the three callbacks below. It must end at 1: the two refused requests drop their
    // callbacks without even a null answer, so a caller cannot count on being called back.
    int answers = 0;
    m_Wrapper->GetFBPicture(id,
                            [&](AvatarPicturePtr p)
                            {
                                picture = std::move(p);
                                ++answers;
                            });
    m_Wrapper->GetFBPicture("../me", [&](AvatarPicturePtr) { ++answers; });
    // Answered here should the check ever let it through.
    int fetched = 0;
    Platform::Http::SetLocalHandler("attacker.test",
                                    [&](const Platform::Http::Request&)
                                    {
                                        ++fetched;
                                        return Platform::Http::Response{};
                                    });
    m_Wrapper->GetFBPictureFromUrl("http://attacker.test/p.png", [&](AvatarPicturePtr) { ++answers; });
    Run();
    EXPECT_EQ(answers, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.width, 150);
    EXPECT_EQ(fetched, 0);
}
