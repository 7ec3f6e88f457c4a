/*
 * Carries requests to the game server and turns what comes back into a code, a text and data the
 * caller owns. Connect opens the channel, either over a tunnel socket taken from the proxy
 * connector or directly, with the same greeting both ways. SendRequestAndWait then wraps a body in
 * a message record, lets Transact exchange it and sorts the outcome. The proxy settings and the
 * notify queue must be set before Connect, which reads them. Awaited replies add their times to
 * shared counters, which ReportNetStats sends and clears.
 */
#include "framework/app/CGameClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Sent with sizeof, so the closing zero goes out too: 20 characters make 21 bytes.
const char kGameGreeting[] = "Hello! Game Channel.";

// A setting of the hall's ini as the 32-byte field would hold it.
std::string SettingText(const std::string& iniPath, const char* key)
{
    std::string value = platform::IniGetString(iniPath, "PROXY", key, "");
    return std::string(GbkCut(value, CGameClient::kSettingBytes - 1));
}

// The server's error text: up to a zero byte or the data's end, on a whole character.
std::string ServerText(const uint8_t* data, int32_t length)
{
    if (!data || length <= 0)
        return {};
    std::string_view text = FieldText(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    size_t whole = 0;
    // Steps over whole characters only. For one ASCII byte, a two-byte character and a lone lead
    // byte, whole goes 1, then 3; the next step would reach 5 of 4 bytes, so 3 bytes are kept.
    while (whole < text.size()) {
        size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[whole])) ? 2 : 1;
        if (whole + step > text.size())
            break;  // a lead byte without its second byte
        whole += step;
    }
    return std::string(text.substr(0, whole));
}

}  // namespace

// Shows the busy cursor for a whole call; the arrow comes back afterwards.
class CGameClient::WaitCursor {
public:
    explicit WaitCursor(platform::CursorHost* host) : host_(host)
    {
        if (host_)
            host_->SetCursor(host_->GetWaitCursor());
    }
    ~WaitCursor()
    {
        if (host_)
            host_->SetCursor(host_->GetArrowCursor());
    }
    // A copy would bring the arrow back a second time, possibly while the call is still busy.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    platform::CursorHost* host_;
};

CGameClient::CGameClient() : CGameChannel(nullptr, 0, 0, 0), clock_(&platform::SystemClock()) {}

CGameClient::~CGameClient()
{
    // Inside a destructor the virtual call resolves to this class's own version, so an override in
    // a derived class does not run here.
    Disconnect();
}

void CGameClient::InitCodec()
{
    SelectKey(kGameServerKeyIndex, 0x100, 0);
}

// Only stores the values; they take effect at the next Connect, which also checks the port's
// range.
void CGameClient::LoadProxySettings(const std::string& iniPath)
{
    needProxy_ = platform::IniGetInt(iniPath, "PROXY", "Need", 0);
    proxyPort_ = platform::IniGetInt(iniPath, "PROXY", "Port", 1080);
    proxyType_ = platform::IniGetInt(iniPath, "PROXY", "Sock", 3);
    proxyHost_ = SettingText(iniPath, "Host");
    proxyUser_ = SettingText(iniPath, "User");
    proxyPassword_ = SettingText(iniPath, "pwd");
}

void CGameClient::Disconnect()
{
    connector_.Close();
    Close();
}

// The old connection is closed first, so a failed attempt leaves none, while port_, serverName_
// and host_ keep their former values. proxyFailed is only ever set to true here, so the caller
// must start it at false.
bool CGameClient::Connect(const std::string& serverName, const std::string& host, uint16_t port, bool& proxyFailed)
{
    WaitCursor busy(cursorHost_);
    Close();
    const auto* greeting = reinterpret_cast<const uint8_t*>(kGameGreeting);
    bool connected;
    if (needProxy_) {
        // An impossible port counts as a proxy failure without any attempt, and testing it first
        // keeps the cast from changing the number.
        if (proxyPort_ < 0 || proxyPort_ > 0xFFFF ||
            !connector_.ConnectWait(host, port, proxyType_, proxyHost_, static_cast<uint16_t>(proxyPort_),
                                    proxyUser_, proxyPassword_, kConnectTimeoutSeconds)) {
            proxyFailed = true;
            return false;
        }
        // The tunnel's descriptor moves into the channel, which alone closes it.
        connected = Attach(connector_.DetachSocket(), 0, notifyThread_, kModeGreet, greeting, sizeof kGameGreeting,
                           kGreetingWaitMs, "", 0, 0);
    } else {
        connected = CKvlSocket::Connect(host, port, kConnectTimeoutSeconds, 0, notifyThread_, kModeGreet, greeting,
                                        sizeof kGameGreeting, kGreetingWaitMs);
    }
    if (!connected)
        return false;
    port_ = port;
    serverName_ = std::string(GbkCut(serverName, kSettingBytes - 1));
    host_ = std::string(GbkCut(host, kSettingBytes - 1));
    return true;
}

bool CGameClient::SendRequestAndWait(std::string& text, int32_t id, int32_t& length, const uint8_t* data,
                                     int32_t& code, std::unique_ptr<uint8_t[]>& replyData, int wait)
{
    WaitCursor busy(cursorHost_);
    if (!IsConnected()) {
        code = kCodeDisconnected;
        text = "与服务器连接断开。";
        return false;
    }
    OriginBlock origin;
    origin.socketHandle = GetSocketHandle();
    origin.replyExpected = wait;
    MessageRecord request;
    request.header.words[1] = id;
    // A negative length counts as no body, and data may then be null.
    request.dataLength = std::max(length, 0);
    if (request.dataLength > 0) {
        if (!data) {
            text = "请求发送失败。";
            return false;
        }
        request.data.reset(new uint8_t[static_cast<size_t>(request.dataLength)]);
        std::memcpy(request.data.get(), data, static_cast<size_t>(request.dataLength));
    }

    const uint32_t started = clock_->TickCount();
    MessageRecord reply;
    bool timedOut = false;
    // The timeout comes in seconds: request 200110 waits up to 30000 ms.
    if (!Transact(origin, request, reply, timedOut, GetRequestTimeout(id) * 1000, 0, 0, 1, "", 0)) {
        if (timedOut) {
            code = kCodeTimedOut;
            text = "请求处理超时。";
        } else {
            // The code is left as the caller set it, unlike the timeout above. Callers that start
            // from a fresh Reply therefore see 0.
            text = "请求发送失败。";
        }
        return false;
    }
    // Only awaited replies are counted; a request that waits for nothing would pull the average
    // down. The unsigned difference survives a tick wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (wait == 1) {
        uint32_t elapsed = clock_->TickCount() - started;
        statsTotalMs_ += static_cast<int32_t>(std::min<uint32_t>(elapsed, 0x7FFFFFFF));
        ++statsCount_;
        statsMaxMs_ = std::max(statsMaxMs_, elapsed);
    }
    length = reply.dataLength;
    code = reply.header.Id();
    replyData = std::move(reply.data);
    if (code == kCodeServerText) {
        text = ServerText(replyData.get(), length);
        // The data has become the text, so it is dropped and the length zeroed. The code stays,
        // which lets EnterGame and EnterMatch keep the server's words.
        replyData.reset();
        length = 0;
        return false;
    }
    // True says only that a reply came. A refusal arrives this way as well, so callers must still
    // look at the code.
    GetReplyText(text, code);
    return true;
}

int CGameClient::GetRequestTimeout(int32_t id)
{
    switch (id) {
    case 200110:
    case 201220:
    case 214000:
    case 214001:
    case 214010:
        return 30;
    case 201001:
        return 15;
    case 201130:
        return 5;
    default:
        return 10;
    }
}

CGameAppBase* CGameClient::GetApp()
{
    // The qualified name picks the free function; without it the method would call itself.
    return ::GetApp();
}

bool CGameClient::ReportNetStats()
{
    // Four replies in 900 ms give 225; with no replies the average is 0 and nothing is divided.
    int32_t average = statsCount_ > 0 ? statsTotalMs_ / statsCount_ : 0;
    uint8_t body[16] = {};
    CGameAppBase* app = GetApp();
    PutI32(body, app ? app->GetUserId() : 0);
    PutI32(body + 4, std::min(average, kStatsCapMs));
    PutI32(body + 8, static_cast<int32_t>(std::min<uint32_t>(statsMaxMs_, kStatsCapMs)));
    // Cleared before the send, so a report that cannot be sent takes its figures with it. The
    // report waits for no reply and so does not count itself.
    statsTotalMs_ = 0;
    statsCount_ = 0;
    statsMaxMs_ = 0;
    std::string text;
    int32_t length = sizeof body;
    int32_t code = 0;
    std::unique_ptr<uint8_t[]> reply;
    return SendRequestAndWait(text, kRequestNetStats, length, body, code, reply, 0);
}
