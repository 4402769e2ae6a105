#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The web pages the program fetches or opens besides the quotes. They are UTF-8, as the real
// hosts serve them.

// The probe site's home page: any page that holds the marker phrase.
std::string probePage(std::string_view marker);

// The update page. Its visible text carries the latest version between "~", the download
// address between "*" and the change notes between "$", each enciphered for the program's
// built-in key. The salt comes from the seed so reruns give the same page.
std::string updatePage(std::string_view version, std::uint64_t seed);

// The update site's front page, the feedback page and the help about exchange prefixes,
// as committed in site/.
std::string updateSitePage();
std::string feedbackPage();
std::string helpPage();
