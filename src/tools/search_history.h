#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The remembered look-ups: one line "code/name/" per stock, oldest first, each line ending in
// "\r\n". Kept whole in memory as UTF-8 and stored in GBK.
class SearchHistory {
public:
    // Replaces the history with the file's content (GBK bytes); missing content means empty.
    void loadBytes(std::string_view gbk);
    std::string toBytes() const; // GBK, as stored

    // Moves (or adds) the stock to the end as the most recent entry; blank lines disappear.
    void record(std::string_view code, std::string_view name);

    // The stock of a Tencent reply: code from its "v_CODE=" key, name from its second field.
    // Nothing when the reply has neither.
    static std::optional<std::pair<std::string, std::string>> stockOfReply(std::string_view reply);

    std::vector<std::string> lines() const;

    // The k-th most recent line (k = 1 is the most recent); nothing beyond the oldest.
    std::optional<std::string> recent(int k) const;

    // The parts of one line: the name between the first two "/", the code around them.
    static std::string namePart(std::string_view line);
    static std::string codePart(std::string_view line);

    const std::string& text() const { return m_text; }

    // The rows of the full-history list: line number (from 1), code and name, oldest first.
    // A line without a "/" is left out but still counted.
    std::vector<std::vector<std::string>> listRows() const;

private:
    std::string m_text;
};

// Loads the history file from the program folder; empty when it is missing or unreadable.
SearchHistory loadSearchHistory();

// The history file in the program folder. The folder depends on the environment, so a write
// on a job thread takes the path from the thread that starts it.
std::string searchHistoryPath();

// Writes the history file whole; says why when it could not be written.
WriteResult saveSearchHistory(const SearchHistory& history,
                              const std::string& path = searchHistoryPath());
