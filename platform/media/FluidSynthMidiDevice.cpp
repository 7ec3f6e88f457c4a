// The MIDI stream device on FluidSynth: a thread of its own walks the queued buffers in
// time and plays their short messages on a synthesizer loaded with a General MIDI
// SoundFont; the synthesizer's output goes to FluidSynth's audio driver.

#include "platform/MidiDevice.h"
#include "platform/media/SystemMedia.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fluidsynth.h>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Installed for every FluidSynth log level, so the library prints nothing; failures show only in
// the answer of Open.
void QuietLog(int, const char*, void*)
{
}

// One mutex, lock_, guards the playback state shared by the callers and the playing thread. User
// callbacks run with it released, because the mutex is not recursive and a callback may call back
// into the device.
class FluidSynthMidiDevice : public MidiDevice {
public:
    FluidSynthMidiDevice(std::string soundFontPath, std::string audioDriver)
        : soundFontPath_(std::move(soundFontPath)), audioDriver_(std::move(audioDriver))
    {
    }

    ~FluidSynthMidiDevice() override
    {
        // The order matters: the thread plays on the synthesizer, the audio driver pulls sound
        // from it, and both were built from the settings, so each user goes before what it uses.
        StopThread();
        if (driver_) {
            delete_fluid_audio_driver(driver_);
        }
        if (synth_) {
            delete_fluid_synth(synth_);
        }
        if (settings_) {
            delete_fluid_settings(settings_);
        }
    }

    uint32_t Open(MidiCallback callback, void* instance) override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (open_) {
                return MIDI_ERROR_ALLOCATED;
            }
            // The synthesizer survives Close, so the SoundFont is loaded once and later Opens
            // reuse it.
            if (!synth_ && !CreateSynth()) {
                return MIDI_ERROR_NO_DRIVER;
            }
            open_ = true;
            running_ = false;
            quit_ = false;
            fresh_ = true;
            division_ = 96;
            // Microseconds per quarter note, MIDI's default of 120 beats a minute. Stop and Reset
            // leave the tempo alone; only Open and tempo events set it.
            tempo_ = 500000;
            position_ = 0;
            callback_ = callback;
            instance_ = instance;
            // The new thread blocks on lock_ until this scope ends, then sleeps until Restart sets
            // running_. Assigning to thread_ needs the earlier thread to be joined, which Close
            // does before it clears open_.
            thread_ = std::thread([this] { Run(); });
        }
        if (callback) {
            callback(MidiCallbackMessage::MOM_OPEN, instance, nullptr, 0);
        }
        return MIDI_OK;
    }

    uint32_t SetTimeDivision(uint32_t division) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            return MIDI_ERROR_INVALID_HANDLE;
        }
        // Zero would divide by zero in Run.
        if (division == 0 || division > 0x7FFF) {
            return MIDI_ERROR;
        }
        division_ = division;
        return MIDI_OK;
    }

    uint32_t PrepareHeader(MidiHeader& header) override
    {
        if (!header.data || header.bufferLength == 0) {
            return MIDI_ERROR;
        }
        std::lock_guard<std::mutex> guard(lock_);
        header.flags |= MIDI_HEADER_PREPARED;
        return MIDI_OK;
    }

    uint32_t UnprepareHeader(MidiHeader& header) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A queued header is still read by the thread, so its buffer must stay prepared until it
        // is handed back.
        if (header.flags & MIDI_HEADER_QUEUED) {
            return MIDI_ERROR_STILL_PLAYING;
        }
        header.flags &= ~MIDI_HEADER_PREPARED;
        return MIDI_OK;
    }

    uint32_t Out(MidiHeader& header) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            return MIDI_ERROR_INVALID_HANDLE;
        }
        if (!(header.flags & MIDI_HEADER_PREPARED)) {
            return MIDI_ERROR_UNPREPARED;
        }
        if (header.bytesRecorded > header.bufferLength) {
            return MIDI_ERROR;
        }
        // The device keeps only the pointer: header and data must stay alive until MOM_DONE.
        // Buffers may be queued before Restart and simply wait.
        header.flags = (header.flags | MIDI_HEADER_QUEUED) & ~MIDI_HEADER_DONE;
        queue_.push_back(&header);
        wake_.notify_all();
        return MIDI_OK;
    }

    uint32_t Restart() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            return MIDI_ERROR_INVALID_HANDLE;
        }
        if (!running_) {
            SteadyClock::time_point now = SteadyClock::now();
            if (fresh_) {
                lastEvent_ = now;
                fresh_ = false;
            } else {
                // Moves the time base by the length of the pause, so the rest of an interrupted
                // delta is kept. With the last event at 2.0 s, a pause at 2.1 s and a restart at
                // 5.1 s, the base becomes 5.0 s, and an event 0.5 s later plays at 5.5 s.
                lastEvent_ += now - pausedAt_;
            }
            running_ = true;
            wake_.notify_all();
        }
        return MIDI_OK;
    }

    uint32_t Pause() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            return MIDI_ERROR_INVALID_HANDLE;
        }
        if (running_) {
            running_ = false;
            pausedAt_ = SteadyClock::now();
            // Channel -1 means all channels. The thread needs no wake here: when its wait ends it
            // checks running_ again before playing.
            fluid_synth_all_notes_off(synth_, -1);
        }
        return MIDI_OK;
    }

    uint32_t Stop() override { return ReturnAll(false); }
    uint32_t Reset() override { return ReturnAll(true); }

    uint32_t Close() override
    {
        MidiCallback callback;
        void* instance;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!open_) {
                return MIDI_ERROR_INVALID_HANDLE;
            }
            // Close does not hand buffers back itself; Stop or Reset must empty the queue first.
            if (!queue_.empty()) {
                return MIDI_ERROR_STILL_PLAYING;
            }
            callback = callback_;
            instance = instance_;
        }
        // After the thread is joined no callback is running or to come.
        StopThread();
        {
            std::lock_guard<std::mutex> guard(lock_);
            open_ = false;
            running_ = false;
            callback_ = nullptr;
            instance_ = nullptr;
            // Cuts the sound at once, where all_notes_off in Pause and Stop lets the notes
            // release.
            fluid_synth_all_sounds_off(synth_, -1);
        }
        if (callback) {
            callback(MidiCallbackMessage::MOM_CLOSE, instance, nullptr, 0);
        }
        return MIDI_OK;
    }

private:
    bool CreateSynth()
    {
        fluid_set_log_function(FLUID_PANIC, QuietLog, nullptr);
        fluid_set_log_function(FLUID_ERR, QuietLog, nullptr);
        fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
        fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
        fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
        settings_ = new_fluid_settings();
        if (!settings_) {
            return false;
        }
        if (!audioDriver_.empty()) {
            fluid_settings_setstr(settings_, "audio.driver", audioDriver_.c_str());
        }
        synth_ = new_fluid_synth(settings_);
        // The SoundFont must load before the audio driver starts. Any failure goes through
        // Discard, which leaves the pointers null so that the next Open can try again.
        if (!synth_ || fluid_synth_sfload(synth_, soundFontPath_.c_str(), 1) == FLUID_FAILED) {
            return Discard();
        }
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (!driver_) {
            return Discard();
        }
        return true;
    }

    bool Discard()
    {
        if (synth_) {
            delete_fluid_synth(synth_);
            synth_ = nullptr;
        }
        delete_fluid_settings(settings_);
        settings_ = nullptr;
        return false;
    }

    void StopThread()
    {
        {
            // Called without lock_ held: Run needs the lock to see quit_ and leave its loop, so
            // joining under it would never end.
            std::lock_guard<std::mutex> guard(lock_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // Stop and Reset share this. The buffers come back in queue order, on the caller's thread,
    // unlike those that play to their end, which Run returns.
    uint32_t ReturnAll(bool resetControllers)
    {
        std::deque<MidiHeader*> returned;
        MidiCallback callback;
        void* instance;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!open_) {
                return MIDI_ERROR_INVALID_HANDLE;
            }
            // Emptying the queue and zeroing position_ together keeps the thread from applying an
            // old offset to a new front buffer. A thread asleep until an event is due looks at the
            // queue afresh when it wakes.
            returned.swap(queue_);
            position_ = 0;
            running_ = false;
            // The next Restart counts from its own moment and not from the old time base.
            fresh_ = true;
            fluid_synth_all_notes_off(synth_, -1);
            if (resetControllers) {
                for (int channel = 0; channel < 16; ++channel) {
                    // Controller 121 is MIDI's Reset All Controllers, sent to each of the 16
                    // channels.
                    fluid_synth_cc(synth_, channel, 121, 0);
                }
            }
            // Every header is marked done before the first callback, so a callback may unprepare
            // or requeue its buffer.
            for (MidiHeader* header : returned) {
                header->flags = (header->flags & ~MIDI_HEADER_QUEUED) | MIDI_HEADER_DONE;
            }
            callback = callback_;
            instance = instance_;
        }
        if (callback) {
            for (MidiHeader* header : returned) {
                callback(MidiCallbackMessage::MOM_DONE, instance, header, 0);
            }
        }
        return MIDI_OK;
    }

    void PlayShortMessage(uint32_t message)
    {
        // The status is in the low byte, then the two data bytes: 0x643C90 is note on, channel 0,
        // key 60, velocity 100. The masks ignore the event type in the top byte.
        int status = static_cast<int>(message & 0xFF);
        int channel = status & 0x0F;
        int data1 = static_cast<int>((message >> 8) & 0x7F);
        int data2 = static_cast<int>((message >> 16) & 0x7F);
        switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, channel, data1);
            break;
        case 0x90:
            fluid_synth_noteon(synth_, channel, data1, data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, channel, data1);
            break;
        case 0xE0:
            // Two 7-bit halves, low one first, make a 14-bit value: 0 and 0x40 give 8192, the
            // centre.
            fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
            break;
        // System messages and words without a status byte are ignored.
        default:
            break;
        }
    }

    // Each pass decides anew from the shared state, since every wait and callback releases lock_
    // and lets Stop, Pause or Out change it. That also makes spurious wake-ups harmless.
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!quit_) {
            if (!running_ || queue_.empty()) {
                wake_.wait(guard);
                continue;
            }
            MidiHeader* header = queue_.front();
            // No whole event is left. An empty buffer is returned at once, and a partial event at
            // the end is not played.
            if (position_ + MIDI_STREAM_EVENT_SIZE > header->bytesRecorded) {
                // Taken off the queue and marked done before the lock is released, so the callback
                // can queue the same header again.
                queue_.pop_front();
                position_ = 0;
                header->flags = (header->flags & ~MIDI_HEADER_QUEUED) | MIDI_HEADER_DONE;
                MidiCallback callback = callback_;
                void* instance = instance_;
                guard.unlock();
                if (callback) {
                    callback(MidiCallbackMessage::MOM_DONE, instance, header, 0);
                }
                guard.lock();
                continue;
            }
            uint32_t words[3];
            std::memcpy(words, header->data + position_, sizeof(words));
            // Delta ticks to microseconds: 48 ticks at tempo 500000 and division 96 give 250000.
            // The product needs 64 bits, as 10000 ticks at that tempo already exceed 32.
            auto wait = std::chrono::microseconds(static_cast<uint64_t>(words[0]) * tempo_ / division_);
            SteadyClock::time_point due = lastEvent_ + wait;
            if (SteadyClock::now() < due) {
                wake_.wait_until(guard, due);
                // position_ has not moved, so an early wake, from Out for instance, only computes
                // the same due time again.
                continue; // anything may have changed meanwhile
            }
            // The time base is when the event was due, not when it played, so lateness does not
            // add up. After the queue has run dry, a late buffer catches up by playing its overdue
            // events at once.
            lastEvent_ = due;
            uint32_t offset = position_;
            // Advanced before any callback: a Stop made while the lock is released sets position_
            // to 0, and that must stand.
            position_ += MIDI_STREAM_EVENT_SIZE;
            uint32_t type = MidiEventType(words[2]);
            if (type == MEVT_TEMPO) {
                uint32_t tempo = MidiEventParameter(words[2]);
                // A tempo of zero would make all later deltas zero, so the old one stays.
                if (tempo != 0) {
                    tempo_ = tempo;
                }
            } else if (type == MEVT_SHORTMSG) {
                PlayShortMessage(words[2]);
            }
            // Checked for every event type, so an event that plays nothing can still mark a
            // position, after its delta has passed.
            if ((words[2] & MEVT_F_CALLBACK) && callback_) {
                MidiCallback callback = callback_;
                void* instance = instance_;
                header->offset = offset;
                guard.unlock();
                callback(MidiCallbackMessage::MOM_POSITIONCB, instance, header, offset);
                guard.lock();
            }
        }
    }

    const std::string soundFontPath_;
    const std::string audioDriver_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;

    std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool open_ = false;
    bool running_ = false;
    bool quit_ = false;
    // True after Open, Stop and Reset; false after Restart, so that a Pause in between resumes the
    // old clock.
    bool fresh_ = true; // Restart starts the clock anew
    uint32_t division_ = 96;
    uint32_t tempo_ = 500000;
    uint32_t position_ = 0; // next event in the front buffer
    SteadyClock::time_point lastEvent_;
    SteadyClock::time_point pausedAt_;
    std::deque<MidiHeader*> queue_;
    MidiCallback callback_ = nullptr;
    void* instance_ = nullptr;
};

} // namespace

std::unique_ptr<MidiDevice> CreateFluidSynthMidiDevice(const std::string& soundFontPath, const std::string& audioDriver)
{
    return std::make_unique<FluidSynthMidiDevice>(soundFontPath, audioDriver);
}

} // namespace platform
