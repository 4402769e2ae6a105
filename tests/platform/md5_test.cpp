/*
 * Checks Md5Hex against published digests, inputs of lengths around the 64-byte block size, a
 * fixture file in each upper, lower, full and short rendering, and binary input holding a zero
 * byte. Each case compares the returned hex text with the expected string, so both the digest and
 * its formatting are tested.
 */
#include "platform/files.h"
#include "platform/md5.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// One known input with its digest, written as 32 lower-case hex digits.
struct DigestCase {
    const char* input;
    const char* lowerHex;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Hex, MatchesRfc1321Vectors) {
    for (const DigestCase& c : kRfc1321) {
        // The input is streamed into the failure message so a failing case names itself.
        EXPECT_EQ(Md5Hex(c.input), c.lowerHex) << "input: \"" << c.input << '"';
    }
}

// Lengths either side of the padding's bounds: the length field fits after the bytes (55),
// needs a block of its own (56, 63), and whole blocks with nothing or a little over.
TEST(Md5Hex, LengthsAroundTheBlockBounds) {
    // Padding adds one 0x80 byte and an 8-byte length, so 55 bytes fill exactly one 64-byte block
    // (55 + 1 + 8 = 64) while 56 and 63 spill into a second. 64, 65, 119, 120 and 1000 cover whole
    // blocks and partial tails.
    const std::pair<std::size_t, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& [length, digest] : cases) {
        EXPECT_EQ(Md5Hex(std::string(length, 'a')), digest) << length << " times a";
    }
}

// The file size is checked first, so a changed fixture fails on its length rather than on a digest
// mismatch.
TEST(Md5Hex, DefaultHoldingsFileInEveryRendering) {
    auto file = readFile(testDataPath("default_holdings.ini"));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 147u);
    EXPECT_EQ(Md5Hex(*file, true), "8333A482827E03CDAAEC05B731B072C4");
    EXPECT_EQ(Md5Hex(*file), "8333a482827e03cdaaec05b731b072c4");
    // The third argument gives the short form: the middle 16 hex digits of the full digest. For
    // this file that is characters 8 to 23 of "8333a482827e03cdaaec05b731b072c4", that is
    // "827e03cdaaec05b7". The second argument switches to upper case.
    EXPECT_EQ(Md5Hex(*file, false, true), "827e03cdaaec05b7");
    EXPECT_EQ(Md5Hex(*file, true, true), "827E03CDAAEC05B7");
}

TEST(Md5Hex, BinaryBytesWithZerosAreHashedWhole) {
    // The length constructor keeps the zero byte. Built from a plain literal, the string would
    // stop at "a" and the two digests would be equal.
    std::string withZero("a\0b", 3);
    EXPECT_NE(Md5Hex(withZero), Md5Hex("a"));
    EXPECT_EQ(Md5Hex(withZero).size(), 32u);
}

} // namespace
