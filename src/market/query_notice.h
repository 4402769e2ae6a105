#pragma once

#include "platform/clock.h"

#include <optional>
#include <string>
#include <string_view>

// Who asked for a look-up: the user (the query button, Enter in the code box, a recent-query
// label) or the auto-refresh clock.
enum class QueryTrigger { User, Tick };

// When a look-up without a quote shows its notice window. Auto-refresh repeats a failing
// look-up every 5 s and a window each time would pile them up: the notice shows once for a
// code, and later failures of that code from the clock only update the page's status line,
// until a look-up gives a quote or the user asks again.
class FailureNoticeRule {
public:
    // A look-up of `code` gave no quote; true when its notice window is to be shown.
    bool failed(std::string_view code, QueryTrigger trigger);

    // A look-up gave a quote: the next failure shows its notice again.
    void succeeded();

private:
    std::optional<std::string> m_noticeShownFor;
};

// Whether the auto-refresh clock may look up what the code box holds: not while it holds an
// edit the user has not asked for yet, which is a new code being typed.
bool tickMayQuery(std::string_view codeBoxText, std::string_view lastAskedCode);

// The page's status line after a look-up of `code` at `when` gave no quote while the result
// area still shows an earlier one: "09:31:05 未查到sh60198，以下为上次结果".
std::string staleResultLine(std::string_view code, const LocalTime& when);
