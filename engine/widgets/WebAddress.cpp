/*
 * Checks a GBK address and, if it passes, converts it to UTF-8 and escapes it byte by byte.
 */
#include "engine/widgets/WebAddress.h"

#include "platform/Shell.h"
#include "platform/TextCodec.h"

#include <cstring>

std::optional<std::string> SafeWebAddress(std::string_view gbk)
{
    if (gbk.empty() || gbk.front() == '-' || !platform::Shell::IsWebAddress(gbk))
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (char c : platform::GbkToUtf8(gbk)) {
        const auto byte = static_cast<unsigned char>(c);
        // strchr also matches the terminating zero, hence the separate test for it. A backslash,
        // byte 0x5C, becomes %5C, while a '%' already in the address stays as it is.
        if (byte >= 0x80 || (c != '\0' && std::strchr("\"<>\\^`{|}", c) != nullptr)) {
            safe += '%';
            safe += kHex[byte >> 4];
            safe += kHex[byte & 0xF];
        } else {
            safe += c;
        }
    }
    return safe;
}
