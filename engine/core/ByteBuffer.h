#pragma once
// A growable byte array with a cursor, in which files are built and read. One byte past
// the size always stays spare (and zero unless written), so the data can be read as text.

#include <cstdint>
#include <vector>

class ByteBuffer {
public:
    ByteBuffer();

    uint8_t* GetData() { return data_.data(); }
    const uint8_t* GetData() const { return data_.data(); }
    uint8_t* GetCursor() { return data_.data() + cursor_; }
    int32_t GetSize() const { return size_; }
    int32_t GetCapacity() const { return static_cast<int32_t>(data_.size()); }
    // Offset n of the data; n equal to the size points just past it; null beyond.
    uint8_t* GetAt(int32_t n);

    // Copies the bytes to the cursor and moves it on; the size grows by length in every
    // case. Answers the new size, or -1 (nothing written) when it would pass 2^31 - 2.
    int32_t Append(const void* bytes, int32_t length);
    // Size 0, cursor at the start, the whole capacity zeroed.
    void Clear();
    // Cursor to offset n, at most the size.
    void Seek(int32_t n);
    // Cursor n bytes on (or back), kept within the data written.
    void Advance(int32_t n);

private:
    void Grow();

    int32_t size_ = 0;
    std::vector<uint8_t> data_;
    int32_t cursor_ = 0;
};
