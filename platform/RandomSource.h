#pragma once
// Random numbers. Each purpose owns one RandomSource, seeded once from the
// operating system; tests seed it with a fixed value.

#include <cstddef>
#include <cstdint>
#include <random>

namespace platform {

// Fills the bytes from the operating system's generator.
void OsRandomBytes(void* out, size_t count);

class RandomSource {
public:
    RandomSource();                       // seeded from the operating system
    explicit RandomSource(uint64_t seed); // repeatable

    uint32_t NextU32();
    // Uniform in [0, n); 0 for n of 0.
    uint32_t Below(uint32_t n);
    void Fill(void* out, size_t count);

private:
    std::mt19937_64 engine_;
};

}  // namespace platform
