/*
 * Keeps a run of bytes inside larger storage, so that both ends can grow and the front can be
 * dropped cheaply. The content lies at head_ for size_ bytes, and head_ + size_ stays within
 * capacity_. Append and Extend go through MakeRoom, while Prepend uses the gap before head_. Where
 * space is short, Relocate moves the content, which makes pointers from GetData or Extend stale.
 */
#include "framework/util/KvlBuffer.h"

#include <cstring>
#include <limits>

namespace {

constexpr size_t kFrontRoom = 64;
// The largest size RoundUp can take without its addition of 1023 wrapping around.
constexpr size_t kMaxSize = std::numeric_limits<size_t>::max() - (CKvlBuffer::kStep - 1);

size_t RoundUp(size_t n)
{
    return (n + CKvlBuffer::kStep - 1) / CKvlBuffer::kStep * CKvlBuffer::kStep;
}

}  // namespace

void CKvlBuffer::Clear()
{
    size_ = 0;
    head_ = 0;
    Reserve(kStep);
}

uint8_t* CKvlBuffer::GetData(size_t offset)
{
    if (!data_ || offset > size_)
        return nullptr;
    return data_.get() + head_ + offset;
}

const uint8_t* CKvlBuffer::GetData(size_t offset) const
{
    if (!data_ || offset > size_)
        return nullptr;
    return data_.get() + head_ + offset;
}

void CKvlBuffer::Relocate(size_t capacity, size_t head)
{
    // The caller makes sure that head + size_ fits. Within the same storage the ranges may
    // overlap, hence memmove.
    if (capacity == capacity_) {
        if (size_ > 0 && head != head_)
            std::memmove(data_.get() + head, data_.get() + head_, size_);
    } else {
        std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
        if (size_ > 0)
            std::memcpy(grown.get() + head, data_.get() + head_, size_);
        data_ = std::move(grown);
        capacity_ = capacity;
    }
    head_ = head;
}

bool CKvlBuffer::Reserve(size_t n)
{
    if (n <= capacity_) {
        // The whole capacity is usable behind the content.
        if (capacity_ - head_ < n)
            Relocate(capacity_, 0);
        return true;
    }
    if (n > kMaxSize)
        return false;
    Relocate(RoundUp(n), 0);
    return true;
}

bool CKvlBuffer::MakeRoom(size_t n)
{
    if (n > kMaxSize - size_)
        return false;
    size_t needed = size_ + n;
    if (capacity_ - head_ >= needed)
        return true;
    // Compacting moves no more bytes than were dropped since the last move.
    if (needed <= capacity_ && head_ >= size_) {
        // With capacity 1024, head 600 and size 400, 100 more bytes compact; with head 300 and
        // size 700 the storage doubles to 2048 instead.
        Relocate(capacity_, 0);
        return true;
    }
    size_t doubled = capacity_ <= kMaxSize / 2 ? capacity_ * 2 : capacity_;
    Relocate(RoundUp(needed > doubled ? needed : doubled), 0);
    return true;
}

uint8_t* CKvlBuffer::Extend(size_t n)
{
    if (!MakeRoom(n) || !data_)
        return nullptr;
    uint8_t* at = data_.get() + head_ + size_;
    size_ += n;
    return at;
}

size_t CKvlBuffer::Append(const void* bytes, size_t n)
{
    if (n == 0)
        return 0;
    uint8_t* at = Extend(n);
    if (!at)
        return 0;
    // bytes must not point into this buffer, since Extend may have replaced the storage.
    std::memcpy(at, bytes, n);
    return n;
}

size_t CKvlBuffer::Prepend(const void* bytes, size_t n)
{
    if (n > kMaxSize - size_)
        return 0;
    if (n == 0)
        return 0;
    if (head_ < n) {
        // Leave the next header's room in front as well.
        size_t room = n + kFrontRoom;
        size_t needed = room > kMaxSize - size_ ? size_ + n : size_ + room;
        size_t capacity = needed <= capacity_ ? capacity_ : RoundUp(needed);
        // Puts the content at the end of the needed space. With 100 bytes held at head 0,
        // prepending 10 gives needed 174 and head 74, then 64 below.
        Relocate(capacity, needed - size_);
    }
    head_ -= n;
    size_ += n;
    std::memcpy(data_.get() + head_, bytes, n);
    return n;
}

void CKvlBuffer::Consume(size_t n)
{
    if (n > capacity_)
        return;
    if (n >= size_) {
        // Resetting head_ as well gives the whole capacity back to later appends.
        size_ = 0;
        head_ = 0;
        return;
    }
    head_ += n;
    size_ -= n;
}

void CKvlBuffer::Truncate(size_t n)
{
    if (n < size_)
        size_ = n;
    if (size_ == 0)
        head_ = 0;
}

size_t CKvlBuffer::ReadFront(void* out, size_t n)
{
    if (n > capacity_)
        return 0;
    size_t count = n < size_ ? n : size_;
    if (count > 0)
        std::memcpy(out, GetData(), count);
    Consume(count);
    return count;
}

void CKvlBuffer::Assign(const void* bytes, size_t n)
{
    size_ = 0;
    // Room for a few headers in front when the storage has it.
    head_ = n <= capacity_ && capacity_ - n >= kFrontRoom ? kFrontRoom : 0;
    // At capacity 1024, 960 bytes still leave the 64 in front, 961 do not.
    Append(bytes, n);
}
