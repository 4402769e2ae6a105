#pragma once

#include <string>
#include <string_view>

// The three hover tips of the holdings page, in the balloon provider's markup
// (<font color = #RRGGBB><b>…</font></b>, paragraphs joined by "\r\n\r\n").
std::string_view troubleshootingTip();
std::string_view inputFormatTip();
std::string_view exampleTip();

// A balloon text as rich tool-tip HTML: line breaks become <br>, the tags are put in properly
// nested order so the tool tip renders every paragraph in its colour, and lines never wrap.
std::string balloonTipToHtml(std::string_view tip);
