#include "engine/resources/NameKey.h"

namespace {

// A byte taken as a signed char and widened with its sign, as the keys of stored
// packages were made.
uint32_t SignedByte(char c)
{
    return uint32_t(int32_t(static_cast<signed char>(c)));
}

}  // namespace

uint32_t RsHash(std::string_view text)
{
    uint32_t a = 0;
    uint32_t b = 63689;
    for (char c : text) {
        a = a * b + SignedByte(c);
        b *= 378551;
    }
    return a & 0x7fffffff;
}

uint32_t JsHash(std::string_view text)
{
    uint32_t h = 1315423911;
    for (char c : text)
        h ^= (h << 5) + SignedByte(c) + (h >> 2);
    return h & 0x7fffffff;
}

uint32_t Times31Hash(std::string_view text)
{
    uint32_t h = 0;
    for (char c : text)
        h = h * 31 + static_cast<unsigned char>(c);
    return h;
}

NameKey::NameKey(std::string_view text) : a(RsHash(text)), b(JsHash(text)), c(Times31Hash(text)) {}

bool NameKey::Less(const NameKey& x, const NameKey& y)
{
    if (x.a != y.a)
        return x.a < y.a;
    if (x.b != y.b)
        return x.b < y.b;
    return x.c < y.c;
}
