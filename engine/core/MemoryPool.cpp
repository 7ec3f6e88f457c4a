/*
 * Carves requests out of large blocks and takes them back without a heap call. Alloc tries the
 * blocks from oldest to newest, and when none has a fitting piece it appends a larger block and
 * carves from that. Free finds the block by address and puts the piece at the front of that
 * block's list. Per pool, total_ - free_ is the number of bytes handed out, and Reset and FreeAll
 * rely on it to correct the counters shared by all pools. The pool itself has no lock.
 */
#include "engine/core/MemoryPool.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Atomic because pools on different threads may update them together; relaxed order is enough,
// since no other data is published through them.
std::atomic<uint32_t> g_bytesRequested{0};
std::atomic<uint32_t> g_bytesUsed{0};

constexpr uint32_t kAlign = 16;
// The next word of a free piece holds the next free piece's offset + 1; 0 marks a piece
// that is handed out.
constexpr uint32_t kHandedOut = 0;
// Links are stored as offset + 1, so that a free piece at offset 0 reads as 1 and does not look
// handed out.
constexpr uint32_t kEndOfList = std::numeric_limits<uint32_t>::max();
// The largest request: its block size must still fit in 32 bits.
constexpr size_t kMaxRequest = std::numeric_limits<uint32_t>::max() - 64;

struct PieceHeader {
    // Data bytes only, without this header.
    uint32_t size;
    uint32_t next;
};
static_assert(sizeof(PieceHeader) == MemoryPool::kPieceHeader);

// The data size a request takes, so that the piece after it starts aligned too.
uint32_t PieceSizeFor(size_t n)
{
    // Header and data together fill a multiple of 16: n = 1 gives 16 - 8 = 8, n = 9 gives 32 - 8 =
    // 24, n = 25 gives 48 - 8 = 40. A request of 0 still takes 8 bytes.
    const size_t withHeader = (n + MemoryPool::kPieceHeader + kAlign - 1) / kAlign * kAlign;
    return static_cast<uint32_t>(withHeader - MemoryPool::kPieceHeader);
}

uint32_t RoundBlockSize(uint32_t size)
{
    if (size < kAlign)
        size = kAlign;
    // Added up in 64 bits, so that a size near the 32-bit limit does not wrap before it is
    // rounded.
    return static_cast<uint32_t>((static_cast<uint64_t>(size) + kAlign - 1) / kAlign * kAlign);
}

}  // namespace

uint32_t PoolBytesRequested()
{
    return g_bytesRequested.load(std::memory_order_relaxed);
}

uint32_t PoolBytesUsed()
{
    return g_bytesUsed.load(std::memory_order_relaxed);
}

// The block's memory starts 8 bytes past a 16-byte boundary, so that the data of its
// first piece (and of every piece after it) is aligned.
struct MemoryPool::Block {
    uint32_t size;       // bytes of memory
    uint32_t firstFree;  // offset + 1 of the newest free piece, or kEndOfList
    Block* next;
    unsigned char* allocation;
    unsigned char* memory;

    PieceHeader* PieceAt(uint32_t offset) { return reinterpret_cast<PieceHeader*>(memory + offset); }
    void MakeOneFreePiece()
    {
        PieceHeader* piece = PieceAt(0);
        piece->size = size - kPieceHeader;
        piece->next = kEndOfList;
        firstFree = 1;
    }
};

bool MemoryPool::Init(uint32_t pieceSize, uint32_t count)
{
    FreeAll();
    // The product is formed in 64 bits and then capped. Init(24, 10) gives 10 * (24 + 8) = 320
    // bytes; the second block is 320 bytes too, and doubling starts with the third.
    const uint64_t first = static_cast<uint64_t>(count) * (static_cast<uint64_t>(pieceSize) + kPieceHeader);
    nextBlockSize_ = static_cast<uint32_t>(first < kMaxRequest ? first : kMaxRequest);
    total_ = free_ = blockCount_ = 0;
    firstBlock_ = NewBlock(nextBlockSize_);
    return firstBlock_ != nullptr;
}

MemoryPool::Block* MemoryPool::NewBlock(uint32_t size)
{
    size = RoundBlockSize(size);
    Block* block = new (std::nothrow) Block{};
    if (block == nullptr)
        return nullptr;
    block->allocation = static_cast<unsigned char*>(
        ::operator new(size_t{size} + kAlign, std::align_val_t(kAlign), std::nothrow));
    if (block->allocation == nullptr) {
        delete block;
        return nullptr;
    }
    std::memset(block->allocation, 0, size_t{size} + kAlign);
    block->memory = block->allocation + kPieceHeader;
    block->size = size;
    block->MakeOneFreePiece();
    g_bytesRequested.fetch_add(size, std::memory_order_relaxed);
    // Both counters take the whole block, headers included, while Alloc subtracts only data sizes.
    // free_ is therefore higher than what can really be handed out.
    free_ += size;
    total_ += size;
    ++blockCount_;
    return block;
}

void* MemoryPool::TakeFromBlock(Block& block, uint32_t n)
{
    // Points at the word that leads to the current piece, either firstFree or the previous piece's
    // next, so the first piece and a later one are unlinked in the same way.
    uint32_t* link = &block.firstFree;
    while (*link != kEndOfList) {
        const uint32_t offset = *link - 1;
        PieceHeader* piece = block.PieceAt(offset);
        if (piece->size >= n) {
            // Piece sizes and n are all 8 past a multiple of 16, so they differ by 0 or by at
            // least 16. A free piece of 312 with n = 24 leaves a rest of 280 at offset 32; an
            // exact fit simply leaves the list.
            if (piece->size >= n + kPieceHeader) {
                // Split: the rest becomes a free piece in the taken one's place.
                const uint32_t restOffset = offset + kPieceHeader + n;
                PieceHeader* rest = block.PieceAt(restOffset);
                rest->size = piece->size - n - kPieceHeader;
                rest->next = piece->next;
                *link = restOffset + 1;
            } else {
                // Too little left for another header: the spare bytes stay with the piece
                // until Reset.
                *link = piece->next;
            }
            piece->size = n;
            piece->next = kHandedOut;
            return block.memory + offset + kPieceHeader;
        }
        link = &piece->next;
    }
    return nullptr;
}

void* MemoryPool::Alloc(size_t n)
{
    if (n > kMaxRequest)
        return nullptr;
    const uint32_t size = PieceSizeFor(n);
    Block* last = nullptr;
    for (Block* block = firstBlock_; block; block = block->next) {
        last = block;
        if (void* p = TakeFromBlock(*block, size)) {
            g_bytesUsed.fetch_add(size, std::memory_order_relaxed);
            free_ -= size;
            return p;
        }
    }
    // Large enough for this request and its header, so the TakeFromBlock on the new block finds
    // room.
    uint32_t blockSize = nextBlockSize_ > size + kPieceHeader ? nextBlockSize_ : size + kPieceHeader;
    Block* block = NewBlock(blockSize);
    if (block == nullptr)
        return nullptr;
    (last ? last->next : firstBlock_) = block;
    nextBlockSize_ = nextBlockSize_ <= kMaxRequest / 2 ? nextBlockSize_ * 2 : static_cast<uint32_t>(kMaxRequest);
    void* p = TakeFromBlock(*block, size);
    g_bytesUsed.fetch_add(size, std::memory_order_relaxed);
    free_ -= size;
    return p;
}

void MemoryPool::Free(void* pointer)
{
    unsigned char* p = static_cast<unsigned char*>(pointer);
    for (Block* block = firstBlock_; block; block = block->next) {
        if (p < block->memory || p >= block->memory + block->size)
            continue;
        // Only the data address of a piece that is handed out is taken back.
        const size_t dataOffset = static_cast<size_t>(p - block->memory);
        // Piece headers sit at multiples of 16 in the block, so data starts at 8, 24, 40 and so
        // on.
        if (dataOffset < kPieceHeader || (dataOffset - kPieceHeader) % kAlign != 0)
            return;
        const uint32_t offset = static_cast<uint32_t>(dataOffset - kPieceHeader);
        PieceHeader* piece = block->PieceAt(offset);
        // A piece in the free list has a nonzero next, so returning it a second time stops here.
        if (piece->next != kHandedOut || piece->size > block->size - offset - kPieceHeader)
            return;
        g_bytesUsed.fetch_sub(piece->size, std::memory_order_relaxed);
        free_ += piece->size;
        piece->next = block->firstFree;
        block->firstFree = offset + 1;
        return;
    }
}

void MemoryPool::Reset()
{
    // Pieces handed out earlier must no longer be used after this call, since their memory becomes
    // part of one free piece per block.
    g_bytesUsed.fetch_sub(total_ - free_, std::memory_order_relaxed);
    for (Block* block = firstBlock_; block; block = block->next)
        block->MakeOneFreePiece();
    free_ = total_;
}

void MemoryPool::FreeAll()
{
    g_bytesUsed.fetch_sub(total_ - free_, std::memory_order_relaxed);
    while (firstBlock_) {
        Block* block = firstBlock_;
        firstBlock_ = block->next;
        // The memory came from the aligned operator new and has to go back through the aligned
        // delete.
        g_bytesRequested.fetch_sub(block->size, std::memory_order_relaxed);
        ::operator delete(block->allocation, std::align_val_t(kAlign));
        delete block;
    }
    total_ = free_ = blockCount_ = 0;
}

size_t MemoryPool::FreePieceSizes(uint32_t index, uint32_t* out, size_t capacity) const
{
    Block* block = firstBlock_;
    for (uint32_t i = 0; block && i < index; ++i)
        block = block->next;
    if (block == nullptr)
        return 0;
    size_t count = 0;
    for (uint32_t link = block->firstFree; link != kEndOfList; link = block->PieceAt(link - 1)->next) {
        // Counting goes on past the capacity, so the answer may exceed what was written; a
        // capacity of 0 just counts.
        if (count < capacity)
            out[count] = block->PieceAt(link - 1)->size;
        ++count;
    }
    return count;
}
