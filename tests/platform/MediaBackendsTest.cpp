/*
 * Checks how one process-wide table of backends decides what the media accessors and factories
 * hand out. With an empty table the factories return null and the shared services give inert
 * answers; with a filled one, callers get the installed objects. The fixture empties the table
 * before a test body runs and puts the saved one back afterwards. Entries returning references are
 * backed by function-local statics, while factory entries build a new object per call.
 */
#include "platform/MediaBackends.h"

#include "platform/AudioBackend.h"
#include "platform/Clipboard.h"
#include "platform/CursorHost.h"
#include "platform/GlyphRasterizer.h"
#include "platform/ImageDecoder.h"
#include "platform/MidiDevice.h"
#include "platform/TextInput.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingCursorHost.h"
#include "platform/headless/RecordingMidiDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

class AcceptingDecoder final : public ImageDecoder {
public:
    bool Decode(const uint8_t*, size_t, ImageFormat, DecodedImage& out) override
    {
        // The width of 1 is the mark by which the test knows this decoder ran. The bytes and
        // format are ignored, so null data of size 0 succeeds too.
        out.width = 1;
        return true;
    }
};

ImageDecoder& Accepting()
{
    static AcceptingDecoder decoder;
    return decoder;
}

// At namespace scope so that the createMidiDevice lambda can write it without a capture.
std::string lastSoundFont;

RecordingCursorHost& Cursors()
{
    static RecordingCursorHost host;
    return host;
}

RecordingClipboard& Board()
{
    static RecordingClipboard board;
    return board;
}

// Leaves the program's backends as the test found them.
class MediaBackendsTest : public ::testing::Test {
protected:
    // The initializer copies the current table before the body replaces it; installing first would
    // save the empty table and lose the program's backends.
    MediaBackendsTest() : saved_(InstalledMediaBackends()) { InstallMediaBackends(MediaBackends{}); }
    ~MediaBackendsTest() override { InstallMediaBackends(saved_); }

private:
    MediaBackends saved_;
};

TEST_F(MediaBackendsTest, NothingInstalledDecodesNothingAndCreatesNothing)
{
    const uint8_t bytes[] = {0x89, 'P', 'N', 'G'};
    DecodedImage image;
    EXPECT_FALSE(SystemImageDecoder().Decode(bytes, sizeof bytes, ImageFormat::Png, image));
    EXPECT_EQ(CreateSystemGlyphRasterizer(), nullptr);
    EXPECT_EQ(CreateAudioBackend(), nullptr);
    EXPECT_EQ(CreateMidiDevice("any.sf2", ""), nullptr);
    EXPECT_EQ(SystemCursorHost().GetArrowCursor(), 0u);
    EXPECT_FALSE(SystemCursorHost().IsCursorInWindow(nullptr));
    EXPECT_GE(SystemCursorHost().ShowCursor(true), 0);
    // Filled beforehand so the later comparison shows that a failed read leaves the caller's
    // string alone.
    std::string text = "kept";
    EXPECT_FALSE(SystemClipboard().SetText("x"));
    EXPECT_FALSE(SystemClipboard().GetText(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(SystemTextInput().IsControlDown());
    SystemTextInput().SetCompositionRect(1, 2, 3, 4);
}

TEST_F(MediaBackendsTest, InstalledBackendsServeEveryCaller)
{
    MediaBackends backends;
    backends.imageDecoder = &Accepting;
    backends.createGlyphRasterizer = [] { return std::unique_ptr<GlyphRasterizer>(new BoxGlyphRasterizer()); };
    backends.createAudioBackend = [] { return std::unique_ptr<AudioBackend>(new RecordingAudioBackend()); };
    backends.createMidiDevice = [](const std::string& soundFont, const std::string&) {
        lastSoundFont = soundFont;
        return std::unique_ptr<MidiDevice>(new RecordingMidiDevice());
    };
    backends.cursorHost = [] () -> CursorHost& { return Cursors(); };
    backends.clipboard = [] () -> Clipboard& { return Board(); };
    InstallMediaBackends(backends);
    // Addresses are compared because the accessor must return the installed object itself, not
    // merely one that behaves alike.
    EXPECT_EQ(&SystemCursorHost(), &Cursors());
    EXPECT_EQ(&SystemClipboard(), &Board());
    DecodedImage image;
    EXPECT_TRUE(SystemImageDecoder().Decode(nullptr, 0, ImageFormat::Bmp, image));
    EXPECT_EQ(image.width, 1);
    EXPECT_NE(CreateSystemGlyphRasterizer(), nullptr);
    EXPECT_NE(CreateAudioBackend(), nullptr);
    EXPECT_NE(CreateMidiDevice("gm.sf2", "alsa"), nullptr);
    EXPECT_EQ(lastSoundFont, "gm.sf2");

    // A partial installation leaves the other services without a backend.
    MediaBackends audioOnly;
    // Only one entry is set, and installing replaces the whole table: the glyph factory and the
    // decoder from the earlier table must be gone.
    audioOnly.createAudioBackend = backends.createAudioBackend;
    InstallMediaBackends(audioOnly);
    EXPECT_NE(CreateAudioBackend(), nullptr);
    EXPECT_EQ(CreateSystemGlyphRasterizer(), nullptr);
    EXPECT_FALSE(SystemImageDecoder().Decode(nullptr, 0, ImageFormat::Bmp, image));
}

} // namespace
