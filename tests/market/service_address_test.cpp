/*
 * Checks that rebaseUrl and serviceBase swap only the scheme, host and port of a URL for the
 * configured serviceBase, and that an empty setting leaves every URL as it is.
 */
#include "market/service_address.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceAddress, WithoutOverrideEverythingStays) {
    ScopedDeployment override(&Deployment::serviceBase, "");
    EXPECT_EQ(serviceBase("http://qt.gtimg.cn"), "http://qt.gtimg.cn");
    EXPECT_EQ(rebaseUrl("https://hq.sinajs.cn/list=sh600519"),
              "https://hq.sinajs.cn/list=sh600519");
}

TEST(ServiceAddress, OverrideReplacesSchemeHostAndPort) {
    ScopedDeployment override(&Deployment::serviceBase, "http://127.0.0.1:8080/");
    EXPECT_EQ(serviceBase("http://qt.gtimg.cn"), "http://127.0.0.1:8080");
    // Everything after the authority is kept, including a bare "?x=1" with no slash added. A URL's
    // own https scheme and explicit :443 are replaced by the base's scheme and port. Text that
    // does not parse as a URL comes back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"http://qt.gtimg.cn/q=sh600519", "http://127.0.0.1:8080/q=sh600519"},
        {"https://image.sinajs.cn:443/newchart/daily/n/sh600519.gif",
         "http://127.0.0.1:8080/newchart/daily/n/sh600519.gif"},
        {"http://www.example.com", "http://127.0.0.1:8080"},
        {"http://www.example.com?x=1", "http://127.0.0.1:8080?x=1"},
        {"not a url", "not a url"},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(rebaseUrl(url), expected) << url;
    }
}

} // namespace
