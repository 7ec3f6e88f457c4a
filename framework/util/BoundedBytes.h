#pragma once
// A read-only view of bytes from outside (server data, hall records) with a length:
// every read stays inside it. Missing bytes read as 0, texts end at the view's end,
// and counts of entries are limited to the entries that lie whole inside it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class BoundedBytes {
public:
    BoundedBytes(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0)
    {
    }

    size_t Size() const { return size_; }
    const uint8_t* Data() const { return data_; }
    // Whether n bytes from offset lie inside the view.
    bool Has(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }

    // Copies n bytes from offset; the bytes beyond the view are 0.
    void Copy(size_t offset, void* out, size_t n) const
    {
        auto* to = static_cast<uint8_t*>(out);
        size_t present = offset < size_ ? std::min(n, size_ - offset) : 0;
        if (present > 0)
            std::memcpy(to, data_ + offset, present);
        if (n > present)
            std::memset(to + present, 0, n - present);
    }
    template <class T>
    T Record(size_t offset) const
    {
        T record;
        Copy(offset, &record, sizeof record);
        return record;
    }
    int32_t I32(size_t offset) const
    {
        uint8_t b[4];
        Copy(offset, b, 4);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    uint32_t U32(size_t offset) const { return static_cast<uint32_t>(I32(offset)); }
    int64_t I64(size_t offset) const
    {
        return static_cast<int64_t>(static_cast<uint64_t>(U32(offset)) |
                                    static_cast<uint64_t>(U32(offset + 4)) << 32);
    }

    // The text at offset: up to its first zero, at most maxBytes, never past the end.
    std::string_view Text(size_t offset, size_t maxBytes = SIZE_MAX) const
    {
        if (offset >= size_)
            return {};
        size_t n = std::min(maxBytes, size_ - offset);
        const void* zero = std::memchr(data_ + offset, 0, n);
        if (zero)
            n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (data_ + offset));
        return std::string_view(reinterpret_cast<const char*>(data_ + offset), n);
    }

    // How many entries of entrySize from offset lie whole inside the view, at most
    // count (a negative count is none).
    size_t WholeEntries(size_t offset, size_t entrySize, int64_t count) const
    {
        if (count <= 0 || entrySize == 0 || offset >= size_)
            return 0;
        return static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>((size_ - offset) / entrySize)));
    }

private:
    const uint8_t* data_;
    size_t size_;
};
