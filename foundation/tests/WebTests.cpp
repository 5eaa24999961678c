/*
 * Runs the Web helpers against an HTTP server inside the test process, so no outside network is
 * needed. A test sends requests, then RunUntil lets the HTTP worker finish and ticks the engine,
 * and the callbacks arrive during those frames. Handlers run on the server's threads and share
 * m_Released and m_Received with the test through m_Mutex. TearDown has to free the held handler
 * and quiet the worker before the server and the engine go away.
 */
#include "foundation/CoroutineExecutor.h"
#include "foundation/Web.h"
#include "platform/core/Engine.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"
#include "testing/FoundationFixture.h"
#include "testing/LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <thread>

using Zel::Utils::CoroutineExecutor;
using Zel::Utils::Web;

namespace
{
// Gives a port with no listener, for requests whose connection must be refused.
int ClosedPort()
{
    return Platform::Testing::LoopbackServer::ClosedPort();
}

class WebTest : public Platform::Testing::FoundationTest
{
  protected:
    // Routes are all registered before the server starts, so its threads never see the table
    // change.
    void SetUp() override
    {
        FoundationTest::SetUp();
        Zel::Debugging::M::Init("");
        // Drops the runner left by an earlier test, so none of its coroutines carry over into this
        // engine.
        CoroutineExecutor::ResetForTests();
        m_Engine = std::make_unique<Platform::Engine>();
        // Two RGBA pixels: opaque red, then blue with alpha 128.
        Platform::Bitmap img{2, 1, Platform::Bytes{255, 0, 0, 255, 0, 0, 255, 128}};
        m_Png = *Platform::Images::EncodePng(img);

        m_Server.server().Get("/text", [](const httplib::Request&, httplib::Response& res)
                              { res.set_content("hello from the loopback", "text/plain"); });
        // The body is built from a range because PNG data contains zero bytes, which would cut a C
        // string short.
        m_Server.server().Get("/picture", [this](const httplib::Request&, httplib::Response& res)
                              { res.set_content(std::string(m_Png.begin(), m_Png.end()), "image/png"); });
        // Claims to be a PNG but has no content, so a loader that trusted the header alone would
        // be caught.
        m_Server.server().Get("/empty", [](const httplib::Request&, httplib::Response& res)
                              { res.set_content("", "image/png"); });
        m_Server.server().Get("/missing",
                              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        m_Server.server().Get("/slow",
                              [this](const httplib::Request&, httplib::Response& res)
                              {
                                  std::unique_lock<std::mutex> lock(m_Mutex);
                                  // Holds the reply until TearDown sets m_Released, or for 5 s at
                                  // most. The predicate covers a release that came before the wait
                                  // as well as spurious wake-ups, and the mutex is free while
                                  // waiting.
                                  m_Release.wait_for(lock, std::chrono::seconds(5),
                                                     [this] { return m_Released; });
                                  res.set_content("late", "text/plain");
                              });
        m_Server.server().Post("/post",
                               [this](const httplib::Request& req, httplib::Response& res)
                               {
                                   std::lock_guard<std::mutex> lock(m_Mutex);
                                   // Type and body are kept in one string, so a single comparison
                                   // checks both.
                                   m_Received = req.get_header_value("Content-Type") + "|" + req.body;
                                   res.set_content("thanks", "text/plain");
                               });
        m_Server.server().Put("/upload",
                              [this](const httplib::Request& req, httplib::Response& res)
                              {
                                  std::lock_guard<std::mutex> lock(m_Mutex);
                                  // The uploaded body is binary, so only its length is noted.
                                  m_Received = req.get_header_value("Content-Type") + "|" +
                                               std::to_string(req.body.size());
                                  res.status = 200;
                              });
        ASSERT_TRUE(m_Server.Start());
        // Pretends a local network is present, so the results do not depend on the machine's own
        // connection.
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::ReachableViaLocalArea);
    }

    void TearDown() override
    {
        {
            // The flag is set under the lock. Otherwise the handler could read false, miss the
            // notification and sleep out its 5 s.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Released = true;
        }
        m_Release.notify_all();
        // Cancel first, then wait for the worker, then poll while the engine still exists. The
        // server stops only after that, so no request is cut off by its shutdown.
        Platform::Http::CancelAll();
        EXPECT_TRUE(Platform::Http::WaitIdle(5)) << "the HTTP worker was still busy 5 s after CancelAll";
        Platform::Http::Poll();
        m_Server.Stop();
        Platform::Http::SetReachabilityOverride(std::nullopt);
        // Undoes the short time-out that one test sets, which would otherwise leak into later
        // tests.
        Platform::Settings::ResetForTests();
        m_Engine.reset();
        CoroutineExecutor::ResetForTests();
        FoundationTest::TearDown();
    }

    std::string Url(const std::string& path) const { return m_Server.Url(path); }

    // Steps frames of 0.1 s, letting requests in flight finish before each
    // frame, until `done` holds; answers the frames stepped.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 50)
    {
        int frames = 0;
        // The condition is tested before each frame, so 0 means it already held. Reaching
        // maxFrames is not a failure in itself; callers have to check the outcome themselves.
        while (!done() && frames < maxFrames)
        {
            // Waiting in real time before each virtual frame keeps the frame count independent of
            // how fast the machine is.
            Platform::Http::WaitIdle(5);
            m_Engine->Tick(0.1);
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<Platform::Engine> m_Engine;
    Platform::Testing::LoopbackServer m_Server;
    Platform::Bytes m_Png;
    // Guards m_Released and m_Received, which the server's threads also use.
    std::mutex m_Mutex;
    std::condition_variable m_Release;
    bool m_Released = false;
    std::string m_Received;
};
} // namespace

TEST_F(WebTest, GetDeliversTheBodyOrAnEmptyTextAfterAWarning)
{
    // Optionals tell "not called yet" apart from "called with an empty text", which is what a
    // failure delivers.
    std::optional<std::string> ok, missing, refused;
    Web::Get(Url("/text"), [&](const std::string& s) { ok = s; });
    Web::Get(Url("/missing"), [&](const std::string& s) { missing = s; });
    Web::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x",
             [&](const std::string& s) { refused = s; });
    EXPECT_FALSE(ok); // never within the call
    RunUntil([&] { return ok && missing && refused; });
    EXPECT_EQ(ok, "hello from the loopback");
    EXPECT_EQ(missing, "");
    EXPECT_EQ(refused, "");
    // The match stops after the status code, so the wording of the reason does not matter.
    EXPECT_TRUE(m_Log.Contains("[WebUtils] Url '" + Url("/missing") + "' returned error: 'HTTP/1.1 404"));
    // One warning for each of the two failures and none for the success.
    EXPECT_EQ(m_Log.Count("returned error: '"), 2u);
}

TEST_F(WebTest, GetThatTimesOutIsAnError)
{
    // Far shorter than the 5 s that /slow may hold its reply, so the time-out is what ends the
    // request.
    Platform::Settings::Set("network.timeoutSeconds", 0.3);
    std::optional<std::string> body;
    Web::Get(Url("/slow"), [&](const std::string& s) { body = s; });
    RunUntil([&] { return body.has_value(); });
    EXPECT_EQ(body, "");
    EXPECT_TRUE(m_Log.Contains("[WebUtils] Url '" + Url("/slow") + "' returned error:"));
}

TEST_F(WebTest, LoadTextureCallsBackOnlyWithAPicture)
{
    std::optional<Platform::Bitmap> image;
    int calls = 0;
    auto cb = [&](const Platform::Bitmap& i)
    {
        image = i;
        ++calls;
    };
    Web::LoadTexture(Url("/picture"), cb);
    Web::LoadTexture(Url("/text"), cb);
    Web::LoadTexture(Url("/empty"), cb);
    Web::LoadTexture(Url("/missing"), cb);
    // Three of the four requests never call back, so the wait watches their log lines as well as
    // the pending count.
    RunUntil([&] { return Platform::Http::PendingCount() == 0 && m_Log.Count("[WebUtils]") >= 3; });
    // Two more frames give an unwanted extra callback the chance to show before the calls are
    // counted.
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    // With four bytes per pixel, index 6 is the blue channel of the second pixel.
    EXPECT_EQ(image->rgba[4 + 2], 255); // second pixel blue
    EXPECT_TRUE(m_Log.Contains("[WebUtils] " + Url("/text") + " did not return a valid texture"));
    EXPECT_TRUE(m_Log.Contains("[WebUtils] " + Url("/empty") + " did not return a valid texture"));
    EXPECT_TRUE(m_Log.Contains("[WebUtils] " + Url("/missing") + " returned error: HTTP/1.1 404"));
}

TEST_F(WebTest, GetTextureReportsErrorsToItsErrorCallback)
{
    std::vector<std::string> errors;
    int pictures = 0;
    auto ok = [&](const Platform::Bitmap&) { ++pictures; };
    auto err = [&](const std::string& e) { errors.push_back(e); };
    Web::GetTexture(Url("/picture"), ok, err);
    Web::GetTexture(Url("/text"), ok, err);
    Web::GetTexture(Url("/missing"), ok, err);
    // Each request must end in exactly one of the two callbacks, so the sum reaches 3 whatever
    // their order.
    RunUntil([&] { return pictures + errors.size() == 3; });
    EXPECT_EQ(pictures, 1);
    ASSERT_EQ(errors.size(), 2u);
    // Searched for rather than indexed, since the order in which the requests finish is not fixed.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Not a valid texture"), errors.end());
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.rfind("HTTP/1.1 404", 0) == 0; }),
              1);
}

TEST_F(WebTest, PostAndUpload)
{
    Web::SendPostRequest(Url("/post"), {{"b", "2"}, {"a", "1 & more"}});
    RunUntil([&] { return m_Log.Contains("Received: "); });
    EXPECT_TRUE(m_Log.Contains("Received: thanks"));
    // The pairs keep the order given, b before a, and the ampersand stays as it is because the
    // body is JSON, not a form. The handler filled m_Received before replying, so it is settled
    // once the reply is logged.
    EXPECT_EQ(m_Received, R"(application/json|{"b":"2","a":"1 & more"})");

    Web::SendPostRequest("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/post", {});
    RunUntil([&] { return m_Log.Contains("Error While Sending: "); });
    EXPECT_TRUE(m_Log.Contains("Error While Sending: "));

    bool uploaded = false;
    // 2 x 1 pixels of four bytes need the 8 bytes given here.
    Web::UploadTexture(Url("/upload"), Platform::Bitmap{2, 1, Platform::Bytes(8, 200)},
                       [&] { uploaded = true; });
    RunUntil([&] { return uploaded; });
    EXPECT_TRUE(uploaded);
    EXPECT_TRUE(m_Log.Contains("[WebUtils] Upload complete!"));
    // Checks only the type in front, as the length depends on the PNG encoder.
    EXPECT_EQ(m_Received.rfind("image/png|", 0), 0u);

    bool called = false; // a refused connection still calls back
    Web::UploadTexture("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/upload",
                       Platform::Bitmap{1, 1, Platform::Bytes(4, 1)}, [&] { called = true; });
    RunUntil([&] { return called; });
    EXPECT_TRUE(called);
}

TEST_F(WebTest, StoppedRunnerEndsRequestsWithoutCallback)
{
    bool called = false;
    Web::Get(Url("/text"), [&](const std::string&) { called = true; });
    // Stops the runner before any frame has passed, so the request is still under way.
    CoroutineExecutor::Instance()->GlobalStopAllCoroutines();
    // The condition never holds, so all five frames run and a late callback would be seen.
    RunUntil([] { return false; }, 5);
    EXPECT_FALSE(called);
    EXPECT_EQ(Platform::Http::PendingCount(), 0u);
}

TEST_F(WebTest, CheckConnection)
{
    // No network at all: false within the call.
    Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
    std::optional<bool> offline;
    Web::CheckConnection([&](bool up) { offline = up; }, m_Server.HostPort(), 2);
    // No frame has been stepped, so the answer can only have come from within the call.
    EXPECT_EQ(offline, false);
    Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::ReachableViaLocalArea);

    // A time-out of 0 checks once, right after sending: the answer comes
    // within the call (false for a target that cannot answer; for one that
    // can, whatever the probe had reached by then).
    std::optional<bool> instant, instantRefused;
    Web::CheckConnection([&](bool up) { instant = up; }, m_Server.HostPort(), 0);
    EXPECT_TRUE(instant.has_value());
    Web::CheckConnection([&](bool up) { instantRefused = up; }, "127.0.0.1:" + std::to_string(ClosedPort()),
                         0);
    EXPECT_EQ(instantRefused, false);

    // A target that answers: true at the first check after the probe
    // connected. Each step waits (bounded) for the worker first, so the count
    // of steps depends on the virtual clock only, never on how busy the
    // machine is: 0 when the probe had connected before the first check.
    std::optional<bool> up;
    Web::CheckConnection([&](bool v) { up = v; }, m_Server.HostPort(), 2);
    const int frames = RunUntil([&] { return up.has_value(); }, 20);
    EXPECT_EQ(up, true);
    EXPECT_LE(frames, 1);

    // A target that never answers: false after 20 waits of 0.1 s.
    std::optional<bool> down;
    const double start = m_Engine->time().time;
    Web::CheckConnection([&](bool v) { down = v; }, "127.0.0.1:" + std::to_string(ClosedPort()), 2);
    // Ticks without waiting for the worker, since only virtual time matters here. The 5 s limit
    // ends the loop if no answer comes.
    while (!down && m_Engine->time().time - start < 5)
        m_Engine->Tick(0.05);
    EXPECT_EQ(down, false);
    // The answer can be noticed up to one 0.05 s frame late; the extra 0.001 absorbs rounding.
    EXPECT_NEAR(m_Engine->time().time - start, 2.0, 0.051);
}

// A plain TEST, because the encoder needs neither server nor engine.
TEST(WebPostData, PercentEncodedInOrder)
{
    EXPECT_EQ(Web::DictionaryToPostData({{"a", "1"}, {"b", "2"}}), "a=1&b=2");
    EXPECT_EQ(Web::DictionaryToPostData({}), "");
    // A space becomes %20 rather than a plus sign, the two UTF-8 bytes are encoded separately, and
    // the marks ~ - _ . stay as they are.
    EXPECT_EQ(Web::DictionaryToPostData({{"na me", "x&y=z"}, {"\xC3\xA9", "~ok-_."}}),
              "na%20me=x%26y%3Dz&%C3%A9=~ok-_.");
}
