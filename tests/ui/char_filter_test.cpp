/*
 * Checks that keepAllowedChars drops each pasted character outside allowedCodeChars by comparing
 * whole code points. This is why full-width forms and a CJK character whose low byte is a digit
 * are removed, while the space is kept and the tab is not.
 */
#include "portfolio/allowed_chars.h"
#include "ui/char_filter.h"

#include <gtest/gtest.h>

namespace {

struct PasteCase {
    std::u32string pasted;
    std::u32string kept;
};

TEST(KeepAllowedChars, APastedCodeKeepsOnlyTheCharactersOfTheSet) {
    const PasteCase cases[] = {
        {U"sh601988", U"sh601988"},
        {U"sh601988\r\n", U"sh601988"},
        {U"「hk00700」", U"hk00700"},
        {U"ｓｈ６０１９８８", U""}, // full-width look-alikes
        {U"丰0", U"0"},             // U+4E30: its low byte is the digit 0
        {U"sz 000\t858", U"sz 000858"},
        {U"", U""},
    };
    for (const PasteCase& c : cases) {
        EXPECT_EQ(keepAllowedChars(allowedCodeChars, c.pasted), c.kept);
    }
}

} // namespace
