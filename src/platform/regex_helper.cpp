/*
 * Runs a PCRE2 pattern over a stored copy of the subject and keeps byte spans of each match and
 * its groups. execute compiles with CRLF-aware newlines, then calls pcre2_match from a moving
 * start offset, recording one Match per hit. The accessors read spans back from m_subject through
 * itemText and spanText; replace rebuilds the subject, expanding "$" escapes per match through
 * escapeText. Each execute resets every result first.
 */
#include "platform/regex_helper.h"

// Must be defined before pcre2.h is included; it selects the 8-bit API used with UTF-8 here.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cctype>
#include <memory>
#include <pcre2.h>

namespace {

// These deleters let unique_ptr free each PCRE2 object on every return path.
struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

constexpr std::string_view kQuotePlaceholder = "#引号";

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t last = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos;
         at = text.find(from, last)) {
        out.append(text.substr(last, at - last)).append(to);
        last = at + from.size();
    }
    return out.append(text.substr(last));
}

// After an empty match the search moves on by one whole character, as script engines do.
std::size_t afterCharacter(std::string_view text, std::size_t at) {
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them from a 3-byte character's
    // first byte moves at on by 3.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return at;
}

std::string errorMessage(int code) {
    PCRE2_UCHAR buffer[256];
    int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    // When no message can be fetched, the code number alone is reported.
    return length < 0 ? "error " + std::to_string(code)
                      : std::string(reinterpret_cast<const char*>(buffer),
                                    static_cast<std::size_t>(length));
}

std::unique_ptr<pcre2_code, CodeDeleter> compile(const std::string& pattern, uint32_t options,
                                                 std::string& error) {
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
        pcre2_compile_context_create(nullptr));
    // "." must stop at a CR as well as an LF, since pages and replies end lines with CRLF.
    if (!context || pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF) != 0) {
        error = "out of memory";
        return nullptr;
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, CodeDeleter> compiled(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code,
                      &offset, context.get()));
    if (!compiled) {
        error = errorMessage(code) + " at offset " + std::to_string(offset);
    }
    return compiled;
}

} // namespace

bool RegexHelper::execute(std::string_view pattern, std::string_view subject, bool caseSensitive,
                          bool multiLine, bool global, bool expandQuotePlaceholder) {
    // Stored before compiling, so pattern() reports the text even when it fails to compile.
    m_pattern = expandQuotePlaceholder ? replaceAll(pattern, kQuotePlaceholder, "\"")
                                       : std::string(pattern);
    m_subject.assign(subject);
    m_matches.clear();
    m_error.clear();
    // Stays false until the run completes, which makes replace return empty after a failure.
    m_ok = false;

    // Invalid UTF-8 in the subject (a cut character, a GBK page) is matched around, not
    // refused.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (caseSensitive ? 0 : PCRE2_CASELESS) |
                       (multiLine ? PCRE2_MULTILINE : 0);
    auto code = compile(*m_pattern, options, m_error);
    if (!code) {
        return false;
    }
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!data) {
        m_error = "out of memory";
        return false;
    }
    auto text = reinterpret_cast<PCRE2_SPTR>(m_subject.data());
    std::size_t start = 0;
    // The <= lets an empty match at the very end of the subject be found.
    while (start <= m_subject.size()) {
        int rc = pcre2_match(code.get(), text, m_subject.size(), start, 0, data.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) {
            break;
        }
        if (rc < 0) {
            m_error = errorMessage(rc);
            // A failure partway drops the matches already found, so a failed run reads as empty.
            m_matches.clear();
            return false;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        Match match;
        // The ovector holds one pair per group plus the whole match, so every Match of a run has
        // the same size.
        for (uint32_t i = 0; i < pcre2_get_ovector_count(data.get()); ++i) {
            PCRE2_SIZE from = ovector[2 * i];
            PCRE2_SIZE to = ovector[2 * i + 1];
            match.push_back(from == PCRE2_UNSET
                                ? std::nullopt
                                : std::optional<Span>(Span{from, std::max(from, to)}));
        }
        m_matches.push_back(std::move(match));
        if (!global) {
            break;
        }
        // An empty match moves the start on by one character: "x*" on "ab" matches empty at 0, and
        // the next try starts at 1.
        start = ovector[1] > ovector[0] ? ovector[1] : afterCharacter(m_subject, ovector[0]);
    }
    m_ok = true;
    return true;
}

std::string RegexHelper::pattern() const {
    return m_pattern.value_or(std::string());
}

int RegexHelper::matchCount() const {
    return static_cast<int>(m_matches.size());
}

int RegexHelper::subMatchCount() const {
    // Every match has the same size, so the first one gives the group count.
    return m_matches.empty() ? 0 : static_cast<int>(m_matches.front().size()) - 1;
}

std::string RegexHelper::spanText(const std::optional<Span>& span, std::ptrdiff_t* position) const {
    if (position) {
        *position = span ? static_cast<std::ptrdiff_t>(span->start) : -1;
    }
    return span ? m_subject.substr(span->start, span->end - span->start) : std::string();
}

std::string RegexHelper::itemText(int match, int item, std::ptrdiff_t* position) const {
    // Matches are numbered from 1 but stored from 0, hence match - 1.
    bool inRange = match >= 1 && match <= matchCount() && item >= 0 &&
                   item < static_cast<int>(m_matches[match - 1].size());
    return spanText(inRange ? m_matches[match - 1][item] : std::nullopt, position);
}

std::string RegexHelper::matchText(int match, std::ptrdiff_t* position) const {
    return itemText(match, 0, position);
}

std::string RegexHelper::subMatchText(int match, int subMatch, std::ptrdiff_t* position) const {
    // Group 0 would be the whole match; mapping it to -1 makes subMatchText(m, 0) read empty.
    return itemText(match, subMatch >= 1 ? subMatch : -1, position);
}

std::string RegexHelper::escapeText(std::string_view at, const Match& match,
                                    std::size_t& used) const {
    used = 0;
    if (at.size() < 2 || at[0] != '$') {
        return {};
    }
    // Item 0 is always set for a recorded match.
    const Span whole = *match.front();
    used = 2;
    switch (at[1]) {
    case '$':
        return "$";
    case '&':
        return spanText(whole, nullptr);
    case '`':
        return m_subject.substr(0, whole.start);
    case '\'':
        return m_subject.substr(whole.end);
    default:
        break;
    }
    auto digitAt = [at](std::size_t i) {
        return i < at.size() && std::isdigit(static_cast<unsigned char>(at[i])) ? at[i] - '0' : -1;
    };
    int groups = static_cast<int>(match.size()) - 1;
    int one = digitAt(1);
    int two = digitAt(2);
    // "$12" is group 12 when there is one, else group 1 followed by the digit 2.
    if (one >= 0 && two >= 0 && one * 10 + two >= 1 && one * 10 + two <= groups) {
        used = 3;
        return spanText(match[one * 10 + two], nullptr);
    }
    if (one >= 1 && one <= groups) {
        return spanText(match[one], nullptr);
    }
    // "$0", or a group number above the count, leaves the "$" as an ordinary character.
    used = 0;
    return {};
}

std::string RegexHelper::replace(std::string_view replacement) const {
    if (!m_ok) {
        return {};
    }
    std::string out;
    std::size_t last = 0;
    for (const Match& match : m_matches) {
        const Span& whole = *match.front();
        if (whole.start >= last) {
            // Copies the subject between the previous match's end and this match's start.
            out.append(m_subject, last, whole.start - last);
        }
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            std::size_t used = 0;
            std::string escaped = escapeText(replacement.substr(i), match, used);
            if (used == 0) {
                out += replacement[i];
            } else {
                out += escaped;
                // Skips the rest of the escape; the loop's ++i accounts for its first character.
                i += used - 1;
            }
        }
        last = std::max(last, whole.end);
    }
    return out.append(m_subject, last);
}
