// The application's record updates on arbitrary server data: the first byte picks the
// room (match, silver, hidden data, looking on) and the length cut; the rest is the
// data, handed to every update that takes server data.

#include "framework/app/CGameAppBase.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzApp : public CGameAppBase {
public:
    FuzzApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
    void Configure(uint8_t mode)
    {
        match_ = mode & 1;
        roomRecord_.options = (mode & 2) ? 0x4 : 0;
        roomRecord_.configs = (mode & 4) ? 0x8 : 0;
        lookOn_ = (mode & 8) ? 1 : 0;
        userId_ = 101;
        seat_ = (mode >> 4) & 7;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FuzzApp app;
    app.Configure(data[0]);
    const uint8_t* d = data + 1;
    size_t n = size - 1;
    app.OnTablePlayers(d, n);
    app.UpdateOtherPlayers(d, n);
    app.OnTableData(d, n);
    app.SetTableInfo(d, n);
    PlayerRecord player;
    app.PlayerFromReplayBlock(player, d, n);
    app.OnMatchTableData(d, n);
    app.OnMatchSeatData(d, n);
    app.OnGameResult(d, n);
    app.OnBoutScores(d, n);
    app.SetPlayerSilver(d, n);
    app.SetPlayerScore(d, n);
    app.OnBalanceChange(d, n);
    app.OnBalanceChange2(d, n);
    app.SetSeatNames(d, n);
    app.SetPlayerStatus(d, n);
    app.SetPlayerFlag0(d, n);
    app.OnSilverBelowRoomMin(d, n);
    app.OnSilverAboveRoomMax(d, n);
    app.OnEnterGameOk(d, n);
    app.ShowMatchRanking();
    app.GetPlayerLabel(app.GetSeatUserId(data[0] & 7));
    return 0;
}
