#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A sections-and-keys settings file as Windows profile functions read it: section and key names
// match ignoring ASCII case, values are trimmed, comments start with ";" or "#".
class IniFile {
public:
    // Parses GBK bytes (or UTF-8 bytes that start with a byte-order mark). Lines that are
    // neither a section, a key nor a comment are skipped, so a damaged file still yields
    // whatever it holds intact.
    static IniFile parse(std::string_view bytes);

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};
