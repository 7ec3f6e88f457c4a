#pragma once
// The frames of the hall link: a 24-byte header of six little-endian int32 (magic, type,
// target window id, message number or copy-data kind, wParam, lParam or the byte count)
// and, for copy data, that many bytes. A header that breaks the rules (another magic,
// an unknown type, a byte count outside 0 .. 1 MiB) breaks the stream for good.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t kHallLinkMagic = 0x4B4E4C48;  // "HLNK"
constexpr size_t kHallFrameHeaderSize = 24;
constexpr size_t kHallFrameMaxBytes = 1 << 20;

enum HallFrameType : int32_t {
    HALL_FRAME_POST = 1,       // a posted message: written and forgotten
    HALL_FRAME_COPY_DATA = 2,  // a copy-data record
    HALL_FRAME_HELLO = 3,      // the client's first frame; wParam its process id
};

struct HallFrame {
    int32_t type = HALL_FRAME_POST;
    uint32_t target = 0;   // window id; 0 is the hall's frame window
    uint32_t message = 0;  // message number, or the copy-data kind
    int32_t wParam = 0;
    int32_t lParam = 0;    // for copy data: the byte count
    std::string bytes;     // copy data only
};

// The bytes of a frame on the wire (a copy-data frame's lParam is its byte count).
std::string EncodeHallFrame(const HallFrame& frame);

// Reassembles frames from a byte stream.
class HallFrameReader {
public:
    enum Result { FRAME, NEED_MORE, BROKEN };

    void Feed(const uint8_t* data, size_t size);
    void Feed(std::string_view bytes) { Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
    // The next whole frame; once BROKEN, always BROKEN.
    Result Next(HallFrame& out);
    size_t Buffered() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

}  // namespace platform
