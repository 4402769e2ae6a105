/*
 * Tests the GBK helpers: round trips between UTF-8 and GBK, exact bytes, damaged input, characters
 * GBK cannot hold, decoding by charset name, and cutting GBK text without splitting a character.
 */
#include "platform/charset.h"

#include <gtest/gtest.h>

namespace {

TEST(Charset, GbkRoundTripOfChineseText) {
    const std::string text = "岚湖股票监控：中国银行 sh601988";
    std::string gbk = utf8ToGbk(text);
    // 11 Chinese characters at two bytes each plus 9 ASCII characters at one byte give 31 bytes,
    // and gbkLength must agree with this.
    EXPECT_EQ(gbk.size(), 11u * 2 + 9u);
    EXPECT_EQ(gbkToUtf8(gbk), text);
    EXPECT_EQ(gbkLength(text), gbk.size());
}

TEST(Charset, KnownGbkBytes) {
    EXPECT_EQ(utf8ToGbk("中国"), "\xD6\xD0\xB9\xFA");
    EXPECT_EQ(gbkToUtf8("\xD6\xD0\xB9\xFA"), "中国");
}

TEST(Charset, TildeAsSecondByteStaysInsideTheCharacter) {
    // 0x7E can be the trail byte of a GBK character; decoding must keep the pair together.
    std::string gbk = "\x81\x7E";
    std::string utf8 = gbkToUtf8(gbk);
    EXPECT_EQ(utf8.find('~'), std::string::npos);
    EXPECT_EQ(utf8ToGbk(utf8), gbk);
}

TEST(Charset, DamagedGbkBecomesReplacementCharactersNotFailure) {
    // The bytes after "ab" do not form a whole valid character. They must become U+FFFD while the
    // ASCII prefix survives.
    std::string damaged = "ab\xFF\xD6";
    std::string utf8 = gbkToUtf8(damaged);
    EXPECT_EQ(utf8.substr(0, 2), "ab");
    EXPECT_NE(utf8.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(Charset, CharacterGbkLacksBecomesOneQuestionMark) {
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
}

TEST(Charset, DecodeAsNamedCharsets) {
    EXPECT_EQ(decodeAs("\xE4\xB8\xAD", "utf-8").value_or(""), "中");
    EXPECT_EQ(decodeAs("\xD6\xD0", "gb2312").value_or(""), "中");
    EXPECT_FALSE(decodeAs("abc", "no-such-charset"));
}

TEST(Charset, GbkPrefixNeverSplitsACharacter) {
    std::string gbk = utf8ToGbk("a中国"); // 1 + 2 + 2 bytes
    struct Case {
        std::size_t limit;
        std::size_t expected;
    };
    // A limit that falls inside a two-byte character rounds down to that character's start: limit
    // 2 gives 1 byte, limit 4 gives 3. A limit past the end gives all 5 bytes.
    for (Case c :
         {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 5}, Case{9, 5}}) {
        EXPECT_EQ(gbkPrefix(gbk, c.limit).size(), c.expected) << "limit " << c.limit;
    }
}

} // namespace
