/*
 * Checks the price-alert model and its file. Rules are set per stock code and fire through
 * observe() on batches of quotes, each condition firing once when it turns true and re-arming only
 * after it is seen false. checkAlertRule validates the three text boxes, and followHoldings moves
 * or drops rules as holdings are edited. saveAlerts and loadAlerts write and read CRLF lines with
 * stock codes in GBK; a damaged file is kept as a .damaged file beside it and reported by
 * damagedAlertsNotice. Each file test works in its own test folder, so cases share no files.
 */
#include "platform/charset.h"
#include "platform/files.h"
#include "portfolio/price_alerts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// A quote for one fixed stock with the given price and percentage change; the change defaults to
// none, so price-only steps cannot meet a change rule.
AlertQuote quote(std::string price, std::string percent = "0.00") {
    return {"sh601988", "中国银行", std::move(price), std::move(percent)};
}

// The three boxes in order: the at-or-above price, the at-or-below price and the change limit in
// percent; an empty string leaves that condition out.
AlertRule ruleOf(std::string a, std::string b, std::string p) {
    return {std::move(a), std::move(b), std::move(p)};
}

TEST(PriceAlerts, ARuleFiresOnceWhenItBecomesTrueAndAgainOnlyAfterItWasFalse) {
    PriceAlerts alerts;
    alerts.setRule("sh601988", ruleOf("5.55", "5.20", "3"));
    struct Step {
        AlertQuote seen;
        std::vector<AlertKind> fired;
    };
    // With a ceiling of 5.55, a floor of 5.20 and a 3% limit: 5.20 at -3.00 meets floor and limit
    // at once. A zero price changes no state, so the next 5.19 stays quiet. At -2.99 the change
    // condition is false and re-arms, so 5.30 at 3.50 fires only the change. 5.10 at -4.00 then
    // fires the floor, which had gone false at 5.30, while the change is still true and stays
    // quiet.
    const Step steps[] = {
        {quote("5.50"), {}},
        {quote("5.55"), {AlertKind::AtOrAbove}}, // at the line counts
        {quote("5.60"), {}},                     // still true: no repeat
        {quote("5.58"), {}},
        {quote("5.54"), {}}, // false again: re-armed
        {quote("5.56"), {AlertKind::AtOrAbove}},
        {quote("5.20", "-3.00"), {AlertKind::AtOrBelow, AlertKind::ChangeBeyond}},
        {quote("5.19", "-3.10"), {}},
        {quote("0.00", "0.00"), {}}, // no usable price: nothing changes
        {quote("5.19", "-2.99"), {}},
        {quote("5.30", "3.50"), {AlertKind::ChangeBeyond}},
        {quote("5.10", "-4.00"), {AlertKind::AtOrBelow}},
    };
    int n = 0;
    for (const Step& step : steps) {
        std::vector<AlertKind> fired;
        for (const AlertFiring& firing : alerts.observe({step.seen})) {
            fired.push_back(firing.kind);
        }
        EXPECT_EQ(fired, step.fired) << "step " << n;
        ++n;
    }
}

TEST(PriceAlerts, AFiringSaysWhichStockAndWhichRule) {
    PriceAlerts alerts;
    alerts.setRule("sh601988", ruleOf("5.55", "", "3"));
    // One quote meets two conditions; the firings come back ceiling first, then change. Each text
    // names the stock, its code, the price and the rule met, and the change rule also quotes the
    // change.
    std::vector<AlertFiring> fired = alerts.observe({quote("5.60", "3.20")});
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(alertFiringText(fired[0]), "中国银行（sh601988）现价 5.60，到达提醒：价格 ≥ 5.55");
    EXPECT_EQ(alertFiringText(fired[1]),
              "中国银行（sh601988）现价 5.60，到达提醒：涨跌幅 ≥ ±3%（涨跌幅 3.20%）");
}

TEST(PriceAlerts, PausedAlertsStayQuietAndDoNotRingForAnOldCrossingOnResuming) {
    PriceAlerts alerts;
    alerts.setRule("sh601988", ruleOf("5.55", "", ""));
    // While paused, observe() returns nothing. After resuming, a condition already true at 5.61
    // stays quiet and must first be seen false at 5.50 before 5.56 fires it.
    alerts.setPaused(true);
    EXPECT_TRUE(alerts.observe({quote("5.60")}).empty());
    alerts.setPaused(false);
    EXPECT_TRUE(alerts.observe({quote("5.61")}).empty());
    EXPECT_TRUE(alerts.observe({quote("5.50")}).empty());
    EXPECT_EQ(alerts.observe({quote("5.56")}).size(), 1u);
}

TEST(PriceAlerts, AChangedRuleStartsUnfiredAndAStockHeldTwiceFiresOnce) {
    PriceAlerts alerts;
    alerts.setRule("sh601988", ruleOf("5.55", "", ""));
    // The same stock twice in one batch fires once.
    EXPECT_EQ(alerts.observe({quote("5.60"), quote("5.60")}).size(), 1u);
    // Replacing the rule clears its fired state: 5.60 was already above the old 5.55 line, yet it
    // fires again against 5.58.
    alerts.setRule("sh601988", ruleOf("5.58", "", ""));
    EXPECT_EQ(alerts.observe({quote("5.60")}).size(), 1u);
    AlertQuote other{"sz000858", "五粮液", "150.00", "0.00"};
    // A stock with no rule never fires.
    EXPECT_TRUE(alerts.observe({other}).empty());
}

TEST(PriceAlerts, TheBoxesAreChecked) {
    struct Case {
        std::string_view a, b, p;
        std::optional<AlertRule> rule;
        std::string_view refusal;
    };
    // Blanks around a value are trimmed, a floor equal to the ceiling is accepted, and up to three
    // decimals pass. Refusals cover all boxes empty or blank, letters, units, percent marks,
    // signs, more than three decimals, a missing whole part, a second point, a nine-digit whole
    // part, zero prices, a change above 100 and a floor above the ceiling.
    const Case cases[] = {
        {"5.55", "", "", ruleOf("5.55", "", ""), ""},
        {" 5.5 ", "5.2", "3.5", ruleOf("5.5", "5.2", "3.5"), ""},
        {"", "", "10", ruleOf("", "", "10"), ""},
        {"5.2", "5.2", "", ruleOf("5.2", "5.2", ""), ""},
        {"380.125", "", "", ruleOf("380.125", "", ""), ""},
        {"", "", "", std::nullopt, "请至少填写一项：上限价格、下限价格或涨跌幅。"},
        {"  ", "\t", "", std::nullopt, "请至少填写一项：上限价格、下限价格或涨跌幅。"},
        {"abc", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {"", "9.8元", "", std::nullopt, "下限价格只能填写数字（最多三位小数），例如 9.80。"},
        {"", "", "5%", std::nullopt, "涨跌幅只能填写数字（最多三位小数），例如 5。"},
        {"-5", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {"1.2345", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {"1.2.3", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {".5", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {"123456789", "", "", std::nullopt, "上限价格只能填写数字（最多三位小数），例如 12.50。"},
        {"0", "", "", std::nullopt, "上限价格必须大于 0。"},
        {"", "0.000", "", std::nullopt, "下限价格必须大于 0。"},
        {"", "", "100.5", std::nullopt, "涨跌幅不能超过 100。"},
        {"5.20", "5.55", "", std::nullopt, "下限价格不能高于上限价格。"},
    };
    for (const Case& c : cases) {
        // A check yields either a rule holding the trimmed texts with an empty refusal, or no rule
        // and the message to show.
        AlertRuleCheck check = checkAlertRule(c.a, c.b, c.p);
        EXPECT_EQ(check.rule, c.rule) << c.a << "|" << c.b << "|" << c.p;
        EXPECT_EQ(check.refusal, c.refusal) << c.a << "|" << c.b << "|" << c.p;
    }
}

TEST(PriceAlerts, RulesFollowTheirHoldingAndGoWithIt) {
    const AlertRule rule = ruleOf("5.55", "", "");
    struct Case {
        const char* what;
        std::vector<std::string> codesBefore; // holding rules
        std::optional<std::pair<std::string, std::string>> renamed;
        std::vector<Holding> holdingsAfter;
        std::vector<std::string> codesAfter;
        bool changed;
    };
    // followHoldings gets the edited holding's old and new code, or nothing for a deletion, and
    // the holdings as they stand afterwards; it returns whether the rule set changed. A rule moves
    // only when no remaining holding keeps the old code. When the new code already has a rule,
    // only the new code keeps one. After a deletion, rules for codes no longer held are dropped.
    const Case cases[] = {
        {"modified code carries the rule",
         {"sh601988"},
         std::pair{"sh601988", "sh601989"},
         {{"sh601989", "1", "1"}},
         {"sh601989"},
         true},
        {"modified price keeps it",
         {"sh601988"},
         std::pair{"sh601988", "sh601988"},
         {{"sh601988", "2", "2"}},
         {"sh601988"},
         false},
        {"another holding still has the old code",
         {"sh601988"},
         std::pair{"sh601988", "sz000858"},
         {{"sz000858", "1", "1"}, {"sh601988", "1", "1"}},
         {"sh601988"},
         false},
        {"the new code has its own",
         {"sh601988", "sz000858"},
         std::pair{"sh601988", "sz000858"},
         {{"sz000858", "1", "1"}},
         {"sz000858"},
         true},
        {"deleted holding",
         {"sh601988", "sz000858"},
         std::nullopt,
         {{"sz000858", "1", "1"}},
         {"sz000858"},
         true},
        {"one of two holdings of a code deleted",
         {"sh601988"},
         std::nullopt,
         {{"sh601988", "1", "1"}},
         {"sh601988"},
         false},
    };
    for (const Case& c : cases) {
        PriceAlerts alerts;
        for (const std::string& code : c.codesBefore) {
            // sz000858 gets a rule of its own so the two codes' rules differ.
            alerts.setRule(code, ruleOf(code == "sz000858" ? "150" : "5.55", "", ""));
        }
        EXPECT_EQ(alerts.followHoldings(c.renamed, c.holdingsAfter), c.changed) << c.what;
        std::vector<std::string> codes;
        for (const auto& [code, kept] : alerts.settings().rules) {
            codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codesAfter) << c.what;
    }
    // The carried rule arrives unchanged under the new code.
    PriceAlerts moved;
    moved.setRule("sh601988", rule);
    moved.followHoldings(std::pair{"sh601988", "sh600000"}, {{"sh600000", "1", "1"}});
    ASSERT_NE(moved.ruleFor("sh600000"), nullptr);
    EXPECT_EQ(*moved.ruleFor("sh600000"), rule);
}

// Paused, sound on, and two rules: one with ceiling and floor only, one with a change limit only.
AlertSettings sampleSettings() {
    AlertSettings settings;
    settings.paused = true;
    settings.sound = true;
    settings.rules["sh601988"] = ruleOf("5.55", "5.2", "");
    settings.rules["hk00700"] = ruleOf("", "", "3.5");
    return settings;
}

TEST(AlertsFile, WritesGbkLinesAndReadsThemBack) {
    std::string path = makeTestFolder("alerts-round") + "/jgtx.ini";
    PriceAlerts alerts;
    // A non-ASCII code, whose bytes in the file must be its GBK encoding.
    alerts.replaceSettings(sampleSettings());
    alerts.setRule("股票", ruleOf("1", "", ""));
    ASSERT_TRUE(saveAlerts(path, alerts));
    // One key=value line per setting, each ending in CRLF: the two flags as 1 first, then one
    // alert line per rule with code, ceiling, floor and change separated by commas, empty fields
    // left empty, hk00700 before sh601988 and the non-ASCII code last.
    EXPECT_EQ(readFile(path), "pause=1\r\nsound=1\r\nalert=hk00700,,,3.5\r\n"
                              "alert=sh601988,5.55,5.2,\r\nalert=" +
                                  utf8ToGbk("股票") + ",1,,\r\n");

    PriceAlerts loaded;
    AlertsLoad load = loadAlerts(path, loaded);
    EXPECT_TRUE(load.file.found);
    EXPECT_FALSE(load.file.damaged);
    EXPECT_FALSE(damagedAlertsNotice(load));
    EXPECT_EQ(loaded.settings(), alerts.settings());
}

TEST(AlertsFile, AMissingFileGivesNoAlertsUnpausedAndSilent) {
    PriceAlerts alerts;
    alerts.replaceSettings(sampleSettings());
    // Loading replaces whatever the model held: with no file it falls back to the defaults, not
    // paused and silent, rather than keeping the sample.
    AlertsLoad load = loadAlerts(makeTestFolder("alerts-missing") + "/jgtx.ini", alerts);
    EXPECT_FALSE(load.file.found);
    EXPECT_EQ(alerts.settings(), AlertSettings{});
}

TEST(AlertsFile, ADamagedFileKeepsItsWholeRowsAndItsBytesAndSaysSoOnce) {
    const std::string whole = encodeAlertsFile(sampleSettings());
    AlertSettings firstRuleOnly = sampleSettings();
    firstRuleOnly.rules.erase("sh601988");
    AlertSettings flagsOnly = firstRuleOnly;
    flagsOnly.rules.clear();
    struct Case {
        const char* name;
        std::string bytes;
        AlertSettings kept;
    };
    // Only whole, valid rows are kept. A last line that is cut or lacks its CRLF is dropped, and a
    // garbage line or a bad rule or flag row is skipped while the rows around it still count. The
    // earlier sound=1 stands against sound=yes, and a second rule for a code loses to the first. A
    // rule with all three fields empty is dropped, and a file with none of the expected lines
    // leaves only the defaults.
    const Case cases[] = {
        {"cut-in-the-last-line", whole.substr(0, whole.size() - 4), firstRuleOnly},
        {"without-the-last-line-end", whole.substr(0, whole.size() - 2), firstRuleOnly},
        {"garbage-line", "pause=1\r\nsound=1\r\n\x01\xFF zz\r\nalert=hk00700,,,3.5\r\n",
         firstRuleOnly},
        {"rule-with-letters", "pause=1\r\nsound=1\r\nalert=hk00700,,,3.5\r\nalert=sh1,a,,\r\n",
         firstRuleOnly},
        {"low-above-high", "pause=1\r\nsound=1\r\nalert=hk00700,,,3.5\r\nalert=sh1,1,2,\r\n",
         firstRuleOnly},
        {"a-code-twice", "pause=1\r\nsound=1\r\nalert=hk00700,,,3.5\r\nalert=hk00700,,,9\r\n",
         firstRuleOnly},
        {"bad-flag", "pause=1\r\nsound=1\r\nalert=hk00700,,,3.5\r\nsound=yes\r\n", firstRuleOnly},
        {"empty-rule", "pause=1\r\nsound=1\r\nalert=hk00700,,,\r\n", flagsOnly},
        {"not-an-alerts-file", "[section]\nkey=value\n", AlertSettings{}},
    };
    for (const Case& c : cases) {
        std::string path = makeTestFolder(std::string("alerts-") + c.name) + "/jgtx.ini";
        ASSERT_TRUE(writeFileAtomic(path, c.bytes));
        PriceAlerts alerts;
        AlertsLoad load = loadAlerts(path, alerts);
        EXPECT_TRUE(load.file.damaged) << c.name;
        EXPECT_EQ(alerts.settings(), c.kept) << c.name;
        // The damaged bytes are kept unchanged in the .damaged file beside it, and the notice
        // names both the alerts file and that copy.
        EXPECT_EQ(readFile(path + ".damaged"), c.bytes) << c.name;
        std::optional<std::string> notice = damagedAlertsNotice(load);
        ASSERT_TRUE(notice) << c.name;
        EXPECT_NE(notice->find("价格提醒文件 jgtx.ini 已损坏"), std::string::npos) << c.name;
        EXPECT_NE(notice->find(path + ".damaged"), std::string::npos) << c.name;

        // Saved again, the file is sound and says nothing; the kept copy stays.
        ASSERT_TRUE(saveAlerts(path, alerts));
        PriceAlerts again;
        AlertsLoad second = loadAlerts(path, again);
        EXPECT_FALSE(damagedAlertsNotice(second)) << c.name;
        EXPECT_EQ(again.settings(), c.kept) << c.name;
        EXPECT_EQ(readFile(path + ".damaged"), c.bytes) << c.name;
    }
}

TEST(AlertsFile, AFileBeyondTheLimitIsMovedAsideWhole) {
    std::string path = makeTestFolder("alerts-huge") + "/jgtx.ini";
    std::string rule = "alert=hk00700,,,3.5\r\n";
    // One valid rule line followed by kAlertsFileLimit more bytes, so the file exceeds the limit
    // by that line's length.
    std::string bytes = rule + std::string(kAlertsFileLimit, 'x');
    ASSERT_TRUE(writeFileAtomic(path, bytes));
    PriceAlerts alerts;
    AlertsLoad load = loadAlerts(path, alerts);
    EXPECT_TRUE(load.file.damaged);
    EXPECT_EQ(load.file.keptCopy, path + ".damaged");
    EXPECT_EQ(readFile(path + ".damaged"), bytes);
    // The file is moved aside rather than left in place, yet the whole rule on its first line is
    // still loaded.
    EXPECT_FALSE(fileExists(path));
    ASSERT_NE(alerts.ruleFor("hk00700"), nullptr);
}

} // namespace
