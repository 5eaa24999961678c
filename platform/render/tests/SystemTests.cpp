/*
 * Checks which strings count as web addresses, then that OpenURL passes only those on. A stub
 * launcher records the calls in place of the desktop, and a log capture opened before them shows
 * what was reported for refusals and failed starts.
 */
#include "platform/core/Log.h"
#include "platform/render/System.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(OpenUrl, OnlyWebAddressesReachTheDesktop)
{
    struct Case
    {
        const char* url;
        bool web;
    } cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://Example.com", true},
        {"https://user@example.com:8443/x", true},
        {"http://[::1]:8080/", true},
        {"https://", false},
        {"http:///path", false},
        {"https://:80/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"--help", false},
        {"example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--foo", false},
        {"https://example.com/;rm -rf ~", false},
        {"", false},
    };
    // The streamed address tells which row failed, since all rows share one assertion.
    for (auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;

    std::vector<std::string> opened;
    SetUrlLauncherForTests(
        [&](const std::string& u)
        {
            opened.push_back(u);
            return true;
        });
    LogCapture log;
    EXPECT_TRUE(OpenURL("https://example.com/page?token=secret"));
    EXPECT_FALSE(OpenURL("file:///etc/passwd?token=secret"));
    EXPECT_FALSE(OpenURL("$(reboot)"));
    // This launcher reports failure, so even an accepted address makes OpenURL return false; it
    // records nothing, so opened keeps one entry.
    SetUrlLauncherForTests([](const std::string&) { return false; });
    EXPECT_FALSE(OpenURL("https://example.com/other?token=secret"));
    SetUrlLauncherForTests(nullptr);

    // The launcher gets the address with its query intact, and the two refused strings never reach
    // it.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/page?token=secret"});
    EXPECT_TRUE(log.Contains("refused, not a web address: file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("could not start xdg-open for https://example.com/other"));
    EXPECT_FALSE(log.Contains("secret")); // queries are never logged
}
