// What the hall sends: the link's frame stream, and the start data of a game room and
// of a match room. The first byte picks the form; the rest is the input.

#include "framework/app/CGameAppBase.h"
#include "platform/HallLinkFrames.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class FuzzApp : public CGameAppBase {
public:
    FuzzApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t form = data[0] % 3;
    // The input in a block of its own length, so any read past it is seen.
    std::vector<uint8_t> input(data + 1, data + size);
    if (form == 0) {
        platform::HallFrameReader reader;
        platform::HallFrame frame;
        // In two pieces, so frames also arrive cut.
        size_t half = input.size() / 2;
        reader.Feed(input.data(), half);
        while (reader.Next(frame) == platform::HallFrameReader::FRAME) {
        }
        reader.Feed(input.data() + half, input.size() - half);
        while (reader.Next(frame) == platform::HallFrameReader::FRAME) {
        }
        return 0;
    }
    FuzzApp app;
    if (form == 1)
        app.OnGameStartData(input.data(), input.size());
    else
        app.OnMatchStartData(input.data(), input.size());
    return 0;
}
