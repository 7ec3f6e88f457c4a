#pragma once
// The framework's connection to the game server: proxy settings from the hall's ini,
// the game channel's codec, a direct or proxied connect, and the one path every
// request takes (SendRequestAndWait: the connection check, the request and its reply
// within the request's timeout, the reply-time statistics and the reply texts). The
// card-game layer and the game derive from it. GUI thread only; its waits go through
// the GUI-wait hook and show the wait cursor.

#include "framework/app/EnterRecords.h"
#include "framework/app/PlayerRecord.h"
#include "framework/net/GameChannel.h"
#include "framework/net/ProxySocket.h"
#include "platform/Clock.h"
#include "platform/CursorHost.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CGameAppBase;

class CGameClient : public CGameChannel {
public:
    static constexpr int32_t kCodeTimedOut = 1030;
    static constexpr int32_t kCodeDisconnected = 1031;
    static constexpr int32_t kCodeServerText = 60031;
    static constexpr int32_t kRequestNetStats = 201020;
    static constexpr int kConnectTimeoutSeconds = 10;
    static constexpr int kGreetingWaitMs = 10000;
    static constexpr int32_t kStatsCapMs = 60000;
    static constexpr size_t kSettingBytes = 32;  // the text fields hold 31 bytes and a zero

    CGameClient();
    ~CGameClient() override;

    using CKvlSocket::Connect;

    // Key entry 2, cipher 0x100, compression off.
    virtual void InitCodec();
    // Closes the proxy connector, then the channel (a proxied socket is closed once).
    virtual void Disconnect();
    // Through the proxy when the settings ask for one (proxyFailed set when that
    // fails), else directly; keeps the server's name, host and port on success.
    virtual bool Connect(const std::string& serverName, const std::string& host, uint16_t port, bool& proxyFailed);
    virtual std::string GetProxyHost() const { return proxyHost_; }
    virtual void SetNotifyThread(uint32_t queueId) { notifyThread_ = queueId; }
    // Section "PROXY" of the hall's ini: Need, Port, Sock, Host, User, pwd.
    virtual void LoadProxySettings(const std::string& iniPath);
    // length: the body's bytes in, the reply data's bytes out. With wait 1 the reply is
    // awaited (its data then belongs to the caller); with 0 the call returns true with
    // code 0 once the request is written. False with 1031 when not connected, 1030 when
    // the reply did not come, the server's text for 60031; true when a reply came.
    virtual bool SendRequestAndWait(std::string& text, int32_t id, int32_t& length, const uint8_t* data,
                                    int32_t& code, std::unique_ptr<uint8_t[]>& replyData, int wait);
    // Seconds.
    virtual int GetRequestTimeout(int32_t id);
    // Codes not listed leave the text as it was.
    virtual void GetReplyText(std::string& text, int32_t code);
    virtual CGameAppBase* GetApp();
    // Request 201020: the average and the longest reply time (each at most 60000 ms);
    // the statistics start again.
    virtual bool ReportNetStats();

    // ---- the framework's requests (bodies zero-filled to their size; reply data read
    // within their length, missing bytes as 0) ----
    // True when a deal is running (210030); the reply's first word becomes the room options.
    virtual bool QueryTableRunning();
    // Code 10 with data: the data into the table record (at most its size, the rest zeroed).
    virtual bool RequestTableRecord();
    // The server's version pair against the program's; the server's major or minor out
    // when the program is older.
    virtual bool CheckVersion(std::string& text, int& major, int& minor);
    virtual bool EnterMatch(std::string& text);
    virtual bool EnterGame(std::string& text);
    virtual bool SendReadyChecked(std::string& text);
    // A value below 0 sends nothing.
    virtual bool TakeSilverReward(std::string& text, int32_t value);
    virtual bool SendReady(std::string& text);
    virtual bool SendRequest201161(std::string& text);
    virtual bool SendLeaveTable(int32_t userId, int32_t value);
    // True when leaving is refused (the text says why).
    virtual bool RequestLeave(std::string& text, int32_t userId, int32_t value);
    virtual bool SendRequest201210(const std::string& text);
    virtual bool SendChat(const std::string& text);
    virtual bool CallPlayer(int32_t userId);
    virtual bool SendRequest201180(int32_t value);
    virtual bool SendMatchRequest201221();
    // Request 201162 (wait 0) after a notification handler failed: the failing id, its
    // data length and the notification object's record of the one before.
    virtual bool ReportNotifyError(int32_t id, const uint8_t* data, size_t length);
    virtual bool RequestPlayerDetail(int32_t userId);
    virtual bool SendMatchRequest201231();
    virtual bool SendMatchRequest201232();
    virtual bool SendForcedExitRequest(const std::string& reason);
    virtual bool AnswerExitRequest(int32_t userId, int32_t answer);
    virtual bool SetLookOnPermission(int32_t userId, int32_t allow);
    virtual bool SendRequest214102();
    virtual bool SendRequest214104();
    virtual bool SendRequest214110(int32_t value);
    // False when the own player record is missing (the record is then all zero).
    virtual bool FillEnterPlayerEntry(NetPlayerRecord& out);
    virtual bool FillEnterGameRecord(EnterGameRecord& out);
    virtual bool FillEnterMatchRecord(EnterMatchRecord& out);
    virtual void OnEnterGameData(const uint8_t* data, size_t length);
    virtual void OnEnterLookOnData(const uint8_t* data, size_t length);
    virtual void OnEnterRunningData(const uint8_t* data, size_t length);
    // Not sent while looking on.
    virtual bool ChangeTable(std::string& text);
    // Sent only when not looking on and room configs bits 1 and 7 are set.
    virtual bool CheckSilverRange(std::string& text);
    // Not sent while looking on; code 10: up to 32 bytes of data to out, the rest zeroed.
    virtual bool QuerySafeBox(std::string& text, uint8_t (&out)[32]);
    // Game to safe box; the amount may be lowered by the server's limit (60092).
    virtual bool SaveSilver(std::string& text, int32_t& amount, int32_t& code);
    // Safe box to game.
    virtual bool TakeSilver(std::string& text, int32_t amount, int32_t answer);
    virtual bool QueryProtection(std::string& text, uint8_t (&out)[24], int32_t& code);
    // Codes not listed give "操作失败！".
    virtual void GetHallReplyText(std::string& text, int32_t code);
    // Codes not listed leave the text as it was.
    virtual void GetAccountReplyText(std::string& text, int32_t code);
    virtual bool GetSubsidyConfig(std::string& text, int32_t value, uint8_t (&out)[124]);
    // Not sent while looking on or for a kind other than 0 or 1.
    virtual bool TakeSubsidy(std::string& text, int32_t value, int32_t kind, int32_t& amount);
    virtual bool TakeSubsidy2(std::string& text, int32_t value, int32_t kind, int32_t& amount);

    // The cursor host that shows the wait cursor (none: no cursor changes).
    void SetCursorHost(platform::CursorHost* host) { cursorHost_ = host; }
    // The clock of the reply-time statistics.
    void SetStatsClock(platform::Clock& clock) { clock_ = &clock; }

    const std::string& GetServerName() const { return serverName_; }
    const std::string& GetHost() const { return host_; }
    int GetPort() const { return port_; }
    bool NeedsProxy() const { return needProxy_ != 0; }
    int GetProxyPort() const { return proxyPort_; }
    int GetProxyType() const { return proxyType_; }
    const std::string& GetProxyUser() const { return proxyUser_; }
    int32_t GetStatsTotalMs() const { return statsTotalMs_; }
    int32_t GetStatsCount() const { return statsCount_; }
    uint32_t GetStatsMaxMs() const { return statsMaxMs_; }

protected:
    // A request through SendRequestAndWait with the body; the reply's data and length
    // come back in the reply.
    struct Reply {
        int32_t code = 0;
        int32_t length = 0;
        std::unique_ptr<uint8_t[]> data;
    };
    bool SendBody(std::string& text, int32_t id, const std::vector<uint8_t>& body, int wait, Reply& reply);
    bool SendBody(int32_t id, const std::vector<uint8_t>& body);
    // A zero-filled body with the head {user id, room id, table no, seat} in front.
    std::vector<uint8_t> HeadBody(size_t size);
    bool MoveSilverAllowed();
    // The reply texts shared by both silver moves; false for codes they do not know.
    bool SilverMoveText(std::string& text, int32_t code, const Reply& reply, bool take);

private:
    class WaitCursor;

    // connected server
    int port_ = 0;
    std::string serverName_;
    std::string host_;
    // proxy settings (the password stays in memory only)
    int needProxy_ = 0;
    int proxyPort_ = 0;
    int proxyType_ = 0;
    std::string proxyHost_;
    std::string proxyUser_;
    std::string proxyPassword_;
    uint32_t notifyThread_ = 0;
    CConnectSocket connector_;
    // reply-time statistics
    int32_t statsTotalMs_ = 0;
    int32_t statsCount_ = 0;
    uint32_t statsMaxMs_ = 0;

    platform::CursorHost* cursorHost_ = nullptr;
    platform::Clock* clock_;
};
