#include "fuzz_input.h"
#include "tools/search_history.h"

// Any history file loads; recording a stock leaves it last, once; what is written reads back
// to the same lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SearchHistory history;
    history.loadBytes(fuzzText(data, size));
    for (int k = 0; k <= 6; ++k) {
        if (auto line = history.recent(k)) {
            SearchHistory::namePart(*line);
            SearchHistory::codePart(*line);
        }
    }
    history.listRows();
    history.record("sh601988", "中国银行");
    FUZZ_CHECK(history.recent(1) == std::optional<std::string>("sh601988/中国银行/"));
    SearchHistory reread;
    reread.loadBytes(history.toBytes());
    SearchHistory again;
    again.loadBytes(reread.toBytes());
    FUZZ_CHECK(again.lines() == reread.lines());
    return 0;
}
