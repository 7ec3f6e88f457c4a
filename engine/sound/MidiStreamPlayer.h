#pragma once
// Plays a Standard MIDI File that lies in memory through a MIDI stream device. The
// file's tracks are merged by time into 12-byte stream events; two buffers of events
// stay queued at the device, and each is refilled on the device's thread when it comes
// back. Play with or without looping, pause, resume and stop; volume controllers are
// watched while they play.
//
// Threads: Load, Play, Pause, Resume, Stop and Service run on the GUI thread;
// OnBufferDone and OnPositionCallback run on the device's thread. The flags and the stop
// state are atomics; the track reader, the converter and the buffers are guarded by one
// lock. The closing and re-preparing that follows the end of the music never runs on
// the device's thread: it is left for the next Service (or Play, Stop) on the GUI thread.
//
// A buffer the device still holds when Stop's wait runs out is never unprepared, refilled
// or freed: it is set aside (the stream prepares new ones) until the device hands it
// back or the stream closes. A player destroyed before that leaves such buffers, and the
// target of the device's callbacks, to the device for the rest of the process.

#include "engine/sound/MidiFileReader.h"
#include "platform/MidiDevice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct MidiStreamEvent {
    uint32_t delta;    // ticks since the previous event
    uint32_t streamId; // always 0
    uint32_t event;    // short message in the low three bytes, event type in the high byte
};
static_assert(sizeof(MidiStreamEvent) == platform::MIDI_STREAM_EVENT_SIZE);

// Converter results.
constexpr int32_t MIDI_CONVERT_OK = 0;
constexpr int32_t MIDI_CONVERT_CORRUPT_TRACK = -101;
constexpr int32_t MIDI_CONVERT_STUCK = -102; // a read failed before
constexpr int32_t MIDI_CONVERT_DONE = -103;  // every track ended and no looping
constexpr int32_t MIDI_CONVERT_BUFFER_FULL = -104;
constexpr int32_t MIDI_CONVERT_META_SKIPPED = -105;

// Stop states.
constexpr uint32_t MIDI_STATE_NORMAL = 0;
constexpr uint32_t MIDI_STATE_STOPPING = 100;
constexpr uint32_t MIDI_STATE_STOPPED = 200; // both buffers back (or the wait ran out)
constexpr uint32_t MIDI_STATE_ENDING = 300;  // the last events are queued

// The message a notify target gets when a volume controller has played: first parameter
// the player, second (channel | volume * 65536).
constexpr uint32_t MIDI_VOLUME_NOTIFY_MESSAGE = 1047;

constexpr uint32_t MIDI_BUFFER_SIZE = 1024;
constexpr uint32_t MIDI_STOP_WAIT_MS = 2000;

class MidiStreamPlayer;
// Called on the device's thread, like a message posted to a window.
using MidiVolumeNotify =
    std::function<void(uint32_t message, MidiStreamPlayer& player, uint32_t channelAndVolume)>;

class MidiStreamPlayer {
public:
    explicit MidiStreamPlayer(platform::MidiDevice& device);
    virtual ~MidiStreamPlayer();
    MidiStreamPlayer(const MidiStreamPlayer&) = delete;
    MidiStreamPlayer& operator=(const MidiStreamPlayer&) = delete;

    // Hooks; the engine's player does nothing in them.
    virtual void OnError(uint32_t result);
    virtual void OnParseError(int track, const char* text);
    virtual void OnOpen();
    virtual void OnClose();
    // The device handed a buffer back (device thread).
    virtual void OnBufferDone(platform::MidiHeader* header);
    // A flagged event has played (device thread): a volume controller.
    virtual void OnPositionCallback(platform::MidiHeader* header, const MidiStreamEvent& event);

    // Parses the file, keeps its bytes, opens the stream and queues the first two
    // buffers, paused. Refused when a file is already loaded. The player owns the bytes.
    int Load(std::vector<uint8_t> bytes, MidiVolumeNotify notify = {});
    // Resumes when paused; else (stopping first when playing) starts from the prepared
    // position.
    int Play(bool loop);
    void Pause();
    void Resume();
    // Stops, waits for the buffers, closes; with `reprepare` opens the stream again at
    // the start of the music.
    int Stop(bool reprepare);
    int IsPlaying() const { return playing_.load() ? 1 : 0; }
    // Finishes an end of the music: closes the stream and prepares it again from the
    // start. GUI thread; cheap when there is nothing to do.
    void Service();

    // How long Stop waits for the device to hand the buffers back (2 s unless set).
    void SetStopWait(std::chrono::milliseconds wait) { stopWait_ = wait; }
    // Buffers set aside because the device held them after a stop.
    size_t WithheldBufferCount() const;

    bool HasFile() const { return hasFile_; }
    bool IsPaused() const { return paused_.load(); }
    bool IsLooping() const { return loop_.load(); }
    uint32_t GetStopState() const { return stopState_.load(); }
    uint16_t GetFormat() const { return file_.Format(); }
    uint16_t GetTrackCount() const { return static_cast<uint16_t>(file_.TrackCount()); }
    uint16_t GetDivision() const { return file_.Division(); }
    // Microseconds per quarter note; 0 until a tempo event was converted.
    uint32_t GetTempo() const;
    // Ticks of 60 ms at the current tempo; 0 until a tempo event was converted.
    uint32_t GetTickSpan() const;
    // 0 to 100.
    int GetChannelVolume(int channel) const;

private:
    static constexpr uint32_t STATUS_ALL_ENDED = 0x1;
    static constexpr uint32_t STATUS_READ_FAILED = 0x2;
    static constexpr uint32_t STATUS_EVENT_HELD = 0x4;

    struct StreamBuffer {
        platform::MidiHeader header;
        std::unique_ptr<uint8_t[]> block;
        uint32_t writeStart = 0;
        uint32_t capacity = MIDI_BUFFER_SIZE;
        uint32_t used = 0;
        uint32_t emptyTime = 0;
        bool overSpan = false;
    };

    // What the device's callbacks name: the player while it lives.
    struct DeviceLink {
        std::mutex lock;
        MidiStreamPlayer* player = nullptr;
    };

    static void DeviceCallback(platform::MidiCallbackMessage message, void* instance,
                               platform::MidiHeader* header, uint32_t offset);
    void Dispatch(platform::MidiCallbackMessage message, platform::MidiHeader* header, uint32_t offset);
    bool IsStreamBuffer(const platform::MidiHeader* header) const;
    // Unprepares and frees the set-aside buffers the device has handed back (GUI thread).
    void FreeReturnedBuffers();
    static void KeepForDevice(std::vector<std::unique_ptr<StreamBuffer>> buffers, std::unique_ptr<DeviceLink> link);

    bool ReadEvent(int track, MidiTrackEvent& event);
    int32_t ConvertEvent(const MidiTrackEvent& event, StreamBuffer& buffer);
    int32_t FillBuffer(StreamBuffer& buffer, bool reset);
    void Rewind();
    bool StartStream();
    bool QueueFirstBuffers();
    void AbandonStream();
    void WriteStreamEvent(StreamBuffer& buffer, uint32_t delta, uint32_t word);
    void ResetBookkeeping(StreamBuffer& buffer);
    void FinishEnding();
    void CloseStream();
    uint32_t TempoWord() const;

    platform::MidiDevice& device_;
    std::unique_ptr<DeviceLink> link_;
    std::chrono::milliseconds stopWait_{MIDI_STOP_WAIT_MS};

    // The file and its track positions (guarded by lock_ once the stream is open).
    MidiFileReader file_;
    bool hasFile_ = false;
    std::array<std::atomic<int>, 16> volumes_;
    MidiVolumeNotify notify_;

    // Stream state.
    bool open_ = false; // GUI thread only
    std::atomic<bool> playing_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> loop_{false};
    std::atomic<uint32_t> stopState_{MIDI_STATE_NORMAL};
    std::atomic<bool> reprepareDue_{false};
    mutable std::mutex lock_;
    std::condition_variable buffersReturned_; // "Wait For Buffer Return"

    // Converter and buffers (lock_).
    uint32_t currentTime_ = 0;
    uint32_t tempo_ = 0;
    uint32_t tempoScale_ = 100;
    uint32_t tickSpan_ = 0;
    bool repeatTempo_ = false;
    std::array<std::unique_ptr<StreamBuffer>, 2> buffers_; // stable headers: the device keeps their addresses
    struct Withheld {
        std::unique_ptr<StreamBuffer> buffer;
        bool returned = false;
    };
    std::vector<Withheld> withheld_;
    uint32_t nextRefill_ = 0;
    uint32_t givenBack_ = 0;
    uint32_t outstanding_ = 0; // buffers at the device
    uint32_t status_ = 0;
    MidiTrackEvent held_;
};
