/*
 * Runs the client side of a proxy negotiation purely on byte buffers, leaving the socket to the
 * caller. The caller configures a target, sends the first message, then feeds received bytes and
 * sends whatever comes back until a final status. For SOCKS, bytes collect until the expected size
 * is reached; the step number then selects how the reply is read, and each reply sets the next
 * step and size. HTTP is instead examined byte by byte until the blank line. A failure lasts until
 * the object is configured again.
 */
#include "framework/net/ProxyHandshake.h"

#include "framework/util/Base64Coder.h"

#include <cstdio>
#include <cstring>

namespace {

// The high byte goes first, as the SOCKS formats require: port 1080 becomes 4, 56.
void PushPort(std::vector<uint8_t>& out, uint16_t port)
{
    out.push_back(static_cast<uint8_t>(port >> 8));
    out.push_back(static_cast<uint8_t>(port & 0xFF));
}

void PushAddress(std::vector<uint8_t>& out, uint32_t networkOrder)
{
    // The value is already in network order, so its bytes are copied as they lie in memory; taking
    // them out by shifts would depend on the machine's byte order.
    uint8_t bytes[4];
    std::memcpy(bytes, &networkOrder, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// A host name or address that can go into a request line or a SOCKS field.
bool PlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 255)
        return false;
    // Refusing spaces and control characters keeps a name from ending the request line early or
    // starting another header.
    for (unsigned char c : host)
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '@')
            return false;
    return true;
}

std::string DottedAddress(uint32_t networkOrder)
{
    uint8_t b[4];
    std::memcpy(b, &networkOrder, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

}  // namespace

void ProxyHandshake::Configure(int type, const ProxyTarget& target, bool logon, const std::string& user,
                               const std::string& password, int command)
{
    // Assigning a fresh object resets the step, error and buffers of an earlier run. The proxy
    // address is carried across, so it may be set before or after this call.
    uint32_t proxyAddress = proxyAddress_;
    *this = ProxyHandshake();
    proxyAddress_ = proxyAddress;
    type_ = type;
    command_ = command == kCommandBind ? kCommandBind : kCommandConnect;
    target_ = target;
    logon_ = logon;
    user_ = user;
    password_ = password;
}

ProxyHandshake::Status ProxyHandshake::Fail(int error)
{
    error_ = error;
    failed_ = true;
    // With failed_ set, BytesWanted gives 0 and every later Feed returns Failed without consuming
    // anything.
    expected_ = 0;
    reply_.clear();
    return Status::Failed;
}

bool ProxyHandshake::Start(std::vector<uint8_t>& message)
{
    message.clear();
    reply_.clear();
    httpReply_.clear();
    bool byName = target_.address == 0;
    if (byName && !PlainHost(target_.host)) {
        Fail(kProxyErrorHandshake);
        return false;
    }
    switch (type_) {
    case kProxySocks4:
    case kProxySocks4a:
        // Plain SOCKS4 has only a four-byte address field and no place for a name.
        if (byName && type_ == kProxySocks4) {
            Fail(kProxyErrorUnresolved);
            return false;
        }
        message = {4, static_cast<uint8_t>(command_)};
        PushPort(message, target_.port);
        if (byName) {
            // SOCKS4A marks a named target with the address 0.0.0.1. The fifth byte ends an empty
            // user id, and the zero-terminated name follows it.
            message.insert(message.end(), {0, 0, 0, 1, 0});
            message.insert(message.end(), target_.host.begin(), target_.host.end());
            message.push_back(0);
        } else {
            PushAddress(message, target_.address);
            message.push_back(0);
        }
        step_ = 1;
        expected_ = 8;
        return true;
    case kProxySocks5:
        // The greeting holds the version, the number of methods and the methods: 2 is user name
        // and password, 0 is no logon. With a logon set both are offered and the proxy picks.
        if (logon_)
            message = {5, 2, 2, 0};
        else
            message = {5, 1, 0};
        step_ = 1;
        expected_ = 2;
        return true;
    case kProxyHttp: {
        if (command_ != kCommandConnect) {
            Fail(kProxyErrorHandshake);
            return false;
        }
        // The name is preferred even when an address is set. The test at the top skips the name in
        // that case, so the host is tested here before it enters the request text.
        std::string host = !target_.host.empty() ? target_.host : DottedAddress(target_.address);
        if (!PlainHost(host)) {
            Fail(kProxyErrorHandshake);
            return false;
        }
        std::string port = std::to_string(target_.port);
        std::string text = "CONNECT " + host + ":" + port + " HTTP/1.1\r\nHost: " + host + ":" + port + "\r\n";
        if (logon_) {
            std::string credentials = user_ + ":" + password_;
            std::string token;
            CBase64Coder::Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), token);
            text += "Authorization: Basic " + token + "\r\n";
            text += "Proxy-Authorization: Basic " + token + "\r\n";
        }
        text += "\r\n";
        message.assign(text.begin(), text.end());
        step_ = 2;
        // The length of an HTTP head is not known in advance, so one byte is wanted at a time.
        // HTTP bytes never go into reply_, which keeps BytesWanted at 1 until the head ends.
        expected_ = 1;
        return true;
    }
    default:
        Fail(kProxyErrorHandshake);
        return false;
    }
}

size_t ProxyHandshake::BytesWanted() const
{
    if (failed_ || finished_ || expected_ <= reply_.size())
        return 0;
    return expected_ - reply_.size();
}

ProxyHandshake::Status ProxyHandshake::ReceiveFailed()
{
    if (type_ == kProxySocks5 && step_ == 2)
        return Fail(kProxyErrorLogon);
    return Fail(kProxyErrorHandshake);
}

ProxyHandshake::Status ProxyHandshake::Feed(const uint8_t* bytes, size_t n, size_t& consumed,
                                            std::vector<uint8_t>& toSend)
{
    consumed = 0;
    toSend.clear();
    if (failed_)
        return Status::Failed;
    if (finished_)
        return Status::Done;
    if (step_ == 0)
        return Fail(kProxyErrorHandshake);  // data before the first message
    while (consumed < n) {
        if (type_ == kProxyHttp) {
            Status s = TakeHttpByte(bytes[consumed++]);
            if (s != Status::Continue)
                return s;
            continue;
        }
        size_t want = BytesWanted();
        // Taking 0 bytes would make no progress and loop forever.
        if (want == 0)
            break;
        size_t take = n - consumed < want ? n - consumed : want;
        reply_.insert(reply_.end(), bytes + consumed, bytes + consumed + take);
        consumed += take;
        if (reply_.size() < expected_)
            continue;
        Status s = TakeReply(toSend);
        // A new message must be sent before more is read, so the loop stops and leaves the
        // remaining bytes unconsumed. It goes round again only for a SOCKS5 reply whose full size
        // has just become known.
        if (s != Status::Continue || !toSend.empty())
            return s;
    }
    return Status::Continue;
}

bool ProxyHandshake::Socks5Request(std::vector<uint8_t>& out)
{
    out = {5, static_cast<uint8_t>(command_), 0};
    if (target_.address != 0) {
        out.push_back(1);
        PushAddress(out, target_.address);
    } else {
        if (!PlainHost(target_.host))
            return false;
        out.push_back(3);
        // PlainHost has limited the name to 255 bytes, so its length fits this one byte.
        out.push_back(static_cast<uint8_t>(target_.host.size()));
        out.insert(out.end(), target_.host.begin(), target_.host.end());
    }
    PushPort(out, target_.port);
    return true;
}

ProxyHandshake::Status ProxyHandshake::TakeReply(std::vector<uint8_t>& toSend)
{
    std::vector<uint8_t> reply;
    // The swap empties reply_ for the next reply while this one stays readable in the local copy.
    reply.swap(reply_);
    if (type_ == kProxySocks4 || type_ == kProxySocks4a) {
        // A SOCKS4 reply starts with 0, and code 90 means the request was granted.
        if (reply[0] != 0 || reply[1] != 90)
            return Fail(kProxyErrorHandshake);
        if (command_ == kCommandBind && step_ == 1) {
            std::memcpy(&boundAddress_, reply.data() + 4, 4);
            if (boundAddress_ == 0)
                boundAddress_ = proxyAddress_;
            boundPort_ = static_cast<uint16_t>(reply[2] << 8 | reply[3]);
            // A bind gets two replies of 8 bytes: this one gives the listening address, and the
            // second comes once the peer has connected.
            step_ = 2;
            expected_ = 8;
            return Status::Bound;
        }
        finished_ = true;
        expected_ = 0;
        return command_ == kCommandBind ? Status::Accepted : Status::Done;
    }
    switch (step_) {
    case 1:
        if (reply[0] != 5 || reply[1] == 0xFF)
            return Fail(kProxyErrorGreeting);
        // With no logon needed, the request goes out at once and step 2 is skipped.
        if (reply[1] == 0) {
            if (!Socks5Request(toSend))
                return Fail(kProxyErrorHandshake);
            step_ = 3;
            expected_ = 5;
            return Status::Continue;
        }
        if (reply[1] == 2) {
            if (!logon_)
                return Fail(kProxyErrorNoLogon);
            // Each length travels in a single byte, so a longer value would be cut to a wrong
            // length.
            if (user_.size() > 255 || password_.size() > 255)
                return Fail(kProxyErrorHandshake);
            toSend.push_back(1);
            toSend.push_back(static_cast<uint8_t>(user_.size()));
            toSend.insert(toSend.end(), user_.begin(), user_.end());
            toSend.push_back(static_cast<uint8_t>(password_.size()));
            toSend.insert(toSend.end(), password_.begin(), password_.end());
            step_ = 2;
            expected_ = 2;
            return Status::Continue;
        }
        return Fail(kProxyErrorMethod);
    case 2:
        if (reply[1] != 0)
            return Fail(kProxyErrorLogon);
        if (!Socks5Request(toSend))
            return Fail(kProxyErrorHandshake);
        step_ = 3;
        expected_ = 5;
        return Status::Continue;
    case 3:
        if (expected_ == 5) {
            if (reply[0] != 5 || reply[1] != 0)
                return Fail(kProxyErrorHandshake);
            // The first five bytes reach the address type and, for a name, its length, which fix
            // the full size. An IPv4 reply has 4 + 4 + 2 = 10 bytes and an IPv6 reply 4 + 16 + 2 =
            // 22; a name of 11 characters gives 4 + 1 + 11 + 2 = 18.
            switch (reply[3]) {
            case 1:
                expected_ = 10;
                break;
            case 3:
                expected_ = 7 + static_cast<size_t>(reply[4]);
                break;
            case 4:
                expected_ = 22;
                break;
            default:
                return Fail(kProxyErrorHandshake);
            }
            // expected_ counts the whole reply, so with these bytes back in place BytesWanted asks
            // only for the rest, 5 more for IPv4.
            reply_.swap(reply);  // keep the first five bytes
            return Status::Continue;
        }
        if (command_ == kCommandBind) {
            if (reply.size() < 10)
                return Fail(kProxyErrorHandshake);  // too short to hold an address and port
            std::memcpy(&boundAddress_, reply.data() + 4, 4);
            boundPort_ = static_cast<uint16_t>(reply[8] << 8 | reply[9]);
            step_ = 4;
            expected_ = 10;
            return Status::Bound;
        }
        finished_ = true;
        expected_ = 0;
        return Status::Done;
    case 4:
        if (reply[1] != 0)
            return Fail(kProxyErrorHandshake);
        finished_ = true;
        expected_ = 0;
        return Status::Accepted;
    default:
        return Fail(kProxyErrorHandshake);
    }
}

ProxyHandshake::Status ProxyHandshake::TakeHttpByte(uint8_t byte)
{
    // A proxy that never sends the blank line fails here instead of growing the buffer without
    // end.
    if (httpReply_.size() >= kMaxHttpReply)
        return Fail(kProxyErrorHandshake);
    bool hadLine = httpReply_.find("\r\n") != std::string::npos;
    httpReply_.push_back(static_cast<char>(byte));
    static const char prefix[] = "HTTP/";
    // As many characters are compared as have arrived, so a reply that is not HTTP fails at its
    // first differing byte.
    size_t compare = httpReply_.size() < 5 ? httpReply_.size() : 5;
    if (httpReply_.compare(0, compare, prefix, compare) != 0)
        return Fail(kProxyErrorHandshake);
    size_t lineEnd = httpReply_.find("\r\n");
    // The status line is tested once, on the byte that completes it. In "HTTP/1.1 200 OK" the
    // space is at index 8 and the '2' at index 9; any code starting with 2 passes.
    if (!hadLine && lineEnd != std::string::npos) {
        size_t space = httpReply_.find(' ');
        if (space == std::string::npos || space > lineEnd || space + 1 >= httpReply_.size() ||
            httpReply_[space + 1] != '2')
            return Fail(kProxyErrorHandshake);
    }
    // Only the last four bytes are compared, so the handshake finishes exactly on the blank line
    // and whatever follows stays unconsumed for the connection itself.
    if (httpReply_.size() >= 4 && httpReply_.compare(httpReply_.size() - 4, 4, "\r\n\r\n") == 0) {
        finished_ = true;
        expected_ = 0;
        return Status::Done;
    }
    return Status::Continue;
}
