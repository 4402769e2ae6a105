#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// A page from outside may be built to make the parser's work grow with the square of its
// nesting (thousands of unclosed tags), so the conversion refuses what no real page needs.
constexpr std::size_t kMaxHtmlBytes = 4 * 1024 * 1024;       // the largest reply a transfer keeps
constexpr std::size_t kMaxHtmlDepth = 512;                   // elements open inside each other
constexpr std::size_t kMaxHtmlParseBytes = 32 * 1024 * 1024; // the parser's memory at once
constexpr std::chrono::seconds kMaxHtmlParseTime{3};

// The visible text of an HTML fragment (UTF-8 in and out), as a browser would render it as
// plain text: scripts and styles dropped, runs of white space collapsed, block elements and
// <br> on lines of their own (lines end in "\r\n"). Nothing when the page is beyond the bounds
// above or the stop token is set: the caller treats it as a page it could not read.
std::optional<std::string> htmlToPlainText(std::string_view html, std::stop_token stop = {});
