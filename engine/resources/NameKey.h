#pragma once
// The key of a resource name: three 32-bit hashes of the GBK name with its kind
// extension. Keys every resource, image and sound table and the package indexes.

#include <cstdint>
#include <string_view>

// RS hash over the bytes taken as signed, masked to 31 bits.
uint32_t RsHash(std::string_view text);
// JS hash over the bytes taken as signed, masked to 31 bits.
uint32_t JsHash(std::string_view text);
// h = h * 31 + byte over the unsigned bytes, all 32 bits.
uint32_t Times31Hash(std::string_view text);

struct NameKey {
    uint32_t a = 0;  // RsHash
    uint32_t b = 0;  // JsHash
    uint32_t c = 0;  // Times31Hash

    NameKey() = default;
    constexpr NameKey(uint32_t first, uint32_t second, uint32_t third) : a(first), b(second), c(third) {}
    // The three hashes of the text (GBK bytes, hashed unchanged: case matters).
    explicit NameKey(std::string_view text);

    bool IsZero() const { return a == 0 && b == 0 && c == 0; }
    // Word by word, each compared as an unsigned number.
    static bool Less(const NameKey& x, const NameKey& y);

    friend bool operator==(const NameKey&, const NameKey&) = default;
    friend bool operator<(const NameKey& x, const NameKey& y) { return Less(x, y); }
};
static_assert(sizeof(NameKey) == 12);
