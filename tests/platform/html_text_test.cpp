#include "platform/html_text.h"

#include <gtest/gtest.h>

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

} // namespace
