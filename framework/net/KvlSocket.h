#pragma once
// The library's TCP connection to one server. Open connects (or takes a socket that
// a proxy handshake connected), sends the greeting and starts a worker thread that
// waits in poll() on the socket and a wake-up descriptor, cuts and reassembles the
// arriving units and posts every notification and change of connection state as
// WM_KVL_MESSAGE to the notify queue. Transact sends one request and waits for the
// reply that carries its own serial.
//
// Threads: the owner (Open, Transact, Close) and the worker; Close may also come from
// another thread while a Transact waits, and ends that wait at once.

#include "framework/net/KvlCodecParams.h"
#include "framework/net/KvlGreetingReader.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlPeer.h"
#include "framework/net/KvlReassembly.h"
#include "framework/util/KvlBuffer.h"
#include "platform/Socket.h"
#include "platform/WakeDescriptor.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The worker loop's two kinds of event: socket events and the ready probe.
constexpr uint32_t KVL_MSG_SELECT = 0x2B11;
constexpr uint32_t KVL_MSG_READY = 0x2B12;

// -1 for a handle of -1 or 0 or a socket that is not an established TCP connection;
// else 0 or more (the connect time is not kept, only "differs from -1" is asked).
int GetConnectSeconds(int socket);
bool IsSocketConnected(int socket);
// Nothing to register on this platform; kept for the application's start-up and exit.
bool RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
// An empty host gives the any-address (0); else the dotted address or the first IPv4
// address the name resolves to. Texts that are not host names are refused.
bool ResolveAddress(const std::string& host, uint32_t& address);

class CKvlSocket : public KvlMessageSink {
public:
    static constexpr int kModeGreet = 0;      // this side sends the greeting
    static constexpr int kModeAwaitGreeting = 1;  // this side waits for the other side's
    static constexpr int kReadyWaitMs = 5000;
    static constexpr int kWritableWaitMs = 1000;
    static constexpr int kPiecesPerWake = 16;  // then poll() again, so a stop is seen

    CKvlSocket(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags, int crcAlways,
               int maxChunk);
    // Closes a connection that is still open, so the worker never outlives the socket.
    ~CKvlSocket() override;
    CKvlSocket(const CKvlSocket&) = delete;
    CKvlSocket& operator=(const CKvlSocket&) = delete;

    // Creates a socket (or takes the one Bind made) and opens it; queue ids of 0 mean
    // none. The greeting is sent as int32 length and the bytes.
    virtual bool Connect(const std::string& host, uint16_t port, int timeoutSeconds, uint32_t notifyWindow,
                         uint32_t notifyThread, int mode, const uint8_t* greeting, size_t greetingLength,
                         int waitMs);
    // Ends the connection; harmless on a socket that was never opened.
    virtual void Close();
    // Opens a socket that is already connected; the peer's key is "host:port".
    virtual bool Attach(platform::TcpSocket socket, uint32_t notifyWindow, uint32_t notifyThread, int mode,
                        const uint8_t* greeting, size_t greetingLength, int waitMs, const std::string& host,
                        uint16_t port, int timeoutSeconds);
    // Sends the request and, when origin.replyExpected is set, waits up to timeoutMs
    // for its reply, which then belongs to the caller. Flags of 0 mean the socket's
    // own; crc 1 (or the socket's CRC-always flag) protects every unit. timedOut is
    // set only when a request went out and its reply did not come.
    virtual bool Transact(const OriginBlock& origin, const MessageRecord& request, MessageRecord& reply,
                          bool& timedOut, int timeoutMs, uint32_t cipherFlags, uint32_t compressFlags, int crc,
                          const std::string& host, uint16_t port);
    virtual int32_t GetSocketHandle() const { return socketHandle_.load(); }
    virtual int32_t GetPeerId() const { return peerId_.load(); }
    virtual void SetPeerId(int32_t id) { peerId_.store(id); }
    virtual bool IsConnected() const;
    virtual void SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    // Creates the socket when there is none and binds it to the local address; the
    // next Connect leaves from it.
    virtual bool Bind(const std::string& host, uint16_t port);

    const KvlCodecParams& CodecParams() const { return params_; }
    int MaxChunk() const { return maxChunk_; }
    bool CrcAlways() const { return crcAlways_; }
    int64_t GetReadEventCount() const { return readEvents_.load(); }
    int64_t GetBytesRead() const { return bytesRead_.load(); }
    // The most raw bytes the receive side held at once since Open.
    size_t GetPeakBufferedBytes() const { return peakBuffered_.load(); }

protected:
    enum class ReadResult { Ok, Closed, Failed };

    virtual bool Open(uint32_t notifyWindow, uint32_t notifyThread, int mode, const uint8_t* greeting,
                      size_t greetingLength, int waitMs, const std::string& host, uint16_t port,
                      int timeoutSeconds, bool alreadyConnected);
    virtual void MarkPeersClosing();
    virtual void RemoveAllPeers();
    virtual std::shared_ptr<KvlPeer> AddPeer(const std::string& host, uint16_t port);
    // The peer under the key, else the first one (null when there is none).
    virtual std::shared_ptr<KvlPeer> FindPeer(const std::string& host, uint16_t port);
    virtual std::shared_ptr<KvlPeer> GetFirstPeer();
    // Puts the record under the key, replacing one that was there.
    virtual void SetPeer(const std::string& key, std::shared_ptr<KvlPeer> peer);
    virtual bool CreateSocket();
    virtual bool ConnectWithTimeout(const std::string& host, uint16_t port, int timeoutSeconds);
    // The wake-up descriptor and the poll set of the worker.
    virtual bool CreateNotifyWindow();
    virtual bool WaitWorkerReady();
    virtual void WorkerLoop();
    void DeliverMessage(KvlPostedMessage message) override;
    void DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record) override;
    virtual void PostConnectionError();
    virtual void PostConnectionClosed();
    virtual ReadResult OnReadable();
    virtual void OnWritable();
    virtual bool SendChunks(KvlPeer& peer, const CKvlBuffer& chunkList, bool replyExpected, bool crc,
                            int32_t& requestSerial);
    virtual bool SendUnit(const std::vector<uint8_t>& unit);
    virtual bool SendRaw(const uint8_t* bytes, size_t length);
    virtual long Recv(void* out, size_t n, platform::SocketIo& io);
    virtual long Send(const void* bytes, size_t n, platform::SocketIo& io);
    virtual ReadResult ReadAll(KvlPeer& peer);
    // The bytes sent; waits up to 1000 ms for writability each time the socket is full.
    virtual size_t SendAll(const uint8_t* bytes, size_t length);
    virtual size_t GetReadSize() const { return kKvlReadPiece; }
    // True when the hook claims a piece that was read; the library keeps every piece.
    virtual bool FilterRaw(const uint8_t*, size_t) { return false; }
    // Sets the awaited reply serial (0: none) and clears the reply mark.
    virtual void SetPendingReply(KvlPeer& peer, int32_t requestSerial);
    virtual int32_t GetPendingReply(KvlPeer& peer);
    virtual bool WaitFirstData(KvlPeer& peer, int waitMs);
    // Takes the other side's greeting from the front of a piece; answers how many of
    // the bytes belonged to it.
    virtual size_t TakeFirstData(KvlPeer& peer, const uint8_t* bytes, size_t length);
    virtual int Split(const CKvlBuffer& input, CKvlBuffer& output);

private:
    friend void KvlWorkerThreadProc(CKvlSocket* socket);
    class InFlight;

    void OnWorkerMessage(uint32_t message, int events);
    void TakeBytes(KvlPeer& peer, const uint8_t* bytes, size_t length);
    void PostRecord(KvlPostedMessage message);
    void StopWatching();
    bool WaitWritable();
    uint32_t NotifyTarget() const { return notifyWindow_ ? notifyWindow_ : notifyThread_; }

    std::atomic<int32_t> socketHandle_{-1};
    std::atomic<int32_t> peerId_{0};
    KvlCodecParams params_;
    bool crcAlways_;
    int maxChunk_;
    int mode_ = kModeGreet;
    uint32_t notifyWindow_ = 0;
    uint32_t notifyThread_ = 0;

    platform::TcpSocket socket_;
    bool boundPending_ = false;
    std::mutex sendLock_;  // the units of one request go out whole; Close waits for it

    std::thread worker_;
    std::atomic<bool> workerRunning_{false};
    platform::WakeDescriptor wake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readyProbe_{false};
    std::atomic<bool> writeWanted_{false};
    std::mutex stateLock_;  // ready_, writable_, socketGone_
    std::condition_variable stateEvent_;
    bool ready_ = false;
    bool writable_ = false;
    bool socketGone_ = false;

    // Worker thread only.
    bool watchSocket_ = false;
    bool firstDataPending_ = false;
    KvlGreetingReader greeting_;
    KvlPeer* dispatchPeer_ = nullptr;

    std::atomic<int64_t> bytesRead_{0};
    std::atomic<int64_t> readEvents_{0};
    std::atomic<size_t> peakBuffered_{0};

    std::mutex peerLock_;
    std::vector<std::pair<std::string, std::shared_ptr<KvlPeer>>> peers_;

    std::mutex inFlightLock_;
    std::condition_variable inFlightDone_;
    int requestsInFlight_ = 0;
};

// The worker thread's body.
void KvlWorkerThreadProc(CKvlSocket* socket);
