/*
 * Supplies random numbers and bytes from an engine that is seeded either by the operating system
 * or with a given value, which makes the sequence repeatable.
 */
#include "platform/RandomSource.h"

#include <cstring>

namespace platform {

void OsRandomBytes(void* out, size_t count)
{
    static std::random_device device;  // /dev/urandom
    auto* p = static_cast<unsigned char*>(out);
    while (count > 0) {
        unsigned int word = device();
        // The last word may be used in part: with a 4-byte word, 10 bytes are copied as 4, 4 and
        // 2.
        size_t n = count < sizeof word ? count : sizeof word;
        std::memcpy(p, &word, n);
        p += n;
        count -= n;
    }
}

RandomSource::RandomSource()
{
    uint64_t seed[4];
    OsRandomBytes(seed, sizeof seed);
    // Each 64-bit seed is passed as two halves because seed_seq keeps only the low 32 bits of a
    // value.
    std::seed_seq seq{static_cast<uint32_t>(seed[0]), static_cast<uint32_t>(seed[0] >> 32),
                      static_cast<uint32_t>(seed[1]), static_cast<uint32_t>(seed[1] >> 32),
                      static_cast<uint32_t>(seed[2]), static_cast<uint32_t>(seed[2] >> 32),
                      static_cast<uint32_t>(seed[3]), static_cast<uint32_t>(seed[3] >> 32)};
    engine_.seed(seq);
}

RandomSource::RandomSource(uint64_t seed) : engine_(seed) {}

uint32_t RandomSource::NextU32()
{
    return static_cast<uint32_t>(engine_() >> 32);
}

uint32_t RandomSource::Below(uint32_t n)
{
    if (n == 0)
        return 0;
    // The upper bound is inclusive, hence n - 1; with n at 0 that would wrap to the largest value,
    // so 0 returns early.
    std::uniform_int_distribution<uint32_t> dist(0, n - 1);
    return dist(engine_);
}

void RandomSource::Fill(void* out, size_t count)
{
    auto* p = static_cast<unsigned char*>(out);
    while (count > 0) {
        uint64_t word = engine_();
        size_t n = count < sizeof word ? count : sizeof word;
        std::memcpy(p, &word, n);
        p += n;
        count -= n;
    }
}

}  // namespace platform
