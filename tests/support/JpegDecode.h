/*
 * Decodes a JPEG file into packed RGB bytes, one row at a time; a file that cannot be opened gives
 * width and height 0 and no pixels.
 */
#pragma once
// Reads a JPEG file back with libjpeg, for tests of what the program wrote.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testing_support {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top row first
};

inline Decoded DecodeJpeg(const std::string& diskPath)
{
    Decoded out;
    FILE* file = std::fopen(diskPath.c_str(), "rb");
    if (!file) {
        return out;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Has to come after the header is read, which sets the default, and before decompression
    // starts; the three bytes per pixel below rest on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        // output_scanline counts the rows already read, so it indexes the next one: at width 10,
        // row 2 starts at byte 60.
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
}

}  // namespace testing_support
