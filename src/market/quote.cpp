#include "market/quote.h"

#include "platform/charset.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

// The highest index each service's fields are read from, plus one.
constexpr std::size_t kTencentMinPieces = 33;

using FieldMap = std::pair<std::size_t, std::string Quote::*>;

constexpr FieldMap kTencentFields[] = {
    {1, &Quote::name},    {2, &Quote::symbol},         {3, &Quote::price},
    {31, &Quote::change}, {32, &Quote::changePercent},
};

// The A-share name (piece 0) has its own rule and is not in this table.
constexpr FieldMap kSinaShareFields[] = {
    {1, &Quote::open},  {2, &Quote::previousClose}, {3, &Quote::price},
    {4, &Quote::high},  {5, &Quote::low},           {6, &Quote::bid},
    {7, &Quote::ask},   {8, &Quote::volumeShares},  {9, &Quote::amountYuan},
    {30, &Quote::date}, {31, &Quote::time},
};

// Hong Kong codes come in Sina's shorter layout: English name, name, open, previous close,
// high, low, price, change, change %, bid, ask, turnover, volume, P/E, yield, 52-week high and
// low, date "YYYY/MM/DD", time "HH:MM". Piece 0 is the English name behind the variable.
constexpr FieldMap kSinaHongKongFields[] = {
    {1, &Quote::name},          {2, &Quote::open},  {3, &Quote::previousClose},
    {4, &Quote::high},          {5, &Quote::low},   {6, &Quote::price},
    {9, &Quote::bid},           {10, &Quote::ask},  {11, &Quote::amountYuan},
    {12, &Quote::volumeShares}, {17, &Quote::date}, {18, &Quote::time},
};

struct SinaLayout {
    std::string_view keyPrefix; // of the variable's code; empty: any
    std::size_t minPieces;
    std::span<const FieldMap> fields;
    bool nameInFirstPiece;
};

// The first layout whose prefix the reply's variable carries is the reply's.
constexpr SinaLayout kSinaLayouts[] = {
    {"hk", 19, kSinaHongKongFields, false},
    {"", 32, kSinaShareFields, true},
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

std::optional<Quote> quoteFromPieces(std::vector<std::string> pieces, std::size_t minPieces,
                                     std::span<const FieldMap> fields) {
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

// The text between the first `open` and the first "=" after it; empty when either is missing.
std::string_view keyAfter(std::string_view text, std::string_view open) {
    std::size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    start += open.size();
    std::size_t end = text.find('=', start);
    if (end == std::string_view::npos) {
        return {};
    }
    return text.substr(start, end - start);
}

const SinaLayout& sinaLayoutOf(std::string_view text) {
    std::string_view code = keyAfter(text, "hq_str_");
    for (const SinaLayout& layout : kSinaLayouts) {
        if (code.starts_with(layout.keyPrefix)) {
            return layout;
        }
    }
    return kSinaLayouts[std::size(kSinaLayouts) - 1];
}

// When the time is the record's last field it still carries the closing quote and what
// follows it.
void endAtClosingQuote(std::string& field) {
    field.erase(std::min(field.find('"'), field.size()));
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
        quote->code = std::string(keyAfter(text, "v_"));
    }
    return quote;
}

std::optional<Quote> parseSinaReply(std::string_view replyBytes) {
    std::string text = gbkToUtf8(replyBytes);
    const SinaLayout& layout = sinaLayoutOf(text);
    auto quote = quoteFromPieces(splitAt(text, ','), layout.minPieces, layout.fields);
    if (quote) {
        if (layout.nameInFirstPiece) {
            quote->name = sinaName(quote->pieces[0]);
        }
        endAtClosingQuote(quote->time);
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
