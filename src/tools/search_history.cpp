/*
 * Keeps the look-up history as one UTF-8 string and derives everything from it on demand: lines()
 * splits it, record() rebuilds it, and recent, listRows, namePart and codePart read single lines.
 * The GBK conversion happens only in loadBytes and toBytes, so loadSearchHistory and
 * saveSearchHistory are the only places that deal with the file and its encoding.
 */
#include "tools/search_history.h"

#include "platform/ascii_text.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

constexpr const char* kFileName = "ssjl.ini";

// The text after the first `open` up to the next `close`; empty when either is missing.
std::string_view between(std::string_view text, std::string_view open, std::string_view close) {
    std::size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    start += open.size();
    // The search for `close` starts after `open`, so with "/" for both, "a/b/c" gives "b".
    std::size_t end = text.find(close, start);
    return end == std::string_view::npos ? std::string_view() : text.substr(start, end - start);
}

} // namespace

void SearchHistory::loadBytes(std::string_view gbk) {
    m_text = gbkToUtf8(gbk);
}

std::string SearchHistory::toBytes() const {
    return utf8ToGbk(m_text);
}

// A trailing empty piece after the last "\r\n" is not a line.
std::vector<std::string> SearchHistory::lines() const {
    std::vector<std::string> result;
    for (std::string_view piece : splitText(m_text, "\r\n")) {
        result.emplace_back(piece);
    }
    if (!result.empty() && result.back().empty()) {
        result.pop_back();
    }
    return result;
}

// Only whole lines equal to the entry are dropped: a plain text replacement would also cut the
// entry's text out of the middle of a longer line and damage it.
void SearchHistory::record(std::string_view code, std::string_view name) {
    // Example: code "600519" and name "X" give "600519/X/". Recording it again moves that line to
    // the end, so "600519/X/\r\nB/y/\r\n" becomes "B/y/\r\n600519/X/\r\n".
    std::string entry = std::string(code) + "/" + std::string(name) + "/";
    std::string rebuilt;
    for (const std::string& line : lines()) {
        if (!line.empty() && line != entry) {
            rebuilt += line + "\r\n";
        }
    }
    m_text = rebuilt + entry + "\r\n";
}

std::optional<std::pair<std::string, std::string>>
SearchHistory::stockOfReply(std::string_view reply) {
    // The code is what lies between the first "v_" and the next "=". The name runs from after the
    // first "~" of the whole reply up to the second "~", or to the end when there is no second.
    std::string_view code = between(reply, "v_", "=");
    std::size_t first = reply.find('~');
    if (code.empty() || first == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t second = reply.find('~', first + 1);
    std::string_view name = reply.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    return std::pair{std::string(code), std::string(name)};
}

std::optional<std::string> SearchHistory::recent(int k) const {
    std::vector<std::string> all = lines();
    if (k < 1 || k > static_cast<int>(all.size())) {
        return std::nullopt;
    }
    // Counts from the end: with three lines, k = 1 gives all[2] and k = 3 gives all[0].
    return all[all.size() - static_cast<std::size_t>(k)];
}

std::string SearchHistory::namePart(std::string_view line) {
    return std::string(between(line, "/", "/"));
}

std::string SearchHistory::codePart(std::string_view line) {
    std::size_t first = line.find('/');
    if (first == std::string_view::npos) {
        return std::string(line);
    }
    std::size_t second = line.find('/', first + 1);
    if (second == std::string_view::npos) {
        return std::string(line);
    }
    // Everything but the name: "600519/X/" gives "600519", and any text after the second "/" is
    // appended to the code. A line with fewer than two "/" comes back whole.
    return std::string(line.substr(0, first)) + std::string(line.substr(second + 1));
}

std::vector<std::vector<std::string>> SearchHistory::listRows() const {
    std::vector<std::vector<std::string>> rows;
    int number = 0;
    for (const std::string& line : lines()) {
        ++number;
        std::size_t first = line.find('/');
        if (first == std::string::npos) {
            continue;
        }
        std::size_t second = line.find('/', first + 1);
        // Without a second "/", the name runs to the end of the line.
        std::string name = line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                              : second - first - 1);
        rows.push_back({std::to_string(number), line.substr(0, first), name});
    }
    return rows;
}

std::string searchHistoryPath() {
    return programFile(kFileName);
}

SearchHistory loadSearchHistory() {
    SearchHistory history;
    history.loadBytes(readFile(searchHistoryPath()).value_or(std::string()));
    return history;
}

WriteResult saveSearchHistory(const SearchHistory& history, const std::string& path) {
    return writeFileAtomic(path, history.toBytes());
}
