/*
 * Builds the HTML bodies the simulator serves: the probe page puts the marker twice into a small
 * page, the update page hands the version, a download address and fixed notes to updatePageHtml
 * with the seed, and the three site pages return their built-in text unchanged.
 */
#include "pages.h"

#include "site/update_page.h"
#include "site_files.h"

namespace {

// Title and body are inserted as given, without any escaping.
std::string htmlPage(std::string_view title, std::string_view body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
           "</title></head>\n<body>\n" + std::string(body) + "\n</body></html>\n";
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
    return updatePageHtml({std::string(version), address, notes}, seed);
}

// The project's own pages, as site/ publishes them.
std::string updateSitePage() {
    return kSiteIndexPage;
}

std::string feedbackPage() {
    return kSiteFeedbackPage;
}

std::string helpPage() {
    return kSiteHelpPage;
}
