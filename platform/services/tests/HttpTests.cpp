#include "platform/services/Http.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/services/Image.h"
#include "testing/LoopbackServer.h"

using namespace Platform;

namespace
{
int ClosedPort()
{
    return Testing::LoopbackServer::ClosedPort();
}

class HttpTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Bitmap img{2, 1, Bytes{255, 0, 0, 255, 0, 0, 255, 128}};
        m_Png = *Images::EncodePng(img);
        m_Server.server().Get("/text", [](const httplib::Request&, httplib::Response& res)
                              { res.set_content("hello from the loopback", "text/plain"); });
        m_Server.server().Get("/picture", [this](const httplib::Request&, httplib::Response& res)
                              { res.set_content(std::string(m_Png.begin(), m_Png.end()), "image/png"); });
        m_Server.server().Get("/missing",
                              [](const httplib::Request&, httplib::Response& res)
                              {
                                  res.status = 404;
                                  res.set_content("nope", "text/plain");
                              });
        m_Server.server().Get("/slow",
                              [this](const httplib::Request&, httplib::Response& res)
                              {
                                  std::unique_lock<std::mutex> lock(m_Mutex);
                                  m_Release.wait_for(lock, std::chrono::seconds(5),
                                                     [this] { return m_Released; });
                                  res.set_content("late", "text/plain");
                              });
        m_Server.server().Post(
            "/echo", [](const httplib::Request& req, httplib::Response& res)
            { res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain"); });
        m_Server.server().Put("/upload",
                              [this](const httplib::Request& req, httplib::Response& res)
                              {
                                  std::lock_guard<std::mutex> lock(m_Mutex);
                                  m_Uploaded = req.body;
                                  m_UploadType = req.get_header_value("Content-Type");
                                  res.status = 200;
                              });
        ASSERT_TRUE(m_Server.Start());
    }

    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Released = true;
        }
        m_Release.notify_all();
        Http::CancelAll();
        EXPECT_TRUE(Http::WaitIdle(5)) << "the HTTP worker was still busy 5 s after CancelAll";
        Http::Poll();
        m_Server.Stop();
        Http::SetReachabilityOverride(std::nullopt);
    }

    std::string Url(const std::string& path) const { return m_Server.Url(path); }

    // Waits for the worker, then delivers on this thread.
    void Deliver()
    {
        ASSERT_TRUE(Http::WaitIdle(10));
        Http::Poll();
    }

    Platform::Testing::LoopbackServer m_Server;
    Bytes m_Png;
    std::mutex m_Mutex;
    std::condition_variable m_Release;
    bool m_Released = false;
    std::string m_Uploaded, m_UploadType;
};
} // namespace

TEST_F(HttpTest, GetTextAndBytesDeliveredOnlyThroughPoll)
{
    std::optional<Http::Response> text, picture;
    const std::thread::id self = std::this_thread::get_id();
    Http::Get(Url("/text"),
              [&](const Http::Response& r)
              {
                  EXPECT_EQ(std::this_thread::get_id(), self);
                  text = r;
              });
    Http::Get(Url("/picture"), [&](const Http::Response& r) { picture = r; });
    ASSERT_TRUE(Http::WaitIdle(10));
    EXPECT_FALSE(text); // nothing runs before Poll
    EXPECT_EQ(Http::PendingCount(), 2u);
    EXPECT_EQ(Http::Poll(), 2u);
    ASSERT_TRUE(text && picture);
    EXPECT_TRUE(text->Succeeded());
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->Text(), "hello from the loopback");
    EXPECT_EQ(text->Header("content-type"), "text/plain");
    EXPECT_EQ(picture->body, m_Png);
    std::optional<Bitmap> decoded = Images::Decode(picture->body);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(Http::PendingCount(), 0u);
}

TEST_F(HttpTest, PostJsonAndPutPng)
{
    std::optional<Http::Response> posted, put;
    Http::PostJson(Url("/echo"), R"({"a":"1"})", [&](const Http::Response& r) { posted = r; });
    Http::PutPng(Url("/upload"), m_Png, [&](const Http::Response& r) { put = r; });
    Deliver();
    ASSERT_TRUE(posted && put);
    EXPECT_EQ(posted->Text(), "application/json|{\"a\":\"1\"}");
    EXPECT_TRUE(put->Succeeded());
    std::lock_guard<std::mutex> lock(m_Mutex);
    EXPECT_EQ(m_UploadType, "image/png");
    EXPECT_EQ(Bytes(m_Uploaded.begin(), m_Uploaded.end()), m_Png);
}

TEST_F(HttpTest, FailuresAreReportedAsFailures)
{
    std::optional<Http::Response> missing, refused, timedOut, badScheme;
    Http::Get(Url("/missing"), [&](const Http::Response& r) { missing = r; });
    Http::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x",
              [&](const Http::Response& r) { refused = r; });
    Http::Request slow;
    slow.url = Url("/slow");
    slow.timeoutSeconds = 0.2;
    Http::Send(slow, [&](const Http::Response& r) { timedOut = r; });
    Http::Get("file:///etc/passwd", [&](const Http::Response& r) { badScheme = r; });
    Deliver();
    ASSERT_TRUE(missing && refused && timedOut && badScheme);

    EXPECT_FALSE(missing->Succeeded());
    EXPECT_FALSE(missing->networkError);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->error.find("404"), std::string::npos);

    EXPECT_FALSE(refused->Succeeded());
    EXPECT_TRUE(refused->networkError);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());

    EXPECT_FALSE(timedOut->Succeeded());
    EXPECT_TRUE(timedOut->networkError);

    EXPECT_FALSE(badScheme->Succeeded());
    EXPECT_TRUE(badScheme->body.empty());
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack)
{
    bool called = false;
    Http::RequestId id = Http::Get(Url("/text"), [&](const Http::Response&) { called = true; });
    Http::Cancel(id);
    Deliver();
    EXPECT_FALSE(called);

    Http::Get(Url("/text"), [&](const Http::Response&) { called = true; });
    ASSERT_TRUE(Http::WaitIdle(10));
    Http::CancelAll(); // finished but not yet delivered
    EXPECT_EQ(Http::Poll(), 0u);
    EXPECT_FALSE(called);

    Http::Response blocking = Http::SendBlocking(Http::Request{"GET", Url("/text"), {}, {}, 0});
    EXPECT_EQ(blocking.Text(), "hello from the loopback");
}

TEST_F(HttpTest, EchoProbeConnectsOrFails)
{
    auto up = Http::StartEcho(m_Server.HostPort(), 2);
    auto down = Http::StartEcho("127.0.0.1:" + std::to_string(ClosedPort()), 2);
    ASSERT_TRUE(Http::WaitIdle(10));
    EXPECT_TRUE(up->IsDone());
    EXPECT_FALSE(up->HasFailed());
    EXPECT_GE(up->TimeMs(), 0);
    EXPECT_FALSE(down->IsDone()); // refused is not an answer
    EXPECT_TRUE(down->HasFailed());
    EXPECT_EQ(Http::Poll(), 0u); // probes report through their object only

    Http::SetReachabilityOverride(Http::Reachability::NotReachable);
    EXPECT_EQ(Http::InternetReachability(), Http::Reachability::NotReachable);
}
