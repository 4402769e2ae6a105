#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One real-time quote as a service sent it. Every field is the reply's own text (UTF-8);
// numbers are read from it on use (market/numbers.h). A field the service does not deliver
// stays empty.
struct Quote {
    std::string code; // the reply's key, e.g. "sh601988" (Tencent only)
    std::string name;
    std::string symbol; // bare digits as echoed (Tencent only)
    std::string price;
    std::string change;        // Tencent only
    std::string changePercent; // without "%" (Tencent only)
    std::string open;          // Sina only from here on
    std::string previousClose;
    std::string high;
    std::string low;
    std::string bid;
    std::string ask;
    std::string volumeShares;
    std::string amountYuan;
    std::string date;
    std::string time;
    // The whole reply cut at its separator; piece 0 still carries the text before the first
    // field.
    std::vector<std::string> pieces;
};

// The reply bytes are GBK. They are decoded before they are cut, because "~" (0x7E) is also
// the second byte of some GBK characters. A reply too short to hold every field used (an
// unknown code, an empty or cut body) gives no quote. Sina answers Hong Kong codes ("hk…") in
// a shorter layout of its own, which is read by its own field table; its volume and turnover
// fill volumeShares and amountYuan.
std::optional<Quote> parseTencentReply(std::string_view replyBytes);
std::optional<Quote> parseSinaReply(std::string_view replyBytes);

// One `v_KEY="…";` entry of a Tencent reply to several codes: its key and its bytes as sent,
// with the line end that follows it, so the entry reads as the reply to that code alone.
struct TencentEntry {
    std::string key;
    std::string bytes;
    bool operator==(const TencentEntry&) const = default;
};

// The whole entries of a reply in their order. An entry cut off before its closing `";` is
// left out, and so is anything between entries. The search starts only at an entry's ASCII
// bounds and jumps from `="` to `";` (bytes no GBK character contains), so a name's bytes never
// start or end an entry. Linear in the reply's length.
std::vector<TencentEntry> splitTencentEntries(std::string_view replyBytes);

// The headline change text: change + "（" + percent + "%）".
std::string changeHeadline(const Quote& quote);
