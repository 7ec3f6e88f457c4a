/*
 * Numbered sound files go through a player into a recording audio backend, and the tests read the
 * backend's streams and channels to see what was started, replaced or stopped. Stream numbers keep
 * counting up after a stream is freed, so the second sound is number 2 even when it is the only
 * one left. The last test reaches the player through the global pointer that the application uses.
 */
#include "framework/app/ResourceSound.h"

#include "platform/Files.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"
#include "tests/framework/app/AppFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ResourceSoundTest : public app_test::AppFixture {
protected:
    ResourceSoundTest()
    {
        audio.Init(nullptr);
        // The contents are plain text, which is enough here because the backend keeps the bytes
        // for comparison; the two texts differ so a test can tell the files apart.
        Write(home, "sound/131.wav", "RIFF one");
        Write(home, "sound/132.wav", "RIFF two");
    }
    platform::RecordingAudioBackend audio;
};

TEST_F(ResourceSoundTest, PlaysANumberedFileAndReplacesTheSoundPlaying)
{
    ResourceSoundPlayer player(audio);
    ASSERT_TRUE(player.Play(131, SND_ASYNC));
    ASSERT_EQ(audio.StreamCount(), 1u);
    EXPECT_EQ(audio.StreamBytes(1), "RIFF one");
    EXPECT_EQ(audio.ChannelIsActive(1), platform::AUDIO_CHANNEL_PLAYING);

    // A missing sound plays nothing and leaves the one playing alone.
    EXPECT_FALSE(player.Play(999, SND_ASYNC));
    EXPECT_EQ(audio.ChannelIsActive(1), platform::AUDIO_CHANNEL_PLAYING);

    // The next sound stops and frees the first.
    ASSERT_TRUE(player.Play(132, SND_ASYNC | SND_LOOP));
    EXPECT_EQ(audio.StreamCount(), 1u);
    EXPECT_EQ(audio.StreamBytes(2), "RIFF two");
    EXPECT_TRUE(audio.IsLooping(2));
    audio.FinishChannel(2);  // a loop begins again
    EXPECT_EQ(audio.ChannelIsActive(2), platform::AUDIO_CHANNEL_PLAYING);
    player.Stop();
    EXPECT_EQ(audio.StreamCount(), 0u);
}

TEST_F(ResourceSoundTest, WithoutTheAsynchronousFlagPlayReturnsWhenTheSoundEnds)
{
    int pauses = 0;
    // The callback stands in for waiting. Its third call ends channel 1, which is what lets the
    // blocking Play return, so exactly three pauses are counted.
    ResourceSoundPlayer player(audio, [&](uint32_t) {
        if (++pauses == 3) {
            audio.FinishChannel(1);
        }
    });
    ASSERT_TRUE(player.Play(131, 0));
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(audio.ChannelIsActive(1), platform::AUDIO_CHANNEL_STOPPED);
    // A loop never blocks, whatever the flags.
    ASSERT_TRUE(player.Play(132, SND_LOOP));
    EXPECT_EQ(pauses, 3);
}

TEST_F(ResourceSoundTest, UndecodableBytesPlayNothing)
{
    ResourceSoundPlayer player(audio);
    // The file exists, so the failure comes from the backend refusing the stream and not from the
    // lookup.
    audio.RefuseStreams();
    EXPECT_FALSE(player.Play(131, SND_ASYNC));
    EXPECT_EQ(audio.StreamCount(), 0u);
}

TEST_F(ResourceSoundTest, TheApplicationPlaysThroughThePlayerUnlessSuppressed)
{
    class QuietApp : public testing_support::TestGameApp {
    public:
        int GetSoundSuppress() override { return quiet; }
        int quiet = 0;
    };
    QuietApp app;
    EXPECT_FALSE(PlayResourceSound(131, SND_ASYNC));  // no player yet
    ResourceSoundPlayer player(audio);
    SetResourceSoundPlayer(&player);
    app.quiet = 1;
    // The result is 1 when suppressed and 0 when played, the reverse of the bool that Play
    // returns.
    EXPECT_EQ(app.PlaySoundEffect(131, SND_ASYNC), 1);
    EXPECT_EQ(audio.StreamCount(), 0u);
    app.quiet = 0;
    EXPECT_EQ(app.PlaySoundEffect(131, SND_ASYNC), 0);
    EXPECT_EQ(audio.StreamCount(), 1u);
    // The global pointer must be cleared before the local player goes out of scope.
    SetResourceSoundPlayer(nullptr);
}

}  // namespace
