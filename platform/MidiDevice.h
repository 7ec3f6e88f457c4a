#pragma once
// A MIDI output stream: the caller queues buffers of timed stream events, the device
// plays them in order and hands each buffer back through the callback when it is done.
// Callbacks come on the device's own thread (MOM_DONE, MOM_POSITIONCB) or on the calling
// thread (MOM_OPEN, MOM_CLOSE, and the MOM_DONE of buffers handed back by Stop and Reset).
// No device lock is held during a callback; the callback may queue buffers with Out but
// must make no other call of the device.
//
// Results: 0 on success, otherwise one of the MIDI_ERROR codes.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

constexpr uint32_t MIDI_OK = 0;
constexpr uint32_t MIDI_ERROR = 1;                // unspecified failure
constexpr uint32_t MIDI_ERROR_ALLOCATED = 4;      // the stream is already open
constexpr uint32_t MIDI_ERROR_INVALID_HANDLE = 5; // the stream is not open
constexpr uint32_t MIDI_ERROR_NO_DRIVER = 6;      // no output could be opened
constexpr uint32_t MIDI_ERROR_UNPREPARED = 64;    // the header was not prepared
constexpr uint32_t MIDI_ERROR_STILL_PLAYING = 65; // the header is still queued

// One stream event is three 32-bit words {delta ticks, stream id (0), event word}.
constexpr uint32_t MIDI_STREAM_EVENT_SIZE = 12;
// Event types in the high byte of the event word.
constexpr uint32_t MEVT_SHORTMSG = 0x00; // low three bytes: status, data 1, data 2
constexpr uint32_t MEVT_TEMPO = 0x01;    // low three bytes: microseconds per quarter note
constexpr uint32_t MEVT_NOP = 0x02;
// The device reports the event through MOM_POSITIONCB once it has played it.
constexpr uint32_t MEVT_F_CALLBACK = 0x40000000;

inline uint32_t MidiEventType(uint32_t eventWord)
{
    return (eventWord >> 24) & 0x3F;
}
inline uint32_t MidiEventParameter(uint32_t eventWord)
{
    return eventWord & 0x00FFFFFF;
}

// Header flags, kept by the device.
constexpr uint32_t MIDI_HEADER_DONE = 0x1;
constexpr uint32_t MIDI_HEADER_PREPARED = 0x2;
constexpr uint32_t MIDI_HEADER_QUEUED = 0x4;

struct MidiHeader {
    uint8_t* data = nullptr;    // the stream events
    uint32_t bufferLength = 0;  // bytes the data block holds
    uint32_t bytesRecorded = 0; // bytes of events in it
    uint32_t flags = 0;
    uint32_t offset = 0;  // offset of the event being reported by MOM_POSITIONCB
    void* user = nullptr; // the caller's
};

enum class MidiCallbackMessage { MOM_OPEN, MOM_CLOSE, MOM_DONE, MOM_POSITIONCB };

// `header` is the buffer of MOM_DONE and MOM_POSITIONCB (null otherwise); `offset` is the
// event's offset in the buffer for MOM_POSITIONCB.
using MidiCallback = void (*)(MidiCallbackMessage message, void* instance, MidiHeader* header,
                              uint32_t offset);

class MidiDevice {
public:
    virtual ~MidiDevice() = default;

    // Opens the stream, paused, with the default time division (96) and tempo (500000).
    virtual uint32_t Open(MidiCallback callback, void* instance) = 0;
    // Ticks per quarter note for the events that follow.
    virtual uint32_t SetTimeDivision(uint32_t division) = 0;
    virtual uint32_t PrepareHeader(MidiHeader& header) = 0;
    virtual uint32_t UnprepareHeader(MidiHeader& header) = 0;
    // Queues a prepared buffer; it plays after those queued before it.
    virtual uint32_t Out(MidiHeader& header) = 0;
    // Starts or resumes playing.
    virtual uint32_t Restart() = 0;
    // Holds the position; sounding notes are silenced.
    virtual uint32_t Pause() = 0;
    // Silences everything and hands every queued buffer back (MOM_DONE); the stream is then
    // paused at the start of whatever is queued next.
    virtual uint32_t Stop() = 0;
    // As Stop, and resets the channels' controllers.
    virtual uint32_t Reset() = 0;
    // Closes the stream; no callback comes after it returns. Refused while buffers are
    // queued.
    virtual uint32_t Close() = 0;
};

// A device of the installed kind (platform/MediaBackends.h) playing through the given
// General MIDI SoundFont on the named audio driver (empty: the synthesizer's default);
// null when none is installed. The media device's Open answers MIDI_ERROR_NO_DRIVER
// when the SoundFont or the audio output cannot be opened.
std::unique_ptr<MidiDevice> CreateMidiDevice(const std::string& soundFontPath,
                                             const std::string& audioDriver = "");

} // namespace platform
