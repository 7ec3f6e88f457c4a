// Image files of every supported format from outside bytes; the first byte picks the
// format, or (its top bit set) the cursor file reader, which finds the format itself.
#include "platform/GifDelays.h"
#include "platform/ImageDecoder.h"
#include "platform/media/SystemMedia.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const platform::ImageFormat formats[] = {
        platform::ImageFormat::Bmp, platform::ImageFormat::Gif, platform::ImageFormat::Jpg,
        platform::ImageFormat::Png, platform::ImageFormat::Ico, platform::ImageFormat::Tif,
        platform::ImageFormat::Tga, platform::ImageFormat::Pcx,
    };
    if (data[0] & 0x80) {
        platform::CursorImage cursor;
        if (platform::DecodeCursorFile(data + 1, size - 1, cursor) &&
            cursor.argb.size() != size_t(cursor.width) * size_t(cursor.height))
            __builtin_trap();
        return 0;
    }
    const platform::ImageFormat format = formats[data[0] % 8];
    platform::DecodedImage image;
    platform::SdlImageDecoderInstance().Decode(data + 1, size - 1, format, image);
    platform::ReadGifFrameDelays(data + 1, size - 1);
    return 0;
}
