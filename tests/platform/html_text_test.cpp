#include "platform/html_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct TextCase {
    const char* name;
    const char* html;
    const char* text;
};

const TextCase kCases[] = {
    {"plain fragment", "hello <b>world</b>", "hello world"},
    {"scripts and styles are not text", "<style>p{}</style>a<script>var x=1;</script>b", "ab"},
    {"blocks on their own lines", "<div>one</div><p>two</p>three", "one\r\ntwo\r\nthree"},
    {"br breaks a line", "a<br>b", "a\r\nb"},
    {"white space collapses", "  a \n\t  b  ", "a b"},
    {"entities decoded", "1 &lt; 2 &amp;&amp; 中文&nbsp;", "1 < 2 && 中文\xC2\xA0"},
    {"whole document", "<html><head><title>t</title></head><body><h1>版本</h1>1.1</body></html>",
     "版本\r\n1.1"},
    {"broken markup still gives its text", "<div><b>a<i>b</div>c", "ab\r\nc"},
    {"empty", "", ""},
};

TEST(HtmlToPlainText, Table) {
    for (const TextCase& c : kCases) {
        EXPECT_EQ(htmlToPlainText(c.html), c.text) << c.name;
    }
}

std::string repeated(std::string_view unit, std::size_t bytes) {
    std::string text;
    while (text.size() + unit.size() <= bytes) {
        text += unit;
    }
    return text;
}

// Pages built to make the parser's work grow with the square of their nesting are refused
// before it starts; real pages with as many tags that close (or close each other) are read.
TEST(HtmlToPlainText, DeepOrHugePagesAreRefusedOrdinaryOnesRead) {
    struct Case {
        const char* name;
        std::string html;
        bool read;
    };
    const Case cases[] = {
        {"200 KiB of unclosed divs", repeated("<div>", 200 * 1024), false},
        {"4 MiB of unclosed divs", repeated("<div>", 4 * 1024 * 1024), false},
        {"divs that never end: <div/> is no end in HTML", repeated("<div/>", 64 * 1024), false},
        {"an end tag does not reach out of a table cell",
         repeated("<div><table><tr><td></div>", 64 * 1024), false},
        {"misnested bold keeps its block open", repeated("<b><div></b>", 64 * 1024), false},
        {"larger than any reply", repeated("a", kMaxHtmlBytes + 1), false},
        {"one level past the limit", repeated("<div>", 5 * (kMaxHtmlDepth + 1)) + "x", false},
        {"unclosed list items close each other", repeated("<li>x", 200 * 1024), true},
        {"closed tags in any number", repeated("<b>x</b>", 200 * 1024), true},
        {"tags inside a script are no tags",
         "<script>" + repeated("'<div>'+", 64 * 1024) + "</script>x", true},
        {"self-closed SVG elements", "<svg>" + repeated("<path/>", 64 * 1024) + "</svg>x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlToPlainText(c.html).has_value(), c.read) << c.name;
    }
}

TEST(HtmlToPlainText, PageAtTheNestingLimitKeepsItsText) {
    std::string html = repeated("<div>", 5 * kMaxHtmlDepth) + "深处" +
                       repeated("</div>", 6 * kMaxHtmlDepth) + "<p>后面</p>";
    EXPECT_EQ(htmlToPlainText(html), "深处\r\n后面");
}

// Past the estimate, the parse itself is bounded: a page that rebuilds its formatting in every
// block grows the tree with the square of its length, and the budget gives up on it.
TEST(HtmlToPlainText, ParseThatOutgrowsItsBudgetIsRefused) {
    std::string html;
    for (int i = 0; i < 20000; ++i) {
        html += "<div><b id=" + std::to_string(i) + "></div>";
    }
    html += "x" + repeated("<i>y</i>", 160 * 1024);
    EXPECT_EQ(htmlToPlainText(html), std::nullopt);
}

TEST(HtmlToPlainText, StopRequestEndsTheConversion) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(htmlToPlainText("<p>text</p>", stop.get_token()), std::nullopt);
    EXPECT_EQ(htmlToPlainText("<p>text</p>"), "text");
}

} // namespace
