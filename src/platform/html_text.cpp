#include "platform/html_text.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <gumbo.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::array kInvisible = {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,    GUMBO_TAG_HEAD,
                                   GUMBO_TAG_TITLE,  GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE};

constexpr std::array kBlocks = {
    GUMBO_TAG_P,       GUMBO_TAG_DIV,    GUMBO_TAG_H1,     GUMBO_TAG_H2,  GUMBO_TAG_H3,
    GUMBO_TAG_H4,      GUMBO_TAG_H5,     GUMBO_TAG_H6,     GUMBO_TAG_UL,  GUMBO_TAG_OL,
    GUMBO_TAG_LI,      GUMBO_TAG_TABLE,  GUMBO_TAG_TR,     GUMBO_TAG_PRE, GUMBO_TAG_BLOCKQUOTE,
    GUMBO_TAG_HR,      GUMBO_TAG_DL,     GUMBO_TAG_DT,     GUMBO_TAG_DD,  GUMBO_TAG_SECTION,
    GUMBO_TAG_ARTICLE, GUMBO_TAG_HEADER, GUMBO_TAG_FOOTER, GUMBO_TAG_NAV, GUMBO_TAG_ADDRESS,
    GUMBO_TAG_FORM,    GUMBO_TAG_CENTER};

template <typename Table> bool isOneOf(const Table& table, GumboTag tag) {
    return std::find(table.begin(), table.end(), tag) != table.end();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class TextCollector {
public:
    void text(std::string_view s, bool preformatted) {
        for (char c : s) {
            if (preformatted || !isSpace(c)) {
                if (c == '\n') {
                    lineBreak();
                    continue;
                }
                if (m_pendingSpace && !m_out.empty() && !atLineStart()) {
                    m_out += ' ';
                }
                m_pendingSpace = false;
                m_out += c;
            } else {
                m_pendingSpace = true;
            }
        }
    }

    void lineBreak() {
        m_out += "\r\n";
        m_pendingSpace = false;
    }

    // A block starts on a fresh line, but empty blocks do not pile up blank lines.
    void blockBoundary() {
        if (!m_out.empty() && !atLineStart()) {
            lineBreak();
        }
        m_pendingSpace = false;
    }

    std::string result() {
        while (m_out.size() >= 2 && m_out.compare(m_out.size() - 2, 2, "\r\n") == 0) {
            m_out.resize(m_out.size() - 2);
        }
        return m_out;
    }

private:
    bool atLineStart() const { return m_out.size() >= 2 && m_out.ends_with("\r\n"); }

    std::string m_out;
    bool m_pendingSpace = false;
};

// Elements whose content is raw text: a "<div" inside a script is no tag.
constexpr std::array<std::string_view, 9> kRawTextElements = {
    "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"};

// Elements that never have content.
constexpr std::array<std::string_view, 19> kVoidElements = {
    "area",  "base",   "br",    "col", "embed",  "hr",       "img",     "input", "link", "meta",
    "param", "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame", "image"};

// Elements a second one of the same name closes ("<li>a<li>b", "<p>a<p>b").
constexpr std::array<std::string_view, 11> kSelfClosingSiblings = {
    "p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "rt", "rp"};

template <std::size_t N>
bool isNamed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c) {
    return lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z';
}

std::size_t findIgnoringCase(std::string_view text, std::string_view lowerNeedle,
                             std::size_t from) {
    auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                          lowerNeedle.begin(), lowerNeedle.end(),
                          [](char a, char b) { return lowerAscii(a) == b; });
    return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

// End tags that close only their own element (the parser rebuilds misnested formatting
// elsewhere): when it is not the innermost, the estimate keeps everything open.
constexpr std::array<std::string_view, 14> kFormattingElements = {
    "a",    "b", "big",   "code",   "em",     "font", "i",
    "nobr", "s", "small", "strike", "strong", "tt",   "u"};

// Elements an end tag does not reach past: "</div>" inside a table cell closes nothing.
constexpr std::array<std::string_view, 11> kScopeBoundaries = {
    "applet",  "caption", "html",     "table", "td",  "th",
    "marquee", "object",  "template", "svg",   "math"};

// How deep the page nests, read the way the parser would in the common cases: unclosed
// elements stay open, an end tag closes up to its element within its scope, void and raw-text
// elements hold nothing, comments are skipped. It is a quick estimate in one pass of linear
// work, so a page can be refused before the parser spends its time on it; the parse budget
// catches what it misjudges.
class NestingEstimate {
public:
    // The deepest nesting, stopping early once it passes `limit`.
    std::size_t deepest(std::string_view html, std::size_t limit) {
        std::size_t pos = 0;
        while (m_deepest <= limit && (pos = html.find('<', pos)) != std::string_view::npos) {
            pos = readMarkup(html, pos + 1);
        }
        return m_deepest;
    }

private:
    std::size_t readMarkup(std::string_view html, std::size_t pos) {
        if (html.substr(pos).starts_with("!--")) {
            return skipPast(html, pos + 3, "-->");
        }
        bool closing = pos < html.size() && html[pos] == '/';
        std::size_t nameStart = closing ? pos + 1 : pos;
        if (nameStart >= html.size() || !isAsciiLetter(html[nameStart])) {
            return closing || (pos < html.size() && (html[pos] == '!' || html[pos] == '?'))
                       ? skipPast(html, pos, ">")
                       : pos;
        }
        std::size_t nameEnd = html.find_first_of(" \t\n\f\r/>", nameStart);
        nameEnd = nameEnd == std::string_view::npos ? html.size() : nameEnd;
        std::string name(html.substr(nameStart, nameEnd - nameStart));
        std::transform(name.begin(), name.end(), name.begin(), lowerAscii);
        std::size_t close = html.find('>', nameEnd);
        if (close == std::string_view::npos) {
            return html.size();
        }
        if (closing) {
            closeElement(name);
            return close + 1;
        }
        if (isNamed(kRawTextElements, name)) {
            return skipPast(html, close + 1, "</" + name);
        }
        if (name == "plaintext") {
            return html.size();
        }
        // Only inside SVG and MathML does "/>" close an element.
        bool selfClosed = html[close - 1] == '/' && (isOpen("svg") || isOpen("math"));
        if (!selfClosed && !isNamed(kVoidElements, name)) {
            open(std::move(name));
        }
        return close + 1;
    }

    static std::size_t skipPast(std::string_view html, std::size_t from, std::string_view end) {
        std::size_t at = findIgnoringCase(html, end, from);
        return at == std::string_view::npos ? html.size() : at + end.size();
    }

    bool isOpen(const std::string& name) const {
        auto at = m_positions.find(name);
        return at != m_positions.end() && !at->second.empty();
    }

    void open(std::string name) {
        if (!m_stack.empty() && m_stack.back() == name && isNamed(kSelfClosingSiblings, name)) {
            return;
        }
        m_positions[name].push_back(m_stack.size());
        if (isNamed(kScopeBoundaries, name)) {
            m_boundaries.push_back(m_stack.size());
        }
        m_stack.push_back(std::move(name));
        m_deepest = std::max(m_deepest, m_stack.size());
    }

    void closeElement(const std::string& name) {
        if (!isOpen(name)) {
            return; // a stray end tag closes nothing
        }
        std::size_t innermost = m_positions[name].back();
        bool outOfScope = !m_boundaries.empty() && innermost < m_boundaries.back();
        bool misnested = innermost + 1 != m_stack.size() && isNamed(kFormattingElements, name);
        if (outOfScope || misnested) {
            return;
        }
        while (m_stack.size() > innermost) {
            popInnermost();
        }
    }

    // A name with nothing open leaves the map, which so never holds more names than are open.
    void popInnermost() {
        std::size_t at = m_stack.size() - 1;
        auto positions = m_positions.find(m_stack.back());
        positions->second.pop_back();
        if (positions->second.empty()) {
            m_positions.erase(positions);
        }
        if (!m_boundaries.empty() && m_boundaries.back() == at) {
            m_boundaries.pop_back();
        }
        m_stack.pop_back();
    }

    std::vector<std::string> m_stack;
    // Where each name is open on the stack, innermost last; and where the scope boundaries are.
    std::unordered_map<std::string, std::vector<std::size_t>> m_positions;
    std::vector<std::size_t> m_boundaries;
    std::size_t m_deepest = 0;
};

// Every allocation of one parse: counted against the memory bound, checked against the time
// bound and the stop token, and released together at the end. When a bound is passed the
// parse is abandoned by a jump back to its start, which the C parser allows since it owns
// nothing the budget does not release.
class ParseBudget {
public:
    explicit ParseBudget(std::stop_token stop)
        : m_stop(std::move(stop)),
          m_deadline(std::chrono::steady_clock::now() + kMaxHtmlParseTime) {}
    ParseBudget(const ParseBudget&) = delete;
    ParseBudget& operator=(const ParseBudget&) = delete;
    ~ParseBudget() {
        while (m_newest != nullptr) {
            release(m_newest + 1);
        }
    }

    static void* allocate(void* self, std::size_t size) {
        return static_cast<ParseBudget*>(self)->take(size);
    }
    static void deallocate(void* self, void* block) {
        if (block != nullptr) {
            static_cast<ParseBudget*>(self)->release(block);
        }
    }

    std::jmp_buf overrun;

private:
    // Kept in front of each block so a block can leave the list when the parser frees it.
    struct alignas(std::max_align_t) Header {
        Header* older;
        Header* newer;
        std::size_t size; // of the whole block, this header included
    };
    static constexpr unsigned kClockEvery = 256; // allocations between readings of the clock

    // The header counts too: with many small blocks it is a good part of the memory.
    bool overrunBy(std::size_t size) {
        bool clockDue = ++m_allocations % kClockEvery == 0;
        return size > kMaxHtmlParseBytes || sizeof(Header) + size > kMaxHtmlParseBytes - m_bytes ||
               m_stop.stop_requested() ||
               (clockDue && std::chrono::steady_clock::now() > m_deadline);
    }

    void* take(std::size_t size) {
        if (overrunBy(size)) {
            std::longjmp(overrun, 1);
        }
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (header == nullptr) {
            std::longjmp(overrun, 1);
        }
        *header = Header{m_newest, nullptr, sizeof(Header) + size};
        if (m_newest != nullptr) {
            m_newest->newer = header;
        }
        m_newest = header;
        m_bytes += header->size;
        return header + 1;
    }

    void release(void* block) {
        Header* header = static_cast<Header*>(block) - 1;
        (header->newer ? header->newer->older : m_newest) = header->older;
        if (header->older != nullptr) {
            header->older->newer = header->newer;
        }
        m_bytes -= header->size;
        std::free(header);
    }

    std::stop_token m_stop;
    std::chrono::steady_clock::time_point m_deadline;
    Header* m_newest = nullptr;
    std::size_t m_bytes = 0;
    unsigned m_allocations = 0;
};

// No error records: each would copy the whole stack of open elements.
GumboOptions boundedOptions(ParseBudget& budget) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = ParseBudget::allocate;
    options.deallocator = ParseBudget::deallocate;
    options.userdata = &budget;
    options.max_errors = 0;
    return options;
}

// Nothing when the budget ran out. Holds no object with a destructor, so the jump back from
// the allocator skips nothing; the budget releases what the abandoned parse held.
GumboOutput* parseWithin(ParseBudget& budget, const GumboOptions& options, std::string_view html) {
    if (setjmp(budget.overrun) != 0) {
        return nullptr;
    }
    return gumbo_parse_with_options(&options, html.data(), html.size());
}

// Walks the tree with a stack of its own, so a deep tree cannot exhaust the thread's stack.
class TreeWalk {
public:
    explicit TreeWalk(TextCollector& out) : m_out(out) {}

    void run(const GumboNode* root) {
        enter(root, false);
        while (!m_open.empty()) {
            Frame& top = m_open.back();
            if (top.next == top.children->length) {
                leave();
                continue;
            }
            enter(static_cast<const GumboNode*>(top.children->data[top.next++]), top.preformatted);
        }
    }

private:
    struct Frame {
        const GumboVector* children;
        unsigned next;
        bool preformatted;
        bool block;
    };

    void enter(const GumboNode* node, bool preformatted) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
            node->type == GUMBO_NODE_WHITESPACE) {
            m_out.text(node->v.text.text, preformatted);
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) {
            return;
        }
        GumboTag tag = node->type == GUMBO_NODE_ELEMENT ? node->v.element.tag : GUMBO_TAG_UNKNOWN;
        if (isOneOf(kInvisible, tag)) {
            return;
        }
        if (tag == GUMBO_TAG_BR) {
            m_out.lineBreak();
            return;
        }
        bool block = isOneOf(kBlocks, tag);
        if (block) {
            m_out.blockBoundary();
        }
        const GumboVector& children =
            node->type == GUMBO_NODE_ELEMENT ? node->v.element.children : node->v.document.children;
        m_open.push_back({&children, 0, preformatted || tag == GUMBO_TAG_PRE, block});
    }

    void leave() {
        if (m_open.back().block) {
            m_out.blockBoundary();
        }
        m_open.pop_back();
    }

    TextCollector& m_out;
    std::vector<Frame> m_open;
};

} // namespace

std::optional<std::string> htmlToPlainText(std::string_view html, std::stop_token stop) {
    if (html.size() > kMaxHtmlBytes ||
        NestingEstimate().deepest(html, kMaxHtmlDepth) > kMaxHtmlDepth) {
        return std::nullopt;
    }
    ParseBudget budget(std::move(stop));
    GumboOptions options = boundedOptions(budget);
    GumboOutput* output = parseWithin(budget, options, html);
    if (output == nullptr) {
        return std::nullopt;
    }
    // The tree's memory goes with the budget.
    TextCollector collector;
    TreeWalk(collector).run(output->root);
    return collector.result();
}
