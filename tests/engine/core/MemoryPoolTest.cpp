/*
 * Checks the pool's arithmetic and bookkeeping: how blocks are sized and chained, how pieces are
 * split and reused, and what the counters show. A piece is an 8-byte header plus data, and the two
 * together are rounded up to 16 so that the next piece stays aligned. The requested and used byte
 * counters are shared by the pools, so tests compare differences with a value taken beforehand.
 */
#include "engine/core/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Lists the free pieces of one block in list order, without their headers. The cap keeps the copy
// inside the array should the count exceed 64.
std::vector<uint32_t> FreePieces(const MemoryPool& pool, uint32_t block)
{
    uint32_t sizes[64];
    size_t n = pool.FreePieceSizes(block, sizes, 64);
    return std::vector<uint32_t>(sizes, sizes + (n < 64 ? n : 64));
}

bool Aligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

TEST(MemoryPool, FirstBlockAndSplitting)
{
    const uint32_t requestedBefore = PoolBytesRequested();
    MemoryPool pool(16, 64);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    // 64 records of 16 + 8 bytes make 1536; the one free piece loses 8 of them to its header.
    EXPECT_EQ(pool.GetTotal(), 1536u);
    EXPECT_EQ(pool.GetFree(), 1536u);
    EXPECT_EQ(pool.GetNextBlockSize(), 1536u);
    EXPECT_EQ(FreePieces(pool, 0), std::vector<uint32_t>{1528});
    EXPECT_EQ(PoolBytesRequested() - requestedBefore, 1536u);

    const uint32_t usedBefore = PoolBytesUsed();
    void* a = pool.Alloc(16);
    void* b = pool.Alloc(16);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Aligned(a) && Aligned(b));
    // A 16-byte record takes 24 bytes of data (its header keeps the next one aligned).
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);
    EXPECT_EQ(FreePieces(pool, 0), std::vector<uint32_t>{1528 - 2 * 32});
    EXPECT_EQ(PoolBytesUsed() - usedBefore, 48u);
    // Free space is reduced by the data sizes, 2 * 24, and not by the headers.
    EXPECT_EQ(pool.GetFree(), 1536u - 48);
    std::memset(a, 0xAB, 16);
    std::memset(b, 0xCD, 16);

    // Freed pieces go to the head of the list, unmerged, and are reused first fit.
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(FreePieces(pool, 0), (std::vector<uint32_t>{24, 24, 1464}));
    // Alloc(8) takes b's piece, the head of the list: of its 24 bytes 8 are used and 8 go to a new
    // header, which leaves a free piece of 8.
    EXPECT_EQ(pool.Alloc(8), b);
    EXPECT_EQ(FreePieces(pool, 0), (std::vector<uint32_t>{8, 24, 1464}));
    // 20 + 8 rounds up to 32, so 24 bytes of data are needed. The piece of 8 is too small and a's
    // piece fits exactly.
    EXPECT_EQ(pool.Alloc(20), a);
    EXPECT_EQ(PoolBytesUsed() - usedBefore, 8u + 24u);
}

TEST(MemoryPool, WholePieceTakenWhenTooLittleIsLeft)
{
    MemoryPool pool(24, 1);  // one free piece of 24 bytes
    EXPECT_EQ(FreePieces(pool, 0), std::vector<uint32_t>{24});
    void* p = pool.Alloc(20);
    ASSERT_TRUE(p);
    EXPECT_TRUE(FreePieces(pool, 0).empty());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

TEST(MemoryPool, OversizeRequestChainsItsOwnBlock)
{
    MemoryPool pool(16, 4);  // blocks of 96
    void* small = pool.Alloc(16);
    void* big = pool.Alloc(1001);
    ASSERT_TRUE(small && big);
    EXPECT_TRUE(Aligned(big));
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // 4 * (16 + 8) = 96 for the first block, and 1001 + 8 = 1009 rounds up to 1024 for the second.
    EXPECT_EQ(pool.GetTotal(), 96u + 1024u);  // n + 8, rounded for alignment
    // Chaining the oversize block doubled the next size as well, from 96 to 192.
    EXPECT_EQ(pool.GetNextBlockSize(), 192u);
    std::memset(big, 1, 1001);
    // The first block still serves what fits in it.
    void* again = pool.Alloc(16);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(static_cast<char*>(again) - static_cast<char*>(small), 32);
    // Filling the first block chains one of the next size, which then doubles.
    while (pool.GetBlockCount() == 2)
        ASSERT_TRUE(pool.Alloc(16));
    EXPECT_EQ(pool.GetTotal(), 96u + 1024u + 192u);
    EXPECT_EQ(pool.GetNextBlockSize(), 384u);
    // The low 32 bits of this size are 0, so a request cut to 32 bits would look tiny; it must
    // answer null instead.
    EXPECT_EQ(pool.Alloc(size_t{1} << 40), nullptr);
}

TEST(MemoryPool, FreeIgnoresPointersThatAreNotItsPieces)
{
    MemoryPool pool(16, 8);
    MemoryPool other(16, 8);
    char* p = static_cast<char*>(pool.Alloc(16));
    void* foreign = other.Alloc(16);
    int onStack = 0;
    const uint32_t used = PoolBytesUsed();
    const std::vector<uint32_t> before = FreePieces(pool, 0);
    // An address outside any pool, a piece of another pool, an address inside a piece, and null.
    for (void* q : {static_cast<void*>(&onStack), foreign, static_cast<void*>(p + 4), static_cast<void*>(nullptr)})
        pool.Free(q);
    EXPECT_EQ(FreePieces(pool, 0), before);
    EXPECT_EQ(PoolBytesUsed(), used);
    pool.Free(p);
    pool.Free(p);  // a second free of the same piece changes nothing
    EXPECT_EQ(FreePieces(pool, 0).size(), before.size() + 1);
    // Only one piece of 24 bytes was given back; counting the second free would have taken off 48.
    EXPECT_EQ(PoolBytesUsed(), used - 24);
}

TEST(MemoryPool, ResetAndFreeAllSettleTheCounters)
{
    const uint32_t requested = PoolBytesRequested();
    const uint32_t used = PoolBytesUsed();
    {
        MemoryPool pool(56, 64);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(pool.Alloc(56));  // 64 bytes each: two blocks of 4096
        EXPECT_EQ(pool.GetBlockCount(), 2u);
        EXPECT_EQ(PoolBytesUsed() - used, 100u * 56);
        // Reset keeps both blocks but turns each into a single free piece of 4096 - 8 bytes, so
        // earlier pointers into the pool no longer count as allocated.
        pool.Reset();
        EXPECT_EQ(PoolBytesUsed(), used);
        EXPECT_EQ(pool.GetFree(), pool.GetTotal());
        EXPECT_EQ(FreePieces(pool, 0), std::vector<uint32_t>{64 * 64 - 8});
        EXPECT_EQ(FreePieces(pool, 1), std::vector<uint32_t>{64 * 64 - 8});
        ASSERT_TRUE(pool.Alloc(56));
        // FreeAll returns the blocks themselves, with one piece still allocated, and both counters
        // settle.
        pool.FreeAll();
        EXPECT_EQ(pool.GetBlockCount(), 0u);
        EXPECT_EQ(PoolBytesRequested(), requested);
        EXPECT_EQ(PoolBytesUsed(), used);
    }
    {
        MemoryPool pool(40, 1024);
        ASSERT_TRUE(pool.Alloc(40));
    }  // the destructor gives the blocks back
    EXPECT_EQ(PoolBytesRequested(), requested);
    EXPECT_EQ(PoolBytesUsed(), used);
}

}  // namespace
