/*
 * Decides when a failed look-up shows its notice and when the refresh clock may query, and writes
 * the status line for a failure shown over an earlier result.
 */
#include "market/query_notice.h"

#include <array>
#include <cstdio>

bool FailureNoticeRule::failed(std::string_view code, QueryTrigger trigger) {
    // Only a tick repeating the last noticed code stays silent.
    bool repeat = trigger == QueryTrigger::Tick && m_noticeShownFor == code;
    m_noticeShownFor = std::string(code);
    return !repeat;
}

void FailureNoticeRule::succeeded() {
    m_noticeShownFor.reset();
}

bool tickMayQuery(std::string_view codeBoxText, std::string_view lastAskedCode) {
    return codeBoxText == lastAskedCode;
}

std::string staleResultLine(std::string_view code, const LocalTime& when) {
    std::array<char, 16> clock{};
    std::snprintf(clock.data(), clock.size(), "%02d:%02d:%02d", when.hour, when.minute,
                  when.second);
    return std::string(clock.data()) + " 未查到" + std::string(code) + "，以下为上次结果";
}
