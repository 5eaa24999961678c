#include "foundation/Web.h"

#include "foundation/CoroutineExecutor.h"
#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Format.h"
#include "platform/services/Http.h"
#include "platform/services/Json.h"

#include <memory>

namespace Zel::Utils
{
namespace
{
using Debugging::M;

// The outcome of one request, filled by the HTTP callback.
struct Pending
{
    bool done = false;
    Platform::Http::Response response;
};

std::shared_ptr<Pending>
Track(Platform::Http::RequestId& id,
      const std::function<Platform::Http::RequestId(Platform::Http::Callback)>& start)
{
    auto pending = std::make_shared<Pending>();
    id = start(
        [pending](const Platform::Http::Response& r)
        {
            pending->response = r;
            pending->done = true;
        });
    return pending;
}

// A wait, from the next frame on, until the request has finished. The
// completions are handed over by Http::Poll; the wait polls each frame
// itself, so web routines deliver whether or not the frame loop also polls
// the network. (Nothing is polled within the call that starts a request.)
Platform::WaitUntil UntilDone(std::shared_ptr<Pending> pending)
{
    return Platform::WaitUntil(
        [pending]
        {
            Platform::Http::Poll();
            return pending->done;
        });
}

// One request of a routine: started when made, cancelled if the routine ends
// before it did (runner stopped or destroyed), so no callback outlives the
// routine.
struct RequestGuard
{
    explicit RequestGuard(const std::function<Platform::Http::RequestId(Platform::Http::Callback)>& start)
        : pending(Track(id, start))
    {
    }
    RequestGuard(const RequestGuard&) = delete;
    RequestGuard& operator=(const RequestGuard&) = delete;
    ~RequestGuard()
    {
        if (pending && !pending->done)
            Platform::Http::Cancel(id);
    }

    Platform::WaitUntil Done() const { return UntilDone(pending); }
    const Platform::Http::Response& Response() const { return pending->response; }

    Platform::Http::RequestId id = 0;
    std::shared_ptr<Pending> pending;
};

Platform::Routine GetRoutine(std::string url, std::function<void(const std::string&)> callback)
{
    const RequestGuard guard([&](Platform::Http::Callback cb) { return Platform::Http::Get(url, cb); });
    co_await guard.Done();
    const Platform::Http::Response& r = guard.Response();
    if (r.Succeeded())
    {
        if (callback)
            callback(r.Text());
        co_return;
    }
    M::LogWarningF("WebUtils", "Url '{0}' returned error: '{1}'", url, r.error);
    if (callback)
        callback(std::string());
}

Platform::Routine LoadTextureRoutine(std::string url, std::function<void(const Platform::Bitmap&)> callback,
                                     std::function<void(const std::string&)> errCallback)
{
    const RequestGuard guard([&](Platform::Http::Callback cb) { return Platform::Http::Get(url, cb); });
    co_await guard.Done();
    const Platform::Http::Response& r = guard.Response();
    if (!r.Succeeded())
    {
        M::LogErrorF("WebUtils", "{0} returned error: {1}", url, r.error);
        if (errCallback)
            errCallback(r.error);
        co_return;
    }
    const std::optional<Platform::Bitmap> image = Platform::Images::Decode(r.body);
    if (image && image->width > 0)
    {
        if (callback)
            callback(*image);
        co_return;
    }
    M::LogErrorF("WebUtils", "{0} did not return a valid texture", url);
    if (errCallback)
        errCallback("Did not return a valid texture");
}

Platform::Routine GetTextureRoutine(std::string url, std::function<void(const Platform::Bitmap&)> callback,
                                    std::function<void(const std::string&)> errCallback)
{
    const RequestGuard guard([&](Platform::Http::Callback cb) { return Platform::Http::Get(url, cb); });
    co_await guard.Done();
    const Platform::Http::Response& r = guard.Response();
    if (!r.Succeeded())
    {
        Platform::Log::Error(r.error);
        if (errCallback)
            errCallback(r.error);
        co_return;
    }
    const std::optional<Platform::Bitmap> image = Platform::Images::Decode(r.body);
    if (!image || image->Empty())
    {
        Platform::Log::Error(url + " did not return a valid texture");
        if (errCallback)
            errCallback("Not a valid texture");
        co_return;
    }
    if (callback)
        callback(*image);
}

Platform::Routine PostRoutine(std::string url, std::string body)
{
    const RequestGuard guard([&](Platform::Http::Callback cb)
                             { return Platform::Http::PostJson(url, std::move(body), cb); });
    co_await guard.Done();
    const Platform::Http::Response& r = guard.Response();
    if (r.networkError)
        Platform::Log::Info("Error While Sending: " + r.error);
    else
        Platform::Log::Info("Received: " + r.Text());
}

Platform::Routine UploadRoutine(std::string url, Platform::Bytes png, std::function<void()> callback)
{
    const RequestGuard guard([&](Platform::Http::Callback cb)
                             { return Platform::Http::PutPng(url, std::move(png), cb); });
    co_await guard.Done();
    const Platform::Http::Response& r = guard.Response();
    M::Log("WebUtils", r.networkError ? r.error : std::string("Upload complete!"));
    if (callback)
        callback();
}

Platform::Routine CheckConnectionRoutine(std::function<void(bool)> callback, std::string pingTarget,
                                         float timeout)
{
    // Kept in double precision: a float interval (0.1f is slightly above 0.1)
    // would make each wait last one frame more than 0.1 s at common frame
    // lengths.
    double waited = 0.0;
    const double checkInterval = 0.1;
    const std::shared_ptr<Platform::Http::EchoProbe> echo =
        Platform::Http::StartEcho(pingTarget, timeout > 0.0f ? static_cast<double>(timeout) : 0.0);
    while (true)
    {
        const bool answered = echo && echo->IsDone();
        if (answered || !(waited < static_cast<double>(timeout)))
        {
            if (callback)
                callback(answered);
            co_return;
        }
        waited += checkInterval;
        co_await Platform::WaitSeconds(checkInterval);
    }
}

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c))
            out += ch;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
} // namespace

Platform::RoutineHandle Web::Run(Platform::Routine routine)
{
    CoroutineExecutor* executor = CoroutineExecutor::Instance();
    if (!executor)
        return {};
    return executor->StartRoutine(std::move(routine));
}

Platform::RoutineHandle Web::Get(std::string url, std::function<void(const std::string&)> callback)
{
    return Run(GetRoutine(std::move(url), std::move(callback)));
}

Platform::RoutineHandle Web::LoadTexture(std::string url,
                                         std::function<void(const Platform::Bitmap&)> callback)
{
    return Run(LoadTextureRoutine(std::move(url), std::move(callback), nullptr));
}

Platform::RoutineHandle Web::GetTexture(std::string url,
                                        std::function<void(const Platform::Bitmap&)> callback,
                                        std::function<void(const std::string&)> errCallback)
{
    return Run(GetTextureRoutine(std::move(url), std::move(callback), std::move(errCallback)));
}

Platform::RoutineHandle Web::SendPostRequest(std::string url, PostData postData)
{
    Platform::Json body = Platform::Json::object();
    for (auto& [key, value] : postData)
        body[key] = value;
    return Run(PostRoutine(std::move(url), Platform::ToJsonText(body)));
}

Platform::RoutineHandle Web::UploadTexture(std::string url, const Platform::Bitmap& tex,
                                           std::function<void()> callback)
{
    std::string reason;
    std::optional<Platform::Bytes> png = Platform::Images::EncodePng(tex, &reason);
    if (!png)
    {
        M::LogError("WebUtils",
                    "Upload to " + url + " skipped: the picture does not encode as PNG (" + reason + ")");
        if (callback)
            callback();
        return {};
    }
    return Run(UploadRoutine(std::move(url), std::move(*png), std::move(callback)));
}

Platform::RoutineHandle Web::CheckConnection(std::function<void(bool)> callback, std::string pingTarget,
                                             float timeout)
{
    if (Platform::Http::InternetReachability() == Platform::Http::Reachability::NotReachable)
    {
        if (callback)
            callback(false);
        return {};
    }
    return Run(CheckConnectionRoutine(std::move(callback), std::move(pingTarget), timeout));
}

std::string Web::DictionaryToPostData(const PostData& dictionary)
{
    std::string out;
    for (const auto& [key, value] : dictionary)
    {
        if (!out.empty())
            out += '&';
        out += PercentEncode(key) + "=" + PercentEncode(value);
    }
    return out;
}

} // namespace Zel::Utils
