#pragma once
// A MIDI device for tests: it records every call and every queued buffer, and plays
// nothing until the test hands buffers back with CompleteNext (on the test's thread, or
// any thread the test chooses).

#include "platform/MidiDevice.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class RecordingMidiDevice : public MidiDevice {
public:
    struct Event {
        uint32_t delta;
        uint32_t word;
    };

    uint32_t Open(MidiCallback callback, void* instance) override;
    uint32_t SetTimeDivision(uint32_t division) override;
    uint32_t PrepareHeader(MidiHeader& header) override;
    uint32_t UnprepareHeader(MidiHeader& header) override;
    uint32_t Out(MidiHeader& header) override;
    uint32_t Restart() override;
    uint32_t Pause() override;
    uint32_t Stop() override;
    uint32_t Reset() override;
    uint32_t Close() override;

    // Plays the oldest queued buffer: its events join Played(), each event flagged with
    // MEVT_F_CALLBACK is reported, then the buffer is handed back. False when none is
    // queued.
    bool CompleteNext();
    // CompleteNext until nothing is queued or `limit` buffers were played; answers the
    // count played.
    int CompleteAll(int limit = 10000);

    // The names of the calls, in order ("Open", "Out", ...).
    std::vector<std::string> Calls() const;
    size_t CountCalls(const std::string& name) const;
    void ClearCalls();
    std::vector<Event> Played() const;
    void ClearPlayed();
    size_t QueuedCount() const;
    bool IsOpen() const;
    bool IsRunning() const;
    uint32_t GetTimeDivision() const;
    // The events of each buffer queued so far, in the order they were queued.
    std::vector<std::vector<Event>> QueuedBuffers() const;

    // Makes the named call ("Open", "Out", "Stop", ...) answer MIDI_ERROR from now on.
    void FailCall(const std::string& name);
    // From now on Stop and Reset silence the stream but keep every queued buffer (as a
    // driver that hangs on to them does); CompleteNext still hands them back.
    void WithholdOnStop(bool withhold);

private:
    uint32_t Record(const std::string& name);
    void ReturnAll();
    static std::vector<Event> Decode(const MidiHeader& header);

    mutable std::mutex lock_;
    MidiCallback callback_ = nullptr;
    void* instance_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    bool withhold_ = false;
    uint32_t division_ = 96;
    std::deque<MidiHeader*> queue_;
    std::vector<std::string> calls_;
    std::vector<std::string> failing_;
    std::vector<Event> played_;
    std::vector<std::vector<Event>> queuedBuffers_;
};

} // namespace platform
