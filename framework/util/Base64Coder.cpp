/*
 * Turns bytes into Base64 text and back. Both encoders share one template and differ only in the
 * container written, while Decode works by itself through groups of four characters. No state is
 * kept between calls.
 */
#include "framework/util/Base64Coder.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. '=' gives -1 like any foreign character, so padding that Decode has
// not counted makes it fail.
int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

template <typename Out>
void EncodeInto(const uint8_t* bytes, size_t n, Out& out)
{
    out.clear();
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16 | static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        out.push_back(static_cast<typename Out::value_type>(kAlphabet[(v >> 18) & 63]));
        out.push_back(static_cast<typename Out::value_type>(kAlphabet[(v >> 12) & 63]));
        out.push_back(static_cast<typename Out::value_type>(kAlphabet[(v >> 6) & 63]));
        out.push_back(static_cast<typename Out::value_type>(kAlphabet[v & 63]));
    }
    size_t rest = n - i;
    if (rest == 0)
        return;
    // Missing bytes count as zero bits: "M" gives 19, 16 and "TQ==", "Ma" gives "TWE=".
    uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
    if (rest == 2)
        v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    out.push_back(static_cast<typename Out::value_type>(kAlphabet[(v >> 18) & 63]));
    out.push_back(static_cast<typename Out::value_type>(kAlphabet[(v >> 12) & 63]));
    out.push_back(static_cast<typename Out::value_type>(rest == 2 ? kAlphabet[(v >> 6) & 63] : '='));
    out.push_back(static_cast<typename Out::value_type>('='));
}

}  // namespace

void CBase64Coder::Encode(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out)
{
    // out is emptied before bytes is read, so the input must not lie inside it.
    EncodeInto(bytes, n, out);
}

void CBase64Coder::Encode(const uint8_t* bytes, size_t n, std::string& out)
{
    EncodeInto(bytes, n, out);
}

bool CBase64Coder::Decode(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        if (last && text[i + 3] == '=')
            pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padding counts as 0 so that the shifts still add up to 24 bits: "TQ==" gives
            // 0x4D0000, of which only 0x4D is written.
            int value = k >= 4 - pad ? 0 : ValueOf(text[i + static_cast<size_t>(k)]);
            if (value < 0) {
                out.clear();
                return false;
            }
            v = v << 6 | static_cast<uint32_t>(value);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2)
            out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1)
            out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}
