#include "framework/util/KvlBuffer.h"

#include <cstring>
#include <limits>

void CKvlBuffer::Clear()
{
    size_ = 0;
    Reserve(kStep);
}

uint8_t* CKvlBuffer::GetData(size_t offset)
{
    if (!data_ || offset > size_)
        return nullptr;
    return data_.get() + offset;
}

const uint8_t* CKvlBuffer::GetData(size_t offset) const
{
    if (!data_ || offset > size_)
        return nullptr;
    return data_.get() + offset;
}

bool CKvlBuffer::Reserve(size_t n)
{
    if (n <= capacity_)
        return true;
    if (n > std::numeric_limits<size_t>::max() - (kStep - 1))
        return false;
    size_t rounded = (n + kStep - 1) / kStep * kStep;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[rounded]);
    if (size_ > 0)
        std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = rounded;
    return true;
}

size_t CKvlBuffer::Append(const void* bytes, size_t n)
{
    if (n > std::numeric_limits<size_t>::max() - size_ || !Reserve(size_ + n))
        return 0;
    if (n > 0)
        std::memcpy(data_.get() + size_, bytes, n);
    size_ += n;
    return n;
}

size_t CKvlBuffer::Prepend(const void* bytes, size_t n)
{
    if (n > std::numeric_limits<size_t>::max() - size_ || !Reserve(size_ + n))
        return 0;
    if (n > 0) {
        std::memmove(data_.get() + n, data_.get(), size_);
        std::memcpy(data_.get(), bytes, n);
    }
    size_ += n;
    return n;
}

void CKvlBuffer::Consume(size_t n)
{
    if (n > capacity_)
        return;
    if (n >= size_) {
        size_ = 0;
        return;
    }
    std::memmove(data_.get(), data_.get() + n, size_ - n);
    size_ -= n;
}

size_t CKvlBuffer::ReadFront(void* out, size_t n)
{
    if (n > capacity_)
        return 0;
    size_t count = n < size_ ? n : size_;
    if (count > 0)
        std::memcpy(out, data_.get(), count);
    Consume(count);
    return count;
}

void CKvlBuffer::Assign(const void* bytes, size_t n)
{
    size_ = 0;
    Append(bytes, n);
}
