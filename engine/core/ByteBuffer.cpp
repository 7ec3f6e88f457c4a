/*
 * Appends bytes at a cursor within a vector that doubles when room runs short. The cursor stays
 * between 0 and the size. Growth moves the storage, so pointers taken earlier from the buffer must
 * be fetched again after an Append.
 */
#include "engine/core/ByteBuffer.h"

#include <cstring>

namespace {

constexpr int32_t kInitialCapacity = 32;
constexpr int64_t kMaxCapacity = int64_t{1} << 31;

}  // namespace

ByteBuffer::ByteBuffer() : data_(kInitialCapacity, 0) {}

uint8_t* ByteBuffer::GetAt(int32_t n)
{
    if (n < 0 || n > size_)
        return nullptr;
    return data_.data() + n;
}

int32_t ByteBuffer::Append(const void* bytes, int32_t length)
{
    if (length < 0 || (length > 0 && bytes == nullptr))
        return -1;
    // The cursor never stands past the size, so room for the size covers the copy.
    if (int64_t{size_} + length >= kMaxCapacity - 1)
        return -1;
    // Equality grows too, which keeps the spare byte: 20 bytes plus 12 make 32, so a capacity of
    // 32 doubles to 64.
    while (int64_t{size_} + length >= GetCapacity())
        Grow();
    if (length > 0)
        std::memcpy(data_.data() + cursor_, bytes, static_cast<size_t>(length));
    cursor_ += length;
    size_ += length;
    return size_;
}

void ByteBuffer::Clear()
{
    size_ = 0;
    cursor_ = 0;
    std::memset(data_.data(), 0, data_.size());
}

void ByteBuffer::Seek(int32_t n)
{
    cursor_ = n < 0 ? 0 : (n < size_ ? n : size_);
}

void ByteBuffer::Advance(int32_t n)
{
    // Summed in 64 bits, so a large n is clamped instead of overflowing.
    const int64_t target = int64_t{cursor_} + n;
    cursor_ = target < 0 ? 0 : (target > size_ ? size_ : static_cast<int32_t>(target));
}

void ByteBuffer::Grow()
{
    data_.resize(data_.size() * 2, 0);
    Seek(size_);
}
