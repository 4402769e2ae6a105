#include "pages.h"

#include "platform/charset.h"
#include "tools/update_cipher.h"

namespace {

std::string htmlPage(std::string_view title, std::string_view body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
           "</title></head>\n<body>\n" + std::string(body) + "\n</body></html>\n";
}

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

} // namespace

std::string probePage(std::string_view marker) {
    return htmlPage("lanhu-quote-sim",
                    "<form action=\"/s\"><input name=\"wd\"><input type=\"submit\" value=\"" +
                        std::string(marker) + "\"></form>\n<p>" + std::string(marker) + "</p>");
}

std::string updatePage(std::string_view version, std::uint64_t seed) {
    std::string address = "https://lanhuapp.github.io/lanhu-monitor/download/lanhu-monitor-" +
                          std::string(version) + ".tar.gz";
    std::string notes = "1. 监控小窗刷新更稳定\r\n2. 修正查询页在接口无响应时的提示";
    // Each field sits in its own element behind ASCII text, so a reader that takes the page
    // for GBK cannot merge a delimiter into the character before it.
    return htmlPage("岚湖股票监控 - 检测更新",
                    "<h1>岚湖股票监控</h1>\n<p>version: ~" + enciphered(version, seed, 0) +
                        "~</p>\n<p>download: *" + enciphered(address, seed, 1) +
                        "*</p>\n<p>notes: $" + enciphered(notes, seed, 2) + "$</p>");
}

std::string updateSitePage() {
    return htmlPage(
        "岚湖股票监控",
        "<h1>岚湖股票监控</h1>\n<p>最新版本与下载：<a href=\"update.html\">update.html</a></p>");
}

std::string feedbackPage() {
    return htmlPage("岚湖股票监控 - 意见反馈",
                    "<h1>意见反馈</h1>\n<form method=\"post\"><textarea name=\"text\"></textarea>"
                    "<input type=\"submit\" value=\"提交\"></form>");
}

std::string helpPage() {
    return htmlPage("如何正确区分股票前缀交易所代码",
                    "<h1>如何正确区分股票前缀交易所代码</h1>\n<ul>\n"
                    "<li>sh：上海证券交易所，如 sh600519、sh601988，上证指数为 sh000001</li>\n"
                    "<li>sz：深圳证券交易所，如 sz000858、sz000001、sz300750</li>\n"
                    "<li>bj：北京证券交易所，如 bj830799</li>\n"
                    "<li>hk：香港交易所，五位数字，如 hk00700</li>\n</ul>\n"
                    "<p>前缀一律小写，后接交易所的数字代码。</p>");
}
