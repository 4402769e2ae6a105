#include "fuzz_input.h"
#include "tools/update_check.h"
#include "tools/update_cipher.h"

// The update page's text and any field in it; enciphering what was deciphered gives it back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzzText(data, size);
    readUpdateFields(text);
    judgeUpdatePage(std::string(text), "1.0");
    std::string plain = DecipherField(text, kUpdateCipherKey);
    if (auto field = EncipherField(plain, kUpdateCipherKey, "Qx")) {
        FUZZ_CHECK(DecipherField(*field, kUpdateCipherKey) == plain);
    }
    return 0;
}
