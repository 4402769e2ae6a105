#include "market/quote.h"

#include "platform/charset.h"

#include <utility>

namespace {

// The highest index each service's fields are read from, plus one.
constexpr std::size_t kTencentMinPieces = 33;
constexpr std::size_t kSinaMinPieces = 32;

using FieldMap = std::pair<std::size_t, std::string Quote::*>;

constexpr FieldMap kTencentFields[] = {
    {1, &Quote::name},    {2, &Quote::symbol},         {3, &Quote::price},
    {31, &Quote::change}, {32, &Quote::changePercent},
};

// The name (piece 0) has its own rule and is not in this table.
constexpr FieldMap kSinaFields[] = {
    {1, &Quote::open},  {2, &Quote::previousClose}, {3, &Quote::price},
    {4, &Quote::high},  {5, &Quote::low},           {6, &Quote::bid},
    {7, &Quote::ask},   {8, &Quote::volumeShares},  {9, &Quote::amountYuan},
    {30, &Quote::date}, {31, &Quote::time},
};

// Empty pieces between adjacent separators are kept: the field numbers count them.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

template <std::size_t N>
std::optional<Quote> quoteFromPieces(std::vector<std::string> pieces, std::size_t minPieces,
                                     const FieldMap (&fields)[N]) {
    if (pieces.size() < minPieces) {
        return std::nullopt;
    }
    Quote quote;
    for (const auto& [index, field] : fields) {
        quote.*field = pieces[index];
    }
    quote.pieces = std::move(pieces);
    return quote;
}

// The key between the first "v_" and the first "=" after it.
std::string tencentCode(std::string_view text) {
    std::size_t start = text.find("v_");
    if (start == std::string_view::npos) {
        return {};
    }
    start += 2;
    std::size_t end = text.find('=', start);
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(start, end - start));
}

// Piece 0 reads like `var hq_str_sh601988="中国银行`: the name is what follows the first "="
// up to the next one, without the quote marks around it.
std::string sinaName(const std::string& firstPiece) {
    std::string withEnd = firstPiece + "=";
    std::size_t start = withEnd.find('=') + 1;
    std::string name = withEnd.substr(start, withEnd.find('=', start) - start);
    std::erase(name, '"');
    return name;
}

} // namespace

std::optional<Quote> parseTencentReply(std::string_view replyBytes) {
    std::string text = gbkToUtf8(replyBytes);
    auto quote = quoteFromPieces(splitAt(text, '~'), kTencentMinPieces, kTencentFields);
    if (quote) {
        quote->code = tencentCode(text);
    }
    return quote;
}

std::optional<Quote> parseSinaReply(std::string_view replyBytes) {
    auto quote = quoteFromPieces(splitAt(gbkToUtf8(replyBytes), ','), kSinaMinPieces, kSinaFields);
    if (quote) {
        quote->name = sinaName(quote->pieces[0]);
    }
    return quote;
}

std::vector<TencentEntry> splitTencentEntries(std::string_view replyBytes) {
    std::vector<TencentEntry> entries;
    std::size_t next = 0;
    for (;;) {
        std::size_t start = replyBytes.find("v_", next);
        std::size_t equals = replyBytes.find("=\"", start);
        std::size_t close = replyBytes.find("\";", equals);
        if (close == std::string_view::npos) {
            return entries;
        }
        std::size_t end = close + 2;
        if (end < replyBytes.size() && replyBytes[end] == '\n') {
            ++end;
        }
        entries.push_back({std::string(replyBytes.substr(start + 2, equals - start - 2)),
                           std::string(replyBytes.substr(start, end - start))});
        next = end;
    }
}

std::string changeHeadline(const Quote& quote) {
    return quote.change + "（" + quote.changePercent + "%）";
}
