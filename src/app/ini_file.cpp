/*
 * Parses a profile-style settings file into a map of folded section names, each holding a map of
 * folded key names to values. value() folds its arguments the same way, so lookups ignore ASCII
 * case. Parsing never fails; it only skips lines it cannot use.
 */
#include "app/ini_file.h"

#include "platform/charset.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Strips spaces, tabs, CR and LF from both ends, and an all-blank text gives an empty string. The
// CR matters because getline leaves it at the end of CRLF lines.
std::string trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Case-folding of ASCII letters only: names here are Chinese or plain ASCII.
std::string foldCase(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Removes one pair of double quotes only when they enclose the whole value: "a b" becomes a b, "a
// stays as it is, and "" becomes empty.
std::string unquote(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile IniFile::parse(std::string_view bytes) {
    std::string text =
        bytes.starts_with(kUtf8Bom) ? std::string(bytes.substr(kUtf8Bom.size())) : gbkToUtf8(bytes);
    IniFile ini;
    std::string section;
    // Key lines before the first section header belong to no section and are dropped.
    bool inSection = false;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // Example: "[ Main ]" opens section "main". A repeated header reopens the same map, so
            // its keys join the earlier ones, and the earlier value of a repeated key stays.
            section = foldCase(trim(std::string_view(line).substr(1, line.size() - 2)));
            inSection = true;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) {
            continue;
        }
        std::string key = foldCase(trim(std::string_view(line).substr(0, equals)));
        auto& keys = ini.m_sections[section];
        // The first occurrence of a key wins, as with the profile functions.
        keys.try_emplace(key, unquote(trim(std::string_view(line).substr(equals + 1))));
    }
    return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    auto s = m_sections.find(foldCase(section));
    if (s == m_sections.end()) {
        return std::nullopt;
    }
    auto k = s->second.find(foldCase(key));
    if (k == s->second.end()) {
        return std::nullopt;
    }
    return k->second;
}
