#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// The fuzzer's bytes as text, and the same cut in two at the first newline (for readers that
// take two inputs).
inline std::string_view fuzzText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::pair<std::string_view, std::string_view> fuzzTwoTexts(std::string_view text) {
    std::size_t cut = text.find('\n');
    if (cut == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, cut), text.substr(cut + 1)};
}

// A broken property is a finding: abort so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)
