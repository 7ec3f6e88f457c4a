// The notification dispatcher on arbitrary data: the first byte picks one of the
// framework's ids (and the room and playing state), the rest is the payload, handed in
// through the padded entry in a buffer of exactly its length.

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameNotify.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const int32_t kIds[] = {
    60031,  201200, 201210, 201212, 201213, 210530, 211000, 211010, 211011, 211020, 211025, 211028,
    211030, 211110, 211120, 211130, 211132, 211134, 211136, 211137, 211138, 211150, 211170, 211190,
    211191, 211199, 211200, 211201, 211202, 211203, 211204, 211205, 211206, 211210, 211220, 211230,
    211241, 211242, 211243, 211400, 211410, 211430, 211440, 211510, 211600, 211601, 211700, 211800,
    211900, 211910, 211920, 211930, 211931, 214100, 214101, 214102, 214103, 214110,
};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

class FuzzApp : public CGameAppBase {
public:
    FuzzApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
    void Configure(uint8_t mode)
    {
        userId_ = 101;
        seat_ = mode & 3;
        match_ = (mode >> 2) & 1;
        lookOn_ = (mode >> 3) & 1;
        playing_ = (mode >> 4) & 1;
        roomRecord_.configs = (mode & 0x20) ? 0x1008 : 0;
        mainWindow_ = 5;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static FuzzApp app;
    static CGameNotify notify;
    app.Configure(data[1]);
    int32_t id = kIds[data[0] % kIdCount];
    size_t length = size - 2;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
    std::memcpy(exact.get(), data + 2, length);
    notify.DispatchNotification(id, exact.get(), length);
    notify.RecordLastNotify(id, exact.get(), length);
    return 0;
}
