// A replay file as it may arrive from anywhere: the first byte picks the format, the rest
// is the file. What the check lets through must play within its image: every counted
// record and the marked one lie whole inside it.

#include "framework/frame/ReplayFile.h"
#include "framework/util/BoundedBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ReplayFormat format = data[0] % 2 ? REPLAY_FORMAT_2 : REPLAY_FORMAT_1;
    // The file in a block of its own length, so any read past it is seen.
    std::vector<uint8_t> file(data + 1, data + size);
    const CheckedReplay checked = CheckReplayFile(format, "vamu", file.data(), file.size());
    if (checked.result != ReplayCheck::Loaded)
        return 0;
    const BoundedBytes image(checked.image.data(), checked.image.size());
    size_t at = checked.firstRecordOffset;
    for (int32_t n = 0; n < checked.recordCount; ++n) {
        const int32_t length = image.I32(at + 8);
        if (!image.Has(at, 12) || length < 0 || !image.Has(at + 12, static_cast<size_t>(length)))
            std::abort();
        at += 12 + static_cast<size_t>(length);
    }
    if (checked.markedOffset != kReplayNoMark) {
        const auto marked = static_cast<size_t>(checked.markedOffset);
        const int32_t length = image.I32(marked + 8);
        if (!image.Has(marked, 12) || length < 0 || !image.Has(marked + 12, static_cast<size_t>(length)))
            std::abort();
    }
    return 0;
}
