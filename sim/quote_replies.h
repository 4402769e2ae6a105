#pragma once

#include "price_walk.h"

#include <ctime>
#include <string>
#include <string_view>

// Reply bodies in the two services' own formats, GBK encoded as they send them. `now` is the
// quote's moment (Unix time); the services write it in Beijing time.

// v_sh601988="1~中国银行~601988~5.50~...";  with 88 fields for a stock, fewer for an index.
std::string tencentReply(const Security& security, const QuoteState& state, std::time_t now);
// What Tencent answers for a code it does not know.
std::string tencentNoMatchReply();

// var hq_str_sh601988="中国银行,5.49,5.48,5.50,...,2024-05-10,15:00:03,00,";  33 fields and
// the trailing comma the real service writes. Hong Kong codes get Sina's shorter layout:
// var hq_str_hk00700="TENCENT,腾讯控股,379.000,...,2024/05/10,16:08";  19 fields.
std::string sinaReply(const Security& security, const QuoteState& state, std::time_t now);
// What Sina answers for a code it does not know: the variable, empty.
std::string sinaEmptyReply(std::string_view code);
