/*
 * Stateless helpers; the identifier maker chains the others, drawing bytes from the system's
 * random source, turning them into hex text and keeping a fixed-length prefix.
 */
#include "framework/net/KvlUtil.h"

#include "platform/Clock.h"
#include "platform/RandomSource.h"

#include <climits>
#include <cstring>

int IntLog2(int n)
{
    int halvings = 0;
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
    // A shift by 31 would overflow a 32-bit int, so the result is capped; n = 30 still gives
    // 1073741824.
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

bool MakeRandomHexId(char text[32])
{
    if (text[0] != '\0')
        return false;
    unsigned char bytes[32];
    if (!RandomBytes(bytes, sizeof bytes))
        return false;
    std::string hex;
    BytesToHex(bytes, sizeof bytes, hex);
    // Of the 64 digits the first 30, made from 15 bytes, are kept.
    std::memcpy(text, hex.data(), 30);
    text[30] = '\0';
    text[31] = '\0';
    return true;
}
