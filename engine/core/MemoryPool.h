#pragma once
// Pieces of memory handed out from large blocks, so that the engine's many small records
// cost no heap call each. First fit inside the blocks; a block's free pieces form a list
// (newest first) and are never merged; blocks go back to the heap only in FreeAll.
//
// Every piece has an 8-byte header {size, next free piece} before its data. Requests are
// rounded up so that every piece's data starts 16-byte aligned (a piece of 16 to 24 bytes
// takes 24); the sizes and counters below count the rounded sizes.

#include <cstddef>
#include <cstdint>

// Bytes of all blocks that all pools took from the heap and hold.
uint32_t PoolBytesRequested();
// Bytes of the pieces that all pools handed out and that are not returned.
uint32_t PoolBytesUsed();

class MemoryPool {
public:
    static constexpr uint32_t kPieceHeader = 8;

    MemoryPool() = default;
    MemoryPool(uint32_t pieceSize, uint32_t count) { Init(pieceSize, count); }
    ~MemoryPool() { FreeAll(); }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // The first block holds `count` pieces of `pieceSize` bytes; later blocks double.
    // Answers false when the heap refuses the first block.
    bool Init(uint32_t pieceSize, uint32_t count);
    // n usable bytes, 16-byte aligned; null only when the heap refuses a new block.
    void* Alloc(size_t n);
    // Returns a piece. Pointers that are not pieces handed out by this pool are ignored.
    void Free(void* pointer);
    // Every piece of every block is free again; the blocks stay.
    void Reset();
    // Gives every block back to the heap.
    void FreeAll();

    uint32_t GetTotal() const { return total_; }
    uint32_t GetFree() const { return free_; }
    uint32_t GetNextBlockSize() const { return nextBlockSize_; }
    uint32_t GetBlockCount() const { return blockCount_; }
    // Sizes of the free pieces of block `index` (chain order), newest first.
    size_t FreePieceSizes(uint32_t index, uint32_t* out, size_t capacity) const;

private:
    struct Block;

    Block* NewBlock(uint32_t size);
    void* TakeFromBlock(Block& block, uint32_t n);

    uint32_t total_ = 0;
    uint32_t free_ = 0;
    uint32_t nextBlockSize_ = 0;
    uint32_t blockCount_ = 0;
    Block* firstBlock_ = nullptr;
};
