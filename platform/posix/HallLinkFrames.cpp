/*
 * Turns hall frames into bytes and back. A frame is six little-endian words: magic, type, target,
 * message, wParam and a last one, which is the byte count for copy data and lParam otherwise; the
 * copied bytes follow. The reader takes stream pieces of any size through Feed(), and Next() is
 * called until it returns something other than FRAME. Once it has returned BROKEN it stays so.
 */
#include "platform/HallLinkFrames.h"

namespace platform {

namespace {

void PutWord(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t GetWord(const std::string& in, size_t at)
{
    uint32_t value = 0;
    // The unsigned cast keeps a byte of 0x80 or more from spreading its sign over the higher bits.
    // The bytes 01 02 00 00 give 513.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return value;
}

}  // namespace

std::string EncodeHallFrame(const HallFrame& frame)
{
    std::string out;
    out.reserve(kHallFrameHeaderSize + frame.bytes.size());
    PutWord(out, kHallLinkMagic);
    PutWord(out, static_cast<uint32_t>(frame.type));
    PutWord(out, frame.target);
    PutWord(out, frame.message);
    PutWord(out, static_cast<uint32_t>(frame.wParam));
    if (frame.type == HALL_FRAME_COPY_DATA) {
        PutWord(out, static_cast<uint32_t>(frame.bytes.size()));
        out += frame.bytes;
    } else {
        PutWord(out, static_cast<uint32_t>(frame.lParam));
    }
    return out;
}

void HallFrameReader::Feed(const uint8_t* data, size_t size)
{
    if (broken_ || size == 0)
        return;
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.append(reinterpret_cast<const char*>(data), size);
}

HallFrameReader::Result HallFrameReader::Next(HallFrame& out)
{
    if (broken_)
        return BROKEN;
    if (Buffered() < kHallFrameHeaderSize)
        return NEED_MORE;
    const uint32_t magic = GetWord(buffer_, start_);
    const auto type = static_cast<int32_t>(GetWord(buffer_, start_ + 4));
    if (magic != kHallLinkMagic || type < HALL_FRAME_POST || type > HALL_FRAME_HELLO) {
        broken_ = true;
        return BROKEN;
    }
    const uint32_t last = GetWord(buffer_, start_ + 20);
    size_t count = 0;
    if (type == HALL_FRAME_COPY_DATA) {
        // Checked before the bytes arrive, so a length over the limit breaks the stream at once
        // instead of making the reader store and wait for them.
        if (last > kHallFrameMaxBytes) {
            broken_ = true;
            return BROKEN;
        }
        count = last;
    }
    if (Buffered() < kHallFrameHeaderSize + count)
        return NEED_MORE;
    out.type = type;
    out.target = GetWord(buffer_, start_ + 8);
    out.message = GetWord(buffer_, start_ + 12);
    out.wParam = static_cast<int32_t>(GetWord(buffer_, start_ + 16));
    out.lParam = static_cast<int32_t>(last);
    out.bytes.assign(buffer_, start_ + kHallFrameHeaderSize, count);
    start_ += kHallFrameHeaderSize + count;
    // Keep the buffer from growing without end while frames stream through.
    if (start_ > 65536) {
        // Erasing moves the unread rest to the front, so it waits until more than 65536 bytes are
        // used up instead of happening for each small frame.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return FRAME;
}

}  // namespace platform
