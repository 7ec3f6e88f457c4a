#pragma once
// The key of a resource name: three 32-bit hashes of the GBK name with its kind
// extension. Keys every resource, image and sound table and the package indexes.

#include <cstdint>

struct NameKey {
    uint32_t a;
    uint32_t b;
    uint32_t c;

    friend bool operator==(const NameKey&, const NameKey&) = default;
};
static_assert(sizeof(NameKey) == 12);
