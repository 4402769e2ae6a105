// The HTML text conversion on hostile and ordinary pages: time and the memory it takes above
// what the page itself occupies. One page per run, since peak memory is the process's.
// Run: build/bench/html_text_bench SHAPE BYTES   (SHAPE: unclosed, ordinary, rebuilt)
#include "platform/html_text.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string repeated(const std::function<std::string(int)>& unit, std::size_t bytes) {
    std::string page;
    for (int i = 0; page.size() < bytes; ++i) {
        page += unit(i);
    }
    page.resize(bytes);
    return page;
}

// Thousands of unclosed tags; a page of ordinary closed blocks with links; a page that makes
// the parser rebuild its formatting in every block, which the nesting estimate cannot see.
const std::map<std::string, std::function<std::string(int)>> kShapes = {
    {"unclosed", [](int) { return std::string("<div>"); }},
    {"ordinary",
     [](int i) {
         return "<div class=\"row\"><a href=\"/x/" + std::to_string(i) +
                "\">链接</a><span>说明文字 some text</span></div>\n";
     }},
    {"rebuilt", [](int i) { return "<div><b id=" + std::to_string(i) + "></div>x"; }},
};

} // namespace

int main(int argc, char** argv) {
    auto shape = argc == 3 ? kShapes.find(argv[1]) : kShapes.end();
    if (shape == kShapes.end()) {
        std::fprintf(stderr, "usage: html_text_bench unclosed|ordinary|rebuilt BYTES\n");
        return 2;
    }
    std::string page = repeated(shape->second, std::stoul(argv[2]));
    long before = peakKb();
    auto start = std::chrono::steady_clock::now();
    std::optional<std::string> text = htmlToPlainText(page);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("ms=%.1f extra_kb=%ld result=%s\n", took.count(), peakKb() - before,
                text ? "text" : "refused");
    return 0;
}
