#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One pattern run over one subject, its matches and groups read by number from 1, on PCRE2 in
// UTF mode. The syntax is the familiar script one: "." stops at line breaks, "\w" is ASCII,
// "$1" and "$&" work in replacements. Positions are byte offsets into the subject, from 0.
class RegexHelper {
public:
    // Runs the pattern over the subject and keeps every match (only the first unless global).
    // With expandQuotePlaceholder, "#引号" in the pattern stands for a double quote, so
    // patterns for HTML attributes can be written without escaping. False when the pattern
    // does not compile or matching fails; errorText() then says why and the accessors read an
    // empty result. A run that finds nothing is still true, with matchCount() 0.
    bool execute(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                 bool multiLine = true, bool global = true, bool expandQuotePlaceholder = false);

    // The pattern of the last execute, after placeholder expansion; empty before the first.
    std::string pattern() const;

    // The stored subject with each match replaced; "$1".."$99", "$&", "$`", "$'" and "$$" are
    // expanded. Empty when the last execute failed.
    std::string replace(std::string_view replacement) const;

    int matchCount() const;
    int subMatchCount() const;

    // Empty text (and position -1) for a number outside the result or a group that took no
    // part in the match.
    std::string matchText(int match, std::ptrdiff_t* position = nullptr) const;
    std::string subMatchText(int match, int subMatch, std::ptrdiff_t* position = nullptr) const;

    const std::string& errorText() const { return m_error; }

private:
    struct Span {
        std::size_t start;
        std::size_t end;
    };
    // Whole match first, then one entry per group; nothing for a group that did not take part.
    using Match = std::vector<std::optional<Span>>;

    // Item 0 is the whole match, items from 1 its groups.
    std::string itemText(int match, int item, std::ptrdiff_t* position) const;
    std::string spanText(const std::optional<Span>& span, std::ptrdiff_t* position) const;
    // What a "$" escape at the start of `at` stands for in a replacement, and in `used` how
    // many characters it takes; 0 when the "$" is an ordinary character.
    std::string escapeText(std::string_view at, const Match& match, std::size_t& used) const;

    std::optional<std::string> m_pattern;
    std::string m_subject;
    bool m_ok = false;
    std::vector<Match> m_matches;
    std::string m_error;
};
