#pragma once
// Between RGBA pictures and engine image records.

#include "engine/resources/ImageRecord.h"
#include "tools/zqrtool/PngFile.h"

#include <string>
#include <vector>

namespace zqrtool {

struct ConvertOptions {
    int frames = 1;                // the picture is that many frames stacked top to bottom
    std::vector<uint32_t> delays;  // per frame (the last one repeats); empty: no delay table
    bool indexed = false;          // a palette image (at most 256 colours)
    bool hasHotSpot = false;
    int hotSpotX = 0;
    int hotSpotY = 0;
};

// A new record (the caller frees it with FreeImageRecord). Pixels with alpha 0 are
// keyed out (IMAGE_FLAG_KEY); 32-bit records keep alpha (IMAGE_FLAG_ALPHA) when any pixel
// is not opaque, indexed ones when any is partly transparent.
bool RgbaToImageRecord(const RgbaImage& picture, const ConvertOptions& options, ImageRecord* out,
                       std::string* error);
// Every frame of a stacked record, top to bottom.
bool ImageRecordToRgba(const ImageRecord& record, RgbaImage* out, std::string* error);
// Every frame of a .pps file, top to bottom. A file that does not decode whole (cut
// short, damaged, over the pixel budget) is refused with the reason in `error`.
bool PpsFileToRgba(const std::vector<uint8_t>& file, RgbaImage* out, std::string* error);

}  // namespace zqrtool
