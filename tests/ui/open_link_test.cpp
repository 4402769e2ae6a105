#include "platform/files.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "ui/gui/open_link.h"

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The programs on the search path for one test: a folder holding only what the case puts there.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& folder) {
        if (const char* path = std::getenv("PATH")) {
            m_saved = path;
        }
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~ScopedSearchPath() {
        if (m_saved) {
            ::setenv("PATH", m_saved->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    std::optional<std::string> m_saved;
};

// A desktop without any opener, or whose opener finds no browser, is told so with the address;
// one whose opener takes the address says nothing.
TEST(OpenLink, SaysSoWhereNoBrowserTakesTheAddress) {
    const struct {
        const char* name;
        const char* opener; // the script standing in for xdg-open; nullptr: none installed
        bool told;
    } cases[] = {
        {"no opener", nullptr, true},
        {"opener without a browser", "#!/bin/sh\nexit 3\n", true},
        {"opener with a browser", "#!/bin/sh\nexit 0\n", false},
    };
    for (const auto& c : cases) {
        std::string folder = makeTestFolder(c.name);
        if (c.opener != nullptr) {
            std::string opener = folder + "/xdg-open";
            ASSERT_TRUE(writeFileAtomic(opener, c.opener));
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        ScopedSearchPath path(folder);
        MessageRecorder messages;
        openLink("http://127.0.0.1:9/feedback.html");
        if (c.told) {
            QTRY_COMPARE_WITH_TIMEOUT(messages.messages().size(), 1u, 10000);
            EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
            EXPECT_TRUE(messages.messages()[0].text.startsWith(
                QStringLiteral("没有找到可以打开网页的浏览器")))
                << c.name;
            EXPECT_TRUE(messages.messages()[0].text.contains(
                QStringLiteral("http://127.0.0.1:9/feedback.html")));
        } else {
            QTest::qWait(1500);
            EXPECT_TRUE(messages.messages().empty()) << c.name;
        }
    }
}

} // namespace
