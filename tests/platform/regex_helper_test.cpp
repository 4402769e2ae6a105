/*
 * Tests RegexHelper: execute compiles a pattern with case, multi-line, global and
 * quote-placeholder options and runs it over a subject. matchText, subMatchText, matchCount and
 * subMatchCount then read the stored results by 1-based numbers, with byte offsets. replace
 * rewrites the last subject using script-style dollar escapes. A table-driven parameterised suite
 * covers the options, and single tests cover positions, out-of-range numbers, failed patterns and
 * replacement.
 */
#include "platform/regex_helper.h"

#include <gtest/gtest.h>

namespace {

// The lazy .+? stops at the first charset. The optional non-word character swallows an opening
// quote, and the group takes letters, digits, underscores and hyphens, so "UTF-8" is captured
// whole.
constexpr const char* kCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";

// The four flags follow execute's argument order. count, firstMatch and firstGroup describe the
// result, with firstMatch and firstGroup empty when nothing matches.
struct MatchCase {
    const char* name;
    const char* pattern;
    const char* subject;
    bool caseSensitive;
    bool multiLine;
    bool global;
    bool expandQuotes;
    int count;
    const char* firstMatch;
    const char* firstGroup;
};

// Cases with expandQuotes set rely on the "#引号" placeholder being replaced by a double quote
// before compiling. Without the flag it is matched literally.
const MatchCase kMatchCases[] = {
    {"charset of an upper-case META tag", kCharsetPattern,
     R"(<html><META http-equiv="Content-Type" content="text/html; charset=UTF-8"></html>)", false,
     true, true, false, 1, R"(<META http-equiv="Content-Type" content="text/html; charset=UTF-8)",
     "UTF-8"},
    {"quote before the charset is taken by the optional non-word", kCharsetPattern,
     R"(<meta charset="gb2312">)", false, true, true, false, 1, R"(<meta charset="gb2312)",
     "gb2312"},
    {"no meta tag", kCharsetPattern, "<html><body>行情</body></html>", false, true, true, false, 0,
     "", ""},
    {"meta split over two lines does not match", kCharsetPattern, "<meta\ncharset=utf-8>", false,
     true, true, false, 0, "", ""},
    {"placeholder stands for a double quote", "a#引号b", R"(xa"b)", false, true, true, true, 1,
     R"(a"b)", ""},
    {"placeholder is literal unless asked for", "a#引号b", R"(xa"b)", false, true, true, false, 0,
     "", ""},
    {"case ignored by default", "abc", "xABC", false, true, true, false, 1, "ABC", ""},
    {"case-sensitive", "abc", "xABC", true, true, true, false, 0, "", ""},
    {"global finds every match", R"(\d+)", "1 22 333", false, true, true, false, 3, "1", ""},
    {"non-global stops at the first", R"(\d+)", "1 22 333", false, true, false, false, 1, "1", ""},
    {"multi-line anchors at each line", "^b", "a\nb", false, true, true, false, 1, "b", ""},
    {"single-line anchors at the start only", "^b", "a\nb", false, false, true, false, 0, "", ""},
    {"dot stops at LF", "a.b", "a\nb", false, true, true, false, 0, "", ""},
    {"dot stops at CR", "a.b", "a\rb", false, true, true, false, 0, "", ""},
    {"\\w is ASCII", R"(\w+)", "中文abc", false, true, true, false, 1, "abc", ""},
    {"empty matches advance by one character", "x*", "中b", false, true, true, false, 3, "", ""},
    {"invalid UTF-8 in the subject is matched around", "b(c)",
     "\xff\xfe"
     "bc",
     false, true, true, false, 1, "bc", "c"},
    {"lazy plus", "<(.+?)>", "<a><b>", false, true, true, false, 2, "<a>", "a"},
};

class RegexMatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegexMatchTable, FindsTheExpectedMatches) {
    const MatchCase& c = GetParam();
    RegexHelper regex;
    ASSERT_TRUE(
        regex.execute(c.pattern, c.subject, c.caseSensitive, c.multiLine, c.global, c.expandQuotes))
        << regex.errorText();
    EXPECT_EQ(regex.matchCount(), c.count);
    EXPECT_EQ(regex.matchText(1), c.firstMatch);
    EXPECT_EQ(regex.subMatchText(1, 1), c.firstGroup);
}

// Test names may hold only letters, digits and underscores, so every other byte becomes '_': "\\w
// is ASCII" becomes "_w_is_ASCII".
INSTANTIATE_TEST_SUITE_P(Cases, RegexMatchTable, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// In "价 12 3" the first character takes three UTF-8 bytes. The second group of the first match,
// "2", therefore sits at byte 5, and the second match "3" at byte 7.
TEST(RegexHelper, PositionsAreByteOffsetsIntoTheSubject) {
    RegexHelper regex;
    ASSERT_TRUE(regex.execute(R"((\d)(\d)?)", "价 12 3"));
    std::ptrdiff_t position = 0;
    EXPECT_EQ(regex.matchText(2, &position), "3");
    EXPECT_EQ(position, 7);
    EXPECT_EQ(regex.subMatchText(1, 2, &position), "2");
    EXPECT_EQ(position, 5);
    // subMatchCount is the pattern's two groups, although the second match left group 2 unused.
    EXPECT_EQ(regex.subMatchCount(), 2);
}

// The group is located by its own match offset, 1. A text search for "a" would wrongly give 0.
TEST(RegexHelper, SubMatchPositionIsWhereTheGroupMatchedNotTheFirstEqualText) {
    RegexHelper regex;
    ASSERT_TRUE(regex.execute("a(a)", "aa"));
    std::ptrdiff_t position = 0;
    EXPECT_EQ(regex.subMatchText(1, 1, &position), "a");
    EXPECT_EQ(position, 1);
}

TEST(RegexHelper, NumbersOutsideTheResultGiveEmptyTexts) {
    RegexHelper regex;
    ASSERT_TRUE(regex.execute("(a)|(b)", "b"));
    std::ptrdiff_t position = 0;
    // Match and group numbers start at 1. Zero, negative numbers, a match past the count and a
    // group past the pattern's groups all give empty text and position -1.
    for (auto [match, subMatch] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 3}, {-1, -1}}) {
        EXPECT_EQ(regex.subMatchText(match, subMatch, &position), "") << match << "," << subMatch;
        EXPECT_EQ(position, -1);
    }
    EXPECT_EQ(regex.matchText(0, &position), "");
    EXPECT_EQ(regex.matchText(2), "");
    // A group that took no part in the match.
    EXPECT_EQ(regex.subMatchText(1, 1, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.subMatchText(1, 2), "b");
}

// With no match, no groups are counted even though the pattern has two, and replace returns the
// subject unchanged.
TEST(RegexHelper, NothingFoundCountsNoGroups) {
    RegexHelper regex;
    ASSERT_TRUE(regex.execute("(x)(y)", "abc"));
    EXPECT_EQ(regex.subMatchCount(), 0);
    EXPECT_EQ(regex.replace("z"), "abc");
}

// A failed compile clears the earlier results but keeps the failed pattern and an error text. The
// next successful run clears the error again.
TEST(RegexHelper, InvalidPatternFailsClearlyAndTheNextOneWorks) {
    RegexHelper regex;
    ASSERT_TRUE(regex.execute("b", "abc"));
    EXPECT_FALSE(regex.execute("(unclosed", "(unclosed"));
    EXPECT_FALSE(regex.errorText().empty());
    EXPECT_EQ(regex.pattern(), "(unclosed");
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatchCount(), 0);
    EXPECT_EQ(regex.matchText(1), "");
    EXPECT_EQ(regex.replace("x"), "");

    EXPECT_TRUE(regex.execute("c", "abc"));
    EXPECT_TRUE(regex.errorText().empty());
    EXPECT_EQ(regex.matchText(1), "c");
}

// Before any execute there is no subject, so replace gives an empty string. After a run, pattern
// returns the expanded text, not the placeholder form.
TEST(RegexHelper, PatternIsEmptyBeforeTheFirstRunAndExpandedAfter) {
    RegexHelper regex;
    EXPECT_EQ(regex.pattern(), "");
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.replace("x"), "");
    regex.execute("id=#引号(\\w+)#引号", "", false, true, true, true);
    EXPECT_EQ(regex.pattern(), R"x(id="(\w+)")x");
}

struct ReplaceCase {
    const char* pattern;
    const char* subject;
    bool global;
    const char* replacement;
    const char* expected;
};

// $1 and $2 are groups and $& is the whole match. $` and $' are the text before and after it, and
// $$ is one dollar. "$2$" with one group stays literal. "$12" reads as $1 followed by 2, giving
// "ab2c". "x*" on "ab" matches empty at offsets 0, 1 and 2, giving "-a-b-".
TEST(RegexHelper, ReplaceExpandsScriptStyleEscapes) {
    const ReplaceCase cases[] = {
        {R"((\w+)@(\w+))", "a@b c@d", true, "$2@$1", "b@a d@c"},
        {R"((\w+)@(\w+))", "a@b c@d", false, "$2@$1", "b@a c@d"},
        {"b", "abc", true, "[$&]", "a[b]c"},
        {"b", "abc", true, "[$`|$']", "a[a|c]c"},
        {"b", "abc", true, "$$", "a$c"},
        {"(b)", "abc", true, "$2$", "a$2$c"},
        {"(b)", "abc", true, "$12", "ab2c"},
        {"x*", "ab", true, "-", "-a-b-"},
        {"价", "股价涨", true, "格", "股格涨"},
    };
    for (const ReplaceCase& c : cases) {
        RegexHelper regex;
        // Every case is case-insensitive and multi-line, and only the global flag varies.
        ASSERT_TRUE(regex.execute(c.pattern, c.subject, false, true, c.global));
        EXPECT_EQ(regex.replace(c.replacement), c.expected) << c.pattern << " " << c.replacement;
    }
}

} // namespace
