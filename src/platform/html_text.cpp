#include "platform/html_text.h"

#include <algorithm>
#include <array>
#include <gumbo.h>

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

void collect(const GumboNode* node, TextCollector& out, bool preformatted) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
        node->type == GUMBO_NODE_WHITESPACE) {
        out.text(node->v.text.text, preformatted);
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
        out.lineBreak();
        return;
    }
    bool block = isOneOf(kBlocks, tag);
    if (block) {
        out.blockBoundary();
    }
    const GumboVector& children =
        node->type == GUMBO_NODE_ELEMENT ? node->v.element.children : node->v.document.children;
    for (unsigned i = 0; i < children.length; ++i) {
        collect(static_cast<const GumboNode*>(children.data[i]), out,
                preformatted || tag == GUMBO_TAG_PRE);
    }
    if (block) {
        out.blockBoundary();
    }
}

} // namespace

std::string htmlToPlainText(std::string_view html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    if (output == nullptr) {
        return {};
    }
    TextCollector collector;
    collect(output->root, collector, false);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return collector.result();
}
