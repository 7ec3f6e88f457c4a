/*
 * Runs the SDL_mixer audio backend through a stream's life, from creation out of memory to use of
 * a freed handle, and feeds it damaged sound data. The fixture opens a backend for each test and
 * closes it afterwards. The sounds are WAV files built byte by byte by Wave, whose fixed 44-byte
 * header lets other tests cut or patch fields by offset. Stream handles are plain numbers where 0
 * means that no stream was made, and playback state is read back through ChannelIsActive.
 */
#include "platform/AudioBackend.h"
#include "platform/media/SystemMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// Writes the low byte first, as WAV fields require; bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A mono 16-bit tone of the given length.
std::vector<uint8_t> Wave(int milliseconds)
{
    const uint32_t rate = 22050;
    // Whole samples only: 30 ms give 661 (661.5 cut down) and 2000 ms give 44100. The product is
    // 32 bits wide, so lengths beyond about 194 seconds would wrap.
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 36 more header bytes and two bytes for each sample.
    Put32(out, 36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    // These fields are format 1 (PCM), one channel, the sample rate, bytes per second, bytes per
    // sample frame and bits per sample. They start at offset 20, which the patching test relies
    // on.
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The sign flips after 25 samples between -8192 (0xE000) and 8192, a square wave of 22050
        // / 50 = 441 Hz.
        Put16(out, (i / 25) % 2 ? 0x2000 : 0xE000);
    }
    return out;
}

// GoogleTest calls TearDown even when SetUp skips or fails, so Stop and Free also run on a backend
// whose Init returned false.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No sound card in CI: SDL's dummy output mixes all the same.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        backend = CreateSdlMixerAudioBackend();
        if (!backend->Init(nullptr)) {
            GTEST_SKIP() << "no audio output could be opened";
        }
        ASSERT_TRUE(backend->Start());
    }
    void TearDown() override
    {
        if (backend) {
            backend->Stop();
            backend->Free();
        }
    }
    std::unique_ptr<AudioBackend> backend;
};

TEST_F(SdlMixerAudioBackendTest, PlaysPausesAndStopsAStreamFromMemory)
{
    // Two seconds are long enough that the sound does not run out by itself between the state
    // checks.
    std::vector<uint8_t> wave = Wave(2000);
    AudioChannel channel = backend->StreamCreateFromMemory(wave.data(), wave.size());
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_STOPPED);
    ASSERT_TRUE(backend->ChannelPlay(channel, false));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PLAYING);
    ASSERT_TRUE(backend->ChannelPause(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PAUSED);
    ASSERT_TRUE(backend->ChannelPlay(channel, false));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PLAYING);
    ASSERT_TRUE(backend->ChannelPlay(channel, true));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PLAYING);
    ASSERT_TRUE(backend->ChannelStop(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_STOPPED);
    EXPECT_TRUE(backend->StreamFree(channel));
    // A freed handle is stale: every use of it is refused harmlessly.
    EXPECT_FALSE(backend->ChannelPlay(channel, true));
    EXPECT_FALSE(backend->ChannelPause(channel));
    EXPECT_FALSE(backend->ChannelStop(channel));
    EXPECT_FALSE(backend->StreamFree(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_STOPPED);
}

TEST_F(SdlMixerAudioBackendTest, ShortSoundEndsByItself)
{
    std::vector<uint8_t> wave = Wave(30);
    AudioChannel channel = backend->StreamCreateFromMemory(wave.data(), wave.size());
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(backend->ChannelPlay(channel, false));
    // Mixing runs in its own time, so the test polls the state. The deadline keeps a sound that
    // does not end from hanging the run; the check after the loop then fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend->ChannelIsActive(channel) != AUDIO_CHANNEL_STOPPED &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_STOPPED);
}

TEST_F(SdlMixerAudioBackendTest, LoopingStreamPlaysUntilStopped)
{
    std::vector<uint8_t> wave = Wave(30);
    AudioChannel channel = backend->StreamCreateFromMemory(wave.data(), wave.size());
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(backend->ChannelPlayLooping(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PLAYING);
    // Starting it again while it plays begins it anew, still looping.
    ASSERT_TRUE(backend->ChannelPlayLooping(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_PLAYING);
    ASSERT_TRUE(backend->ChannelStop(channel));
    EXPECT_EQ(backend->ChannelIsActive(channel), AUDIO_CHANNEL_STOPPED);
    EXPECT_TRUE(backend->StreamFree(channel));
    EXPECT_FALSE(backend->ChannelPlayLooping(channel));
}

TEST_F(SdlMixerAudioBackendTest, RefusesBytesThatAreNoSound)
{
    const std::string garbage = "this is not a sound file at all";
    EXPECT_EQ(
        backend->StreamCreateFromMemory(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size()),
        0u);
    EXPECT_EQ(backend->StreamCreateFromMemory(nullptr, 10), 0u);
    std::vector<uint8_t> cut = Wave(100);
    // Thirty bytes end inside the fmt chunk, before the block align field at 32, so there is no
    // data chunk either.
    cut.resize(30);
    EXPECT_EQ(backend->StreamCreateFromMemory(cut.data(), cut.size()), 0u);
}

// Wave headers that lie about the bytes behind them, in buffers of exactly their size:
// each is refused or gives a stream that plays and goes, and nothing is read past the end.
TEST_F(SdlMixerAudioBackendTest, LyingWaveHeadersStayInsideTheirBytes)
{
    // Overwrites width bytes at offset at, low byte first, in a fresh 20 ms wave of 441 samples:
    // 882 data bytes and 926 in the file.
    const auto patched = [](size_t at, uint32_t value, size_t width) {
        std::vector<uint8_t> bytes = Wave(20);
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const std::vector<uint8_t> cases[] = {
        patched(40, 0x7FFFFFFF, 4),  // data chunk far longer than the file
        patched(4, 0xFFFFFFFF, 4),   // RIFF size
        patched(16, 0xFFFFFFF0, 4),  // fmt chunk longer than the file
        patched(22, 0, 2),           // no channels
        patched(22, 0xFFFF, 2),      // 65535 channels
        patched(24, 0, 4),           // sample rate 0
        patched(32, 0, 2),           // block align 0
        patched(34, 0xFFFF, 2),      // bits per sample
        patched(20, 2, 2),           // ADPCM without its extra format bytes
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        const AudioChannel stream = backend->StreamCreateFromMemory(bytes.data(), bytes.size());
        if (stream != 0) {
            EXPECT_TRUE(backend->ChannelPlay(stream, true));
            // The stream is freed while it may still be playing, with no ChannelStop before it.
            EXPECT_TRUE(backend->StreamFree(stream));
        }
    }
}

TEST_F(SdlMixerAudioBackendTest, MasterVolume)
{
    EXPECT_TRUE(backend->SetVolume(0.5f));
    // The tolerance leaves room for rounding to SDL_mixer's volume scale of 0 to 128, whose step
    // is about 0.008.
    EXPECT_NEAR(backend->GetVolume(), 0.5f, 0.01f);
    // A volume above the range is accepted but held at full, 1.0.
    EXPECT_TRUE(backend->SetVolume(3.0f));
    EXPECT_FLOAT_EQ(backend->GetVolume(), 1.0f);
}

} // namespace
