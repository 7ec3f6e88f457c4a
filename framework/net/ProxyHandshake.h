#pragma once
// The proxy handshakes as a state machine over bytes: SOCKS4, SOCKS4A, SOCKS5 (no
// logon or user name and password) and HTTP/1.1 CONNECT (optionally with Basic
// credentials), for a connect through the proxy. The driver sends what Start and
// Feed give, and reads at most BytesWanted bytes at a time, so no byte after the
// proxy's last reply is taken from the stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ProxyType { kProxyNone = 0, kProxySocks4 = 1, kProxySocks4a = 2, kProxySocks5 = 3, kProxyHttp = 4 };

// The last-error codes.
enum ProxyError {
    kProxyErrorNone = 0,
    kProxyErrorConnect = 1,      // the connection to the proxy could not be started
    kProxyErrorHandshake = 2,    // a message could not be sent, a reply was refused or malformed
    kProxyErrorGreeting = 3,     // SOCKS5: wrong version or no acceptable method
    kProxyErrorMethod = 4,       // SOCKS5: a method other than none and user/password
    kProxyErrorLogon = 5,        // SOCKS5: user name and password refused, or unreadable reply
    kProxyErrorNoLogon = 6,      // SOCKS5: credentials wanted but none set
    kProxyErrorUnresolved = 7,   // SOCKS4: the target name has no address
};

struct ProxyTarget {
    std::string host;      // empty when given as an address
    uint32_t address = 0;  // network order; 0 when the proxy resolves the host
    uint16_t port = 0;     // host order
};

class ProxyHandshake {
public:
    // Bound: a bind through the proxy has its address (BoundAddress, BoundPort) and
    // waits for the second reply; Accepted: the proxy's peer has connected.
    enum class Status { Continue, Done, Failed, Bound, Accepted };
    static constexpr int kCommandConnect = 1;
    static constexpr int kCommandBind = 2;
    // The longest HTTP reply head taken from a proxy.
    static constexpr size_t kMaxHttpReply = 8192;

    // command 1 connects to the target, 2 binds through the proxy (SOCKS only).
    void Configure(int type, const ProxyTarget& target, bool logon, const std::string& user,
                   const std::string& password, int command = kCommandConnect);
    // The address to report when a SOCKS4 proxy binds to "its own" address (0).
    void SetProxyAddress(uint32_t networkOrder) { proxyAddress_ = networkOrder; }
    uint32_t BoundAddress() const { return boundAddress_; }  // network order
    uint16_t BoundPort() const { return boundPort_; }        // host order
    // The first message; false (with the error) when it cannot be built.
    bool Start(std::vector<uint8_t>& message);
    // Bytes the next reply still needs (read no more than this); 0 when none.
    size_t BytesWanted() const;
    // Takes received bytes (at most BytesWanted are used; consumed tells how many);
    // a message to send next comes in toSend.
    Status Feed(const uint8_t* bytes, size_t n, size_t& consumed, std::vector<uint8_t>& toSend);
    // A failed receive: error 5 in the SOCKS5 logon step, else 2.
    Status ReceiveFailed();

    int Step() const { return step_; }
    int LastError() const { return error_; }
    bool Finished() const { return finished_; }

private:
    Status Fail(int error);
    Status TakeReply(std::vector<uint8_t>& toSend);
    Status TakeHttpByte(uint8_t byte);
    bool Socks5Request(std::vector<uint8_t>& out);

    int type_ = kProxyNone;
    int command_ = kCommandConnect;
    uint32_t proxyAddress_ = 0;
    uint32_t boundAddress_ = 0;
    uint16_t boundPort_ = 0;
    ProxyTarget target_;
    bool logon_ = false;
    std::string user_, password_;
    int step_ = 0;
    int error_ = kProxyErrorNone;
    bool finished_ = false;
    bool failed_ = false;
    std::vector<uint8_t> reply_;
    size_t expected_ = 0;
    std::string httpReply_;
};
