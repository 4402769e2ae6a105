/*
 * Checks the URLs and the probe marker that the market code builds for the quote, chart, probe and
 * site services. Each test first pins a Deployment field through ScopedDeployment. With
 * serviceBase empty, the real hosts are used. With serviceBase set, only the scheme and host part
 * changes, and every path stays as it was.
 */
#include "market/quote_urls.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TEST(QuoteUrls, DefaultsAreTheRealServicesWithCodesAsTyped) {
    // With serviceBase empty, each builder falls back to its built-in host, so the expected
    // strings below are the defaults.
    ScopedDeployment base(&Deployment::serviceBase, "");
    EXPECT_EQ(tencentQuoteUrl("sh601988"), "http://qt.gtimg.cn/q=sh601988");
    EXPECT_EQ(tencentQuoteUrl("SH601988"), "http://qt.gtimg.cn/q=SH601988");
    // Codes are pasted into the URL exactly as given: no trimming, no case folding and no
    // escaping, so the spaces stay.
    EXPECT_EQ(tencentQuoteUrl(" sz000858 "), "http://qt.gtimg.cn/q= sz000858 ");
    EXPECT_EQ(sinaQuoteUrl("sh601988"), "http://hq.sinajs.cn/list=sh601988");
    EXPECT_EQ(sinaRefererHeader(), "referer: http://finance.sina.com.cn");
    EXPECT_EQ(probePageUrl(), "https://www.baidu.com/");
    EXPECT_EQ(serviceUrl(Service::ProbeSite), "https://www.baidu.com");
}

struct ChartCase {
    int index;
    std::string path;
};

TEST(QuoteUrls, ChartKindsFollowTheListOrder) {
    ScopedDeployment base(&Deployment::serviceBase, "");
    const ChartCase cases[] = {
        {0, "/newchart/daily/n/sz000858.gif"},
        {1, "/newchart/weekly/n/sz000858.gif"},
        {2, "/newchart/monthly/n/sz000858.gif"},
        {3, "/newchart/min/n/sz000858.gif"},
    };
    for (const auto& c : cases) {
        auto kind = chartKindFromIndex(c.index);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(chartImageUrl(*kind, "sz000858"), "http://image.sinajs.cn" + c.path);
    }
    // An empty code still yields a complete path ending in "/n/.gif"; the URL builder does no
    // checking of codes.
    EXPECT_EQ(chartImageUrl(ChartKind::Daily, ""), "http://image.sinajs.cn/newchart/daily/n/.gif");
    // Only indexes 0 to 3 name a chart kind, in the order daily, weekly, monthly, minute; anything
    // outside that range gives an empty optional.
    EXPECT_FALSE(chartKindFromIndex(-1).has_value());
    EXPECT_FALSE(chartKindFromIndex(4).has_value());
}

TEST(QuoteUrls, ServiceBaseReplacesSchemeAndHostOfEveryServiceButKeepsPaths) {
    ScopedDeployment base(&Deployment::serviceBase, "http://127.0.0.1:8123/");
    EXPECT_EQ(tencentQuoteUrl("sh601988"), "http://127.0.0.1:8123/q=sh601988");
    EXPECT_EQ(sinaQuoteUrl("sh601988"), "http://127.0.0.1:8123/list=sh601988");
    EXPECT_EQ(chartImageUrl(ChartKind::Minute, "sh601988"),
              "http://127.0.0.1:8123/newchart/min/n/sh601988.gif");
    EXPECT_EQ(probePageUrl(), "http://127.0.0.1:8123/");
    EXPECT_EQ(serviceUrl(Service::UpdatePage), "http://127.0.0.1:8123/lanhu-monitor/update.html");
    EXPECT_EQ(serviceUrl(Service::UpdateSite), "http://127.0.0.1:8123/lanhu-monitor/");
    EXPECT_EQ(serviceUrl(Service::FeedbackPage),
              "http://127.0.0.1:8123/lanhu-monitor/feedback.html");
    EXPECT_EQ(serviceUrl(Service::HelpPage),
              "http://127.0.0.1:8123/lanhu-monitor/help/exchange-prefix.html");
    // The referer names the portal the request claims to come from, not a service.
    EXPECT_EQ(sinaRefererHeader(), "referer: http://finance.sina.com.cn");
}

TEST(QuoteUrls, ServiceBaseWithoutSchemeIsTakenAsHttp) {
    ScopedDeployment base(&Deployment::serviceBase, "127.0.0.1:9");
    EXPECT_EQ(tencentQuoteUrl("sh000001"), "http://127.0.0.1:9/q=sh000001");
}

TEST(QuoteUrls, EmptyServiceBaseKeepsTheDefaults) {
    ScopedDeployment base(&Deployment::serviceBase, "");
    EXPECT_EQ(tencentQuoteUrl("sh000001"), "http://qt.gtimg.cn/q=sh000001");
}

TEST(ProbeMarker, IsATwelveByteUtf8PhraseUnlessTheEnvironmentSaysOtherwise) {
    {
        ScopedDeployment marker(&Deployment::probeMarker, "");
        EXPECT_EQ(probeMarker(), "百度一下");
        // The default phrase is four characters of three UTF-8 bytes each, 4 × 3 = 12 bytes, which
        // shows it is held as UTF-8 rather than in a two-byte encoding.
        EXPECT_EQ(probeMarker().size(), 12u);
    }
    // A non-empty probeMarker setting replaces the default phrase outright.
    ScopedDeployment marker(&Deployment::probeMarker, "岚湖测试");
    EXPECT_EQ(probeMarker(), "岚湖测试");
}

} // namespace
