/*
 * Turns a 32-bit or 16-bit screen picture into a JPEG file. ScreenToRgb first brings depth, byte
 * order and row order into one packed, bottom-up RGB form; WriteRgbToJpeg opens the file and hands
 * that buffer to Compress, which flips the rows for JPEG's top-down order. libjpeg errors jump
 * back into Compress through ErrorManager, so a failure becomes a return value and the writer
 * deletes the partial file.
 */
#include "engine/sound/JpegWriter.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

// The standard part must stay the first member: ExitToWriter casts the jpeg_error_mgr pointer in
// info->err back to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf exit;
};

// libjpeg's own handler ends the process; this one unwinds to the writer instead.
[[noreturn]] void ExitToWriter(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->exit, 1);
}

void SilentMessage(j_common_ptr)
{
}

// Compresses into the open file. Only plain C state lives here, as the error path
// leaves by longjmp. Answers false when libjpeg reported an error.
bool Compress(FILE* file, const uint8_t* rgb, int width, int height, int quality)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    // The error manager has to be in place before jpeg_CreateCompress, which already reports
    // errors through it. The two overrides follow jpeg_std_error because that call fills in the
    // default handlers.
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = ExitToWriter;
    errors.standard.output_message = SilentMessage;
    if (setjmp(errors.exit) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the input fields are set first.
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to 8-bit values, as baseline JPEG requires.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const JDIMENSION rows = static_cast<JDIMENSION>(height);
    const JDIMENSION rowBytes = static_cast<JDIMENSION>(width) * 3;
    // libjpeg's image pool owns these rows, so jpeg_destroy_compress releases them on the longjmp
    // path too.
    JSAMPARRAY samples =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, rowBytes, rows);
    // Source row j counts from the bottom; the file's first scan line is the top row.
    for (JDIMENSION j = 0; j < rows; ++j) {
        std::memcpy(samples[rows - 1 - j], rgb + static_cast<size_t>(j) * rowBytes, rowBytes);
    }
    JDIMENSION written = 0;
    while (written < rows) {
        JDIMENSION count = jpeg_write_scanlines(&info, samples + written, rows - written);
        // Without progress the loop would not end; the missing rows make the result false.
        if (count == 0) {
            break;
        }
        written += count;
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return written == rows;
}

} // namespace

uint8_t Expand5BitColour(uint32_t value)
{
    static const uint8_t table[32] = {0,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,
                                      96,  104, 112, 120, 128, 136, 144, 152, 160, 168, 176,
                                      184, 192, 200, 208, 216, 224, 232, 240, 248, 255};
    // The mask lets callers pass a shifted word with higher bits still set. The word 0x7C00 gives
    // index 31 for red and 0 for green and blue, so the pixel becomes 255, 0, 0.
    return table[value & 31];
}

std::vector<uint8_t> ScreenToRgb(const ScreenPixels& screen)
{
    std::vector<uint8_t> rgb;
    if (!screen.pixels || screen.width <= 0 || screen.height <= 0 ||
        (screen.bitsPerPixel != 32 && screen.bitsPerPixel != 16)) {
        return rgb;
    }
    const size_t width = static_cast<size_t>(screen.width);
    const size_t height = static_cast<size_t>(screen.height);
    size_t stride = static_cast<size_t>(screen.bytesPerRow);
    if (screen.bytesPerRow <= 0) {
        // A 16-bit row of 3 pixels takes 6 bytes and is padded to (6 + 3) / 4 * 4 = 8.
        stride = screen.bitsPerPixel == 32 ? width * 4 : (width * 2 + 3) / 4 * 4;
    }
    const size_t pixelBytes = screen.bitsPerPixel == 32 ? 4 : 2;
    // With a shorter stride, reading a row would run into the next one and, at the end, past the
    // picture.
    if (stride < width * pixelBytes) {
        return rgb;
    }
    rgb.resize(width * height * 3);
    for (size_t j = 0; j < height; ++j) {
        // Output row j counts from the bottom.
        size_t sourceRow = screen.bottomUp ? j : height - 1 - j;
        const uint8_t* in = screen.pixels + sourceRow * stride;
        uint8_t* out = rgb.data() + j * width * 3;
        for (size_t i = 0; i < width; ++i, out += 3) {
            if (pixelBytes == 4) {
                out[0] = in[i * 4 + 2];
                out[1] = in[i * 4 + 1];
                out[2] = in[i * 4];
            } else {
                uint32_t word = in[i * 2] | (static_cast<uint32_t>(in[i * 2 + 1]) << 8);
                out[0] = Expand5BitColour(word >> 10);
                out[1] = Expand5BitColour(word >> 5);
                out[2] = Expand5BitColour(word);
            }
        }
    }
    return rgb;
}

int SaveScreenAsJpeg(std::string_view path, int quality, const ScreenPixels& screen)
{
    std::vector<uint8_t> rgb = ScreenToRgb(screen);
    if (rgb.empty()) {
        return 0;
    }
    return WriteRgbToJpeg(path, rgb.data(), screen.width, screen.height, quality);
}

int WriteRgbToJpeg(std::string_view path, const uint8_t* rgb, int width, int height, int quality)
{
    if (!rgb || width <= 0 || height <= 0) {
        return 0;
    }
    const std::string diskPath = platform::ResolvePath(path);
    FILE* file = std::fopen(diskPath.c_str(), "wb");
    if (!file) {
        std::string text = "JpegFile :\nCan't open ";
        text.append(path);
        text += "\n";
        platform::ShowMessageBox("Error", text, platform::MessageBoxIcon::Error);
        return 0;
    }
    bool written = Compress(file, rgb, width, height, quality);
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
    // Closing also has to come before the removal, as Windows does not delete a file that is open
    // this way.
    if (std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        platform::RemoveFile(diskPath);
        return 0;
    }
    return 1;
}
