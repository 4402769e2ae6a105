/*
 * Checks the holdings file format and the editing rules through HoldingsStore, the
 * encodeHoldingsFile/decodeHoldingsFile pair and applyHoldingsEdit. The tests save rows and
 * compare the bytes with a stored fixture, load that fixture back, and round-trip odd cell text,
 * including cells cut to the length limit. Damaged files are built by cutting or splicing the
 * hand-made records below. For each one the test expects the whole rows that survive, a kept copy
 * named after the file, and one notice that goes away after the next save. The price and quantity
 * check is also tested, along with how the current row moves.
 */
#include "platform/charset.h"
#include "platform/files.h"
#include "portfolio/holding_printer.h"
#include "portfolio/holdings_editor.h"
#include "portfolio/holdings_store.h"
#include "support/test_env.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The two rows are code, buy price and quantity. They match the bytes in default_holdings.ini,
// which the first two tests check in both directions.
const std::vector<Holding> kDefaultRows = {{"sh601988", "5.2", "1000"},
                                           {"sz000858", "155.52", "2500"}};

// Reads the stored fixture and calls value() without checking, so a missing data file throws
// before any test can use the fixture.
std::string fixture() {
    return readFile(testDataPath("default_holdings.ini")).value();
}

// Records written by hand, so a damaged file shows what is wrong with it.
std::string item(std::string_view text) {
    // Every record has a 17-byte head, then its text, then two zero bytes. The item head and the
    // sub head below differ only in their first byte. That is why the cell text starts at offset
    // 17 in the tests that measure it.
    return std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 17) +
           std::string(text) + std::string("\x00\x00", 2);
}

std::string sub(std::string_view text) {
    return std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 17) +
           std::string(text) + std::string("\x00\x00", 2);
}

// One full row is an item with the code, followed by two sub records for price and quantity.
// row("a", "b", "c") is 20 + 20 + 20 = 60 bytes.
std::string row(std::string_view a, std::string_view b, std::string_view c) {
    return item(a) + sub(b) + sub(c);
}

// Writes the bytes as 1.ini in a fresh test folder. A failed write is reported but not fatal, so
// the path is returned either way.
std::string writeHoldingsFile(const std::string& folderName, std::string_view bytes) {
    std::string path = makeTestFolder(folderName) + "/1.ini";
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    return path;
}

} // namespace

// Built with row(), the defaults take 27 + 22 + 23 = 72 bytes for the first row and 27 + 25 + 23 =
// 75 for the second, which gives the 147 checked here.
TEST(HoldingsFile, TheTwoDefaultHoldingsAreExactlyThe147ByteFile) {
    HoldingsStore store;
    for (const Holding& holding : kDefaultRows) {
        store.add(holding);
    }
    std::string path = makeTestFolder("default-save") + "/1.ini";
    ASSERT_TRUE(store.save(path));
    std::optional<std::string> written = readFile(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 147u);
    EXPECT_EQ(*written, fixture());
}

// Loading leaves no current row selected, shown by -1.
TEST(HoldingsFile, The147ByteFileLoadsAsTheTwoDefaultHoldings) {
    HoldingsStore store;
    HoldingsLoad load = store.load(testDataPath("default_holdings.ini"));
    EXPECT_TRUE(load.found);
    EXPECT_FALSE(load.damaged);
    EXPECT_EQ(store.rows(), kDefaultRows);
    EXPECT_EQ(store.currentRow(), -1);
}

// Saving an empty store gives a zero-byte file. Loading that file clears rows that were already in
// the store, so load replaces the list rather than adding to it.
TEST(HoldingsFile, AnEmptyListIsAnEmptyFileAndBack) {
    std::string path = makeTestFolder("empty") + "/1.ini";
    HoldingsStore empty;
    ASSERT_TRUE(empty.save(path));
    EXPECT_EQ(readFile(path), std::string());

    HoldingsStore loaded;
    loaded.add({"sh600000", "1", "1"});
    HoldingsLoad load = loaded.load(path);
    EXPECT_TRUE(load.found);
    EXPECT_FALSE(load.damaged);
    EXPECT_TRUE(loaded.rows().empty());
}

TEST(HoldingsFile, AMissingFileLeavesTheListEmptyAndIsNoDamage) {
    HoldingsStore store;
    HoldingsLoad load = store.load(makeTestFolder("missing") + "/1.ini");
    EXPECT_FALSE(load.found);
    EXPECT_FALSE(load.damaged);
    // A file that is missing is not damaged, so no notice is produced.
    EXPECT_FALSE(damagedFileNotice(load, 0));
    EXPECT_TRUE(store.rows().empty());
}

// The cases cover empty cells, leading spaces, text that is no number and Chinese text. Each must
// come back unchanged and with no damage flagged.
TEST(HoldingsFile, RowsComeBackAsTheyWereWritten) {
    const std::vector<std::vector<Holding>> cases = {
        {{"", "", ""}},
        {{"hk00700", "", "100"}, {"  sz000001", "1.2.3", "十"}},
        {{"贵州茅台", "1688.00", "一百股"}, {"bj830799", "0", "-5"}, {"sh601988", "5.2", "1000"}},
    };
    for (const auto& rows : cases) {
        DecodedHoldings decoded = decodeHoldingsFile(encodeHoldingsFile(rows));
        EXPECT_FALSE(decoded.damaged);
        EXPECT_EQ(decoded.rows, rows);
    }
}

TEST(HoldingsFile, CellsAreGbkInTheFile) {
    std::string bytes = encodeHoldingsFile({{"股票", "1", "2"}});
    // The four bytes of the two GBK characters are followed by the two-zero end of the text,
    // starting at the first item's offset 17.
    EXPECT_EQ(bytes.substr(17, 6), utf8ToGbk("股票") + std::string("\x00\x00", 2));
}

TEST(HoldingsFile, ALongChineseCellIsCutAt259BytesWithoutSplittingACharacter) {
    struct Case {
        std::string text;
        std::string kept;
    };
    std::string chinese;
    for (int i = 0; i < 150; ++i) {
        chinese += "股";
    }
    std::string first129;
    for (int i = 0; i < 129; ++i) {
        first129 += "股";
    }
    const Case cases[] = {
        // 300 GBK bytes of two-byte characters: 259 would end inside one, so 258 stay.
        {chinese, first129},
        // One ASCII byte first puts a character boundary at exactly 259.
        {"a" + chinese, "a" + first129},
        {std::string(300, '7'), std::string(259, '7')},
        {std::string(259, '7'), std::string(259, '7')},
    };
    for (const Case& c : cases) {
        std::string bytes = encodeHoldingsFile({{c.text, "1", "1"}});
        // Finds the end of the code cell by searching from offset 17 for the two zero bytes
        // followed by the first byte of the sub head. The GBK text here contains no zero bytes, so
        // the first match is the real end.
        std::size_t cellBytes = bytes.find(std::string("\x00\x00\x01", 3), 17) - 17;
        EXPECT_LE(cellBytes, kHoldingCellLimit);
        EXPECT_EQ(cellBytes, gbkLength(c.kept));
        DecodedHoldings decoded = decodeHoldingsFile(bytes);
        ASSERT_EQ(decoded.rows.size(), 1u);
        EXPECT_EQ(decoded.rows[0].code, c.kept);
        EXPECT_FALSE(decoded.damaged);
    }
}

TEST(HoldingsFile, ARowWithoutItsSubItemsReadsWithEmptyCells) {
    // A bare item followed directly by another item still makes a row, with empty price and
    // quantity, and does not count as damage.
    DecodedHoldings decoded = decodeHoldingsFile(item("sh601988") + row("sz000858", "1", "2"));
    EXPECT_FALSE(decoded.damaged);
    EXPECT_EQ(decoded.rows, (std::vector<Holding>{{"sh601988", "", ""}, {"sz000858", "1", "2"}}));
}

// One damaged-file case: a name used for the test and folder, the raw bytes written, and the rows
// expected to survive the load.
struct DamagedCase {
    const char* name;
    std::string bytes;
    std::vector<Holding> rows;
};

class DamagedHoldingsFile : public ::testing::TestWithParam<DamagedCase> {};

// For every case the load succeeds with only the whole rows. An exact copy of the bytes is kept
// beside the file as .damaged, and the notice names that copy.
TEST_P(DamagedHoldingsFile, LoadsTheWholeRowsKeepsTheOriginalAndSaysSoOnce) {
    const DamagedCase& c = GetParam();
    std::string path = writeHoldingsFile(std::string("damaged-") + c.name, c.bytes);

    HoldingsStore store;
    HoldingsLoad load = store.load(path);
    EXPECT_TRUE(load.found);
    EXPECT_TRUE(load.damaged);
    EXPECT_EQ(store.rows(), c.rows);
    EXPECT_EQ(load.keptCopy, path + ".damaged");
    EXPECT_EQ(readFile(path + ".damaged"), c.bytes);
    // The second argument is the number of rows that were recovered.
    std::optional<std::string> notice = damagedFileNotice(load, store.rows().size());
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find(path + ".damaged"), std::string::npos);

    // The next save writes a sound file, which loads without a word; the copy stays.
    ASSERT_TRUE(store.save(path));
    HoldingsStore again;
    HoldingsLoad second = again.load(path);
    EXPECT_FALSE(second.damaged);
    EXPECT_FALSE(damagedFileNotice(second, again.rows().size()));
    EXPECT_EQ(again.rows(), c.rows);
    EXPECT_EQ(readFile(path + ".damaged"), c.bytes);
}

// With rows of 72 and 75 bytes, cutting at 80 ends inside the second item's head and cutting at 60
// ends inside the first row. Cutting at 144 ends inside the text "2500", which starts at 141, and
// cutting at 146 drops one terminator byte. In each case only the rows completed before the cut
// survive. The splice case drops the last zero of a 60-byte row, adds a stray byte and appends a
// row, and neither row is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHoldingsFile,
    ::testing::Values(
        DamagedCase{"cut-in-a-record-head", fixture().substr(0, 80), {kDefaultRows[0]}},
        DamagedCase{"cut-in-the-first-row", fixture().substr(0, 60), {}},
        DamagedCase{"cut-in-the-last-text", fixture().substr(0, 144), {kDefaultRows[0]}},
        DamagedCase{"missing-terminator", fixture().substr(0, 146), {kDefaultRows[0]}},
        DamagedCase{"one-zero-then-a-record",
                    row("a", "b", "c").substr(0, 59) + "\x07" + row("d", "e", "f"),
                    {}},
        DamagedCase{"sub-item-before-any-item", sub("9.9") + fixture(), kDefaultRows},
        DamagedCase{"more-sub-items-than-columns",
                    row("sh601988", "5.2", "1000") + sub("extra") +
                        row("sz000858", "155.52", "2500"),
                    kDefaultRows},
        DamagedCase{"unknown-record-kind", fixture() + "\x02garbage", kDefaultRows},
        DamagedCase{"not-a-holdings-file", "[section]\nkey=value\n", {}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
        // Test parameter names may only hold letters, digits and underscores, so the hyphens in
        // the case names are replaced.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Loading the same damaged bytes twice reuses the existing .damaged copy. Different damaged bytes
// go to the next free name, .damaged.2, and the first copy is left intact.
TEST(HoldingsFile, AnEarlierDamagedCopyIsNotOverwritten) {
    std::string path = writeHoldingsFile("two-damaged", "first damage");
    HoldingsStore store;
    EXPECT_EQ(store.load(path).keptCopy, path + ".damaged");
    // Loading the same bytes again finds them already kept.
    EXPECT_EQ(store.load(path).keptCopy, path + ".damaged");

    ASSERT_TRUE(writeFileAtomic(path, "second damage"));
    EXPECT_EQ(store.load(path).keptCopy, path + ".damaged.2");
    EXPECT_EQ(readFile(path + ".damaged"), "first damage");
    EXPECT_EQ(readFile(path + ".damaged.2"), "second damage");
}

// Directories occupy .damaged and .damaged.2 through .damaged.4. With all those names taken, load
// reports no kept copy, and the notice carries the text this test looks for instead of a path.
TEST(HoldingsFile, ADamagedFileWhoseCopyCannotBeKeptSaysSo) {
    std::string path = writeHoldingsFile("copy-fails", "damage");
    std::filesystem::create_directory(path + ".damaged");
    for (int n = 2; n < 5; ++n) {
        std::filesystem::create_directory(path + ".damaged." + std::to_string(n));
    }
    HoldingsStore store;
    HoldingsLoad load = store.load(path);
    EXPECT_TRUE(load.damaged);
    EXPECT_TRUE(load.keptCopy.empty());
    ASSERT_TRUE(damagedFileNotice(load, 0));
    EXPECT_NE(damagedFileNotice(load, 0)->find("无法另存"), std::string::npos);
}

// A plain number is one or more ASCII digits with at most one dot, and the dot may lead or trail.
// Signs, spaces, commas, exponents and full-width digits are all refused, and so is the empty
// string.
TEST(HoldingsEditor, PlainNumbers) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"5.12", true},    {"1000", true}, {"0", true},     {"5.", true},   {".5", true},
        {"5.12.5", false}, {".", false},   {"1.2.", false}, {"", false},    {"..", false},
        {"1,5", false},    {"-1", false},  {" 5", false},   {"1e3", false}, {"５", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainNumber(c.text), c.number) << c.text;
    }
}

// Adding or modifying with a price or quantity that is no number says so and changes nothing.
TEST(HoldingsEditor, RefusesPricesAndQuantitiesThatAreNoNumbers) {
    const struct {
        HoldingsEdit edit;
        Holding boxes;
    } refused[] = {
        {HoldingsEdit::Add, {"sh600000", "5.12.5", "100"}},
        {HoldingsEdit::Add, {"sh600000", ".", "100"}},
        {HoldingsEdit::Add, {"sh600000", "5.1", "1.2."}},
        {HoldingsEdit::Modify, {"sh600000", "5.12.5", "100"}},
        {HoldingsEdit::Modify, {"sh600000", "5", "."}},
    };
    for (const auto& c : refused) {
        HoldingsStore store;
        store.add({"sz000001", "10", "200"});
        // Each case starts from a fresh store with one row, so an edit that was wrongly applied
        // shows up in the row comparison below.
        EditOutcome outcome = applyHoldingsEdit(store, c.edit, c.boxes, false);
        EXPECT_FALSE(outcome.changed) << c.boxes.buyPrice << " " << c.boxes.quantity;
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->text, kNotANumberText);
        EXPECT_EQ(store.rows(), (std::vector<Holding>{{"sz000001", "10", "200"}}));
    }
    HoldingsStore store;
    store.add({"sz000001", "10", "200"});
    EXPECT_TRUE(
        applyHoldingsEdit(store, HoldingsEdit::Modify, {"sz000001", "10.5", ""}, false).changed)
        << "an empty box passes on modify, as designed";
    EXPECT_TRUE(
        applyHoldingsEdit(store, HoldingsEdit::Add, {"sh600000", "5.", "100"}, false).changed);
}

// A file written before the check keeps its values: the list shows them as they are.
TEST(HoldingsFile, ValuesThatAreNoNumbersStillLoad) {
    // The file is written straight from encodeHoldingsFile, which skips the editor's number check.
    // Loading it must not count those values as damage.
    std::string path = makeTestFolder("no-numbers") + "/1.ini";
    const std::vector<Holding> rows = {{"sh600000", "5.12.5", "."}, {"sz000001", "1.2.", "100"}};
    ASSERT_TRUE(writeFileAtomic(path, encodeHoldingsFile(rows)));
    HoldingsStore store;
    HoldingsLoad load = store.load(path);
    EXPECT_FALSE(load.damaged);
    EXPECT_EQ(store.rows(), rows);
}

// Modify and remove fail when no row is current. add makes the new row current, here index 1.
// Removing the current row clears the selection to -1, and setting an index past the end also
// gives -1.
TEST(HoldingsStore, TheCurrentRowFollowsAddModifyAndDelete) {
    HoldingsStore store;
    EXPECT_FALSE(store.modifyCurrent({"x", "1", "1"}));
    EXPECT_FALSE(store.removeCurrent());
    store.add({"a", "1", "1"});
    store.add({"b", "2", "2"});
    EXPECT_EQ(store.currentRow(), 1);
    store.setCurrentRow(0);
    EXPECT_TRUE(store.modifyCurrent({"", "", ""}));
    EXPECT_EQ(store.rows()[0], (Holding{"", "", ""}));
    EXPECT_TRUE(store.removeCurrent());
    EXPECT_EQ(store.currentRow(), -1);
    EXPECT_EQ(store.rows(), (std::vector<Holding>{{"b", "2", "2"}}));
    store.setCurrentRow(5);
    EXPECT_EQ(store.currentRow(), -1);
}
