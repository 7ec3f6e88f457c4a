/*
 * Imitates a MIDI stream output without playing anything: Out queues the caller's headers, and
 * CompleteNext or ReturnAll hands them back with the done flag set. The usual order is Open,
 * PrepareHeader, Out, completion, UnprepareHeader, Close; calls out of order get the matching
 * error code. One mutex guards the device state, and callbacks run after it is released, on the
 * thread that made the call, so that they can call back into the device. Events are decoded twice,
 * once when queued and once when played, into separate records.
 */
#include "platform/headless/RecordingMidiDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Expects the caller to hold the lock. The call is logged even when it is set to fail, and a
// failing name keeps failing, since nothing removes it from the list.
uint32_t RecordingMidiDevice::Record(const std::string& name)
{
    calls_.push_back(name);
    if (std::find(failing_.begin(), failing_.end(), name) != failing_.end()) {
        return MIDI_ERROR;
    }
    return MIDI_OK;
}

// Keeps the first and third word of each event and skips the second. An incomplete event at the
// end of the buffer is dropped.
std::vector<RecordingMidiDevice::Event> RecordingMidiDevice::Decode(const MidiHeader& header)
{
    std::vector<Event> events;
    // Guards against a recorded length larger than the buffer itself.
    uint32_t length = std::min(header.bytesRecorded, header.bufferLength);
    for (uint32_t at = 0; at + MIDI_STREAM_EVENT_SIZE <= length; at += MIDI_STREAM_EVENT_SIZE) {
        uint32_t words[3];
        std::memcpy(words, header.data + at, sizeof(words));
        events.push_back({words[0], words[2]});
    }
    return events;
}

uint32_t RecordingMidiDevice::Open(MidiCallback callback, void* instance)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t result = Record("Open");
        if (result != MIDI_OK) {
            return result;
        }
        if (open_) {
            return MIDI_ERROR_ALLOCATED;
        }
        open_ = true;
        running_ = false;
        division_ = 96;
        callback_ = callback;
        instance_ = instance;
    }
    // The lock is not recursive, so a callback that used the device while it was held would
    // deadlock.
    if (callback) {
        callback(MidiCallbackMessage::MOM_OPEN, instance, nullptr, 0);
    }
    return MIDI_OK;
}

uint32_t RecordingMidiDevice::SetTimeDivision(uint32_t division)
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("SetTimeDivision");
    if (result == MIDI_OK) {
        division_ = division;
    }
    return result;
}

uint32_t RecordingMidiDevice::PrepareHeader(MidiHeader& header)
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("PrepareHeader");
    if (result == MIDI_OK) {
        header.flags |= MIDI_HEADER_PREPARED;
    }
    return result;
}

uint32_t RecordingMidiDevice::UnprepareHeader(MidiHeader& header)
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("UnprepareHeader");
    if (result != MIDI_OK) {
        return result;
    }
    // A queued header must stay prepared until it is handed back through completion, Stop or
    // Reset.
    if (header.flags & MIDI_HEADER_QUEUED) {
        return MIDI_ERROR_STILL_PLAYING;
    }
    header.flags &= ~MIDI_HEADER_PREPARED;
    return MIDI_OK;
}

// The queue stores the header's address, so the header and its data must stay alive and in place
// until the done callback. Queueing works whether or not the device is running.
uint32_t RecordingMidiDevice::Out(MidiHeader& header)
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("Out");
    if (result != MIDI_OK) {
        return result;
    }
    if (!open_) {
        return MIDI_ERROR_INVALID_HANDLE;
    }
    if (!(header.flags & MIDI_HEADER_PREPARED)) {
        return MIDI_ERROR_UNPREPARED;
    }
    header.flags = (header.flags | MIDI_HEADER_QUEUED) & ~MIDI_HEADER_DONE;
    queue_.push_back(&header);
    // Decoded now, so this record keeps what was queued even if the caller later refills the
    // buffer.
    queuedBuffers_.push_back(Decode(header));
    return MIDI_OK;
}

uint32_t RecordingMidiDevice::Restart()
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("Restart");
    if (result == MIDI_OK) {
        running_ = true;
    }
    return result;
}

uint32_t RecordingMidiDevice::Pause()
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t result = Record("Pause");
    if (result == MIDI_OK) {
        running_ = false;
    }
    return result;
}

void RecordingMidiDevice::WithholdOnStop(bool withhold)
{
    std::lock_guard<std::mutex> guard(lock_);
    withhold_ = withhold;
}

// Hands back every queued buffer without adding its events to the played record. With withholding
// on, the device stops running but the buffers stay queued, so Close and UnprepareHeader keep
// answering that they are still playing.
void RecordingMidiDevice::ReturnAll()
{
    std::deque<MidiHeader*> returned;
    MidiCallback callback;
    void* instance;
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
        if (withhold_)
            return;
        // Emptying the queue before the callbacks means a buffer queued again from a callback
        // waits in the new queue and is not returned in this round.
        returned.swap(queue_);
        callback = callback_;
        instance = instance_;
    }
    for (MidiHeader* header : returned) {
        // Flags change before the callback, which may therefore unprepare or requeue the header at
        // once. The header is not touched after its callback.
        header->flags = (header->flags & ~MIDI_HEADER_QUEUED) | MIDI_HEADER_DONE;
        if (callback) {
            callback(MidiCallbackMessage::MOM_DONE, instance, header, 0);
        }
    }
}

uint32_t RecordingMidiDevice::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t result = Record("Stop");
        if (result != MIDI_OK) {
            return result;
        }
    }
    // Called outside the block above because it takes the same lock.
    ReturnAll();
    return MIDI_OK;
}

uint32_t RecordingMidiDevice::Reset()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t result = Record("Reset");
        if (result != MIDI_OK) {
            return result;
        }
    }
    ReturnAll();
    return MIDI_OK;
}

uint32_t RecordingMidiDevice::Close()
{
    MidiCallback callback;
    void* instance;
    {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t result = Record("Close");
        if (result != MIDI_OK) {
            return result;
        }
        if (!open_) {
            return MIDI_ERROR_INVALID_HANDLE;
        }
        if (!queue_.empty()) {
            return MIDI_ERROR_STILL_PLAYING;
        }
        open_ = false;
        running_ = false;
        // Taken before the members are cleared, as the close message still has to reach the
        // callback given to Open.
        callback = callback_;
        instance = instance_;
        callback_ = nullptr;
        instance_ = nullptr;
    }
    if (callback) {
        callback(MidiCallbackMessage::MOM_CLOSE, instance, nullptr, 0);
    }
    return MIDI_OK;
}

// Plays the oldest queued buffer to its end in one step, even while paused; false means the queue
// was empty.
bool RecordingMidiDevice::CompleteNext()
{
    MidiHeader* header;
    MidiCallback callback;
    void* instance;
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty()) {
            return false;
        }
        header = queue_.front();
        queue_.pop_front();
        callback = callback_;
        instance = instance_;
        events = Decode(*header);
        // The events count as played before any callback runs, so a callback that asks for Played
        // already sees the whole buffer.
        played_.insert(played_.end(), events.begin(), events.end());
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if ((events[i].word & MEVT_F_CALLBACK) && callback) {
            // The offset is where the event starts in the buffer: the third event (i = 2) gives
            // twice MIDI_STREAM_EVENT_SIZE.
            uint32_t offset = static_cast<uint32_t>(i * MIDI_STREAM_EVENT_SIZE);
            header->offset = offset;
            callback(MidiCallbackMessage::MOM_POSITIONCB, instance, header, offset);
        }
    }
    // The queued flag stays set through the position callbacks, so unpreparing the header from one
    // of them is refused; from the done callback it works.
    header->flags = (header->flags & ~MIDI_HEADER_QUEUED) | MIDI_HEADER_DONE;
    if (callback) {
        callback(MidiCallbackMessage::MOM_DONE, instance, header, 0);
    }
    return true;
}

// The limit ends the loop when the callback keeps queueing buffers, as a looping song would.
// Returns how many were completed.
int RecordingMidiDevice::CompleteAll(int limit)
{
    int count = 0;
    while (count < limit && CompleteNext()) {
        ++count;
    }
    return count;
}

std::vector<std::string> RecordingMidiDevice::Calls() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
}

size_t RecordingMidiDevice::CountCalls(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), name));
}

void RecordingMidiDevice::ClearCalls()
{
    std::lock_guard<std::mutex> guard(lock_);
    calls_.clear();
}

std::vector<RecordingMidiDevice::Event> RecordingMidiDevice::Played() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return played_;
}

void RecordingMidiDevice::ClearPlayed()
{
    std::lock_guard<std::mutex> guard(lock_);
    played_.clear();
}

size_t RecordingMidiDevice::QueuedCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

bool RecordingMidiDevice::IsOpen() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

bool RecordingMidiDevice::IsRunning() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

uint32_t RecordingMidiDevice::GetTimeDivision() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return division_;
}

std::vector<std::vector<RecordingMidiDevice::Event>> RecordingMidiDevice::QueuedBuffers() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return queuedBuffers_;
}

// The name must match the logged one exactly, such as "Out" or "PrepareHeader".
void RecordingMidiDevice::FailCall(const std::string& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    failing_.push_back(name);
}

} // namespace platform
