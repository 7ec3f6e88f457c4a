/*
 * Runs one TCP connection: opening brings up the socket, the peer record, the greeting and the
 * worker thread, and closing takes them down in a fixed order. Arriving bytes travel on the worker
 * from ReadAll through TakeBytes into the peer's reassembly, which calls back DeliverMessage for
 * the notify queue or DeliverReply for a waiting Transact. Requests run on the caller's thread:
 * encode, split, send under sendLock_, then wait on the peer's replyEvent. The two sides meet in
 * atomics, in the flags under stateLock_ and in the peer fields under replyRecordLock. Close
 * leaves the object ready for another Open.
 */
#include "framework/net/KvlSocket.h"

#include "framework/util/KvlLog.h"
#include "platform/ByteOrder.h"
#include "platform/GuiWait.h"
#include "platform/ThreadQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Gives each opened connection the next number.
std::atomic<int32_t> g_peerIdCounter{0};

std::string PeerKey(const std::string& host, uint16_t port)
{
    return host + ":" + std::to_string(port);
}

}  // namespace

int GetConnectSeconds(int socket)
{
    // Success is 0 here, so a caller has to compare with -1 and must not test the result for
    // truth.
    if (socket == -1 || socket == 0)
        return -1;
    return platform::IsTcpEstablished(socket) ? 0 : -1;
}

bool IsSocketConnected(int socket)
{
    return GetConnectSeconds(socket) != -1;
}

bool RegisterSocketWindowClass()
{
    return true;
}

void UnregisterSocketWindowClass() {}

bool ResolveAddress(const std::string& host, uint32_t& address)
{
    // An empty host succeeds with address 0, which Bind passes on as "any local address" and
    // ConnectWithTimeout refuses.
    if (host.empty()) {
        address = 0;
        return true;
    }
    if (!platform::ResolveIPv4(host, address)) {
        KvlLogWrite("cannot resolve host %s", host.c_str());
        return false;
    }
    return true;
}

void KvlWorkerThreadProc(CKvlSocket* socket)
{
    socket->WorkerLoop();
}

// Counts a request in flight for its whole call; Close waits for the count to drop.
class CKvlSocket::InFlight {
public:
    // Transact creates this as its first statement, so each of its return paths lowers the count
    // again through the destructor.
    explicit InFlight(CKvlSocket& socket) : socket_(socket)
    {
        std::lock_guard<std::mutex> lock(socket_.inFlightLock_);
        ++socket_.requestsInFlight_;
    }
    ~InFlight()
    {
        {
            std::lock_guard<std::mutex> lock(socket_.inFlightLock_);
            --socket_.requestsInFlight_;
        }
        // The notification comes after the inner block has released the lock, so a woken Close can
        // take inFlightLock_ without waiting for this thread.
        socket_.inFlightDone_.notify_all();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    CKvlSocket& socket_;
};

// maxChunk is forced into 1..kKvlMaxChunk because Split divides by it; a 0 passed in becomes 1.
CKvlSocket::CKvlSocket(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags,
                       int crcAlways, int maxChunk)
    : crcAlways_(crcAlways != 0), maxChunk_(std::clamp(maxChunk, 1, kKvlMaxChunk))
{
    CKvlSocket::SetCodecParams(key, keyBits, cipherFlags, compressFlags);
}

CKvlSocket::~CKvlSocket()
{
    // The qualified name binds to this class's Close. A derived class's override does not run from
    // here, since the derived part is already destroyed.
    CKvlSocket::Close();
}

void CKvlSocket::SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
{
    // Starting from fresh parameters drops an earlier key, so a call with a null key changes the
    // flags and does not keep the old key in use.
    params_ = KvlCodecParams();
    params_.cipherFlags = cipherFlags;
    params_.compressFlags = compressFlags;
    if (!key)
        return;
    // Whole bytes only, and never more than the key array holds: 128 bits copy 16 bytes, while a
    // zero or negative keyBits copies none.
    size_t bytes = keyBits > 0 ? static_cast<size_t>(keyBits) / 8 : 0;
    bytes = std::min(bytes, params_.key.size());
    std::memcpy(params_.key.data(), key, bytes);
    params_.keyBits = keyBits;
    params_.hasKey = true;
}

bool CKvlSocket::IsConnected() const
{
    return IsSocketConnected(GetSocketHandle());
}

// ---- opening and closing

bool CKvlSocket::CreateSocket()
{
    if (!socket_.Create()) {
        KvlLogWrite("cannot create a socket");
        return false;
    }
    socketHandle_ = socket_.Handle();
    return true;
}

bool CKvlSocket::Bind(const std::string& host, uint16_t port)
{
    if (workerRunning_)
        return false;  // open: the connection already has its address
    uint32_t address = 0;
    if (!ResolveAddress(host, address))
        return false;
    // A second Bind before Connect reuses the socket that is still pending; only the first one
    // creates it.
    if (!boundPending_ && !CreateSocket())
        return false;
    if (!socket_.Bind(address, port)) {
        KvlLogWrite("cannot bind to %s:%d", host.c_str(), port);
        Close();
        return false;
    }
    // Tells the next Connect to keep this socket. Close clears the mark, so a closed connection
    // never passes its old binding on.
    boundPending_ = true;
    return true;
}

bool CKvlSocket::Connect(const std::string& host, uint16_t port, int timeoutSeconds, uint32_t notifyWindow,
                         uint32_t notifyThread, int mode, const uint8_t* greeting, size_t greetingLength,
                         int waitMs)
{
    // Without a pending Bind, whatever was open is closed first. With one, Close must not run, as
    // it would throw away the bound socket.
    if (!boundPending_) {
        Close();
        if (!CreateSocket())
            return false;
    }
    boundPending_ = false;
    return Open(notifyWindow, notifyThread, mode, greeting, greetingLength, waitMs, host, port, timeoutSeconds,
                false);
}

bool CKvlSocket::Attach(platform::TcpSocket socket, uint32_t notifyWindow, uint32_t notifyThread, int mode,
                        const uint8_t* greeting, size_t greetingLength, int waitMs, const std::string& host,
                        uint16_t port, int timeoutSeconds)
{
    // Ends the previous connection even when the socket handed in turns out not to be open; the
    // object is then simply closed.
    Close();
    if (!socket.IsOpen())
        return false;
    socket_ = std::move(socket);
    socketHandle_ = socket_.Handle();
    return Open(notifyWindow, notifyThread, mode, greeting, greetingLength, waitMs, host, port, timeoutSeconds,
                true);
}

bool CKvlSocket::ConnectWithTimeout(const std::string& host, uint16_t port, int timeoutSeconds)
{
    uint32_t address = 0;
    if (!ResolveAddress(host, address))
        return false;
    if (address == 0) {
        // The any-address would reach this machine.
        KvlLogWrite("no server address to connect to");
        return false;
    }
    platform::SocketIo started = socket_.StartConnect(address, port);
    // Three outcomes: Failed ends here, WouldBlock means the handshake is still running and is
    // waited for below, and anything else counts as connected at once.
    if (started == platform::SocketIo::Failed) {
        KvlLogWrite("connect to %s:%d failed: %d", host.c_str(), port, socket_.ConnectError());
        return false;
    }
    if (started == platform::SocketIo::WouldBlock) {
        // A negative timeout becomes 0, and 5 seconds become 5000 ms. The wait is cut into slices,
        // each of which polls the socket for the slice's length.
        auto timeout = std::chrono::milliseconds(std::max(timeoutSeconds, 0) * 1000);
        bool ready = platform::GuiWaitSliced(timeout, [this](std::chrono::milliseconds slice) {
            return socket_.Wait(platform::TcpSocket::kWritable, static_cast<int>(slice.count())) != 0;
        });
        if (!ready) {
            KvlLogWrite("connect to %s:%d timed out", host.c_str(), port);
            return false;
        }
        // A non-blocking connect makes the socket ready when it fails as well as when it succeeds,
        // so only the pending socket error tells the two apart.
        int error = socket_.ConnectError();
        if (error != 0) {
            KvlLogWrite("connect to %s:%d failed: %d", host.c_str(), port, error);
            return false;
        }
    }
    return true;
}

// Common path of Connect and Attach. The order matters: state is reset before any thread can see
// it, the peer exists before bytes can arrive for it, and the greeting leaves before the worker
// starts. A failure up to the ready check goes through Close, which undoes whatever part was
// already set up.
bool CKvlSocket::Open(uint32_t notifyWindow, uint32_t notifyThread, int mode, const uint8_t* greeting,
                      size_t greetingLength, int waitMs, const std::string& host, uint16_t port,
                      int timeoutSeconds, bool alreadyConnected)
{
    notifyWindow_ = notifyWindow;
    notifyThread_ = notifyThread;
    mode_ = mode;
    // An earlier Close left this true; the new worker would quit at once and every wait would end
    // early.
    stop_ = false;
    readyProbe_ = false;
    writeWanted_ = false;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        ready_ = writable_ = socketGone_ = false;
    }
    readEvents_ = 0;
    bytesRead_ = 0;
    peakBuffered_ = 0;
    // The id must be set before AddPeer, which hands it to the new peer record.
    SetPeerId(++g_peerIdCounter);

    if (!alreadyConnected && !ConnectWithTimeout(host, port, timeoutSeconds)) {
        Close();
        return false;
    }
    std::shared_ptr<KvlPeer> peer = AddPeer(host, port);
    // The worker is not running yet, so if the socket is full here, WaitWritable waits on the
    // socket itself.
    if (mode == kModeGreet && !SendRaw(greeting, greetingLength)) {
        KvlLogWrite("cannot send the greeting");
        Close();
        return false;
    }
    // Both greeting fields are set before the thread starts, because from then on the worker uses
    // them without a lock.
    firstDataPending_ = mode == kModeAwaitGreeting;
    greeting_.Reset();
    if (!CreateNotifyWindow()) {
        Close();
        return false;
    }
    worker_ = std::thread(KvlWorkerThreadProc, this);
    workerRunning_ = true;
    if (!WaitWorkerReady()) {
        Close();
        return false;
    }
    if (mode == kModeAwaitGreeting)
        return WaitFirstData(*peer, waitMs);
    return true;
}

bool CKvlSocket::CreateNotifyWindow()
{
    // Set before the worker exists; afterwards the worker is the one that turns it off, in
    // StopWatching.
    watchSocket_ = true;
    if (!wake_.Create()) {
        KvlLogWrite("cannot create the worker's wake-up descriptor");
        return false;
    }
    return true;
}

bool CKvlSocket::WaitWorkerReady()
{
    // The probe is raised before the signal, so the worker finds it set when the descriptor wakes
    // it. Its answer proves that the loop is running.
    readyProbe_ = true;
    wake_.Signal();
    std::unique_lock<std::mutex> lock(stateLock_);
    // The wait also ends on stop_, hence the second test of ready_: a Close during the wait gives
    // false, not a false "ready".
    return platform::GuiWaitFor(stateEvent_, lock, std::chrono::milliseconds(kReadyWaitMs),
                                [this] { return ready_ || stop_; }) &&
           ready_;
}

// Wakes every waiter first, then joins the worker, and only then closes the socket and the wake-up
// descriptor, so the worker never polls a descriptor that has been closed under it. The peers go
// last, after the requests in flight have had time to leave.
void CKvlSocket::Close()
{
    stop_ = true;
    wake_.Signal();
    {
        // The empty locked block is needed: a waiter that has tested its condition but not yet
        // gone to sleep still holds this lock. Passing through it ensures that the notification
        // below cannot fall into that gap.
        std::lock_guard<std::mutex> lock(stateLock_);
    }
    stateEvent_.notify_all();  // a sender waiting for writability
    MarkPeersClosing();        // a request waiting for its reply
    workerRunning_ = false;
    if (worker_.joinable())
        worker_.join();  // it only ever waits in poll() with the wake-up descriptor
    {
        // Waits for a sender in the middle of its units; with stop_ set, WaitWritable returns
        // false and the sender gives up soon.
        std::lock_guard<std::mutex> send(sendLock_);
        socket_.Close();
        socketHandle_ = -1;
    }
    boundPending_ = false;
    SetPeerId(0);
    wake_.Close();
    readEvents_ = 0;
    bytesRead_ = 0;
    {
        // Every waiter was woken above; this only lets them leave.
        std::unique_lock<std::mutex> lock(inFlightLock_);
        // The wait is bounded, so a request that is slow to return delays Close by at most 3
        // seconds.
        inFlightDone_.wait_for(lock, std::chrono::seconds(3), [this] { return requestsInFlight_ == 0; });
    }
    RemoveAllPeers();
}

// ---- peers

std::shared_ptr<KvlPeer> CKvlSocket::AddPeer(const std::string& host, uint16_t port)
{
    auto peer = std::make_shared<KvlPeer>(GetSocketHandle(), GetPeerId(), params_, maxChunk_);
    SetPeer(PeerKey(host, port), peer);
    return peer;
}

void CKvlSocket::SetPeer(const std::string& key, std::shared_ptr<KvlPeer> peer)
{
    std::lock_guard<std::mutex> lock(peerLock_);
    // A replaced record keeps its position, so GetFirstPeer still answers the key that was added
    // first.
    for (auto& entry : peers_) {
        if (entry.first == key) {
            entry.second = std::move(peer);
            return;
        }
    }
    peers_.emplace_back(key, std::move(peer));
}

std::shared_ptr<KvlPeer> CKvlSocket::FindPeer(const std::string& host, uint16_t port)
{
    const std::string key = PeerKey(host, port);
    {
        std::lock_guard<std::mutex> lock(peerLock_);
        for (const auto& entry : peers_)
            if (entry.first == key)
                return entry.second;
    }
    // An unknown key falls back to the first peer, so a request that names the server differently
    // still goes out on this connection.
    return GetFirstPeer();
}

std::shared_ptr<KvlPeer> CKvlSocket::GetFirstPeer()
{
    std::lock_guard<std::mutex> lock(peerLock_);
    return peers_.empty() ? nullptr : peers_.front().second;
}

void CKvlSocket::MarkPeersClosing()
{
    // The list is copied so that peerLock_ is released before any replyRecordLock is taken; the
    // two locks are never nested here.
    std::vector<std::shared_ptr<KvlPeer>> all;
    {
        std::lock_guard<std::mutex> lock(peerLock_);
        for (const auto& entry : peers_)
            all.push_back(entry.second);
    }
    for (const auto& peer : all) {
        // The counter is raised before the lock is passed and the event sent. A waiter therefore
        // either sees the new count in its test or is already asleep and gets the notification.
        ++peer->closingCounter;
        {
            std::lock_guard<std::mutex> lock(peer->replyRecordLock);
        }
        peer->replyEvent.notify_all();
    }
}

void CKvlSocket::RemoveAllPeers()
{
    // Declared outside the locked block, so the records are released after peerLock_ has been
    // given back.
    std::vector<std::pair<std::string, std::shared_ptr<KvlPeer>>> removed;
    {
        std::lock_guard<std::mutex> lock(peerLock_);
        removed.swap(peers_);
    }
    // A record still held by a request is freed when that request lets go of it.
}

// ---- the worker

void CKvlSocket::WorkerLoop()
{
    // The interest set is rebuilt on every turn, which is why WaitWritable has to signal the
    // descriptor after setting writeWanted_. Once the socket is no longer watched, the handle is
    // -1 and only a wake-up ends the wait.
    while (!stop_) {
        int want = 0;
        if (watchSocket_)
            want = platform::TcpSocket::kReadable | (writeWanted_ ? platform::TcpSocket::kWritable : 0);
        platform::SocketWakeEvents got =
            platform::WaitSocketOrWake(watchSocket_ ? socket_.Handle() : -1, want, wake_, -1);
        if (got.woken) {
            // Cleared before the flags are read: a signal that arrives after this point wakes the
            // next wait instead of being lost.
            wake_.Clear();
            if (readyProbe_.exchange(false))
                OnWorkerMessage(KVL_MSG_READY, 0);
        }
        if (stop_)
            break;
        if (got.socket != 0)
            OnWorkerMessage(KVL_MSG_SELECT, got.socket);
    }
}

void CKvlSocket::OnWorkerMessage(uint32_t message, int events)
{
    if (message == KVL_MSG_READY) {
        {
            std::lock_guard<std::mutex> lock(stateLock_);
            ready_ = true;
        }
        stateEvent_.notify_all();
        return;
    }
    if (message != KVL_MSG_SELECT || !watchSocket_)
        return;
    // Errors are handled first and end the event; otherwise reading comes before writing, and a
    // close or failure found while reading skips the writable part.
    if (events & platform::TcpSocket::kError) {
        KvlLogWrite("socket error %d", socket_.ConnectError());
        PostConnectionError();
        StopWatching();
        return;
    }
    if (events & platform::TcpSocket::kReadable) {
        ReadResult result = OnReadable();
        if (result == ReadResult::Closed) {
            PostConnectionClosed();
            StopWatching();
            return;
        }
        if (result == ReadResult::Failed) {
            PostConnectionError();
            StopWatching();
            return;
        }
    }
    if (events & platform::TcpSocket::kWritable)
        OnWritable();
}

void CKvlSocket::StopWatching()
{
    // An error or the peer's close is reported once; poll() would report it for ever.
    watchSocket_ = false;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        socketGone_ = true;
    }
    stateEvent_.notify_all();
    // A request that waits for its reply waits in vain now.
    MarkPeersClosing();
}

CKvlSocket::ReadResult CKvlSocket::OnReadable()
{
    ++readEvents_;
    std::shared_ptr<KvlPeer> peer = GetFirstPeer();
    if (!peer)
        return ReadResult::Failed;
    return ReadAll(*peer);
}

CKvlSocket::ReadResult CKvlSocket::ReadAll(KvlPeer& peer)
{
    std::vector<uint8_t> piece(GetReadSize());
    // Reads at most 16 pieces per wake-up. A socket that runs dry earlier returns Ok through
    // WouldBlock, and a result of 0 means the other side has closed.
    for (int i = 0; i < kPiecesPerWake; ++i) {
        platform::SocketIo io;
        long got = Recv(piece.data(), piece.size(), io);
        if (got == 0)
            return ReadResult::Closed;
        if (got < 0)
            return io == platform::SocketIo::WouldBlock ? ReadResult::Ok : ReadResult::Failed;
        bytesRead_ += got;
        if (!FilterRaw(piece.data(), static_cast<size_t>(got)))
            TakeBytes(peer, piece.data(), static_cast<size_t>(got));
    }
    return ReadResult::Ok;  // more may wait: poll() reports it again
}

void CKvlSocket::TakeBytes(KvlPeer& peer, const uint8_t* bytes, size_t length)
{
    if (firstDataPending_) {
        // The greeting and the first units can share a piece: if 20 of 100 bytes belong to the
        // greeting, the remaining 80 go on to the reassembly.
        size_t taken = TakeFirstData(peer, bytes, length);
        bytes += taken;
        length -= taken;
        if (length == 0)
            return;
    }
    size_t held = peer.reassembly.PendingBytes() + length;
    if (held > peakBuffered_)
        peakBuffered_ = held;
    // Units are cut after every piece, so the buffer never holds more than one unit
    // and one piece.
    dispatchPeer_ = &peer;
    KvlPeerReassembly::Result result = peer.reassembly.OnReceived(bytes, length, *this);
    // Each refused unit is reported by its own error message. The call with no new bytes resumes
    // the walk over what is still buffered, so good units behind a bad one are not held back until
    // more data arrives.
    while (result == KvlPeerReassembly::Result::ProtocolError) {
        PostConnectionError();
        result = peer.reassembly.OnReceived(nullptr, 0, *this);  // the units behind it
    }
    dispatchPeer_ = nullptr;
}

size_t CKvlSocket::TakeFirstData(KvlPeer& peer, const uint8_t* bytes, size_t length)
{
    size_t taken = greeting_.Take(bytes, length);
    switch (greeting_.GetState()) {
    case KvlGreetingReader::State::Waiting:
        break;
    case KvlGreetingReader::State::Refused:
        KvlLogWrite("greeting length error! len = %d", greeting_.DeclaredLength());
        firstDataPending_ = false;
        {
            // WaitFirstData tests these marks under the same lock, so neither can change between
            // its test and its sleep.
            std::lock_guard<std::mutex> lock(peer.replyRecordLock);
            peer.firstDataRefused = true;
        }
        peer.replyEvent.notify_all();
        PostConnectionError();
        break;
    case KvlGreetingReader::State::Done:
        firstDataPending_ = false;
        {
            std::lock_guard<std::mutex> lock(peer.replyRecordLock);
            peer.firstDataArrived = true;
        }
        peer.replyEvent.notify_all();
        break;
    }
    return taken;
}

bool CKvlSocket::WaitFirstData(KvlPeer& peer, int waitMs)
{
    std::unique_lock<std::mutex> lock(peer.replyRecordLock);
    bool arrived = platform::GuiWaitFor(peer.replyEvent, lock, std::chrono::milliseconds(std::max(waitMs, 0)),
                                        [&] {
                                            // Four things end the wait: arrival, refusal, a stop
                                            // and a closing peer. Only arrival gives true, and the
                                            // mark is used up by it.
                                            return peer.firstDataArrived || peer.firstDataRefused || stop_ ||
                                                   peer.closingCounter > 0;
                                        });
    if (!arrived || !peer.firstDataArrived)
        return false;
    peer.firstDataArrived = false;
    return true;
}

void CKvlSocket::OnWritable()
{
    // Without this, poll() would report a socket with free send space on every turn and the worker
    // would spin.
    writeWanted_ = false;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        writable_ = true;
    }
    stateEvent_.notify_all();
}

// ---- delivering

void CKvlSocket::PostRecord(KvlPostedMessage message)
{
    uint32_t target = NotifyTarget();
    if (target == 0)
        return;  // no receiver: the record is freed here
    if (!platform::PostToQueue(target, WM_KVL_MESSAGE, 0, 0, platform::MakePayload(std::move(message))))
        KvlLogWrite("cannot post a message to queue %u", target);
}

void CKvlSocket::DeliverMessage(KvlPostedMessage message)
{
    PostRecord(std::move(message));
}

void CKvlSocket::DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record)
{
    // Set only while TakeBytes runs the reassembly, so a reply handed over at any other time finds
    // no peer and is dropped.
    KvlPeer* peer = dispatchPeer_;
    if (!peer || !origin || !record)
        return;
    {
        std::lock_guard<std::mutex> lock(peer->replyRecordLock);
        // Only the reply to the request that waits now; an older one is dropped.
        if (peer->awaitedSerial == 0 || origin->requestSerial != peer->awaitedSerial)
            return;
        // Record and mark change under one lock, so Transact never sees the mark without its data.
        peer->replyRecord = std::move(*record);
        peer->replyArrived = true;
    }
    peer->replyEvent.notify_all();
}

void CKvlSocket::PostConnectionError()
{
    if (NotifyTarget() != 0)
        PostRecord(MakeStateMessage(KVL_STATE_ERROR, GetSocketHandle(), GetPeerId()));
}

void CKvlSocket::PostConnectionClosed()
{
    if (NotifyTarget() != 0)
        PostRecord(MakeStateMessage(KVL_STATE_CLOSED, GetSocketHandle(), GetPeerId()));
}

// ---- sending

int CKvlSocket::Split(const CKvlBuffer& input, CKvlBuffer& output)
{
    // Room for every entry at once: a large request is not copied at each chunk.
    size_t entries = input.GetSize() / static_cast<size_t>(maxChunk_) + 1;
    // Room for the data plus 4 bytes per entry: 2500 bytes at a chunk size of 1000 give 3 entries
    // and 2512 bytes. An exact multiple reserves one entry too many, which does no harm.
    output.Reserve(input.GetSize() + 4 * entries);
    return SplitChunks(input, output, maxChunk_);
}

void CKvlSocket::SetPendingReply(KvlPeer& peer, int32_t requestSerial)
{
    {
        // The awaited serial and the reply mark change together, so a late reply to
        // an earlier request can never answer this one.
        std::lock_guard<std::mutex> lock(peer.replyRecordLock);
        peer.awaitedSerial = requestSerial;
        peer.replyArrived = false;
        peer.replyRecord = MessageRecord();
    }
    peer.reassembly.AwaitReply(requestSerial);
}

int32_t CKvlSocket::GetPendingReply(KvlPeer& peer)
{
    return peer.reassembly.AwaitedReplySerial();
}

// The shared peer pointer keeps the record alive even if Close removes it during the wait. One
// reply is awaited per peer: a newer request that expects a reply replaces the awaited serial, and
// the earlier wait can then no longer be answered.
bool CKvlSocket::Transact(const OriginBlock& origin, const MessageRecord& request, MessageRecord& reply,
                          bool& timedOut, int timeoutMs, uint32_t cipherFlags, uint32_t compressFlags, int crc,
                          const std::string& host, uint16_t port)
{
    InFlight counted(*this);
    timedOut = false;
    std::shared_ptr<KvlPeer> peer = FindPeer(host, port);
    if (!peer || peer->closingCounter > 0 || stop_)
        return false;

    // A copy, so flags given for this one request leave the socket's own settings unchanged.
    KvlCodecParams params = params_;
    if (cipherFlags != 0)
        params.cipherFlags = cipherFlags;
    if (compressFlags != 0)
        params.compressFlags = compressFlags;
    if (request.dataLength < 0 || (request.dataLength > 0 && !request.data))
        return false;
    CKvlBuffer encoded, chunks;
    if (!EncodeMessage(request.header, request.data.get(), static_cast<size_t>(request.dataLength), params,
                       encoded) ||
        Split(encoded, chunks) <= 0)
        return false;

    const bool replyExpected = origin.replyExpected != 0;
    int32_t serial = 0;
    if (!SendChunks(*peer, chunks, replyExpected, crc == 1 || crcAlways_, serial))
        return false;
    if (!replyExpected) {
        reply = MessageRecord();
        return true;
    }

    std::unique_lock<std::mutex> lock(peer->replyRecordLock);
    auto answered = [&] { return peer->replyArrived && peer->awaitedSerial == serial; };
    platform::GuiWaitFor(peer->replyEvent, lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                         [&] { return answered() || stop_ || peer->closingCounter > 0; });
    // The reply is tested again after the wait, so one that arrived just before a stop is still
    // returned. A stop or a closing peer without a reply also sets timedOut, because the request
    // had gone out.
    if (!answered()) {
        timedOut = true;
        return false;
    }
    reply = std::move(peer->replyRecord);
    peer->replyRecord = MessageRecord();
    peer->replyArrived = false;
    return true;
}

bool CKvlSocket::SendChunks(KvlPeer& peer, const CKvlBuffer& chunkList, bool replyExpected, bool crc,
                            int32_t& requestSerial)
{
    if (peer.closingCounter > 0)
        return false;
    // Held for all units, so those of two requests cannot mix, and Close cannot close the socket
    // between them. SetPendingReply takes replyRecordLock inside it; code holding that lock must
    // not ask for sendLock_.
    std::lock_guard<std::mutex> send(sendLock_);
    int32_t handle = GetSocketHandle();
    if (handle == -1 || handle == 0 || !IsConnected())
        return false;
    requestSerial = ++peer.requestSerial;
    // Must happen before the first unit is sent: the worker could otherwise receive the reply
    // while no serial is awaited, and DeliverReply would drop it.
    if (replyExpected)
        SetPendingReply(peer, requestSerial);
    std::vector<std::vector<uint8_t>> units =
        BuildMessageUnits(chunkList, kKvlUnitKindMessage, requestSerial, replyExpected, peer.chunkSerial, crc);
    if (units.empty())
        return false;
    for (const auto& unit : units)
        if (!SendUnit(unit))
            return false;
    return true;
}

bool CKvlSocket::SendUnit(const std::vector<uint8_t>& unit)
{
    return SendAll(unit.data(), unit.size()) == unit.size();
}

bool CKvlSocket::SendRaw(const uint8_t* bytes, size_t length)
{
    if (length > 0 && !bytes)
        return false;
    // Prefix and bytes form one block: a 20-byte greeting sends 24 bytes, an empty one just the
    // 4-byte length.
    std::vector<uint8_t> block(4 + length);
    PutI32(block.data(), static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(block.data() + 4, bytes, length);
    std::lock_guard<std::mutex> send(sendLock_);
    return SendAll(block.data(), block.size()) == block.size();
}

long CKvlSocket::Recv(void* out, size_t n, platform::SocketIo& io)
{
    return socket_.Receive(out, n, io);
}

long CKvlSocket::Send(const void* bytes, size_t n, platform::SocketIo& io)
{
    return socket_.Send(bytes, n, io);
}

size_t CKvlSocket::SendAll(const uint8_t* bytes, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        platform::SocketIo io;
        long n = Send(bytes + sent, length - sent, io);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // Only a full socket is retried, and only while WaitWritable reports room. Anything else
        // ends the loop with a short count, which the callers treat as failure.
        if (n < 0 && io == platform::SocketIo::WouldBlock && WaitWritable())
            continue;
        break;
    }
    return sent;
}

bool CKvlSocket::WaitWritable()
{
    if (!workerRunning_)
        // Before the worker runs (the greeting): wait on the socket itself.
        return !stop_ && (socket_.Wait(platform::TcpSocket::kWritable, kWritableWaitMs) &
                          platform::TcpSocket::kWritable) != 0;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        // Cleared before writeWanted_ is raised; in the other order the worker's answer could be
        // wiped out and the wait would run its full time.
        writable_ = false;
    }
    writeWanted_ = true;  // the worker asks poll() for POLLOUT only now
    wake_.Signal();
    std::unique_lock<std::mutex> lock(stateLock_);
    // A lost socket or a stop ends the wait early, and without writable_ the result is then false.
    // The request for writability is withdrawn in every case.
    stateEvent_.wait_for(lock, std::chrono::milliseconds(kWritableWaitMs),
                         [this] { return writable_ || socketGone_ || stop_; });
    writeWanted_ = false;
    return writable_ && !stop_;
}
