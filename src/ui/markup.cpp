#include "ui/markup.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <vector>

namespace {

bool contains(std::string_view line, std::string_view token) {
    return line.find(token) != std::string_view::npos;
}

// The text after the first `open` up to the first `close` after it; empty when either is
// missing.
std::string between(std::string_view line, std::string_view open, std::string_view close) {
    std::size_t start = line.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    start += open.size();
    std::size_t end = line.find(close, start);
    return end == std::string_view::npos ? std::string()
                                         : std::string(line.substr(start, end - start));
}

// Built anew in one pass: replacing in place would move the rest of the line at every match.
void replaceAll(std::string& line, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t last = 0;
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, last)) {
        out.append(line, last, at - last).append(to);
        last = at + from.size();
    }
    if (last != 0) {
        line = out.append(line, last);
    }
}

// Each round of bold or links searches the whole line again. Real notices have a token or two
// per line; past this many the remaining tokens stay as written, so a line of thousands costs
// no more than a few passes over it.
constexpr std::size_t kRoundLimit = 64;

std::size_t countOccurrences(std::string_view line, std::string_view token) {
    std::size_t count = 0;
    for (std::size_t pos = line.find(token); pos != std::string_view::npos;
         pos = line.find(token, pos + token.size())) {
        ++count;
    }
    return count;
}

std::string takeColour(std::string& line) {
    if (!contains(line, "{#") || !contains(line, "}")) {
        return {};
    }
    std::string colour = between(line, "{#", "}");
    replaceAll(line, "{#" + colour + "}", "");
    return colour;
}

void convertBold(std::string& line) {
    if (!contains(line, "{B:") || !contains(line, "}")) {
        return;
    }
    for (std::size_t n = std::min(countOccurrences(line, "{B:"), kRoundLimit); n > 0; --n) {
        std::string text = between(line, "{B:", "}");
        replaceAll(line, "{B:" + text + "}", "<b>" + text + "</b>");
    }
}

// A link writes its target twice, and each round searches the whole line again, so a line of
// links nested inside targets doubles with every round. Real notices are a line or two; past
// this size the remaining links stay as written instead of growing without end.
constexpr std::size_t kLinkLineLimit = 64 * 1024;

void convertLinks(std::string& line) {
    if (!contains(line, "{title:") || !contains(line, "url:") || !contains(line, "}")) {
        return;
    }
    for (std::size_t n = std::min(countOccurrences(line, "{title:"), kRoundLimit);
         n > 0 && line.size() <= kLinkLineLimit; --n) {
        std::string label = between(line, "{title:", "url");
        std::string target = between(line, "url:", "}");
        replaceAll(line, "{title:" + label + "url:" + target + "}",
                   "<a href=\"" + target + "\" event=\"" + target + "\">" + label + "</a>");
    }
}

} // namespace

std::string markupToHtml(std::string_view text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    std::string html;
    for (std::string_view piece : splitText(crlf, "\r\n")) {
        std::string line(piece);
        std::string colour = takeColour(line);
        convertBold(line);
        convertLinks(line);
        html += "<font color=\"#" + colour + "\">" + line + "</font>\r\n";
    }
    return html;
}
