#pragma once
// The framework's connection to the game server: proxy settings from the hall's ini,
// the game channel's codec, a direct or proxied connect, and the one path every
// request takes (SendRequestAndWait: the connection check, the request and its reply
// within the request's timeout, the reply-time statistics and the reply texts). The
// card-game layer and the game derive from it. GUI thread only; its waits go through
// the GUI-wait hook and show the wait cursor.

#include "framework/net/GameChannel.h"
#include "framework/net/ProxySocket.h"
#include "platform/Clock.h"
#include "platform/CursorHost.h"

#include <cstdint>
#include <memory>
#include <string>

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
    // Codes not listed give "操作失败！".
    virtual void GetHallReplyText(std::string& text, int32_t code);
    // Codes not listed leave the text as it was.
    virtual void GetAccountReplyText(std::string& text, int32_t code);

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
