#pragma once
// The library's growable byte buffer. Capacity is always a multiple of 1024 bytes and
// never shrinks: Reserve rounds the request up to 1024, appending grows geometrically
// (at least doubling), so a long run of appends copies each byte a bounded number of
// times. Bytes dropped from the front are skipped, not moved; the space they leave is
// used again once the rest is compacted or for the next Prepend.

#include <cstddef>
#include <cstdint>
#include <memory>

class CKvlBuffer {
public:
    static constexpr size_t kStep = 1024;

    CKvlBuffer() = default;
    virtual ~CKvlBuffer() = default;
    CKvlBuffer(const CKvlBuffer&) = delete;
    CKvlBuffer& operator=(const CKvlBuffer&) = delete;

    // Holds nothing afterwards; at least 1024 bytes stay reserved.
    void Clear();
    size_t GetSize() const { return size_; }
    size_t GetCapacity() const { return capacity_; }
    // The byte at the offset; null without storage or past the bytes held.
    uint8_t* GetData(size_t offset = 0);
    const uint8_t* GetData(size_t offset = 0) const;

    // Add n bytes at the end or the front; return n (0 when the size would overflow).
    size_t Append(const void* bytes, size_t n);
    size_t Prepend(const void* bytes, size_t n);
    // Adds n bytes of unspecified value at the end and returns where they start; null
    // (nothing added) when the size would overflow.
    uint8_t* Extend(size_t n);
    // Drops min(n, size) bytes from the front; nothing when n exceeds the capacity.
    void Consume(size_t n);
    // Keeps the first min(n, size) bytes.
    void Truncate(size_t n);
    // Copies min(n, size) bytes from the front into out and drops them; returns the
    // count, 0 (nothing copied) when n exceeds the capacity.
    size_t ReadFront(void* out, size_t n);
    // Grows the capacity to n rounded up to 1024, keeping the content; false when
    // n is too large to round.
    bool Reserve(size_t n);

    // Replaces the content (leaving room for a few headers in front when the storage
    // has it).
    void Assign(const void* bytes, size_t n);

private:
    // Makes room for n more bytes behind the content: compacts or grows.
    bool MakeRoom(size_t n);
    // Moves the content into storage of the given capacity at the given offset.
    void Relocate(size_t capacity, size_t head);

    std::unique_ptr<uint8_t[]> data_;
    size_t head_ = 0;  // offset of the first byte held
    size_t size_ = 0;
    size_t capacity_ = 0;
};
