#pragma once
// Web: fire-and-forget HTTP helpers and a reachability probe. Each operation
// runs as a routine on the CoroutineExecutor and reports through its callback
// on the main thread, from within the runner's frame update, once the
// request has finished; nothing blocks. No retry, no cache; stopping the
// runner's routines (or destroying it) ends pending requests without any
// callback.

#include "platform/core/Routine.h"
#include "platform/services/Image.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zel::Utils
{

class Web
{
  public:
    // Keys and values in their order.
    using PostData = std::vector<std::pair<std::string, std::string>>;

    // GET; callback(body), or callback("") after a warning on error.
    static Platform::RoutineHandle Get(std::string url, std::function<void(const std::string&)> callback);
    // GET of an image; callback only on success (errors are logged).
    static Platform::RoutineHandle LoadTexture(std::string url,
                                               std::function<void(const Platform::Bitmap&)> callback);
    // GET of an image; callback(image) or errCallback(message).
    static Platform::RoutineHandle GetTexture(std::string url,
                                              std::function<void(const Platform::Bitmap&)> callback,
                                              std::function<void(const std::string&)> errCallback);
    // POST of the map as a JSON object; the outcome is logged.
    static Platform::RoutineHandle SendPostRequest(std::string url, PostData postData);
    // PUT of the image as PNG; callback() when finished, in every case.
    static Platform::RoutineHandle UploadTexture(std::string url, const Platform::Bitmap& tex,
                                                 std::function<void()> callback);
    // callback(true) when an echo of pingTarget answers within about timeout
    // seconds (polled every 0.1 s of game time); callback(false) at once,
    // within the call, when the device has no network at all.
    static Platform::RoutineHandle CheckConnection(std::function<void(bool)> callback, std::string pingTarget,
                                                   float timeout);

    // "k1=v1&k2=v2" with keys and values percent-encoded (RFC 3986
    // unreserved characters are kept).
    static std::string DictionaryToPostData(const PostData& dictionary);

  private:
    static Platform::RoutineHandle Run(Platform::Routine routine);
};

} // namespace Zel::Utils
