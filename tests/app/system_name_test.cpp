/*
 * Table tests for windowsDisplayName, which turns a WindowsVersionFacts record into a display
 * name, and for prettyNameFromOsRelease, which picks a name out of os-release text; a last test
 * only checks that the running system yields a non-empty name.
 */
#include "platform/system_name.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsDisplayName, VersionTable) {
    struct Case {
        WindowsVersionFacts facts;
        const char* name;
    };
    // ws fills the version and product type, using type 1 unless one is given; server builds on it
    // with type 7 by default and workstation cleared, and the named variants below each set one
    // more field.
    auto ws = [](int major, int minor, int type = 1) {
        WindowsVersionFacts f;
        f.major = major;
        f.minor = minor;
        f.productType = type;
        return f;
    };
    auto server = [&](int major, int minor, int type = 7) {
        WindowsVersionFacts f = ws(major, minor, type);
        f.workstation = false;
        return f;
    };
    WindowsVersionFacts server10 = server(10, 0);
    // For major version 10 on a server, the registry product name is returned as it stands.
    server10.registryProductName = "Windows Server 2019 Datacenter";
    WindowsVersionFacts r2 = server(5, 2);
    r2.serverR2 = true;
    WindowsVersionFacts storage = server(5, 2);
    storage.suiteMask = 0x2000;
    WindowsVersionFacts home = server(5, 2);
    home.suiteMask = 0x8000;
    WindowsVersionFacts xp64 = ws(5, 2);
    xp64.processorArchitecture = 9;
    // Product types 101, 5 and 24 give the failure text with the major and minor version, and
    // versions 6.4 and 3.51 give an empty name.
    const Case cases[] = {
        {ws(6, 1, 1), "Windows 7"},
        {ws(10, 0, 48), "Windows 10"},
        {ws(10, 0, 101), "获取失败，请检查版本:10.0"},
        {ws(6, 1, 5), "获取失败，请检查版本:6.1"},
        {ws(6, 1, 24), "获取失败，请检查版本:6.1"},
        {server10, "Windows Server 2019 Datacenter"},
        {ws(6, 0), "Windows Vista"},
        {server(6, 0), "Windows Server 2008"},
        {server(6, 1), "Windows Server 2008 R2"},
        {ws(6, 2), "Windows 8"},
        {server(6, 3), "Windows Server 2012 R2"},
        {ws(5, 0, 0), "Windows 2000"},
        {server(5, 1, 0), "Windows XP"},
        {ws(4, 10, 0), "Windows 98"},
        {r2, "Windows Server 2003 R2, "},
        {storage, "Windows Storage Server 2003"},
        {home, "Windows Home Server"},
        {xp64, "Windows XP Professional x64 Edition"},
        {server(5, 2), "Windows Server 2003, "},
        {ws(6, 4, 1), ""},
        {ws(3, 51, 0), ""},
    };
    for (const Case& c : cases) {
        // The version and product type are streamed so a failing row can be told apart.
        EXPECT_EQ(windowsDisplayName(c.facts), c.name)
            << c.facts.major << "." << c.facts.minor << " type " << c.facts.productType;
    }
}

TEST(SystemDisplayName, PrettyNameOfOsRelease) {
    // PRETTY_NAME wins over NAME and its quotes are dropped; with only NAME that name is used, and
    // empty text gives an empty name.
    EXPECT_EQ(
        prettyNameFromOsRelease("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                "(bookworm)\"\nID=debian\n"),
        "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(prettyNameFromOsRelease("NAME=Alpine\n"), "Alpine");
    EXPECT_EQ(prettyNameFromOsRelease(""), "");
}

TEST(SystemDisplayName, LiveSystemHasAName) {
    EXPECT_FALSE(systemDisplayName().empty());
}

} // namespace
