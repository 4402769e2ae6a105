#pragma once

#include <string>
#include <string_view>

// The notice popup's line markup ({#RRGGBB} line colour, {B:text} bold,
// {title:label url:target} links) as HTML. Nothing is escaped: "<", ">" and "&" pass through.
std::string markupToHtml(std::string_view text);
