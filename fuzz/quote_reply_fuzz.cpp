#include "fuzz_input.h"
#include "market/numbers.h"
#include "market/quote.h"

// Both services' replies, raw bytes in, and a Tencent reply to several codes cut into its
// entries. Whatever parses must be safe to read and convert.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view reply = fuzzText(data, size);
    for (auto quote : {parseTencentReply(reply), parseSinaReply(reply)}) {
        if (quote) {
            toSingle(quote->price);
            toDouble(quote->changePercent);
            changeHeadline(*quote);
            volumeDisplay(quote->volumeShares);
            amountDisplay(quote->amountYuan);
            priceDisplay(quote->high);
        }
    }
    for (const TencentEntry& entry : splitTencentEntries(reply)) {
        parseTencentReply(entry.bytes);
    }
    return 0;
}
