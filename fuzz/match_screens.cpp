// The frame object's match screens on arbitrary server records: the first byte picks the
// screen (and the match stage), the rest is the record, handed in a buffer of exactly its
// length, on an engine of the resource and object modules.

#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"
#include "engine/resources/ResourceModule.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameFrameBase.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/FakeClock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The local user, 101, holds entry 0 of both the seat and match player arrays, matching seat_, so
// lookups by id and by seat agree.
class FuzzApp : public CGameAppBase {
public:
    FuzzApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0)
    {
        userId_ = 101;
        seat_ = 0;
        match_ = 1;
        seatPlayers_[0].userId = 101;
        matchPlayers_[0].userId = 101;
    }
    int GetSeatCount() override { return 4; }
};

// Declaration order matters: core is built on clock, so clock must be constructed first and
// destroyed last. One instance serves all inputs, so screen and match state carries over between
// them.
struct Engine {
    platform::FakeClock clock{1'000'000};
    GameCore core{clock};
    FuzzApp app;
    GameFrameBase* frame = nullptr;

    Engine()
    {
        core.LoadModule(std::make_unique<ResourceModule>(), 1, 0);
        auto objects = std::make_unique<ObjectModule>(
            std::make_unique<TextRenderer>(std::make_unique<platform::BoxGlyphRasterizer>()));
        // Taken before the move, which leaves objects empty.
        ObjectModule* module = objects.get();
        core.LoadModule(std::move(objects), 1, 0);
        module->SetViewSize(800, 600);
        frame = new GameFrameBase();
        app.SetFrameObject(frame);
        module->AddObject(frame, nullptr);
    }
    // Time moves only here, 120 ms per call in three steps, each followed by an update.
    void Frames()
    {
        for (int i = 0; i < 3; ++i) {
            clock.AdvanceMilliseconds(40);
            core.Update();
        }
    }
};

// Reads four bytes in host order, or gives 0 unless all four lie inside the record: with size 10,
// offset 8 gives 0. The memcpy allows unaligned offsets.
int32_t Word(const uint8_t* data, size_t size, size_t at)
{
    int32_t v = 0;
    if (at + 4 <= size)
        std::memcpy(&v, data + at, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static Engine engine;
    GameFrameBase& frame = *engine.frame;
    const uint8_t mode = data[0];
    // Bit 0x10 wins over 0x20. The same byte also picks the screen, yet each stage meets all six,
    // since 16 consecutive values share a stage.
    engine.app.SetMatchStage((mode & 0x10) ? 500 : (mode & 0x20) ? 600 : 0);
    const size_t length = size - 1;
    // An empty record gets a one-byte block, but its handler is still told length 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
    std::memcpy(exact.get(), data + 1, length);
    switch (mode % 6) {
    case 0:
        frame.OnRestTables(exact.get(), length);
        break;
    case 1:
        frame.HideMatchResult();
        frame.OnNotify211191(exact.get(), length);
        break;
    case 2:
        frame.OnMatchFinished(exact.get(), length);
        break;
    case 3:
        // These fields come from the same leading 16 bytes the handler then receives. A short
        // record sets the missing ones to 0, replacing values from earlier inputs.
        engine.app.MatchState().secondsToStart = Word(exact.get(), length, 0);
        engine.app.MatchState().nextLevelPoints = Word(exact.get(), length, 4);
        engine.app.GetMatchPlayerRecord(0).levelPoints = Word(exact.get(), length, 8);
        engine.app.GetMatchPlayerRecord(0).seatValue = Word(exact.get(), length, 12);
        frame.OnMatchSeatData(exact.get(), length);
        break;
    case 4:
        engine.app.MatchTable().round = Word(exact.get(), length, 0);
        frame.OnEliminationRound(exact.get(), length);
        break;
    default:
        frame.OnMatchBegins(exact.get(), length);
        break;
    }
    engine.Frames();
    return 0;
}
