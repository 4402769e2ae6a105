/*
 * Builds readable system names. windowsDisplayName picks a base name by major and minor version,
 * splitting 5.2 by R2 flag, suite mask and architecture, and replaces it with a fixed message for
 * versions 6 and up whose product type is not in kKnownProductTypes. prettyNameFromOsRelease scans
 * KEY=value lines, and systemDisplayName feeds it the first os-release file it can read.
 */
#include "platform/system_name.h"

#include "platform/files.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

struct VersionName {
    int major, minor;
    const char* workstation;
    const char* server; // nullptr: the registry's product name
};

constexpr VersionName kNames[] = {
    {10, 0, "Windows 10", nullptr},
    {6, 0, "Windows Vista", "Windows Server 2008"},
    {6, 1, "Windows 7", "Windows Server 2008 R2"},
    {6, 2, "Windows 8", "Windows Server 2012"},
    {6, 3, "Windows 8.1", "Windows Server 2012 R2"},
    {5, 0, "Windows 2000", "Windows 2000"},
    {5, 1, "Windows XP", "Windows XP"},
    {4, 10, "Windows 98", "Windows 98"},
};

constexpr std::array kKnownProductTypes = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 48, 121};

constexpr unsigned kSuiteStorageServer = 0x2000;
constexpr unsigned kSuiteHomeServer = 0x8000;
constexpr int kArchitectureAmd64 = 9;

std::string windows2003Family(const WindowsVersionFacts& f) {
    if (f.serverR2) {
        return "Windows Server 2003 R2, ";
    }
    if (f.suiteMask & kSuiteStorageServer) {
        return "Windows Storage Server 2003";
    }
    if (f.suiteMask & kSuiteHomeServer) {
        return "Windows Home Server";
    }
    if (f.workstation && f.processorArchitecture == kArchitectureAmd64) {
        return "Windows XP Professional x64 Edition";
    }
    return "Windows Server 2003, ";
}

std::string baseName(const WindowsVersionFacts& f) {
    // Version 5.2 covers several products that the version alone cannot tell apart.
    if (f.major == 5 && f.minor == 2) {
        return windows2003Family(f);
    }
    for (const VersionName& name : kNames) {
        if (name.major == f.major && name.minor == f.minor) {
            if (f.workstation) {
                return name.workstation;
            }
            // Version 6.1 gives "Windows 7" on a workstation and "Windows Server 2008 R2"
            // otherwise; 10.0 on a server gives the registry product name.
            return name.server != nullptr ? name.server : f.registryProductName;
        }
    }
    // A version not in kNames gives an empty name.
    return {};
}

std::string unquote(std::string value) {
    // Only a matching pair is removed: 'a' becomes a, while 'a" is returned unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::string windowsDisplayName(const WindowsVersionFacts& facts) {
    std::string name = baseName(facts);
    bool known = std::find(kKnownProductTypes.begin(), kKnownProductTypes.end(),
                           facts.productType) != kKnownProductTypes.end();
    // Versions below 6 keep their name whatever the product type.
    if (facts.major >= 6 && !known) {
        return "获取失败，请检查版本:" + std::to_string(facts.major) + "." +
               std::to_string(facts.minor);
    }
    return name;
}

std::string prettyNameFromOsRelease(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    std::string line, pretty, name;
    while (std::getline(lines, line)) {
        // An rfind from position 0 is a prefix test; a later line with the same key overrides an
        // earlier one.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            pretty = unquote(line.substr(12));
        } else if (line.rfind("NAME=", 0) == 0) {
            name = unquote(line.substr(5));
        }
    }
    // PRETTY_NAME wins; NAME is used only when it is missing or empty.
    return pretty.empty() ? name : pretty;
}

std::string systemDisplayName() {
    // Tried in /etc first, then /usr/lib; if neither can be read the name is empty.
    auto text = readFile("/etc/os-release");
    if (!text) {
        text = readFile("/usr/lib/os-release");
    }
    return text ? prettyNameFromOsRelease(*text) : std::string();
}
