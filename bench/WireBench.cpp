// The game connection's hot paths in bytes per second, each next to its anchor on the
// same bytes: unit build and validation and the reassembly of 4 KiB and 1 MiB messages
// beside a plain copy plus zlib's crc32, the codec at 256 B and 64 KiB with the cipher
// beside raw OpenSSL AES-128-ECB, with compression beside zlib's compress. Closes with
// the interleaved table (ours / anchor) and the time of one 16 MiB message. The loopback
// case sends a 64 KiB message through the whole connection (encoding, units, the socket,
// the worker's reassembly and decoding, the post to the receiver's queue) beside the
// same bytes sent and received raw over a loopback TCP pair.
//
//   bench_wire [--no-table] [--rounds=N] [--only=TEXT] [benchmark options]
// --only limits the table to the cases whose name holds the text.

#include "BenchCompare.h"

#include "framework/net/KvlCodec.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlReassembly.h"
#include "framework/net/KvlSocket.h"
#include "framework/net/KvlWire.h"
#include "framework/util/KvlBuffer.h"
#include "platform/Socket.h"
#include "platform/ThreadQueue.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The codec cases and the raw OpenSSL anchor take this one key, so both sides of a cipher
// comparison do the same AES work. Its 16 bytes must agree with the 128 that Params puts in
// keyBits.
const uint8_t kKey[16] = {0x3A, 0x91, 0x07, 0xC4, 0x55, 0xE2, 0x18, 0x6F,
                          0xA0, 0x2D, 0x73, 0xB9, 0x4E, 0x01, 0xCC, 0x86};

// A linear congruential generator with a fixed seed gives the same bytes on each call and each
// run, so ours and the anchor see equal data. The top byte of the state is taken because the low
// bits of such a generator repeat after short periods. The first state is 0xD3DC167E, so the first
// byte is 0xD3.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Text-like bytes that compress as a game record would.
std::vector<uint8_t> Compressible(size_t n)
{
    static const char words[] = "player seat card score table round pass bomb ";
    std::vector<uint8_t> bytes(n);
    uint32_t x = 7;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // When the top four bits of x are zero, about one byte in sixteen, a pseudo-random byte
        // breaks the repeating text. Otherwise the text is read cyclically without its terminating
        // zero: it has 45 characters, so i = 45 starts again at the "p" of "player".
        bytes[i] = (x >> 28) == 0 ? static_cast<uint8_t>(x >> 20) : static_cast<uint8_t>(words[i % (sizeof words - 1)]);
    }
    return bytes;
}

// A flag of 0 switches that layer off. The key is set even when the cipher is off, so the result
// has the same form for each combination.
KvlCodecParams Params(bool cipher, bool compress)
{
    KvlCodecParams params;
    std::memcpy(params.key.data(), kKey, sizeof kKey);
    params.keyBits = 128;
    params.hasKey = true;
    params.cipherFlags = cipher ? kKvlAesFlag : 0;
    params.compressFlags = compress ? kKvlZipFlag : 0;
    return params;
}

class NullSink : public KvlMessageSink {
public:
    // Counts just the messages that carry a record, so one arriving without a record does not show
    // up in the total that Reassemble returns.
    void DeliverMessage(KvlPostedMessage message) override { delivered += message.record ? 1 : 0; }
    void DeliverReply(std::unique_ptr<OriginBlock>, std::unique_ptr<MessageRecord>) override {}
    long delivered = 0;
};

// The bytes of one message as they arrive: units with CRCs.
std::vector<uint8_t> MessageBytes(size_t dataSize, const KvlCodecParams& params)
{
    AppHeader header;
    header.words[1] = 229500;
    std::vector<uint8_t> data = Pattern(dataSize);
    CKvlBuffer encoded, list;
    // Failure ends the program, since timing an empty or partial message would give a figure that
    // looks valid.
    if (!EncodeMessage(header, data.data(), data.size(), params, encoded))
        std::abort();
    SplitChunks(encoded, list, kKvlMaxChunk);
    int32_t serial = 0;
    std::vector<uint8_t> all;
    // The units are laid end to end with nothing between them, as a TCP stream would carry them,
    // so the receiving side has to find their borders itself.
    for (const auto& unit : BuildMessageUnits(list, kKvlUnitKindMessage, 7, false, serial, true))
        all.insert(all.end(), unit.begin(), unit.end());
    return all;
}

// Hands the bytes over in reads of 4096 bytes, as the socket worker does.
long Reassemble(const std::vector<uint8_t>& bytes, const KvlCodecParams& params)
{
    // A new peer for each call means that no partial unit or message is left from the previous
    // call. The cost of setting it up is therefore part of the measured time.
    KvlPeerReassembly peer(1, 1, params, kKvlMaxChunk);
    NullSink sink;
    for (size_t at = 0; at < bytes.size(); at += kKvlReadPiece) {
        // The last read takes what remains: 10000 bytes arrive as 4096, 4096 and 1808. The cuts
        // ignore unit borders, so a unit may be split over two reads.
        size_t n = bytes.size() - at < kKvlReadPiece ? bytes.size() - at : kKvlReadPiece;
        peer.OnReceived(bytes.data() + at, n, sink);
    }
    return sink.delivered;
}

// memcpy plus zlib's crc32 of the same bytes.
struct CopyCrc {
    // Just a reference to the source is kept, so the vector must outlive this object. The target
    // is allocated here, which keeps the allocation out of the timed call.
    explicit CopyCrc(const std::vector<uint8_t>& from) : source(from), target(from.size()) {}
    uint32_t operator()()
    {
        std::memcpy(target.data(), source.data(), source.size());
        return static_cast<uint32_t>(crc32(0, target.data(), static_cast<uInt>(target.size())));
    }
    const std::vector<uint8_t>& source;
    std::vector<uint8_t> target;
};

// Raw EVP AES-128-ECB over the same bytes, one context kept.
struct RawAes {
    // The length is rounded down to a block and one whole block is added, the way PKCS#7 padding
    // lengthens data: 256 becomes 272 and 65536 becomes 65552. The input is thus a whole number of
    // 16-byte blocks, which ECB without padding requires.
    RawAes(size_t n, bool encrypt) : in(Pattern(n - n % 16 + 16)), out(in.size()), ctx(EVP_CIPHER_CTX_new())
    {
        EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, encrypt ? 1 : 0);
        // With padding on, a decrypting context holds back its last block until the final call.
        // With it off, whole blocks go straight through EVP_CipherUpdate, so the context can be
        // used again with no final call, and decrypting arbitrary pattern bytes meets no padding
        // check.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
    }
    ~RawAes() { EVP_CIPHER_CTX_free(ctx); }
    RawAes(const RawAes&) = delete;
    int operator()()
    {
        int written = 0;
        EVP_CipherUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size()));
        return written;
    }
    // The constructor sizes out from in.size(), and members are initialised in order of
    // declaration, so in has to stay ahead of out.
    std::vector<uint8_t> in, out;
    EVP_CIPHER_CTX* ctx;
};

// A connected pair on loopback: the sending socket greets, the receiving one (on the
// accepted descriptor) waits for the greeting and posts what it decodes to its queue.
struct LoopbackConnection {
    // The whole handshake is started from one thread, so the order matters: listen, connect, wait
    // for the pending connection, then attach the accepted descriptor. Connecting before the
    // accept works because the kernel completes TCP connections into the listen backlog. Port 0
    // lets the system choose a free port, which LocalPort then reports. The greeting is sent with
    // its terminating zero, 21 bytes in all. Failure of a step aborts.
    explicit LoopbackConnection(const KvlCodecParams& params)
        : sender(params.KeyPointer(), params.keyBits, params.cipherFlags, params.compressFlags, 1, kKvlMaxChunk),
          receiver(params.KeyPointer(), params.keyBits, params.cipherFlags, params.compressFlags, 1, kKvlMaxChunk)
    {
        static const char greeting[] = "Hello! Game Channel.";
        if (!listener.Create() || !listener.BindAndListen(0, 1) ||
            !sender.Connect("127.0.0.1", listener.LocalPort(), 5, 0, 0, CKvlSocket::kModeGreet,
                            reinterpret_cast<const uint8_t*>(greeting), sizeof greeting, 5000) ||
            listener.Wait(platform::TcpSocket::kReadable, 5000) == 0 ||
            !receiver.Attach(listener.Accept(), 0, queue.Id(), CKvlSocket::kModeAwaitGreeting, nullptr, 0, 5000, "",
                             0, 0))
            std::abort();
        request.header.words[1] = 229510;
        std::vector<uint8_t> data = Pattern(64u << 10);
        // The request is built once and sent again by each call, so filling it is not timed.
        // dataLength must match the size of the array allocated below.
        request.dataLength = static_cast<int32_t>(data.size());
        request.data.reset(new uint8_t[data.size()]);
        std::memcpy(request.data.get(), data.data(), data.size());
    }
    ~LoopbackConnection()
    {
        sender.Close();
        receiver.Close();
    }
    LoopbackConnection(const LoopbackConnection&) = delete;

    // One message out and its decoded record taken from the receiver's queue.
    int32_t operator()()
    {
        // Transact sends on this thread, then the call blocks until the receiver's post arrives,
        // for at most five seconds. One message is taken for each one sent, so the queue does not
        // grow from call to call. A failure or a timeout aborts and leaves no false figure.
        OriginBlock origin;
        MessageRecord reply;
        bool timedOut = false;
        if (!sender.Transact(origin, request, reply, timedOut, 5000, 0, 0, 1, "", 0))
            std::abort();
        platform::QueuedMessage message;
        if (!queue.WaitTake(message, std::chrono::seconds(5)))
            std::abort();
        auto* posted = platform::PayloadValue<KvlPostedMessage>(message.payload.get());
        return posted && posted->record ? posted->record->dataLength : 0;
    }

    platform::TcpSocket listener;
    // Declared ahead of the sockets, so it is destroyed after them: the receiver is given this
    // queue's id and posts to it from its worker.
    platform::ThreadQueue queue;
    CKvlSocket sender;
    CKvlSocket receiver;
    MessageRecord request;
};

// The same bytes through a raw loopback TCP pair, sent and received on one thread.
struct RawLoopback {
    explicit RawLoopback(size_t n) : bytes(Pattern(n)), in(n)
    {
        // StartConnect may return with the connection still in progress, so just an outright
        // failure is refused here. The wait for writability at the end of the constructor lets the
        // connection finish before the first timed send.
        uint32_t loopback = 0;
        if (!listener.Create() || !listener.BindAndListen(0, 1) || !platform::ParseIPv4("127.0.0.1", loopback) ||
            !out.Create() || out.StartConnect(loopback, listener.LocalPort()) == platform::SocketIo::Failed ||
            listener.Wait(platform::TcpSocket::kReadable, 5000) == 0)
            std::abort();
        peer = listener.Accept();
        out.Wait(platform::TcpSocket::kWritable, 5000);
    }
    RawLoopback(const RawLoopback&) = delete;

    // Sending and receiving alternate because one thread plays both ends: sending everything first
    // could stall once the socket buffers were full, with nobody draining them. A short send or
    // receive just moves its counter on, and the next pass continues from there.
    size_t operator()()
    {
        size_t sent = 0, received = 0;
        platform::SocketIo io;
        while (received < bytes.size()) {
            if (sent < bytes.size()) {
                long n = out.Send(bytes.data() + sent, bytes.size() - sent, io);
                if (n > 0)
                    sent += static_cast<size_t>(n);
            }
            // Zero means the other end has closed, so the missing bytes can never come. A negative
            // result leads to a wait only once everything is sent; before that, the loop goes back
            // to send more.
            long got = peer.Receive(in.data() + received, in.size() - received, io);
            if (got > 0)
                received += static_cast<size_t>(got);
            else if (got == 0)
                std::abort();
            else if (sent == bytes.size())
                peer.Wait(platform::TcpSocket::kReadable, 1000);
        }
        return received;
    }

    std::vector<uint8_t> bytes, in;
    platform::TcpSocket listener, out, peer;
};

// One row of the table. The closures hold their data through shared pointers, so it lives as long
// as the case does. The one byte count turns both call rates into MB/s, so ours and the anchor
// must stand for the same amount of data.
struct Case {
    std::string name;
    std::string anchorName;
    double bytes;  // per call
    std::function<void()> ours;
    std::function<void()> anchor;
    double goal;  // the ratio ours / anchor aimed at, 0 for none
};

// The value goes to DoNotOptimize so that the compiler cannot drop a call whose result nobody
// reads. Taking it by value lets temporaries be passed.
template <class T>
void Keep(T value)
{
    benchmark::DoNotOptimize(value);
}

// Buffers, contexts and connections are made here, ahead of the timing, and the closures share
// them. This happens for the complete list, even when the table is later limited to a few names.
std::vector<Case> MakeCases()
{
    std::vector<Case> cases;

    // Unit build and validation of a whole 4000-byte chunk.
    {
        auto body = std::make_shared<std::vector<uint8_t>>(Pattern(kKvlMaxChunk));
        auto unit = std::make_shared<std::vector<uint8_t>>();
        TransportHeader header;
        header.kind = kKvlUnitKindMessage;
        header.requestSerial = 1;
        header.chunkNumber = 1;
        *unit = BuildUnit(header, body->data(), body->size(), true);
        // This anchor refers to the unit but does not own it. The closure of unit_validate_4000
        // holds the unit, so that case must stay in the list as long as unit_build_4000 uses this
        // anchor.
        auto anchor = std::make_shared<CopyCrc>(*unit);
        cases.push_back({"unit_build_4000", "memcpy+crc32", double(unit->size()),
                         [body, header] { Keep(BuildUnit(header, body->data(), body->size(), true)); },
                         [anchor] { Keep((*anchor)()); }, 0});
        cases.push_back({"unit_validate_4000", "memcpy+crc32", double(unit->size()),
                         [unit] { Keep(ValidateUnit(unit->data(), unit->size(), kKvlMaxChunk)); },
                         [anchor] { Keep((*anchor)()); }, 0});
    }

    // Reassembly: units in, one decoded message out.
    for (size_t size : {size_t{4096}, size_t{1} << 20}) {
        for (bool cipher : {false, true}) {
            KvlCodecParams params = Params(cipher, false);
            auto bytes = std::make_shared<std::vector<uint8_t>>(MessageBytes(size, params));
            auto anchor = std::make_shared<CopyCrc>(*bytes);
            std::string name = std::string("reassemble_") + (size == 4096 ? "4K" : "1M") + (cipher ? "_aes" : "");
            // The byte count is that of the units, headers included, because the anchor copies and
            // sums those same bytes. A goal is set just for the plain cases: the anchor does no
            // decryption to compare with.
            cases.push_back({name, "memcpy+crc32", double(bytes->size()),
                             [bytes, params] { Keep(Reassemble(*bytes, params)); }, [anchor] { Keep((*anchor)()); },
                             cipher ? 0 : 0.5});
        }
    }

    // The codec's layers, both directions.
    for (size_t size : {size_t{256}, size_t{64} << 10}) {
        const std::string tag = size == 256 ? "256" : "64K";
        // Exactly one layer is on in each pass, cipher or compression, so each is measured alone
        // against its own anchor.
        for (bool zip : {false, true}) {
            // The codec keeps a pointer to the key.
            auto params = std::make_shared<KvlCodecParams>(Params(!zip, zip));
            // Compression gets repetitive text because pseudo-random bytes would hardly shrink.
            // The cost of AES does not depend on the content, so the pattern will do there.
            auto plain = std::make_shared<std::vector<uint8_t>>(zip ? Compressible(size) : Pattern(size));
            auto work = std::make_shared<CKvlBuffer>();
            auto codec = std::make_shared<CKvlCodec>(params->KeyPointer(), params->keyBits, params->cipherFlags,
                                                     params->compressFlags);
            CKvlBuffer sealedBuffer;
            sealedBuffer.Assign(plain->data(), plain->size());
            // Mode 1 encodes and mode 2 decodes, replacing the contents of the buffer. The encoded
            // form made here once is the input of the decode case.
            codec->Run(sealedBuffer, 1);
            auto sealed = std::make_shared<std::vector<uint8_t>>(sealedBuffer.GetData(),
                                                                 sealedBuffer.GetData() + sealedBuffer.GetSize());
            // The closure names params without using it in its body, to keep alive the key that
            // the codec points to. The work buffer is filled again on each call because Run
            // changes it, so that copy counts in our time.
            auto encode = [params, plain, work, codec] {
                work->Assign(plain->data(), plain->size());
                Keep(codec->Run(*work, 1));
            };
            auto decode = [params, sealed, work, codec] {
                work->Assign(sealed->data(), sealed->size());
                Keep(codec->Run(*work, 2));
            };
            if (!zip) {
                auto rawEncrypt = std::make_shared<RawAes>(size, true);
                auto rawDecrypt = std::make_shared<RawAes>(size, false);
                // The goal of 0.7 applies to the 64 KiB size; the 256-byte cases are shown without
                // one.
                cases.push_back({"codec_aes_encode_" + tag, "evp_aes128_ecb_enc", double(size), encode,
                                 [rawEncrypt] { Keep((*rawEncrypt)()); }, size == 256 ? 0 : 0.7});
                cases.push_back({"codec_aes_decode_" + tag, "evp_aes128_ecb_dec", double(size), decode,
                                 [rawDecrypt] { Keep((*rawDecrypt)()); }, size == 256 ? 0 : 0.7});
            } else {
                // compressBound is zlib's worst-case output size, so compress cannot run out of
                // room even on data that does not shrink.
                auto room = std::make_shared<std::vector<uint8_t>>(compressBound(static_cast<uLong>(size)));
                auto packed = std::make_shared<std::vector<uint8_t>>(*room);
                auto zlibCompress = [plain, room] {
                    // zlib reads n as the room available and overwrites it with the length
                    // produced, so it must be set afresh for each call.
                    uLongf n = static_cast<uLongf>(room->size());
                    Keep(::compress(room->data(), &n, plain->data(), static_cast<uLong>(plain->size())));
                };
                uLongf packedSize = static_cast<uLongf>(packed->size());
                ::compress(packed->data(), &packedSize, plain->data(), static_cast<uLong>(plain->size()));
                // Cut to the length really produced, since uncompress is given the vector's size
                // as its input length.
                packed->resize(packedSize);
                auto unpacked = std::make_shared<std::vector<uint8_t>>(size);
                auto zlibUncompress = [packed, unpacked] {
                    uLongf n = static_cast<uLongf>(unpacked->size());
                    Keep(::uncompress(unpacked->data(), &n, packed->data(), static_cast<uLong>(packed->size())));
                };
                cases.push_back({"codec_zip_encode_" + tag, "zlib_compress", double(size), encode, zlibCompress, 0});
                cases.push_back({"codec_zip_decode_" + tag, "zlib_uncompress", double(size), decode, zlibUncompress, 0});
            }
        }
    }
    // The whole connection on loopback with the game channel's settings.
    {
        auto connection = std::make_shared<LoopbackConnection>(Params(true, false));
        auto raw = std::make_shared<RawLoopback>(size_t{64} << 10);
        cases.push_back({"loopback_64K_aes", "raw_tcp_loopback", double(64u << 10),
                         [connection] { Keep((*connection)()); }, [raw] { Keep((*raw)()); }, 0});
    }
    return cases;
}

// The lambda takes copies of bytes and run because the benchmark library calls it later, after
// this function has returned. Bytes per call times iterations gives the total from which the
// library works out its rate.
void Register(const std::string& name, double bytes, const std::function<void()>& run)
{
    benchmark::RegisterBenchmark(name.c_str(), [bytes, run](benchmark::State& state) {
        for (auto _ : state)
            run();
        state.SetBytesProcessed(static_cast<int64_t>(bytes * double(state.iterations())));
    });
}

// One message of nearly the largest size a connection keeps, in 4096-byte reads.
void HugeMessage()
{
    // The 64 KiB held back leave room below the limit for what encoding adds to the data. With a
    // limit of 16 MiB the line printed shows 15.9 MiB.
    const size_t size = kKvlMaxMessageBytes - (64u << 10);
    KvlCodecParams params = Params(true, false);
    std::vector<uint8_t> bytes = MessageBytes(size, params);
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    long delivered = Reassemble(bytes, params);
    double ours = std::chrono::duration<double>(Clock::now() - start).count();
    // Built before the clock restarts, so allocating and clearing the target is not charged to the
    // anchor. Both times here come from a single run, not from the best of several rounds.
    CopyCrc anchor(bytes);
    start = Clock::now();
    Keep(anchor());
    double theirs = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("\none %.1f MiB message with cipher (%zu bytes of units, %ld delivered): %.1f ms; "
                "memcpy+crc32 of the same bytes %.1f ms\n",
                double(size) / (1 << 20), bytes.size(), delivered, ours * 1e3, theirs * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::TableOptions options = bench::ReadTableOptions(argc, argv);
    const int rounds = options.rounds;
    // Must live until the table is done: its closures own the data that some anchors merely refer
    // to.
    std::vector<Case> cases = MakeCases();
    for (const Case& c : cases) {
        Register("ours/" + c.name, c.bytes, c.ours);
        Register("anchor/" + c.name + "/" + c.anchorName, c.bytes, c.anchor);
    }
    if (!bench::RunRegistered(options))
        return 0;

    std::printf("\nours against the anchor, interleaved, best of %d rounds (MB/s):\n", rounds);
    std::printf("%-22s %-20s %10s %10s %6s %6s\n", "ours", "anchor", "ours", "anchor", "ratio", "goal");
    for (const Case& c : cases) {
        if (!options.only.empty() && c.name.find(options.only) == std::string::npos)
            continue;
        // Compare yields calls per second for each side, so a ratio above 1 means ours is faster.
        // At 65536 bytes a call, 5000 calls a second print as 328 MB/s.
        auto [a, b] = bench::Compare(c.ours, c.anchor, rounds);
        double ratio = a / b;
        std::string goal = c.goal > 0 ? (ratio >= c.goal ? "met" : "MISSED") : "-";
        std::printf("%-22s %-20s %10.0f %10.0f %6.2f %6s\n", c.name.c_str(), c.anchorName.c_str(), a * c.bytes / 1e6,
                    b * c.bytes / 1e6, ratio, goal.c_str());
    }
    // A table limited by name leaves out the huge message as well, since it is not one of the
    // named cases.
    if (options.only.empty())
        HugeMessage();
    return 0;
}
