#include "platform/media/SystemMedia.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Blocks above the ceiling are refused and counted; smaller ones, and a calloc whose
// count times size would overflow, behave as the C library's.
TEST(SdlMemory, BlocksAboveTheCeilingAreRefused)
{
    platform::LimitSdlAllocations();
    const uint64_t before = platform::SdlAllocationsRefused();
    void* small = SDL_malloc(4096);
    ASSERT_NE(small, nullptr);
    small = SDL_realloc(small, 1 << 20);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(SDL_realloc(small, size_t(platform::kMaxSdlAllocation) + 1), nullptr);  // small stays
    SDL_free(small);
    EXPECT_EQ(SDL_malloc(size_t(platform::kMaxSdlAllocation) + 1), nullptr);
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);
    void* zeroed = SDL_calloc(1024, 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(zeroed)[4095], 0);
    SDL_free(zeroed);
    EXPECT_EQ(platform::SdlAllocationsRefused(), before + 3);
}

}  // namespace
