// The codec's decoder on arbitrary bytes: the first byte picks the settings (cipher,
// compression, key size), the rest is the encoded message.

#include "framework/util/KvlBuffer.h"
#include "framework/net/KvlCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const uint8_t key[32] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3,
                                    2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5};
    static const int keyBits[4] = {128, 192, 256, 100};
    uint8_t mode = data[0];
    CKvlCodec codec(key, keyBits[(mode >> 2) & 3], (mode & 1) ? 0x100 : 0, (mode & 2) ? 0x400 : 0);
    CKvlBuffer buffer;
    buffer.Append(data + 1, size - 1);
    if (codec.Run(buffer, 2) && (mode & 0x10)) {
        // What decodes must encode again.
        codec.Run(buffer, 1);
    }
    return 0;
}
