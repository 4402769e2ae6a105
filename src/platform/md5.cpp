/*
 * Computes an MD5 digest in memory and formats it as hex. md5Digest feeds each whole 64-byte block
 * to transform, then pads the remaining bytes into one or two more blocks. transform mixes a block
 * into the four-word Md5State over 64 steps using kShifts and sineTable.
 */
#include "platform/md5.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// MD5 as RFC 1321 defines it. The program needs one digest at start (the single-instance
// name); a cryptography library for it cost some three megabytes before the first frame.

using Block = std::array<std::uint32_t, 16>;

struct Md5State {
    std::uint32_t a = 0x67452301;
    std::uint32_t b = 0xefcdab89;
    std::uint32_t c = 0x98badcfe;
    std::uint32_t d = 0x10325476;
};

// Four shifts per round, picked as round * 4 + i % 4: step 17 is in round 1 and uses kShifts[5],
// which is 9.
constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// The sines table of the RFC: the integer part of 2^32 × |sin(i + 1)|, i in radians.
const std::array<std::uint32_t, 64>& sineTable() {
    // Filled once on the first call; static initialization makes concurrent first calls wait for
    // it.
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i] = static_cast<std::uint32_t>(
                std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        }
        return t;
    }();
    return table;
}

void transform(Md5State& state, const Block& words) {
    const auto& sines = sineTable();
    std::uint32_t a = state.a;
    std::uint32_t b = state.b;
    std::uint32_t c = state.c;
    std::uint32_t d = state.d;
    for (std::size_t i = 0; i < 64; ++i) {
        std::size_t round = i / 16;
        std::uint32_t mixed = 0;
        std::size_t word = 0;
        switch (round) {
        case 0:
            mixed = (b & c) | (~b & d);
            word = i;
            break;
        case 1:
            mixed = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order: step 16 reads word 1, step 17 reads
            // word 6.
            word = (5 * i + 1) % 16;
            break;
        case 2:
            mixed = b ^ c ^ d;
            word = (3 * i + 5) % 16;
            break;
        default:
            mixed = c ^ (b | ~d);
            word = (7 * i) % 16;
            break;
        }
        std::uint32_t sum = mixed + a + sines[i] + words[word];
        // The four words rotate one place per step; only b takes a new value, built from the old
        // a.
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, kShifts[round * 4 + i % 4]);
    }
    // Adding the block's result to the incoming state chains the blocks together.
    state.a += a;
    state.b += b;
    state.c += c;
    state.d += d;
}

// The little-endian words of a 64-byte block.
Block wordsOf(const unsigned char* bytes) {
    Block words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint32_t>(bytes[4 * i]) |
                   static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    }
    return words;
}

std::array<unsigned char, 16> md5Digest(std::string_view bytes) {
    Md5State state;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Bytes in whole blocks: for 70 input bytes, 64 are processed here and 6 remain.
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t offset = 0; offset < whole; offset += 64) {
        transform(state, wordsOf(data + offset));
    }
    // The rest, the 0x80 marker, zeros, and the length in bits: one or two more blocks.
    std::array<unsigned char, 128> tail{};
    std::size_t rest = bytes.size() - whole;
    std::copy(data + whole, data + bytes.size(), tail.begin());
    tail[rest] = 0x80;
    // The marker and the 8-byte length need 9 bytes after the rest: with 55 rest bytes one block
    // holds them, with 56 a second block is needed.
    std::size_t tailSize = rest < 56 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        // The bit count goes into the last 8 bytes of the tail, lowest byte first.
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    for (std::size_t offset = 0; offset < tailSize; offset += 64) {
        transform(state, wordsOf(tail.data() + offset));
    }
    std::array<unsigned char, 16> digest{};
    std::size_t at = 0;
    for (std::uint32_t word : {state.a, state.b, state.c, state.d}) {
        for (int shift = 0; shift < 32; shift += 8) {
            // Each state word gives four bytes, lowest first, in the order a, b, c, d.
            digest[at++] = static_cast<unsigned char>(word >> shift);
        }
    }
    return digest;
}

} // namespace

std::string Md5Hex(std::string_view bytes, bool upper, bool shortForm) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : md5Digest(bytes)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    // Digits 9 through 24 of the 32, which are digest bytes 4 through 11.
    return shortForm ? hex.substr(8, 16) : hex;
}
