#include "platform/files.h"
#include "support/test_env.h"
#include "ui/markup.h"

#include <gtest/gtest.h>

namespace {

struct MarkupCase {
    const char* name;
    const char* markup;
    const char* html;
};

const MarkupCase kCases[] = {
    {"tray notice", "{B:主窗口已托盘  }\n",
     "<font color=\"#\"><b>主窗口已托盘  </b></font>\r\n<font color=\"#\"></font>\r\n"},
    {"plain line", "hello", "<font color=\"#\">hello</font>\r\n"},
    {"colour anywhere colours the line", "abc{#FF0000}def",
     "<font color=\"#FF0000\">abcdef</font>\r\n"},
    {"same colour twice removed both", "{#FF0000}a{#FF0000}b",
     "<font color=\"#FF0000\">ab</font>\r\n"},
    {"second different colour stays", "{#FF0000}a{#00FF00}b",
     "<font color=\"#FF0000\">a{#00FF00}b</font>\r\n"},
    {"two different bold tokens", "{B:x} and {B:y}",
     "<font color=\"#\"><b>x</b> and <b>y</b></font>\r\n"},
    {"same bold token twice", "{B:x}{B:x}", "<font color=\"#\"><b>x</b><b>x</b></font>\r\n"},
    {"link", "{title:官网url:http://a.b/c}",
     "<font color=\"#\"><a href=\"http://a.b/c\" event=\"http://a.b/c\">官网</a></font>\r\n"},
    {"function link", "点{title:这里url:function}",
     "<font color=\"#\">点<a href=\"function\" event=\"function\">这里</a></font>\r\n"},
    {"label containing url is left alone", "{title:myurlsite url:http://x}",
     "<font color=\"#\">{title:myurlsite url:http://x}</font>\r\n"},
    {"unclosed tokens pass through", "{#abc {B:bold", "<font color=\"#\">{#abc {B:bold</font>\r\n"},
    {"CR LF doubles its CR", "a\r\nb",
     "<font color=\"#\">a\r</font>\r\n<font color=\"#\">b</font>\r\n"},
    {"nothing escaped", "<i>&</i>", "<font color=\"#\"><i>&</i></font>\r\n"},
    {"empty text", "", "<font color=\"#\"></font>\r\n"},
    {"colour bold and link together", "{#0088FF}{B:提示}{title:看url:function}",
     "<font color=\"#0088FF\"><b>提示</b><a href=\"function\" "
     "event=\"function\">看</a></font>\r\n"},
};

TEST(MarkupToHtml, Table) {
    for (const MarkupCase& c : kCases) {
        EXPECT_EQ(markupToHtml(c.markup), c.html) << c.name;
    }
}

// Found by the markup fuzz target: links nested in each other's targets doubled the line with
// every round, 2 to the power of the link count.
TEST(MarkupToHtml, NestedLinkTargetsDoNotGrowWithoutBound) {
    auto text = readFile(testDataPath("markup_nested_links.txt"));
    ASSERT_TRUE(text);
    EXPECT_LT(markupToHtml(*text).size(), 1024u * 1024u);
}

// Every round searches the whole line; a line of thousands of tokens converts the first
// rounds' worth and keeps the rest as written instead of taking time with the square of its
// length.
TEST(MarkupToHtml, TokensPastTheRoundLimitStayAsWritten) {
    std::string markup;
    std::string converted;
    for (int i = 0; i < 1000; ++i) {
        markup += "{B:" + std::to_string(i) + "}";
        converted += i < 64 ? "<b>" + std::to_string(i) + "</b>" : "{B:" + std::to_string(i) + "}";
    }
    EXPECT_EQ(markupToHtml(markup), "<font color=\"#\">" + converted + "</font>\r\n");
}

} // namespace
