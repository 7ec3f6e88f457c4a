/*
 * Collects small, mostly independent services: integer logarithm and power, hexadecimal text,
 * random ids, shortened text, the system flags word and network addresses. Time, random bytes and
 * interfaces come from the platform layer, while the rest is computed from the arguments or
 * constants. Callers supply the output buffers and strings.
 */
#include "framework/util/KvlUtil.h"

#include "platform/Clock.h"
#include "platform/NetworkInfo.h"
#include "platform/RandomSource.h"

#include <climits>
#include <cstring>
#include <vector>

int IntLog2(int n)
{
    int halvings = 0;
    // For 10 the values run 5, 2, 1, which makes 3 halvings.
    while (n > 1) {
        n /= 2;
        ++halvings;
    }
    return halvings;
}

int Pow2(int n)
{
    if (n <= 0)
        return 1;
    // An int cannot hold 2 to the power 31; the largest shift below is 30.
    if (n >= 31)
        return INT_MAX;
    return 1 << n;
}

int64_t GetNowSeconds()
{
    return platform::WallSeconds();
}

bool RandomBytes(unsigned char* out, size_t count)
{
    platform::OsRandomBytes(out, count);
    return true;
}

void BytesToHex(const unsigned char* bytes, size_t count, std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xF]);
    }
}

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool HexToBytes(std::string_view hex, std::vector<unsigned char>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    // Collected apart from out, so a bad digit in the last pair still leaves out as it was.
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigitValue(hex[i]);
        int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool MakeRandomHexId(char text[32])
{
    // An existing id is kept, so the caller must set the first byte to zero before asking for a
    // new one.
    if (text[0] != '\0')
        return false;
    unsigned char bytes[32];
    if (!RandomBytes(bytes, sizeof bytes))
        return false;
    std::string hex;
    BytesToHex(bytes, sizeof bytes, hex);
    // The 32 bytes give 64 digits, of which the first 30 are kept; the id thus carries the first
    // 15 bytes.
    std::memcpy(text, hex.data(), 30);
    text[30] = '\0';
    text[31] = '\0';
    return true;
}

void TruncateWithDots(std::string_view text, char* out, size_t n)
{
    size_t length = text.size();
    if (length <= n) {
        if (length > 0)
            std::memcpy(out, text.data(), length);
        // At length equal to n there is no room for a zero, so the caller must not read out as a
        // terminated string.
        if (length < n)
            out[length] = '\0';
        return;
    }
    if (length < 5 || n < 3)
        return;
    // Whole characters while fewer than n - 4 bytes are taken: k is n - 4 or n - 3.
    size_t limit = n >= 4 ? n - 4 : 0;
    size_t taken = 0;
    // With n = 10 the limit is 6. Single bytes stop at exactly 6; a two-byte character starting at
    // 5 carries taken to 7, which is n - 3.
    while (taken < limit) {
        unsigned char c = static_cast<unsigned char>(text[taken]);
        taken += c > 0x80 ? 2 : 1;
    }
    if (taken == limit && n >= 4) {
        unsigned char next = static_cast<unsigned char>(text[limit]);
        // For n = 10, a single byte next gives 7 bytes of text, two dots and a zero. A two-byte
        // character next is taken whole: 8 bytes, one dot and a zero.
        if (next <= 0x80) {
            std::memcpy(out, text.data(), n - 3);
            std::memcpy(out + n - 3, "..", 3);
        } else {
            std::memcpy(out, text.data(), n - 2);
            std::memcpy(out + n - 2, ".", 2);
        }
        return;
    }
    // Reached when the walk ended at n - 3, or when n is 3 and only the dots fit.
    std::memcpy(out, text.data(), n - 3);
    std::memcpy(out + n - 3, "..", 3);
}

uint32_t GetProductTypeFlags()
{
    return kOsProductWorkstation;
}

void GetOsFlags(uint32_t& flags)
{
    static const uint32_t cached = 0x200000u | GetProductTypeFlags();
    flags = cached;
}

int ReadMacAddresses(unsigned char* out, size_t size)
{
    return ReadMacAddresses(out, size, platform::SystemNetworkInfo());
}

int ReadMacAddresses(unsigned char* out, size_t size, platform::NetworkInfo& network)
{
    std::vector<platform::MacAddress> addresses;
    if (!network.ReadEthernetAddresses(addresses))
        return -1;
    int count = 0;
    size_t used = 0;
    for (const platform::MacAddress& address : addresses) {
        // The subtraction cannot wrap, as used grows only by what fitted. With 6-byte addresses, a
        // 15-byte buffer takes two and stops at the 3 bytes left, so the count is of addresses
        // copied, not found.
        if (size - used < address.size())
            break;
        std::memcpy(out + used, address.data(), address.size());
        used += address.size();
        ++count;
    }
    return count;
}
