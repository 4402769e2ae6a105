#pragma once

#include <string>
#include <string_view>

// The visible text of an HTML fragment (UTF-8 in and out), as a browser would render it as
// plain text: scripts and styles dropped, runs of white space collapsed, block elements and
// <br> on lines of their own (lines end in "\r\n").
std::string htmlToPlainText(std::string_view html);
