#pragma once

#include "tools/update_check.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the published update page sends the user for the installation packages.
inline constexpr std::string_view kReleasesAddress =
    "https://github.com/lanhuapp/lanhu-monitor/releases";

// The update page for the fields (UTF-8): its visible text carries the version between "~",
// the download address between "*" and the change notes between "$", each enciphered for the
// program's built-in key. The salt comes from the seed so reruns give the same page.
std::string updatePageHtml(const UpdateFields& fields, std::uint64_t seed);

// What the published update page announces for this version: the releases address and the
// notes of site/update-notes.txt, their lines ended by CR LF as the program shows them.
UpdateFields publishedUpdateFields(std::string_view version);
