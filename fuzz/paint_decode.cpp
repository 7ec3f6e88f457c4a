// Image resources from outside bytes through the paint module's decoding into records;
// the first byte picks the file extension.
#include "engine/resources/NameKey.h"
#include "engine/paint/PaintModule.h"
#include "platform/media/SystemMedia.h"

#include <cstddef>
#include <cstdint>

namespace {

// The drawing overrides are stubs, because the entry point below calls only the inherited
// DecodeImage.
class DecodeOnlyPaintModule final : public PaintModule {
public:
    DecodeOnlyPaintModule() : PaintModule(platform::SdlImageDecoderInstance()) {}
    void SetSize(int, int) override {}
    // Nothing is drawn, but the list handed in is still freed here.
    void RenderDrawList(DrawList* list) override { FreeDrawList(list); }
    void DrawObject(DrawNode*, ImageHandle*) override {}
    void DrawImage(const ImageFrameInfo&, int, int, int, int, double) override {}
    void Clear(uint32_t) override {}
    void GetSurface(SpriteSurface*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The extension byte must exist; a one-byte input goes on as an image of length zero.
    if (size < 1)
        return 0;
    // The modulus below must match the number of entries: byte 17 gives 17 % 9 = 8, which is
    // ".pps".
    static const char* const extensions[] = {".bmp", ".gif", ".jpg", ".png", ".ico", ".tif", ".tga", ".pcx", ".pps"};
    // Built once and reused by later inputs, unlike the record.
    static DecodeOnlyPaintModule paint;
    // Zeroed because it is freed below whether or not the decoding filled it.
    ImageRecord record{};
    paint.DecodeImage(data + 1, size - 1, RsHash(extensions[data[0] % 9]), &record);
    FreeImageRecord(&record);
    return 0;
}
