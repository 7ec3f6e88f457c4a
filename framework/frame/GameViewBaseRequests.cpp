// The table view base's idle kick, silver-range check, subsidy and reward requests and
// the notifications it routes to the board's hooks.
#include "framework/frame/GameViewBase.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/util/BoundedBytes.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Byte offsets: the idle seconds within the start record, and the text within the data of
// notification 211920.
constexpr size_t kIdleSecondsAt = 56;
constexpr size_t kNotify211920TextAt = 32;
constexpr size_t kPlayerStatusBytes = 12;
constexpr int kRewardFailureSeconds = 10;
constexpr int kIdleNoticeSeconds = 10;
// 0x10 | 0x20, the same bits as GAME_BOX_ICON and GAME_BOX_ICON_ANIMATED.
constexpr uint32_t kNoticeFlags = 0x30;
constexpr const char* kSorryIcon = "zqf抱歉";

// The rooms whose seated players are kicked when they wait too long.
bool KicksIdlePlayers(const CGameAppBase& app)
{
    return app.IsRoomConfigBit6() && app.IsRoomConfigBit7();
}

// The wait text shown while the request runs, hidden whatever its outcome.
class WaitText {
public:
    // Keeps its own copy of the text, since the destructor needs the same text again to hide it.
    WaitText(CGameAppBase& app, const char* text) : app_(app), text_(text) { app_.ShowWaitText(text_, true); }
    ~WaitText() { app_.ShowWaitText(text_, false); }
    WaitText(const WaitText&) = delete;
    WaitText& operator=(const WaitText&) = delete;

private:
    CGameAppBase& app_;
    std::string text_;
};

}  // namespace

void GameViewBase::LoadIdleKickTime()
{
    CGameAppBase* app = GetApp();
    if (app == nullptr || !KicksIdlePlayers(*app))
        return;
    const std::span<uint8_t> start = app->GetStartRecord();
    // Until this has run in a room that kicks idle players, idleSeconds_ is -1 and
    // StartIdleKickTimer starts nothing.
    idleSeconds_ = BoundedBytes(start.data(), start.size()).I32(kIdleSecondsAt);
}

void GameViewBase::StartIdleKickTimer()
{
    // Runs before the checks, so a pending delay ends even when no new one can start; otherwise
    // the wait begins again from zero.
    StopIdleKickTimer();
    CGameAppBase* app = GetApp();
    if (app == nullptr || !KicksIdlePlayers(*app) || idleEvent_ != 0 || idleSeconds_ <= 0)
        return;
    // In 64 bits, held to the longest delay a timed action takes.
    const uint64_t milliseconds = std::min<uint64_t>(static_cast<uint64_t>(idleSeconds_) * 1000,
                                                     std::numeric_limits<uint32_t>::max());
    // The delay sends this message back to the view, where OnMessage shows the notice. 30 seconds
    // become 30000 ms; 5000000 seconds would be 5000000000 ms and are held to 4294967295.
    const EngineMessage kick(GetId(), EV_VIEW_IDLE_KICK, 0, 0);
    idleEvent_ = Delay(static_cast<uint32_t>(milliseconds), &kick);
}

void GameViewBase::StopIdleKickTimer()
{
    if (idleEvent_ != 0)
        CancelEvent(idleEvent_);
    // Zero means that no delay is pending, so a second call cancels nothing.
    idleEvent_ = 0;
}

void GameViewBase::CheckSilverRange()
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    if (client == nullptr || !app->IsRoomConfigBit1())
        return;
    std::string text;
    client->CheckSilverRange(text);
}

void GameViewBase::RequestSubsidyConfig(int32_t value)
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    if (client == nullptr)
        return;
    std::string text;
    uint8_t config[124] = {};
    bool ok = false;
    {
        // The inner block ends the wait text's life as soon as the client returns, so it is hidden
        // before the application handles the result.
        WaitText wait(*app, "正在获取低保配置，请稍等......");
        ok = client->GetSubsidyConfig(text, value, config);
    }
    app->OnSubsidyConfigResult(ok, text);
}

// The two subsidy requests differ only in the client's operation.
namespace {

using SubsidyRequest = bool (CGameClient::*)(std::string&, int32_t, int32_t, int32_t&);

// The caller picks the operation by member pointer; the checks, the wait text and the report are
// shared. The application hears of failures too, with ok false and the amount at 0 unless the
// client changed it.
void TakeSubsidyWith(SubsidyRequest request, int32_t value, int32_t kind)
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    if (client == nullptr)
        return;
    std::string text;
    int32_t amount = 0;
    bool ok = false;
    {
        WaitText wait(*app, "正在领取低保，请稍等......");
        ok = (client->*request)(text, value, kind, amount);
    }
    app->OnSubsidyResult(ok, text, value, kind, amount);
}

}  // namespace

void GameViewBase::RequestSubsidy(int32_t value, int32_t kind)
{
    TakeSubsidyWith(&CGameClient::TakeSubsidy, value, kind);
}

void GameViewBase::RequestSubsidyEx(int32_t value, int32_t kind)
{
    TakeSubsidyWith(&CGameClient::TakeSubsidy2, value, kind);
}

void GameViewBase::RequestSilverReward(int32_t value)
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    if (client == nullptr)
        return;
    std::string text;
    bool ok = false;
    {
        WaitText wait(*app, "正在领取银子奖励，请稍等......");
        ok = client->TakeSilverReward(text, value);
    }
    // Success shows nothing here. On failure both messages are default ones, so the box has no
    // answer to deliver to the view.
    if (!ok)
        app->ShowMessageBox(text, EngineMessage(), EngineMessage(), kRewardFailureSeconds, kNoticeFlags, kSorryIcon);
}

int GameViewBase::OnMessage(EngineMessage& message)
{
    // The param is an address only for the notifications that carry data; the other cases never
    // read it.
    const auto* data = reinterpret_cast<const uint8_t*>(message.param);
    switch (message.code) {
    case EV_NOTIFY_211920:
        // Only a block with a text at its offset calls the hook.
        if (data != nullptr && data[kNotify211920TextAt] != 0)
            OnNotify211920(data);
        return 1;
    case EV_NOTIFY_PLAYER_STATUS:
        // The hook gets a length of 12 with data and 0 with a null pointer, so it must check the
        // length before reading.
        OnNotify211430(data, data != nullptr ? kPlayerStatusBytes : 0);
        return 1;
    case EV_NOTIFY_214100:
        // Passed on unchecked, so an override of this hook has to expect null.
        OnNotify214100(data);
        return 1;
    case EV_NOTIFY_214101:
        OnNotify214101();
        return 1;
    case EV_NOTIFY_214102:
        OnNotify214102();
        return 1;
    case EV_NOTIFY_214103:
        OnNotify214103();
        return 1;
    case EV_NOTIFY_60031:
        OnNotify60031();
        return 1;
    case EV_NOTIFY_214110:
        OnNotify214110();
        return 1;
    case EV_VIEW_IDLE_KICK:
        // The delay has run out, so its id is dropped first; StopIdleKickTimer then won't cancel
        // an event that is over.
        idleEvent_ = 0;
        if (CGameAppBase* app = GetApp())
            app->ShowTimedNotice("由于您长时间没有开始游戏，系统请您离开游戏", kIdleNoticeSeconds, kNoticeFlags, kSorryIcon);
        return 1;
    default:
        // The base handles the rest, but its result is dropped: this method answers 1 for every
        // message.
        AreaObject::OnMessage(message);
        return 1;
    }
}
