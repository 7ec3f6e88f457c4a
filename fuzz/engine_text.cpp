// Markup values, path parts and zlib streams from outside bytes.
#include "engine/core/Compression.h"
#include "engine/core/EngineFiles.h"
#include "engine/core/EngineText.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Runs one input through the text helpers as a single string, embedded NULs included, and then
// through the decompressor. Results are dropped, so a run fails only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string lower = text;
    LowerCaseAscii(lower);
    std::string terminated = text;
    LowerCaseAscii(terminated.data());
    std::vector<TagValue> values;
    SplitTagValues(text, values);
    for (const TagValue& v : values)
        v.ToBool();
    std::vector<std::string> pieces;
    SplitCommaList(text, pieces);
    GetQuotedText(text);
    TextToInt(text);
    GetFileNameWithExt(text);
    // The first two bytes form a big-endian number, 01 02 giving 258, which caps it at 65535.
    if (size > 2)
        UncompressBuffer(static_cast<size_t>(data[0]) << 8 | data[1], data + 2, size - 2);
    return 0;
}
