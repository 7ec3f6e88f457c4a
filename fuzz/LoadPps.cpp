// ".pps" files from outside: the reader, then the writer on whatever it made of them.
#include "engine/resources/ImageRecord.h"
#include "engine/resources/PpsCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Headers that promise any pixel size are read too: the reader refuses what its
    // frames cannot fill before it allocates.
    std::vector<uint8_t> file(data, data + size);  // exact size, so over-reads are caught
    ImageRecord image{};
    if (LoadPps(file.data(), file.size(), &image)) {
        // The writer takes records whose frames fill their pixel memory, as the engine makes them.
        if (image.byteSize <= (1u << 20) && ImageFrameBytes(image) * image.frameCount == image.byteSize) {
            const std::vector<uint8_t> again = EncodePps(image, nullptr, 6);
            ImageRecord back{};
            LoadPps(again.data(), again.size(), &back);
            FreeImageRecord(&back);
        }
        FreeImageRecord(&image);
    }
    return 0;
}
