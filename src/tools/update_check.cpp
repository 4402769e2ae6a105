/*
 * Turns the downloaded update page into a verdict. The bytes become plain text, the three
 * delimited fields are cut out and deciphered from GBK to UTF-8, and the deciphered version is
 * compared with the program's own.
 */
#include "tools/update_check.h"

#include "market/http_request.h"
#include "platform/charset.h"
#include "platform/html_text.h"
#include "tools/update_cipher.h"

namespace {

std::optional<std::string_view> between(std::string_view text, char delimiter) {
    std::size_t open = text.find(delimiter);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t close = text.find(delimiter, open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return text.substr(open + 1, close - open - 1);
}

// DecipherField yields GBK bytes, and the conversion makes them fit the UTF-8 result texts.
std::string decipher(std::string_view field) {
    return gbkToUtf8(DecipherField(field, kUpdateCipherKey));
}

} // namespace

std::optional<UpdateFields> readUpdateFields(std::string_view plainText) {
    auto version = between(plainText, '~');
    auto address = between(plainText, '*');
    auto notes = between(plainText, '$');
    if (!version || !address || !notes) {
        return std::nullopt;
    }
    return UpdateFields{decipher(*version), decipher(*address), decipher(*notes)};
}

UpdateVerdict judgeUpdatePage(const std::optional<std::string>& pageBytes,
                              std::string_view ownVersion, std::stop_token stop) {
    std::optional<std::string> text;
    // An empty download is treated like a missing one, so no HTML reading is started for it.
    if (pageBytes && !pageBytes->empty()) {
        text = htmlToPlainText(decodePageText(*pageBytes), std::move(stop));
    }
    std::optional<UpdateFields> fields = text ? readUpdateFields(*text) : std::nullopt;
    std::string pageText = text.value_or(std::string());
    if (!fields) {
        return {UpdateOutcome::CheckFailed, "获取失败...", 0xFF0000, {}, std::move(pageText)};
    }
    // This is an exact string comparison: any difference, including an older or differently spaced
    // version, counts as a new version.
    if (fields->version == ownVersion) {
        return {UpdateOutcome::UpToDate, "当前已是最新版本了", 0x008000, {}, std::move(pageText)};
    }
    return {UpdateOutcome::NewVersion, "检测到新版本", 0xFF0000,
            "最新版本：" + fields->version + "\r\n\r\n下载地址：" + fields->address +
                "\r\n\r\n更新内容：" + fields->notes,
            std::move(pageText)};
}

bool needsWindows7Notice(std::string_view systemName) {
    // Only this exact name matches; "Windows 7 SP1" would not.
    return systemName == "Windows 7";
}
