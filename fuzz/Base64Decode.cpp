// Base64 decoding of arbitrary text; what decodes must encode back to the same text
// when it is in canonical form.

#include "framework/util/Base64Coder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    if (!CBase64Coder::Decode(text, bytes))
        return 0;
    if (bytes.size() != size / 4 * 3 - (size >= 1 && data[size - 1] == '=') - (size >= 2 && data[size - 2] == '='))
        std::abort();
    std::string again;
    CBase64Coder::Encode(bytes.data(), bytes.size(), again);
    std::vector<uint8_t> twice;
    if (!CBase64Coder::Decode(again, twice) || twice != bytes)
        std::abort();
    return 0;
}
