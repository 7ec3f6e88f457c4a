/*
 * Drives the FluidSynth MIDI device through its life: open, prepare buffers, queue them, restart,
 * and get them back. Buffers are packed event blocks, and the device reports progress through a
 * callback that the recorder stores under a lock and signals to the waiting test. The fixture
 * switches to a temporary folder for the output file and skips the test if the device cannot open.
 * A buffer must be prepared before it is queued, and returned before it can be unprepared or the
 * device closed.
 */
#include "platform/MidiDevice.h"

#include "tests/support/TempFolder.h"
#include "platform/media/SystemMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

using namespace platform;

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Shared between the test and the device's callback, which may come from another thread: the lock
// guards the fields, and the condition wakes WaitDone.
struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<MidiCallbackMessage> messages;
    std::vector<uint32_t> positions;
    int done = 0;

    static void Callback(MidiCallbackMessage message, void* instance, MidiHeader*, uint32_t offset)
    {
        // The device takes a plain function and an instance pointer, so the recorder is recovered
        // from that pointer.
        auto* self = static_cast<Recorder*>(instance);
        std::lock_guard<std::mutex> guard(self->lock);
        self->messages.push_back(message);
        if (message == MidiCallbackMessage::MOM_POSITIONCB) {
            self->positions.push_back(offset);
        }
        if (message == MidiCallbackMessage::MOM_DONE) {
            ++self->done;
        }
        self->changed.notify_all();
    }

    bool WaitDone(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate is tested before sleeping, so buffers finished earlier still count. After
        // five seconds the result is false rather than a hang.
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return done >= count; });
    }
};

void PutEvent(std::vector<uint8_t>& block, uint32_t delta, uint32_t word)
{
    // Each event takes three 32-bit words, 12 bytes: the ticks to wait, a zero, and the event with
    // its flags.
    uint32_t words[3] = {delta, 0, word};
    size_t at = block.size();
    block.resize(at + sizeof(words));
    std::memcpy(block.data() + at, words, sizeof(words));
}

// Renders into a file in a temporary folder, so no sound card is needed.
class FluidSynthMidiDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(previous_, sizeof(previous_)), nullptr);
        ASSERT_EQ(chdir(folder_.Path().c_str()), 0);
        device_ = CreateFluidSynthMidiDevice(kSoundFont, "file");
        if (device_->Open(&Recorder::Callback, &recorder_) != MIDI_OK) {
            GTEST_SKIP() << "FluidSynth could not open its output";
        }
        // TearDown runs even when SetUp skips, so this flag keeps it from stopping and closing a
        // device that never opened.
        opened_ = true;
    }
    void TearDown() override
    {
        if (opened_) {
            device_->Stop();
            EXPECT_EQ(device_->Close(), MIDI_OK);
        }
        // The device goes while its output folder is still the working directory; only then does
        // the process step back out.
        device_.reset();
        EXPECT_EQ(chdir(previous_), 0);
    }

    testing_support::TempFolder folder_;
    char previous_[4096] = {};
    Recorder recorder_;
    std::unique_ptr<MidiDevice> device_;
    bool opened_ = false;
};

TEST_F(FluidSynthMidiDeviceTest, PlaysQueuedBuffersInOrderAndReportsFlaggedEvents)
{
    ASSERT_EQ(device_->SetTimeDivision(96), MIDI_OK);
    std::vector<uint8_t> first;
    PutEvent(first, 0, (MEVT_TEMPO << 24) | 100000); // fast: 96 ticks = 0.1 s
    PutEvent(first, 0, 0x7F07B0 | MEVT_F_CALLBACK);
    PutEvent(first, 0, 0x643C90);
    std::vector<uint8_t> second;
    // At the tempo set in the first buffer, 10 ticks last about 10 ms, so the test ends quickly.
    PutEvent(second, 10, 0x003C80);
    PutEvent(second, 0, 0x4007B0 | MEVT_F_CALLBACK);

    // Both size fields get the full block length: 36 bytes for the three events here, 24 for the
    // two below.
    MidiHeader a{first.data(), static_cast<uint32_t>(first.size()), static_cast<uint32_t>(first.size())};
    MidiHeader b{second.data(), static_cast<uint32_t>(second.size()), static_cast<uint32_t>(second.size())};
    ASSERT_EQ(device_->Out(a), MIDI_ERROR_UNPREPARED);
    ASSERT_EQ(device_->PrepareHeader(a), MIDI_OK);
    ASSERT_EQ(device_->PrepareHeader(b), MIDI_OK);
    ASSERT_EQ(device_->Out(a), MIDI_OK);
    ASSERT_EQ(device_->Out(b), MIDI_OK);
    // Playback has not been started yet, so the buffer is certain to be still queued and the
    // answer does not depend on timing.
    EXPECT_EQ(device_->UnprepareHeader(a), MIDI_ERROR_STILL_PLAYING);
    ASSERT_EQ(device_->Restart(), MIDI_OK);
    ASSERT_TRUE(recorder_.WaitDone(2));
    {
        std::lock_guard<std::mutex> guard(recorder_.lock);
        // In both blocks the flagged event is the second one, so its offset is 12, the size of the
        // event before it.
        EXPECT_EQ(recorder_.positions, (std::vector<uint32_t>{12, 12}));
        // Five at least: the open message, then a position and a done message for each of the two
        // buffers.
        ASSERT_GE(recorder_.messages.size(), 5u);
        EXPECT_EQ(recorder_.messages[0], MidiCallbackMessage::MOM_OPEN);
        EXPECT_EQ(recorder_.messages[1], MidiCallbackMessage::MOM_POSITIONCB);
        EXPECT_EQ(recorder_.messages[2], MidiCallbackMessage::MOM_DONE);
    }
    EXPECT_TRUE(a.flags & MIDI_HEADER_DONE);
    EXPECT_EQ(device_->UnprepareHeader(a), MIDI_OK);
    EXPECT_EQ(device_->UnprepareHeader(b), MIDI_OK);
}

TEST_F(FluidSynthMidiDeviceTest, StopHandsBackWhatIsQueued)
{
    std::vector<uint8_t> block;
    // The event is nowhere near due when Stop is called, so the done message must come from Stop
    // and not from playback.
    PutEvent(block, 100000, 0x643C90); // far in the future
    MidiHeader header{block.data(), static_cast<uint32_t>(block.size()), static_cast<uint32_t>(block.size())};
    ASSERT_EQ(device_->PrepareHeader(header), MIDI_OK);
    ASSERT_EQ(device_->Out(header), MIDI_OK);
    ASSERT_EQ(device_->Restart(), MIDI_OK);
    EXPECT_EQ(device_->Pause(), MIDI_OK);
    // Pausing does not release the buffer, so closing is refused until Stop has handed it back.
    EXPECT_EQ(device_->Close(), MIDI_ERROR_STILL_PLAYING);
    EXPECT_EQ(device_->Stop(), MIDI_OK);
    EXPECT_TRUE(recorder_.WaitDone(1));
    // The device is still open after Stop, so a second Open is refused and TearDown can close it
    // as usual.
    EXPECT_EQ(device_->Open(&Recorder::Callback, &recorder_), MIDI_ERROR_ALLOCATED);
}

TEST(FluidSynthMidiDeviceOpenTest, MissingSoundFontRefusesToOpen)
{
    auto device = CreateFluidSynthMidiDevice("/nonexistent/none.sf2", "file");
    Recorder recorder;
    // Creating the device succeeds without the file; the failure appears at Open. Out then
    // complains about the handle, not about the unprepared header.
    EXPECT_EQ(device->Open(&Recorder::Callback, &recorder), MIDI_ERROR_NO_DRIVER);
    MidiHeader header;
    EXPECT_EQ(device->Out(header), MIDI_ERROR_INVALID_HANDLE);
}

} // namespace
