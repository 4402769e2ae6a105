#pragma once

#include "ui/rgb.h"

#include <optional>
#include <string>
#include <string_view>

// The three fields of the update page, deciphered (UTF-8).
struct UpdateFields {
    std::string version;
    std::string address;
    std::string notes;
};

// The fields of the page's visible text: each sits between the first pair of its delimiter
// ("~" version, "*" address, "$" notes). Nothing when any pair is missing.
std::optional<UpdateFields> readUpdateFields(std::string_view plainText);

enum class UpdateOutcome { UpToDate, NewVersion, CheckFailed };

struct UpdateVerdict {
    UpdateOutcome outcome;
    std::string resultText; // the result line
    Rgb rgb;                // its colour
    std::string details;    // the new version's details; empty unless NewVersion
};

// What the update page (its raw bytes, nothing when the download failed) says about the own
// version. A failed download or a page without its fields is a failed check, not news.
UpdateVerdict judgeUpdatePage(const std::optional<std::string>& pageBytes,
                              std::string_view ownVersion);

// The system for which the program shows its note about missing TLS support.
bool needsWindows7Notice(std::string_view systemName);
