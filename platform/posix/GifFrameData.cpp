/*
 * Runs one GIF frame's LZW data through a decoder to learn how far it reads and whether the codes
 * were sound; the pixels are only counted, not kept. ReadGifFrameData takes them one at a time
 * from NextPixel and walks the rows. NextPixel unrolls codes from Code, which loads a sub-block
 * through Block when its bits run out, so the position moves by whole blocks.
 */
#include "platform/GifFrameData.h"

#include <array>
#include <vector>

namespace platform {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// Caps the pixels one code may unroll to, which also ends a walk through prefixes that run in a
// circle.
constexpr size_t kStackSize = 2 * kTableSize;

// The library's decoder state for one frame, over the file's bytes.
class LibraryLzw {
public:
    LibraryLzw(const uint8_t* data, size_t length, size_t pos, int codeSize)
        : data_(data), length_(length), pos_(pos), setSize_(codeSize), prefix_(kTableSize, 0),
          suffix_(kTableSize, 0)
    {
        size_ = setSize_ + 1;
        clear_ = 1 << setSize_;
        end_ = clear_ + 1;
        maxCodeSize_ = 2 * clear_;
        // The first free code, after the literals, the clear code and the end code: with codeSize
        // 2 the literals are 0 to 3, clear is 4, end is 5 and new entries start at 6, read 3 bits
        // wide.
        maxCode_ = clear_ + 2;
        for (int i = 0; i < clear_; ++i)
            suffix_[size_t(i)] = i;
        stack_.reserve(kStackSize);
    }

    // The next pixel; negative when the library stops (the end code, the data's end or an
    // error). Codes no encoder writes make the stream unsound.
    int NextPixel()
    {
        if (fresh_) {
            fresh_ = false;
            do {
                // Leading clear codes are skipped, as the tables are still in their first state.
                // At the data's end first_ is negative, which stops the caller but leaves the
                // stream sound.
                first_ = old_ = Code();
            } while (first_ == clear_);
            if (first_ >= clear_)
                sound_ = false;  // a first code that is no literal
            return first_;
        }
        if (!stack_.empty())
            return Pop();
        int code;
        while ((code = Code()) >= 0) {
            if (code == clear_) {
                std::fill(prefix_.begin(), prefix_.end(), 0);
                for (int i = 0; i < kTableSize; ++i)
                    suffix_[size_t(i)] = i < clear_ ? i : 0;
                size_ = setSize_ + 1;
                maxCodeSize_ = 2 * clear_;
                maxCode_ = clear_ + 2;
                stack_.clear();
                first_ = old_ = Code();
                if (first_ >= clear_)
                    sound_ = false;
                return first_;
            }
            if (code == end_) {
                if (zeroBlock_)
                    return -2;
                // Reads past the rest of the chain, so that Position() lies behind its terminator.
                // If the terminator was already taken, another Block() would eat bytes that follow
                // the frame.
                while (Block() > 0) {
                }
                return -2;
            }
            const int incode = code;
            if (code >= maxCode_) {
                // A code may name the entry about to be made, but no later one. It stands for the
                // previous string plus that string's first pixel: with codeSize 2, the codes 1 and
                // 6 give 1 and then 1, 1.
                if (code > maxCode_ || old_ < 0)
                    return Unsound();
                stack_.push_back(first_);
                code = old_;
            }
            while (code >= clear_) {
                if (code >= kTableSize || code == prefix_[size_t(code)] || stack_.size() >= kStackSize - 1)
                    return Unsound();
                // Prefixes lead from the last pixel back to the first, so the stack turns them
                // round for Pop().
                stack_.push_back(suffix_[size_t(code)]);
                code = prefix_[size_t(code)];
            }
            stack_.push_back(first_ = suffix_[size_t(code)]);
            if (maxCode_ < kTableSize) {
                prefix_[size_t(maxCode_)] = old_;
                suffix_[size_t(maxCode_)] = first_;
                ++maxCode_;
                // Codes widen by a bit once the entries fill the current width, as from 3 to 4
                // bits when maxCode_ reaches 8. The width stops at 12 bits, and a full table stays
                // as it is until a clear code.
                if (maxCode_ >= maxCodeSize_ && maxCodeSize_ < kTableSize) {
                    maxCodeSize_ *= 2;
                    ++size_;
                }
            }
            old_ = incode;
            if (!stack_.empty())
                return Pop();
        }
        return code;
    }

    size_t Position() const { return pos_; }
    bool Sound() const { return sound_; }

private:
    int Pop()
    {
        const int v = stack_.back();
        stack_.pop_back();
        return v;
    }

    int Unsound()
    {
        sound_ = false;
        return -3;
    }

    // One sub-block into the bit buffer behind the two bytes kept from the last one:
    // its length, 0 for the terminator, -1 past the data.
    int Block()
    {
        if (pos_ >= length_)
            return -1;
        const size_t count = data_[pos_++];
        zeroBlock_ = count == 0;
        if (count > length_ - pos_)
            return -1;
        blockStart_ = pos_;
        blockCount_ = count;
        pos_ += count;
        return int(count);
    }

    // The byte at index i of the library's bit buffer: two bytes kept, then the block.
    uint8_t BufferByte(size_t i) const
    {
        if (i < 2)
            return kept_[i];
        return i - 2 < blockCount_ ? data_[blockStart_ + i - 2] : 0;
    }

    int Code()
    {
        // A code may straddle two blocks, so a refill keeps the last two bytes in front. With
        // 9-bit codes and a first block of 3 bytes, the data is in bits 16 to 39; after two codes
        // curbit_ is 34, 34 + 9 passes 40, and the refill sets it to 34 - 40 + 16 = 10, where the
        // six unread bits now begin.
        if (curbit_ + size_ >= lastbit_) {
            if (done_)
                return -1;
            // Both bytes must be fetched before Block() moves the block that BufferByte() looks
            // into.
            const uint8_t keep0 = lastByte_ >= 2 ? BufferByte(lastByte_ - 2) : 0;
            const uint8_t keep1 = lastByte_ >= 1 ? BufferByte(lastByte_ - 1) : 0;
            const int got = Block();
            kept_[0] = keep0;
            kept_[1] = keep1;
            size_t count = 0;
            if (got > 0) {
                count = size_t(got);
            } else {
                // The leftover bits still give one more code, filled up with zeros; the next call
                // returns -1.
                done_ = true;
                blockCount_ = 0;
            }
            lastByte_ = 2 + count;
            curbit_ = (curbit_ - lastbit_) + 16;
            lastbit_ = int(2 + count) * 8;
        }
        int code = 0;
        for (int j = 0; j < size_; ++j) {
            const int bit = curbit_ + j;
            if (bit < 0)
                return Unsound();
            code |= ((BufferByte(size_t(bit) / 8) >> (bit % 8)) & 1) << j;
        }
        curbit_ += size_;
        return code;
    }

    const uint8_t* data_;
    size_t length_;
    size_t pos_;
    size_t blockStart_ = 0;
    size_t blockCount_ = 0;
    std::array<uint8_t, 2> kept_{};
    int curbit_ = 0;
    int lastbit_ = 0;
    size_t lastByte_ = 0;
    bool done_ = false;
    bool zeroBlock_ = false;
    bool fresh_ = true;
    bool sound_ = true;
    int setSize_;
    int size_ = 0;
    int clear_ = 0;
    int end_ = 0;
    int maxCodeSize_ = 0;
    int maxCode_ = 0;
    int first_ = 0;
    int old_ = 0;
    std::vector<int> prefix_;
    std::vector<int> suffix_;
    std::vector<int> stack_;
};

}  // namespace

GifFrameRead ReadGifFrameData(const uint8_t* data, size_t length, size_t chain, int codeSize, int width,
                              int height, bool interlaced)
{
    GifFrameRead read;
    read.end = chain;
    if (data == nullptr || chain > length || codeSize < 2 || codeSize > 8 || width <= 0 || height <= 0)
        return read;
    LibraryLzw lzw(data, length, chain, codeSize);
    int x = 0;
    int y = 0;
    int pass = 0;
    // The library's walk over the rows, interlaced passes included: it stops after the
    // last row it visits.
    while (lzw.NextPixel() >= 0 && lzw.Sound()) {
        if (++x < width)
            continue;
        x = 0;
        if (!interlaced) {
            ++y;
        } else {
            y += pass < 2 ? 8 : pass == 2 ? 4 : 2;
            if (y >= height) {
                ++pass;
                if (pass > 3)
                    break;
                // The passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2: a height of 5
                // is walked as rows 0, 4, 2, 1, 3.
                y = pass == 1 ? 4 : pass == 2 ? 2 : 1;
            }
        }
        if (y >= height)
            break;
    }
    // Running out of data does not count as unsound. The end is how far the decoder read, which
    // can be short of the chain's terminator when the last row is full.
    read.sound = lzw.Sound();
    read.end = lzw.Position();
    return read;
}

}  // namespace platform
