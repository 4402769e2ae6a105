#pragma once

#include "ui/rgb.h"

#include <optional>
#include <stop_token>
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
    std::string pageText;   // the page's visible text; empty when it could not be read
};

// What the update page (its raw bytes, nothing when the download failed) says about the own
// version. A failed download, a page beyond what the HTML reader takes on (see
// htmlToPlainText) or a page without its fields is a failed check, not news. The work is
// bounded, but it is meant for a background job: a stop request ends it as a failed check.
UpdateVerdict judgeUpdatePage(const std::optional<std::string>& pageBytes,
                              std::string_view ownVersion, std::stop_token stop = {});

// The system for which the program shows its note about missing TLS support.
bool needsWindows7Notice(std::string_view systemName);
