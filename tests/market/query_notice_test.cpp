#include "market/query_notice.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Step {
    const char* code;
    QueryTrigger trigger;
    bool gaveQuote;
    bool noticeShown; // for a look-up without a quote
};

constexpr QueryTrigger kUser = QueryTrigger::User;
constexpr QueryTrigger kTick = QueryTrigger::Tick;

// One auto-refresh session, step by step: the notice comes once per failing code, again
// after a quote, and whenever the user asks.
TEST(FailureNoticeRule, OnceForACodeUntilAQuoteOrTheUserAsks) {
    const Step steps[] = {
        {"sh601988", kUser, false, true},
        {"sh601988", kTick, false, false},
        {"sh601988", kTick, false, false},
        {"sh601988", kUser, false, true}, // the user pressed 查询
        {"sh601988", kTick, false, false},
        {"sh601988", kTick, true, false}, // the service is back
        {"sh601988", kTick, false, true},
        {"sh601988", kTick, false, false},
        {"sz000858", kTick, false, true}, // another code is another failure
        {"sh601988", kTick, false, true},
    };
    FailureNoticeRule rule;
    int number = 0;
    for (const Step& step : steps) {
        ++number;
        if (step.gaveQuote) {
            rule.succeeded();
        } else {
            EXPECT_EQ(rule.failed(step.code, step.trigger), step.noticeShown) << "step " << number;
        }
    }
}

TEST(FailureNoticeRule, TheFirstTickFailureShowsItsNotice) {
    FailureNoticeRule rule;
    EXPECT_TRUE(rule.failed("sh601988", kTick));
    EXPECT_FALSE(rule.failed("sh601988", kTick));
}

TEST(TickMayQuery, OnlyWhenTheBoxHoldsTheCodeLastAskedFor) {
    EXPECT_TRUE(tickMayQuery("sh601988", "sh601988"));
    EXPECT_FALSE(tickMayQuery("sh6019", "sh601988"));
    EXPECT_FALSE(tickMayQuery("sz000858", "sh601988"));
    EXPECT_FALSE(tickMayQuery("sh601988", ""));
}

TEST(StaleResultLine, NamesTheTimeAndTheCode) {
    EXPECT_EQ(staleResultLine("sh60198", LocalTime{2024, 5, 10, 9, 31, 5}),
              "09:31:05 未查到sh60198，以下为上次结果");
}

} // namespace
