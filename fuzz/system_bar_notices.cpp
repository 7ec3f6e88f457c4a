// The notification bodies that the side bars turn into chat lines, from outside bytes:
// every record read over arbitrary bodies; a text must lie inside its body and hold no
// zero byte.
#include "framework/frame/SystemBarNotices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Check(const std::string& text, size_t offset, const uint8_t* data, size_t size)
{
    if (text.empty())
        return;
    if (offset >= size || text.size() > size - offset || std::memchr(text.data(), 0, text.size()) != nullptr ||
        std::memcmp(text.data(), data + offset, text.size()) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSilverChangeNotice(data, size);
    ReadTopUpNotice(data, size);
    ReadAmuletNotice(data, size);
    Check(ReadLotteryState(data, size).text, 40, data, size);
    Check(ReadLotteryState2(data, size).text, 24, data, size);
    const LotteryResultNotice result = ReadLotteryResult(data, size);
    Check(result.prize, 32, data, size);
    Check(result.code, 48, data, size);
    const LotteryBroadcastNotice broadcast = ReadLotteryBroadcast(data, size);
    Check(broadcast.sender, 20, data, size);
    Check(broadcast.message, 52, data, size);
    Check(ReadServerText(data, size).text, 16, data, size);
    Check(ReadTaskAwardFailed(data, size).text, 8, data, size);
    Check(ReadPlayerChat(data, size).text, 48, data, size);
    Check(ReadTableNotice(data, size).text, 36, data, size);
    return 0;
}
