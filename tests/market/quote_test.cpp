/*
 * Checks parseTencentReply, parseSinaReply and splitTencentEntries on replies built in each
 * service's shape, with names sent as GBK bytes and expected back as UTF-8. tencentReply fills
 * every unnamed slot with "f" plus its index, so any shift of fields shows in the results.
 * sinaReply carries fixed prices, volume and amount. The tests pin which piece each Quote field
 * comes from, the smallest piece counts that still give a quote, and how a reply holding several
 * entries splits into per-code entries that each parse on their own.
 */
#include "market/numbers.h"
#include "market/quote.h"
#include "platform/charset.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A Tencent reply of `count` pieces in the service's shape; the name is given as GBK bytes.
std::string tencentReply(std::size_t count, const std::string& gbkName,
                         const std::string& code = "sh601988") {
    // Index 2 holds the code without its two-letter market prefix: "sh601988" gives "601988".
    // Indices 31 and 32 are the change and the change percent. With a count of 33, index 32 is
    // also the last piece, so the closing quote and semicolon attach to it.
    const std::map<std::size_t, std::string> known = {
        {0, "1"}, {1, gbkName}, {2, code.substr(2)}, {3, "5.50"}, {31, "0.02"}, {32, "0.36"},
    };
    std::string reply = "v_" + code + "=\"";
    for (std::size_t i = 0; i < count; ++i) {
        auto found = known.find(i);
        reply +=
            (i > 0 ? "~" : "") + (found != known.end() ? found->second : "f" + std::to_string(i));
    }
    return reply + "\";\n";
}

// A Sina reply with the service's 33 fields and trailing comma.
std::string sinaReply(const std::string& gbkName) {
    // The name and nine values fill pieces 0 to 9, the loop adds pieces 10 to 29, then come the
    // date, the time and "00". The trailing comma opens one last empty piece that ends the reply,
    // for 34 pieces in all.
    std::string reply = "var hq_str_sh601988=\"" + gbkName +
                        ",5.49,5.48,5.50,5.52,5.46,5.49,5.50,123456789,443212345.000";
    for (int i = 10; i < 30; ++i) {
        reply += "," + std::to_string(i * 100);
    }
    return reply + ",2024-05-10,15:00:03,00,\";\n";
}

const std::string kBankGbk = utf8ToGbk("中国银行");

struct TencentCase {
    std::size_t pieces;
    std::string changePercent; // the last field keeps the reply's closing text
};

TEST(ParseTencentReply, TakesItsFieldsFromRepliesOfEveryRealisticLength) {
    // 33 is the smallest count accepted, since 32 pieces give no quote.
    const TencentCase cases[] = {{33, "0.36\";\n"}, {50, "0.36"}, {88, "0.36"}};
    for (const auto& c : cases) {
        auto quote = parseTencentReply(tencentReply(c.pieces, kBankGbk));
        ASSERT_TRUE(quote.has_value()) << c.pieces;
        EXPECT_EQ(quote->code, "sh601988");
        EXPECT_EQ(quote->name, "中国银行");
        EXPECT_EQ(quote->symbol, "601988");
        EXPECT_EQ(quote->price, "5.50");
        EXPECT_EQ(quote->change, "0.02");
        EXPECT_EQ(quote->changePercent, c.changePercent);
        EXPECT_EQ(quote->pieces.size(), c.pieces);
        // The first piece keeps everything before the first tilde, prefix included.
        EXPECT_EQ(quote->pieces[0], "v_sh601988=\"1");
        // This parser leaves open unset.
        EXPECT_TRUE(quote->open.empty());
    }
}

TEST(ChangeHeadline, JoinsChangeAndPercentWithFullWidthParentheses) {
    auto quote = parseTencentReply(tencentReply(88, kBankGbk));
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(changeHeadline(*quote), "0.02（0.36%）");
}

TEST(ParseTencentReply, TooFewPiecesGiveNoQuote) {
    // A reply one piece short, an empty reply, a one-piece no-match reply and an HTML error page
    // all give no quote.
    const std::string cases[] = {
        tencentReply(32, kBankGbk),
        "",
        "v_pv_none_match=\"1\";\n",
        "<html>502 Bad Gateway</html>",
    };
    for (const auto& reply : cases) {
        EXPECT_FALSE(parseTencentReply(reply).has_value()) << reply;
    }
}

TEST(ParseTencentReply, EmptyPiecesBetweenSeparatorsCount) {
    std::string reply = tencentReply(88, kBankGbk);
    // Empty field 29, as real replies carry it, must not shift fields 31 and 32.
    auto at = reply.find("~f29~");
    // Swaps the five characters "~f29~" for "~~", which leaves piece 29 empty without changing the
    // count.
    reply.replace(at, 5, "~~");
    auto quote = parseTencentReply(reply);
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->change, "0.02");
    EXPECT_EQ(quote->pieces[29], "");
}

TEST(ParseTencentReply, NameWhoseGbkSecondByteIsTildeIsDecodedBeforeSplitting) {
    // 硚 is B3 7E in GBK: cut before decoding, the name would break into two fields.
    std::string name = "\xB3\x7E" + utf8ToGbk("口精工");
    auto quote = parseTencentReply(tencentReply(88, name, "sz002999"));
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->name, "硚口精工");
    EXPECT_EQ(quote->symbol, "002999");
    EXPECT_EQ(quote->price, "5.50");
    EXPECT_EQ(quote->changePercent, "0.36");
}

TEST(ParseTencentReply, CodeComesFromBetweenVUnderscoreAndTheEqualsSign) {
    std::string reply = tencentReply(50, kBankGbk);
    // A reply without the "v_" prefix still parses, but the code comes out empty.
    reply.replace(0, 2, "x_");
    auto quote = parseTencentReply(reply);
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->code, "");
    EXPECT_EQ(quote->name, "中国银行");
}

TEST(ParseSinaReply, TakesItsFieldsFromAReplyWithTrailingComma) {
    // Date and time come from pieces 30 and 31. This parser does not fill code.
    auto quote = parseSinaReply(sinaReply(kBankGbk));
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->name, "中国银行");
    EXPECT_EQ(quote->open, "5.49");
    EXPECT_EQ(quote->previousClose, "5.48");
    EXPECT_EQ(quote->price, "5.50");
    EXPECT_EQ(quote->high, "5.52");
    EXPECT_EQ(quote->low, "5.46");
    EXPECT_EQ(quote->bid, "5.49");
    EXPECT_EQ(quote->ask, "5.50");
    EXPECT_EQ(quote->volumeShares, "123456789");
    EXPECT_EQ(quote->amountYuan, "443212345.000");
    EXPECT_EQ(quote->date, "2024-05-10");
    EXPECT_EQ(quote->time, "15:00:03");
    EXPECT_EQ(quote->pieces.size(), 34u);
    EXPECT_TRUE(quote->code.empty());
    EXPECT_EQ(volumeDisplay(quote->volumeShares), "123.46万手");
    EXPECT_EQ(amountDisplay(quote->amountYuan), "44321.24万元");
}

TEST(ParseSinaReply, ThirtyTwoPiecesAreEnoughAndThirtyOneAreNot) {
    // The name plus 31 commas makes 32 pieces, which is accepted. One comma fewer makes 31, which
    // is rejected. An empty quoted value is a single piece.
    std::string reply = "var hq_str_sh601988=\"" + kBankGbk + std::string(31, ',');
    EXPECT_TRUE(parseSinaReply(reply).has_value());
    reply.pop_back();
    EXPECT_FALSE(parseSinaReply(reply).has_value());
    EXPECT_FALSE(parseSinaReply("").has_value());
    EXPECT_FALSE(parseSinaReply("var hq_str_sh601988=\"\";\n").has_value());
}

// As Sina sends a Hong Kong stock: 19 fields in a layout of its own, GBK.
const std::string kTencentHongKongSina = utf8ToGbk(
    "var hq_str_hk00700=\"TENCENT,腾讯控股,379.000,378.800,383.600,376.200,380.200,1.400,0.370,"
    "380.000,380.200,6025330416.000,15830329,14.659,0.908,417.600,260.200,2024/05/10,16:08\";\n");

TEST(ParseSinaReply, HongKongCodesAreReadInTheirOwnLayout) {
    // In this layout the name is the second field, and the amount comes before the volume, the
    // reverse of the mainland order.
    auto quote = parseSinaReply(kTencentHongKongSina);
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->name, "腾讯控股");
    EXPECT_EQ(quote->open, "379.000");
    EXPECT_EQ(quote->previousClose, "378.800");
    EXPECT_EQ(quote->high, "383.600");
    EXPECT_EQ(quote->low, "376.200");
    EXPECT_EQ(quote->price, "380.200");
    EXPECT_EQ(quote->bid, "380.000");
    EXPECT_EQ(quote->ask, "380.200");
    EXPECT_EQ(quote->amountYuan, "6025330416.000");
    EXPECT_EQ(quote->volumeShares, "15830329");
    EXPECT_EQ(quote->date, "2024/05/10");
    EXPECT_EQ(quote->time, "16:08");
    EXPECT_EQ(quote->pieces.size(), 19u);
}

TEST(ParseSinaReply, TheLayoutFollowsTheCodeAndNotTheNumberOfFields) {
    // Cutting at the last comma leaves 18 fields, one short of the layout.
    std::string cutHongKong = kTencentHongKongSina.substr(0, kTencentHongKongSina.rfind(','));
    EXPECT_FALSE(parseSinaReply(cutHongKong).has_value());
    // Nineteen fields are too few for a mainland code, whose layout has 33.
    std::string shortShare = kTencentHongKongSina;
    // Under a mainland code the same 19 fields are judged against the 33-field layout.
    shortShare.replace(shortShare.find("hk00700"), 7, "sh601988");
    EXPECT_FALSE(parseSinaReply(shortShare).has_value());
    EXPECT_FALSE(parseSinaReply("var hq_str_hk99999=\"\";\n").has_value());
}

struct NameCase {
    std::string firstPiece;
    std::string name;
};

TEST(ParseSinaReply, NameIsBetweenTheFirstEqualsSignAndTheNextWithoutQuotes) {
    // The name is the text between the first '=' and the next one, with quotes removed: "A=B"
    // gives "A" and "\"Q\"uote" gives "Quote". Without an '=' the name is empty. The 33 commas
    // appended give 34 pieces, enough to parse.
    const NameCase cases[] = {
        {"var hq_str_sh601988=\"" + kBankGbk, "中国银行"},
        {"var hq_str_x=\"A=B", "A"},
        {"var hq_str_x=\"\"Q\"uote", "Quote"},
        {"no equals sign", ""},
        {"=", ""},
    };
    for (const auto& c : cases) {
        auto quote = parseSinaReply(c.firstPiece + std::string(33, ','));
        ASSERT_TRUE(quote.has_value()) << c.firstPiece;
        EXPECT_EQ(quote->name, c.name) << c.firstPiece;
    }
}

TEST(SplitTencentEntries, EachWholeEntryUnderItsKeyAsSent) {
    const std::string bank = "v_sh601988=\"1~\xd6\xd0\xb9\xfa~601988~5.50\";\n";
    const std::string tilde = "v_sz000001=\"1~\x81\x7e~000001~9.9\";"; // 0x7E inside a name
    const std::string none = "v_pv_none_match=\"1\";\n";
    struct Case {
        const char* what;
        std::string reply;
        std::vector<TencentEntry> entries;
    };
    const Case cases[] = {
        {"one entry", bank, {{"sh601988", bank}}},
        {"entries one a line",
         bank + none + tilde,
         {{"sh601988", bank}, {"pv_none_match", none}, {"sz000001", tilde}}},
        {"entries without line ends", tilde + tilde, {{"sz000001", tilde}, {"sz000001", tilde}}},
        {"a cut entry is left out", bank + bank.substr(0, 20), {{"sh601988", bank}}},
        {"text between entries is skipped",
         "junk" + bank + "\r\n\n" + none,
         {{"sh601988", bank}, {"pv_none_match", none}}},
        {"nothing", "", {}},
        {"no entry at all", "<html>502 Bad Gateway</html>", {}},
        {"no closing", "v_sh601988=\"1~2~3", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitTencentEntries(c.reply), c.entries) << c.what;
    }
}

TEST(SplitTencentEntries, AnEntryReadsAsTheReplyToItsCodeAlone) {
    std::string first = tencentReply(50, kBankGbk);
    std::string second = "v_sh000001=\"1~\xc9\xcf\xd6\xa4\xd6\xb8\xca\xfd~000001~3085.52" +
                         std::string(40, '~') + "\";\n";
    // The concatenated replies split into the first entry's exact bytes and a second entry that
    // parses as a quote of its own, with its code read from that entry.
    std::vector<TencentEntry> entries = splitTencentEntries(first + second);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bytes, first);
    auto index = parseTencentReply(entries[1].bytes);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->name, "上证指数");
    EXPECT_EQ(index->code, "sh000001");
}

} // namespace
