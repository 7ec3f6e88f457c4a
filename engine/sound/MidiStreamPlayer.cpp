/*
 * Plays a MIDI file by converting its events into two buffers that a stream device plays in turn.
 * StartStream opens the device and queues the buffers; Play restarts the stream, and each returned
 * buffer reaches OnBufferDone, which refills and requeues it until the music ends or Stop is
 * called. lock_ guards the converter state and buffer counts shared with that callback, while
 * stopState_ tells it whether to refill, count down or ignore. When the music ends by itself, the
 * callback leaves a mark, and Service or the next Play then closes and prepares the stream again.
 */
#include "engine/sound/MidiStreamPlayer.h"

#include <chrono>
#include <cstring>

MidiStreamPlayer::MidiStreamPlayer(platform::MidiDevice& device)
    : device_(device), link_(std::make_unique<DeviceLink>())
{
    // The device gets the link as its callback argument instead of the player, so a callback that
    // arrives after destruction finds a null player and not a dead object.
    link_->player = this;
    for (auto& volume : volumes_) {
        volume.store(100);
    }
}

MidiStreamPlayer::~MidiStreamPlayer()
{
    Stop(false);
    FreeReturnedBuffers();
    {
        // DeviceCallback holds this lock for its whole dispatch, so taking it waits for a running
        // callback to finish; a later one sees null and returns.
        std::lock_guard<std::mutex> guard(link_->lock);
        link_->player = nullptr;
    }
    std::vector<std::unique_ptr<StreamBuffer>> held;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (Withheld& w : withheld_)
            held.push_back(std::move(w.buffer));
        withheld_.clear();
    }
    if (!held.empty() || open_)
        KeepForDevice(std::move(held), std::move(link_));
}

void MidiStreamPlayer::KeepForDevice(std::vector<std::unique_ptr<StreamBuffer>> buffers,
                                     std::unique_ptr<DeviceLink> link)
{
    // The device may still read these blocks and call back through the link; both stay
    // until the process ends.
    struct Kept {
        std::mutex lock;
        std::vector<std::unique_ptr<StreamBuffer>> buffers;
        std::vector<std::unique_ptr<DeviceLink>> links;
    };
    // Allocated and not deleted, so no static destructor frees the blocks at process exit while
    // the device may still use them.
    static Kept* kept = new Kept;
    std::lock_guard<std::mutex> guard(kept->lock);
    for (auto& buffer : buffers)
        kept->buffers.push_back(std::move(buffer));
    kept->links.push_back(std::move(link));
}

size_t MidiStreamPlayer::WithheldBufferCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return withheld_.size();
}

// Matches by address and skips slots that CloseStream has emptied. OnBufferDone calls it with
// lock_ held.
bool MidiStreamPlayer::IsStreamBuffer(const platform::MidiHeader* header) const
{
    for (const auto& buffer : buffers_)
        if (buffer && header == &buffer->header)
            return true;
    return false;
}

void MidiStreamPlayer::FreeReturnedBuffers()
{
    // Returned buffers are moved out under lock_ and unprepared after its release, so the device
    // is not called with the lock held. The blocks are freed when this vector goes out of scope,
    // after the unpreparing.
    std::vector<std::unique_ptr<StreamBuffer>> returned;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto it = withheld_.begin(); it != withheld_.end();) {
            if (it->returned) {
                returned.push_back(std::move(it->buffer));
                it = withheld_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& buffer : returned)
        if (open_ && (buffer->header.flags & platform::MIDI_HEADER_PREPARED))
            device_.UnprepareHeader(buffer->header);
}

void MidiStreamPlayer::OnError(uint32_t)
{
}
void MidiStreamPlayer::OnParseError(int, const char*)
{
}
void MidiStreamPlayer::OnOpen()
{
}
void MidiStreamPlayer::OnClose()
{
}

uint32_t MidiStreamPlayer::GetTempo() const
{
    // The callback may change the tempo while it refills a buffer, hence the lock.
    std::lock_guard<std::mutex> guard(lock_);
    return tempo_;
}

uint32_t MidiStreamPlayer::GetTickSpan() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return tickSpan_;
}

int MidiStreamPlayer::GetChannelVolume(int channel) const
{
    if (channel < 0 || channel >= 16) {
        return 0;
    }
    return volumes_[static_cast<size_t>(channel)].load();
}

void MidiStreamPlayer::DeviceCallback(platform::MidiCallbackMessage message, void* instance,
                                      platform::MidiHeader* header, uint32_t offset)
{
    auto* link = static_cast<DeviceLink*>(instance);
    // The lock order is the link's lock first, then lock_ inside OnBufferDone; code that holds
    // lock_ must not take the link's lock.
    std::lock_guard<std::mutex> guard(link->lock);
    if (link->player)
        link->player->Dispatch(message, header, offset);
}

void MidiStreamPlayer::Dispatch(platform::MidiCallbackMessage message, platform::MidiHeader* header,
                                uint32_t offset)
{
    switch (message) {
    case platform::MidiCallbackMessage::MOM_OPEN:
        OnOpen();
        break;
    case platform::MidiCallbackMessage::MOM_CLOSE:
        OnClose();
        break;
    case platform::MidiCallbackMessage::MOM_DONE:
        OnBufferDone(header);
        break;
    case platform::MidiCallbackMessage::MOM_POSITIONCB:
        // The offset is checked against bytesRecorded before the subtraction, which could
        // otherwise wrap. A whole event must lie in the recorded part.
        if (header && header->data && offset <= header->bytesRecorded &&
            header->bytesRecorded - offset >= sizeof(MidiStreamEvent)) {
            MidiStreamEvent event;
            std::memcpy(&event, header->data + offset, sizeof(event));
            OnPositionCallback(header, event);
        }
        break;
    }
}

int MidiStreamPlayer::Load(std::vector<uint8_t> bytes, MidiVolumeNotify notify)
{
    if (hasFile_ || !file_.Open(std::move(bytes))) {
        return 0;
    }
    for (auto& volume : volumes_) {
        volume.store(100);
    }
    hasFile_ = true;
    // Set before the stream starts, since position callbacks read it.
    notify_ = std::move(notify);
    return StartStream() ? 1 : 0;
}

bool MidiStreamPlayer::ReadEvent(int track, MidiTrackEvent& event)
{
    if (file_.ReadEvent(track, event)) {
        return true;
    }
    if (file_.Error()) {
        OnParseError(track, file_.Error());
    }
    return false;
}

void MidiStreamPlayer::Rewind()
{
    file_.Rewind();
    // ConvertEvent subtracts currentTime_ from absolute event times, so both must return to the
    // start together.
    currentTime_ = 0;
}

// ---- Converting into stream buffers ----------------------------------------------------

uint32_t MidiStreamPlayer::TempoWord() const
{
    // A higher scale shortens the quarter note: 500000 microseconds at a tempoScale_ of 200 gives
    // 250000, twice the speed. The mask keeps the value out of the top byte, which holds the event
    // type.
    uint32_t scaled = static_cast<uint32_t>(static_cast<uint64_t>(tempo_) * 100 / tempoScale_);
    return (scaled & 0x00FFFFFF) | (platform::MEVT_TEMPO << 24);
}

void MidiStreamPlayer::WriteStreamEvent(StreamBuffer& buffer, uint32_t delta, uint32_t word)
{
    MidiStreamEvent event{delta, 0, word};
    std::memcpy(buffer.block.get() + buffer.writeStart + buffer.used, &event, sizeof(event));
    buffer.used += sizeof(event);
}

int32_t MidiStreamPlayer::ConvertEvent(const MidiTrackEvent& event, StreamBuffer& buffer)
{
    if (buffer.used == 0) {
        buffer.emptyTime = currentTime_;
    }
    // Limits the music time in one buffer. The first event found past the span is still let
    // through and sets overSpan; the next one is refused and goes into the next buffer. With a
    // span of 11 ticks and an emptyTime of 100, this starts once currentTime_ reaches 112.
    if (static_cast<int64_t>(currentTime_) - static_cast<int64_t>(buffer.emptyTime) >
        static_cast<int64_t>(tickSpan_)) {
        if (buffer.overSpan) {
            buffer.overSpan = false;
            return MIDI_CONVERT_BUFFER_FULL;
        }
        buffer.overSpan = true;
    }
    const uint32_t freeBytes = buffer.capacity - buffer.used;
    // Events that write nothing leave the current time alone, so the time they stood
    // for is carried into the next event's delta.
    uint32_t delta = event.time - currentTime_;

    if (repeatTempo_) {
        if (freeBytes < sizeof(MidiStreamEvent)) {
            return MIDI_CONVERT_BUFFER_FULL;
        }
        // The tempo goes in with delta 0 and without moving currentTime_, so the event below keeps
        // its own delta. Clearing the flag here keeps the tempo from being written twice when that
        // event then does not fit.
        repeatTempo_ = false;
        if (tempo_ != 0) {
            WriteStreamEvent(buffer, 0, TempoWord());
        }
    }

    if (event.status < 0xF0) {
        // Room is measured again, as the tempo event above may have used the last of it.
        if (buffer.capacity - buffer.used < sizeof(MidiStreamEvent)) {
            return MIDI_CONVERT_BUFFER_FULL;
        }
        // Packs the short message low byte first: 0x90, 60, 100 becomes 0x00643C90.
        uint32_t word = event.status | (static_cast<uint32_t>(event.data1) << 8) |
                        (static_cast<uint32_t>(event.data2) << 16);
        // Controller 7 is channel volume. The flag makes the device report the event when it is
        // reached, which leads to OnPositionCallback.
        if ((event.status & 0xF0) == 0xB0 && event.data1 == 7) {
            word |= platform::MEVT_F_CALLBACK;
        }
        WriteStreamEvent(buffer, delta, word);
        currentTime_ = event.time;
        return MIDI_CONVERT_OK;
    }
    if (event.status == 0xF0 || event.status == 0xF7) {
        return MIDI_CONVERT_OK;
    }
    // A tempo needs its three bytes and a nonzero value; anything else is skipped.
    if (event.data1 != MIDI_META_TEMPO || event.data.size() < 3) {
        return MIDI_CONVERT_META_SKIPPED;
    }
    // Three bytes, high first: 07 A1 20 is 0x07A120 = 500000 microseconds per quarter note, or 120
    // beats per minute.
    uint32_t tempo = (static_cast<uint32_t>(event.data[0]) << 16) |
                     (static_cast<uint32_t>(event.data[1]) << 8) | event.data[2];
    if (tempo == 0) {
        return MIDI_CONVERT_META_SKIPPED;
    }
    if (buffer.capacity - buffer.used < sizeof(MidiStreamEvent)) {
        return MIDI_CONVERT_BUFFER_FULL;
    }
    // Stored after the room test, so a refused tempo event leaves tempo_ alone until it is
    // converted again from held_.
    tempo_ = tempo;
    WriteStreamEvent(buffer, delta, TempoWord());
    currentTime_ = event.time;
    // The ticks in 60000 microseconds at this tempo: division 96 and tempo 500000 give 96 * 60000
    // / 500000 = 11, rounded down.
    tickSpan_ = static_cast<uint32_t>(static_cast<uint64_t>(file_.Division()) * 60000 / tempo_);
    return MIDI_CONVERT_OK;
}

// Both callers hold lock_. An OK result covers a full buffer as well as the end of the file; DONE
// normally comes on the call after that end, when looping is off. The used field tells how many
// bytes are valid, also after a failed read.
int32_t MidiStreamPlayer::FillBuffer(StreamBuffer& buffer, bool reset)
{
    buffer.used = 0;
    bool rewound = reset;
    if (reset) {
        status_ = 0;
        held_ = MidiTrackEvent{};
        Rewind();
    }
    // The end was reached while filling an earlier buffer, so a loop starts over at the front of
    // this one.
    if (status_ & STATUS_ALL_ENDED) {
        if (!loop_.load()) {
            return MIDI_CONVERT_DONE;
        }
        Rewind();
        status_ = 0;
        rewound = true;
    }
    if (status_ & STATUS_READ_FAILED) {
        return MIDI_CONVERT_STUCK;
    }
    if (status_ & STATUS_EVENT_HELD) {
        // The event that did not fit last time goes first; it was already taken from its track and
        // would otherwise be lost.
        status_ &= ~STATUS_EVENT_HELD;
        if (!IsEndOfTrack(held_)) {
            int32_t result = ConvertEvent(held_, buffer);
            if (result == MIDI_CONVERT_BUFFER_FULL) {
                status_ |= STATUS_EVENT_HELD;
                return MIDI_CONVERT_OK;
            }
        }
        held_ = MidiTrackEvent{};
    }
    for (;;) {
        const int chosen = file_.EarliestTrack();
        if (chosen < 0) {
            status_ |= STATUS_ALL_ENDED;
            // A whole pass from the start wrote nothing: looping it would only hand
            // empty buffers back and forth.
            if (rewound && buffer.used == 0 && loop_.load()) {
                return MIDI_CONVERT_DONE;
            }
            return MIDI_CONVERT_OK;
        }
        MidiTrackEvent event;
        if (!ReadEvent(chosen, event)) {
            status_ |= STATUS_READ_FAILED;
            return MIDI_CONVERT_CORRUPT_TRACK;
        }
        // End-of-track events write nothing. ReadEvent has marked the track ended, so
        // EarliestTrack now passes over it.
        if (IsEndOfTrack(event)) {
            continue;
        }
        int32_t result = ConvertEvent(event, buffer);
        if (result == MIDI_CONVERT_BUFFER_FULL) {
            // The event keeps its absolute time, so its delta comes out right when the next buffer
            // converts it.
            held_ = std::move(event);
            status_ |= STATUS_EVENT_HELD;
            return MIDI_CONVERT_OK;
        }
    }
}

void MidiStreamPlayer::ResetBookkeeping(StreamBuffer& buffer)
{
    buffer.writeStart = 0;
    buffer.capacity = MIDI_BUFFER_SIZE;
    buffer.emptyTime = 0;
    buffer.used = 0;
    buffer.overSpan = false;
}

// ---- The stream --------------------------------------------------------------------------

bool MidiStreamPlayer::StartStream()
{
    // The stream may still be open because the device refused to close; it is then reused with the
    // division it was given when opened.
    if (!open_) {
        uint32_t result = device_.Open(&MidiStreamPlayer::DeviceCallback, link_.get());
        if (result != platform::MIDI_OK) {
            OnError(result);
            return false;
        }
        open_ = true;
        result = device_.SetTimeDivision(file_.Division());
        if (result != platform::MIDI_OK) {
            OnError(result);
            AbandonStream();
            return false;
        }
    }
    if (!QueueFirstBuffers()) {
        // Nothing playable is queued: a later Play answers 0 instead of playing silence.
        AbandonStream();
        return false;
    }
    return true;
}

void MidiStreamPlayer::AbandonStream()
{
    device_.Stop();
    {
        std::lock_guard<std::mutex> guard(lock_);
        outstanding_ = 0;
    }
    CloseStream();
}

bool MidiStreamPlayer::QueueFirstBuffers()
{
    std::lock_guard<std::mutex> guard(lock_);
    givenBack_ = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        if (!buffers_[i])
            buffers_[i] = std::make_unique<StreamBuffer>();
        StreamBuffer& buffer = *buffers_[i];
        if (!buffer.block) {
            buffer.block = std::make_unique<uint8_t[]>(MIDI_BUFFER_SIZE);
        }
        ResetBookkeeping(buffer);
        buffer.header.data = buffer.block.get();
        buffer.header.bufferLength = MIDI_BUFFER_SIZE;
        // The first buffer restarts the file; the second continues where the first ended.
        int32_t result = FillBuffer(buffer, i == 0);
        if (result != MIDI_CONVERT_OK && result != MIDI_CONVERT_DONE) {
            return false;
        }
        buffer.header.bytesRecorded = buffer.used;
        if (!(buffer.header.flags & platform::MIDI_HEADER_PREPARED)) {
            uint32_t prepared = device_.PrepareHeader(buffer.header);
            if (prepared != platform::MIDI_OK) {
                OnError(prepared);
                return false;
            }
        }
        uint32_t queued = device_.Out(buffer.header);
        if (queued != platform::MIDI_OK) {
            OnError(queued);
            break;
        }
        ++outstanding_;
        if (result == MIDI_CONVERT_DONE) {
            break;
        }
    }
    // Buffers come back in the order they were queued, so buffer 0 is refilled first.
    nextRefill_ = 0;
    return true;
}

int MidiStreamPlayer::Play(bool loop)
{
    // If the music ended by itself, this queues its beginning again before the stream is restarted
    // below.
    Service();
    if (paused_.load()) {
        Resume();
        return 1;
    }
    if (playing_.load()) {
        Stop(true);
    }
    if (!open_) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopState_.store(MIDI_STATE_NORMAL);
        if (!loop) {
            // Puts the current tempo ahead of the next event converted; buffers already queued are
            // not changed.
            repeatTempo_ = true;
        }
        loop_.store(loop);
        // Set before Restart, because OnBufferDone refills only while playing_ is set and buffers
        // can come back as soon as the device runs.
        playing_.store(true);
    }
    uint32_t result = device_.Restart();
    if (result != platform::MIDI_OK) {
        playing_.store(false);
        OnError(result);
        return 0;
    }
    return 1;
}

void MidiStreamPlayer::Pause()
{
    if (playing_.load() && !paused_.load() && open_) {
        uint32_t result = device_.Pause();
        if (result != platform::MIDI_OK) {
            OnError(result);
            return;
        }
        paused_.store(true);
    }
}

void MidiStreamPlayer::Resume()
{
    if (paused_.load() && playing_.load() && open_) {
        uint32_t result = device_.Restart();
        if (result != platform::MIDI_OK) {
            OnError(result);
            return;
        }
        paused_.store(false);
    }
}

void MidiStreamPlayer::Service()
{
    FreeReturnedBuffers();
    // Does the part of an ending that the callback leaves undone: closing the stream and queuing
    // the start again for the next Play.
    if (reprepareDue_.load() && stopState_.load() == MIDI_STATE_STOPPED) {
        Stop(true);
    }
}

void MidiStreamPlayer::FinishEnding()
{
    // Called with lock_ held. The reprepare mark is set after the state, so Service finds
    // MIDI_STATE_STOPPED once it sees the mark; the notification wakes a Stop that is waiting
    // during the ending.
    stopState_.store(MIDI_STATE_STOPPED);
    paused_.store(false);
    playing_.store(false);
    reprepareDue_.store(true);
    buffersReturned_.notify_all();
}

void MidiStreamPlayer::OnBufferDone(platform::MidiHeader* header)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!IsStreamBuffer(header)) {
        // A buffer set aside after a stop is back; the GUI thread frees it.
        for (Withheld& w : withheld_)
            if (w.buffer && header == &w.buffer->header)
                w.returned = true;
        return;
    }
    uint32_t state = stopState_.load();
    // Buffers that return after Stop gave up waiting are neither counted nor refilled.
    if (state == MIDI_STATE_STOPPED) {
        return;
    }
    if (outstanding_ > 0) {
        --outstanding_;
    }
    ++givenBack_;
    if (state == MIDI_STATE_ENDING) {
        if (outstanding_ == 0) {
            FinishEnding();
        }
        return;
    }
    if (state == MIDI_STATE_STOPPING) {
        if (outstanding_ == 0) {
            stopState_.store(MIDI_STATE_STOPPED);
            buffersReturned_.notify_all();
        }
        return;
    }
    while (playing_.load() && givenBack_ > 0) {
        StreamBuffer& buffer = *buffers_[nextRefill_];
        ResetBookkeeping(buffer);
        int32_t result = FillBuffer(buffer, false);
        if (result != MIDI_CONVERT_OK) {
            // The end of the music, or a corrupt track: nothing more will be read, and
            // the music ends once the queued buffers are back. Events converted before
            // a corrupt one still play.
            stopState_.store(MIDI_STATE_ENDING);
            if (buffer.used == 0) {
                break;
            }
        }
        buffer.header.bytesRecorded = buffer.used;
        uint32_t queued = device_.Out(buffer.header);
        if (queued != platform::MIDI_OK) {
            OnError(queued);
            break;
        }
        ++outstanding_;
        nextRefill_ ^= 1;
        --givenBack_;
        if (result != MIDI_CONVERT_OK) {
            break;
        }
    }
    // Covers the case that the returned buffer was the last one out and nothing was queued after
    // it: no further callback would come to finish the ending. If the other buffer is still out,
    // its return finishes the ending in the branch above.
    if (stopState_.load() == MIDI_STATE_ENDING && outstanding_ == 0) {
        FinishEnding();
    }
}

void MidiStreamPlayer::OnPositionCallback(platform::MidiHeader*, const MidiStreamEvent& event)
{
    uint32_t word = event.event;
    uint32_t status = word & 0xFF;
    if ((status & 0xF0) != 0xB0 || ((word >> 8) & 0xFF) != 7) {
        return;
    }
    uint32_t channel = status & 0x0F;
    // Scales 0..127 to percent, rounding down: 127 gives 100 and 64 gives 50. Channel 2 at 50
    // percent is reported as 0x00320002.
    uint32_t volume = ((word >> 16) & 0x7F) * 100 / 127;
    volumes_[channel].store(static_cast<int>(volume));
    if (notify_) {
        // Runs inside the device callback with the link's lock held, so the receiver must not
        // destroy the player there: the destructor takes the same lock.
        notify_(MIDI_VOLUME_NOTIFY_MESSAGE, *this, channel | (volume << 16));
    }
}

void MidiStreamPlayer::CloseStream()
{
    // Buffers the device still holds are neither unprepared nor freed.
    for (auto& buffer : buffers_) {
        if (buffer && (buffer->header.flags & platform::MIDI_HEADER_PREPARED) &&
            !(buffer->header.flags & platform::MIDI_HEADER_QUEUED)) {
            uint32_t result = device_.UnprepareHeader(buffer->header);
            if (result != platform::MIDI_OK) {
                OnError(result);
            }
        }
    }
    {
        // The slots are emptied under lock_ because OnBufferDone searches them. A queued buffer
        // moves to withheld_ with its block intact, where its return is still recognised.
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& buffer : buffers_) {
            if (buffer && (buffer->header.flags & platform::MIDI_HEADER_QUEUED))
                withheld_.push_back({std::move(buffer), false});
            buffer.reset();
        }
        outstanding_ = 0;
        givenBack_ = 0;
    }
    // A device that keeps buffers refuses to close: the stream stays open, and the next
    // one is prepared on it.
    uint32_t result = device_.Close();
    if (result != platform::MIDI_OK) {
        OnError(result);
    }
    // Only the still-playing refusal keeps the stream marked open; after other errors it counts as
    // closed.
    open_ = result == platform::MIDI_ERROR_STILL_PLAYING;
    if (result == platform::MIDI_OK) {
        std::lock_guard<std::mutex> guard(lock_);
        withheld_.clear();  // a closed stream holds nothing
    }
}

// Must not be called from the device callback or with lock_ held: it waits for OnBufferDone, which
// needs that lock to report the buffers back.
int MidiStreamPlayer::Stop(bool reprepare)
{
    FreeReturnedBuffers();
    reprepareDue_.store(false);
    if (playing_.load() || stopState_.load() != MIDI_STATE_STOPPED) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            paused_.store(false);
            playing_.store(false);
            uint32_t state = stopState_.load();
            // An ending already under way is left to FinishEnding. Otherwise the state turns to
            // STOPPING, so returned buffers are counted but not refilled.
            if (state != MIDI_STATE_STOPPED && state != MIDI_STATE_ENDING) {
                stopState_.store(MIDI_STATE_STOPPING);
            }
        }
        if (open_) {
            // Both device calls are made without lock_, since stopping and resetting make the
            // device hand back its buffers through OnBufferDone.
            uint32_t result = device_.Stop();
            if (result != platform::MIDI_OK) {
                OnError(result);
                return 0;
            }
            result = device_.Reset();
            if (result != platform::MIDI_OK) {
                OnError(result);
                return 0;
            }
        }
        std::unique_lock<std::mutex> guard(lock_);
        // With nothing outstanding, no callback will come to change the state, and the wait below
        // would run to its limit.
        if (outstanding_ == 0) {
            stopState_.store(MIDI_STATE_STOPPED);
        }
        bool back = buffersReturned_.wait_for(guard, stopWait_,
                                              [this] { return stopState_.load() == MIDI_STATE_STOPPED; });
        if (!back) {
            // The wait timed out. Late returns of stream buffers are ignored from here, and
            // CloseStream sets aside those still queued.
            stopState_.store(MIDI_STATE_STOPPED);
        }
    }
    // Cleared again because FinishEnding may have set it during the wait.
    reprepareDue_.store(false);
    if (stopState_.load() != MIDI_STATE_STOPPED) {
        return 1;
    }
    stopState_.store(MIDI_STATE_NORMAL);
    if (open_) {
        CloseStream();
    }
    // Queuing the start now leaves the next Play with little more than a restart. The answer is 1
    // even when StartStream fails; Play then finds out through open_.
    if (reprepare && hasFile_) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            status_ = 0;
            held_ = MidiTrackEvent{};
            Rewind();
        }
        StartStream();
    }
    return 1;
}
