/*
 * Checks DecipherField and EncipherField under kUpdateCipherKey. They turn text into a field made
 * of a two-character salt followed by letters A to P, and back again. Fixed vectors pin the exact
 * output, and round trips cover GBK text, an address and 1000 bytes of 0xFF.
 */
#include "platform/charset.h"
#include "tools/update_cipher.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Vectors worked out by hand-written code of the same rules, independent of this one.
struct CipherCase {
    std::string field;
    std::string plainUtf8;
};

TEST(DecipherField, KnownFieldsGiveTheirPlaintext) {
    const CipherCase cases[] = {
        {"XyNPEKII", "1.0"},
        {"abJJFPKC", "1.1"},
        {"Q7OHPGMAFH", "中国"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8(DecipherField(c.field, kUpdateCipherKey)), c.plainUtf8) << c.field;
    }
}

TEST(DecipherField, LettersCountInEitherCase) {
    // Lower-case letters after the salt decipher like their upper-case forms, giving the same 1.0.
    EXPECT_EQ(DecipherField("XynpekiI", kUpdateCipherKey), "1.0");
}

TEST(DecipherField, EmptyFieldGivesEmptyText) {
    EXPECT_EQ(DecipherField("", kUpdateCipherKey), "");
}

TEST(DecipherField, SaltAloneOrAnOddLetterDoesNotOverrun) {
    // A field no longer than its salt yields no bytes.
    EXPECT_EQ(DecipherField("X", kUpdateCipherKey), "");
    EXPECT_EQ(DecipherField("Xy", kUpdateCipherKey), "");
    // A last group of one letter is a byte of its own.
    EXPECT_EQ(DecipherField("XyNPEKIIB", kUpdateCipherKey).size(), 4u);
}

TEST(DecipherField, DependsOnKeyAndSalt) {
    EXPECT_NE(DecipherField("XyNPEKII", "12345"), "1.0");
    // Changing the key, or only one character of the salt, changes the output.
    EXPECT_NE(DecipherField("XzNPEKII", kUpdateCipherKey), "1.0");
}

TEST(EncipherField, IsUndoneByDecipherField) {
    const std::string plains[] = {
        "1.0",
        utf8ToGbk("1. 监控小窗刷新更稳定\r\n2. 修正提示"),
        "https://example.org/lanhu-monitor-1.1.tar.gz",
        std::string(1000, '\xFF'),
    };
    for (const auto& plain : plains) {
        auto field = EncipherField(plain, kUpdateCipherKey, "Q7");
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->substr(0, 2), "Q7");
        // Each byte takes two of the sixteen letters A to P: the 6 letters after the salt of
        // XyNPEKII give the 3 bytes of 1.0.
        EXPECT_EQ(field->find_first_not_of("ABCDEFGHIJKLMNOP", 2), std::string::npos);
        EXPECT_EQ(DecipherField(*field, kUpdateCipherKey), plain);
    }
    EXPECT_EQ(EncipherField("1.0", kUpdateCipherKey, "Xy"), "XyNPEKII");
}

TEST(EncipherField, RefusesSaltsThatWouldBreakThePage) {
    // A salt must be exactly two characters and must not contain page delimiters such as ~ and $.
    EXPECT_FALSE(EncipherField("1.0", kUpdateCipherKey, "Q").has_value());
    EXPECT_FALSE(EncipherField("1.0", kUpdateCipherKey, "Q7x").has_value());
    EXPECT_FALSE(EncipherField("1.0", kUpdateCipherKey, "~a").has_value());
    EXPECT_FALSE(EncipherField("1.0", kUpdateCipherKey, "a$").has_value());
    // Empty text gives an empty field, without even the salt.
    EXPECT_EQ(EncipherField("", kUpdateCipherKey, "Q7"), "");
}

} // namespace
