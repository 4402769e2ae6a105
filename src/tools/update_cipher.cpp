/*
 * Turns page fields into bytes and back. A field's letters become bytes two at a time, the salt is
 * appended to the fixed key, and an RC4-like keystream built from that key is XORed over the
 * bytes. DecipherField and EncipherField share applyKeystream, so a field enciphered with a key
 * and salt deciphers with the same key.
 */
#include "tools/update_cipher.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t kSaltLength = 2;
constexpr std::string_view kDelimiters = "~*$";

// The letter's place in "ABCDEFGHIJKLMNOPQRSTUVWXYZ", either case.
unsigned letterValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned>(c - 'A');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned>(c - 'a');
    }
    // Any other character counts as 0 instead of failing the field.
    return 0;
}

std::string lettersToBytes(std::string_view letters) {
    std::string bytes;
    for (std::size_t p = 0; p < letters.size(); p += 2) {
        std::string_view group = letters.substr(p, 2);
        unsigned value = 0;
        for (char c : group) {
            // Two letters make one byte, high digit first: "BC" gives 1 × 16 + 2 = 0x12. Letters
            // past "P" overflow the digit, and only the low 8 bits are kept. A lone trailing
            // letter becomes a byte of its own value.
            value = value * 16 + letterValue(c);
        }
        bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

std::string bytesToLetters(std::string_view bytes) {
    std::string letters;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        letters.push_back(static_cast<char>('A' + (byte >> 4)));
        letters.push_back(static_cast<char>('A' + (byte & 0x0F)));
    }
    return letters;
}

// XORing with the keystream both enciphers and deciphers. keyBytes is never empty: it holds
// at least the salt.
std::string applyKeystream(std::string_view input, std::string_view keyBytes) {
    std::array<std::uint8_t, 256> s{};
    for (std::size_t k = 0; k < s.size(); ++k) {
        s[k] = static_cast<std::uint8_t>(k);
    }
    unsigned j = 255;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto keyByte = static_cast<unsigned char>(keyBytes[i % keyBytes.size()]);
        // On the first pass i = 0 and s[0] = 0, so j = (255 + 1 + 0 + k) % 256 = k, the first key
        // byte.
        j = (j + 1 + s[i] + keyByte) % 256;
        std::swap(s[i], s[j]);
    }
    std::string output;
    output.reserve(input.size());
    unsigned i = 255;
    j = 255;
    for (char c : input) {
        // Starting from 255 and stepping by 2, i takes 1, 3, 5, … 255 and then repeats, so only
        // odd places serve as i.
        i = (i + 2) % 256;
        j = (j + 1 + s[i]) % 256;
        std::swap(s[i], s[j]);
        std::uint8_t keystream = s[(s[i] + s[j]) % 256];
        output.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ keystream));
    }
    return output;
}

} // namespace

std::string DecipherField(std::string_view field, std::string_view key) {
    if (field.empty()) {
        return {};
    }
    std::string_view salt = field.substr(0, kSaltLength);
    std::string_view body = field.substr(salt.size());
    return applyKeystream(lettersToBytes(body), std::string(key) + std::string(salt));
}

std::optional<std::string> EncipherField(std::string_view plainBytes, std::string_view key,
                                         std::string_view salt) {
    if (salt.size() != kSaltLength || salt.find_first_of(kDelimiters) != std::string_view::npos) {
        return std::nullopt;
    }
    if (plainBytes.empty()) {
        return std::string();
    }
    std::string cipher = applyKeystream(plainBytes, std::string(key) + std::string(salt));
    return std::string(salt) + bytesToLetters(cipher);
}
