#pragma once
// The framework's notification dispatcher: one handler per server notification id,
// which updates the application's records, shows texts and tells the frame object and
// the engine objects "MainGame" (the table board) and "SubSystem" (the system-bar
// container). The card-game layer and the game derive from it and take their ids
// first. GUI thread only.
//
// Every caller goes through DispatchNotification, which hands the handlers a copy of
// the payload padded with zero bytes to at least kNotifyPaddedBytes and a zero word:
// every read at a fixed offset (here, in the layers above and in the receivers of the
// engine messages, whose parameter is the data pointer) lands on zeros past the data
// and every text ends. The handlers still clamp their counts.

#include <cstddef>
#include <cstdint>
#include <string>

class CGameAppBase;

// Covers the largest fixed layout read at byte offsets (the 6076-byte table snapshot)
// and every clamped count (100 ranking entries: 24 + 6400 bytes).
constexpr size_t kNotifyPaddedBytes = 8192;

// Engine messages of the notifications (parameter: the data pointer unless stated).
constexpr uint32_t EV_NOTIFY_MATCH_FINISHED = 80000026;  // parameter 0
constexpr uint32_t EV_NOTIFY_211242 = 80000028;          // parameter: the word at +8
constexpr uint32_t EV_NOTIFY_201210 = 80000058;
constexpr uint32_t EV_NOTIFY_TABLE_NOTICE = 80000059;
// Parameter: a copy of the notice text made with new[]; the receiver delete[]s it.
constexpr uint32_t EV_NOTIFY_NOTICE_TEXT = 80000060;
constexpr uint32_t EV_NOTIFY_211900 = 80000061;
constexpr uint32_t EV_NOTIFY_211920 = 80000063;
constexpr uint32_t EV_NOTIFY_PLAYER_STATUS = 80000064;
constexpr uint32_t EV_NOTIFY_PLAYER_FLAG = 80000065;
constexpr uint32_t EV_NOTIFY_214100 = 80000066;
constexpr uint32_t EV_NOTIFY_214101 = 80000067;
constexpr uint32_t EV_NOTIFY_214102 = 80000068;
constexpr uint32_t EV_NOTIFY_214103 = 80000069;
constexpr uint32_t EV_NOTIFY_60031 = 80000070;
constexpr uint32_t EV_NOTIFY_214110 = 80000071;

// The dispatcher's record of the notification it handled last.
struct LastNotifyRecord {
    int32_t id = 0;
    int32_t subCode = 0;  // 0 in this layer
    int32_t length = 0;
    uint32_t tick = 0;
};
static_assert(sizeof(LastNotifyRecord) == 16);

class CGameNotify {
public:
    CGameNotify() = default;
    virtual ~CGameNotify() = default;
    CGameNotify(const CGameNotify&) = delete;
    CGameNotify& operator=(const CGameNotify&) = delete;

    // The entry for every caller: the padded copy, then Dispatch with the real length.
    void DispatchNotification(int32_t id, const uint8_t* data, size_t length);
    const LastNotifyRecord& GetLastNotify() const { return last_; }

    // ---- virtual operations, in slot order ----
    // Calls the handler of the id; an id without one does nothing. data points to at
    // least kNotifyPaddedBytes + 4 bytes, of which length are the notification's.
    virtual void Dispatch(int32_t id, const uint8_t* data, size_t length);
    // Also called by the user list with a 40-byte record of the same layout.
    virtual void OnCallPlayer(const uint8_t* data, size_t length);
    // Keeps {id, 0, length, tick count}.
    virtual void RecordLastNotify(int32_t id, const uint8_t* data, size_t length);
    virtual void OnNotify211400(const uint8_t* data, size_t length);
    virtual void OnNotify201210(const uint8_t* data, size_t length);
    virtual void OnPlayersInfo(const uint8_t* data, size_t length);
    virtual void OnLeaveTable(const uint8_t* data, size_t length);
    virtual void OnForcedExitRequest(const uint8_t* data, size_t length);
    virtual void OnForcedExitAnswer(const uint8_t* data, size_t length);
    virtual void OnNotify211025(const uint8_t* data, size_t length);
    virtual void OnNotify211020(const uint8_t* data, size_t length);
    virtual void OnPlayerNotSeatedEnd(const uint8_t* data, size_t length);
    virtual void OnSilverShortEnd(const uint8_t* data, size_t length);
    virtual void OnScoreShortEnd(const uint8_t* data, size_t length);
    virtual void OnScoreOverLimitEnd(const uint8_t* data, size_t length);
    virtual void OnPlayerBoutLimitEnd(const uint8_t* data, size_t length);
    virtual void OnTableBoutLimitEnd(const uint8_t* data, size_t length);
    virtual void OnOutOfOpeningHours(const uint8_t* data, size_t length);
    virtual void OnNotify211138(const uint8_t* data, size_t length);
    virtual void OnTableNotice211200(const uint8_t* data, size_t length);
    virtual void OnMatchOut(const uint8_t* data, size_t length);
    virtual void OnIdleTooLong(const uint8_t* data, size_t length);
    virtual void OnNotify211900(const uint8_t* data, size_t length);
    virtual void OnSeatNames(const uint8_t* data, size_t length);
    virtual void OnNotify211920(const uint8_t* data, size_t length);
    virtual void OnPlayerSeated(const uint8_t* data, size_t length);
    virtual void OnPlayerLeft(const uint8_t* data, size_t length);
    virtual void OnTablePlayers(const uint8_t* data, size_t length);
    // The game's part behind the player entries of 211028; empty here.
    virtual void OnTablePlayersExtra(const uint8_t*, size_t) {}
    virtual void OnMatchTableAssigned(const uint8_t* data, size_t length);
    virtual void OnMatchRanking(const uint8_t* data, size_t length);
    virtual void OnMessageBoxText(const uint8_t* data, size_t length);
    virtual void OnMatchStarted(const uint8_t* data, size_t length);
    virtual void OnNotify211220(const uint8_t* data, size_t length);
    virtual void OnNotify211241(const uint8_t* data, size_t length);
    virtual void OnMatchFinished(const uint8_t* data, size_t length);
    virtual void OnNotify211191(const uint8_t* data, size_t length);
    virtual void OnEliminationFull(const uint8_t* data, size_t length);
    virtual void OnGameTimeout(const uint8_t* data, size_t length);
    virtual void OnNotify211201(const uint8_t* data, size_t length);
    virtual void OnNotify211202(const uint8_t*, size_t) {}
    virtual void OnNotify211203(const uint8_t* data, size_t length);
    virtual void OnNotify211204(const uint8_t* data, size_t length);
    virtual void OnSignUpFailed(const uint8_t* data, size_t length);
    virtual void OnWithdrawFailed(const uint8_t* data, size_t length);
    virtual void OnNotify211242(const uint8_t* data, size_t length);
    virtual void OnNotify211243(const uint8_t* data, size_t length);
    virtual void OnBoutScores(const uint8_t* data, size_t length);
    virtual void OnSilverValue(const uint8_t* data, size_t length);
    virtual void OnScoreValue(const uint8_t* data, size_t length);
    virtual void OnBalanceChange(const uint8_t* data, size_t length);
    virtual void OnBalanceChange2(const uint8_t* data, size_t length);
    virtual void OnTableData(const uint8_t* data, size_t length);
    virtual void OnPlayerStatus(const uint8_t* data, size_t length);
    virtual void OnPlayerFlag(const uint8_t* data, size_t length);
    virtual void OnNotify214100(const uint8_t* data, size_t length);
    virtual void OnNotify214101(const uint8_t* data, size_t length);
    virtual void OnNotify214102(const uint8_t* data, size_t length);
    virtual void OnNotify214103(const uint8_t* data, size_t length);
    virtual void OnNotify60031(const uint8_t* data, size_t length);
    virtual void OnNotify214110(const uint8_t* data, size_t length);

protected:
    // The message {0, code, parameter, 0} to "MainGame", then "SubSystem", each only
    // when it exists; or to one of them.
    static void SendToBoth(uint32_t code, uintptr_t parameter);
    static void SendToBoard(uint32_t code, uintptr_t parameter);
    static void SendToSubSystem(uint32_t code, uintptr_t parameter);
    // A timed notice, only while a main window exists.
    static void TimedNotice(const std::string& text, int seconds, uint32_t flags = 1, const std::string& icon = "");

    LastNotifyRecord last_;
};
