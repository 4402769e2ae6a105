#include "site/update_page.h"

#include "platform/charset.h"
#include "site_files.h"
#include "tools/update_cipher.h"

namespace {

// Salt bytes must stay clear of the page's delimiters and of HTML's own characters.
std::string saltFor(std::uint64_t seed, unsigned field) {
    constexpr std::string_view kSaltChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t mixed = (seed + field) * 0x9E3779B97F4A7C15ULL;
    return {kSaltChars[(mixed >> 20) % kSaltChars.size()],
            kSaltChars[(mixed >> 40) % kSaltChars.size()]};
}

// The program deciphers GBK plaintext.
std::string enciphered(std::string_view utf8, std::uint64_t seed, unsigned field) {
    return EncipherField(utf8ToGbk(utf8), kUpdateCipherKey, saltFor(seed, field)).value_or("");
}

std::string withCrLf(std::string_view lines) {
    std::string result;
    for (char c : lines) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    while (result.ends_with("\r\n")) {
        result.resize(result.size() - 2);
    }
    return result;
}

} // namespace

std::string updatePageHtml(const UpdateFields& fields, std::uint64_t seed) {
    // Each field sits in its own element behind ASCII text, so a reader that takes the page
    // for GBK cannot merge a delimiter into the character before it.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>岚湖股票监控 - "
           "检测更新</title></head>\n<body>\n<h1>岚湖股票监控</h1>\n<p>version: ~" +
           enciphered(fields.version, seed, 0) + "~</p>\n<p>download: *" +
           enciphered(fields.address, seed, 1) + "*</p>\n<p>notes: $" +
           enciphered(fields.notes, seed, 2) + "$</p>\n</body></html>\n";
}

UpdateFields publishedUpdateFields(std::string_view version) {
    return {std::string(version), std::string(kReleasesAddress), withCrLf(kSiteUpdateNotes)};
}
