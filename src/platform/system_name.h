#pragma once

#include <string>

// What a Windows system reports of itself, as far as naming it needs.
struct WindowsVersionFacts {
    int major = 0;
    int minor = 0;
    bool workstation = true;
    int productType = 0;   // asked for version 6 and later
    bool serverR2 = false; // the R2 metric of 5.2
    unsigned suiteMask = 0;
    int processorArchitecture = 0;   // 9 is AMD64
    std::string registryProductName; // ProductName of the 10.0 server registry key
};

// The display name of a Windows version ("Windows 7", "Windows Server 2003, ", ...), empty for
// unlisted versions, and "获取失败，请检查版本:" + major.minor for an unknown product type.
std::string windowsDisplayName(const WindowsVersionFacts& facts);

// The running system's name for the update page. This platform is not Windows, so it is the
// operating system's own pretty name from os-release; empty when that cannot be read.
std::string systemDisplayName();

// PRETTY_NAME (else NAME) of an os-release text.
std::string prettyNameFromOsRelease(const std::string& osRelease);
