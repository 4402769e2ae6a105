/*
 * Converts between GBK, UTF-8 and other iconv charsets through a single convert routine that never
 * stops on bad input: each unconvertible sequence is skipped and a substitute is written in its
 * place. If the converter cannot be opened, convert gives nullopt. gbkToUtf8 and utf8ToGbk turn
 * that into an empty string, while decodeAs passes it on.
 */
#include "platform/charset.h"

#include <cerrno>
#include <iconv.h>

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// One conversion over a whole buffer. An unconvertible input sequence is skipped by
// `skipBytes(input)` bytes and `substitute` is written in its place.
template <typename SkipFn>
std::optional<std::string> convert(std::string_view input, const char* from, const char* to,
                                   std::string_view substitute, SkipFn skipBytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(input.size() * 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means the 4096-byte buffer filled up. Its contents were already appended, so
        // the loop simply calls again.
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut at the end): replace and move on.
        std::size_t skip = std::min(inLeft, skipBytes(std::string_view(in, inLeft)));
        in += skip;
        inLeft -= skip;
        out.append(substitute);
        // Resets the converter's shift state after the skip, so the next sequence starts clean.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // A final call with no input flushes any closing shift sequence into the buffer.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

std::size_t oneByte(std::string_view) {
    return 1;
}

// Skips one whole UTF-8 character so a character GBK lacks gives one "?", not several.
std::size_t oneUtf8Char(std::string_view s) {
    auto lead = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length: below 0xC0 (ASCII or a stray continuation byte) it is 1,
    // then 2, 3 or 4. The length is clipped to what remains.
    std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, s.size());
}

bool isGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

} // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return convert(gbk, "GBK", "UTF-8", kReplacementUtf8, oneByte).value_or(std::string());
}

std::string utf8ToGbk(std::string_view utf8) {
    return convert(utf8, "UTF-8", "GBK", "?", oneUtf8Char).value_or(std::string());
}

std::optional<std::string> decodeAs(std::string_view bytes, std::string_view charsetName) {
    std::string name(charsetName);
    return convert(bytes, name.c_str(), "UTF-8", kReplacementUtf8, oneByte);
}

std::size_t gbkLength(std::string_view utf8) {
    return utf8ToGbk(utf8).size();
}

std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < gbk.size()) {
        std::size_t width =
            isGbkLeadByte(static_cast<unsigned char>(gbk[pos])) && pos + 1 < gbk.size() ? 2 : 1;
        if (pos + width > maxBytes) {
            break;
        }
        pos += width;
    }
    return gbk.substr(0, pos);
}
