/*
 * Keeps one process-wide table of function pointers and routes each service request through it.
 * The pointers are looked up again on every call, so an install takes effect from the next call
 * on, while a reference obtained earlier still names the object it was given. Services returned by
 * reference fall back to a static do-nothing object, so callers need no null check; the factories
 * return an owning pointer that callers must test.
 */
#include "platform/MediaBackends.h"

#include "platform/AudioBackend.h"
#include "platform/Clipboard.h"
#include "platform/CursorHost.h"
#include "platform/GlyphRasterizer.h"
#include "platform/ImageDecoder.h"
#include "platform/MidiDevice.h"
#include "platform/TextInput.h"

namespace platform {

namespace {

// Stands in for the decoder while none is installed.
class NoImageDecoder final : public ImageDecoder {
public:
    bool Decode(const uint8_t*, size_t, ImageFormat, DecodedImage&) override { return false; }
};

class NoCursorHost final : public CursorHost {
public:
    CursorHandle GetArrowCursor() override { return 0; }
    void SetCursor(CursorHandle) override {}
    // Answers like a display counter: 0 or more means shown, negative means hidden. A caller that
    // repeats the call until the sign changes therefore stops after one round.
    int ShowCursor(bool show) override { return show ? 0 : -1; }
    bool IsCursorInWindow(void*) override { return false; }
};

class NoClipboard final : public Clipboard {
public:
    bool SetText(std::string_view) override { return false; }
    bool GetText(std::string&) override { return false; }
};

class NoTextInput final : public TextInput {
public:
    bool IsControlDown() override { return false; }
    void SetCompositionRect(int32_t, int32_t, int32_t, int32_t) override {}
};

MediaBackends& Installed()
{
    // Built on first use, so the table is ready even when another file's static initializer asks
    // for it. Only that construction is guarded against races; later reads and assignments take no
    // lock.
    static MediaBackends backends;
    return backends;
}

} // namespace

void InstallMediaBackends(const MediaBackends& backends)
{
    // Overwrites the whole table, so an entry left null here drops the earlier one instead of
    // keeping it.
    Installed() = backends;
}

const MediaBackends& InstalledMediaBackends()
{
    return Installed();
}

ImageDecoder& SystemImageDecoder()
{
    if (Installed().imageDecoder) {
        return Installed().imageDecoder();
    }
    static NoImageDecoder none;
    return none;
}

std::unique_ptr<GlyphRasterizer> CreateSystemGlyphRasterizer()
{
    return Installed().createGlyphRasterizer ? Installed().createGlyphRasterizer() : nullptr;
}

std::unique_ptr<AudioBackend> CreateAudioBackend()
{
    return Installed().createAudioBackend ? Installed().createAudioBackend() : nullptr;
}

std::unique_ptr<MidiDevice> CreateMidiDevice(const std::string& soundFontPath, const std::string& audioDriver)
{
    return Installed().createMidiDevice ? Installed().createMidiDevice(soundFontPath, audioDriver) : nullptr;
}

CursorHost& SystemCursorHost()
{
    if (Installed().cursorHost) {
        return Installed().cursorHost();
    }
    static NoCursorHost none;
    return none;
}

Clipboard& SystemClipboard()
{
    if (Installed().clipboard) {
        return Installed().clipboard();
    }
    static NoClipboard none;
    return none;
}

TextInput& SystemTextInput()
{
    if (Installed().textInput) {
        return Installed().textInput();
    }
    static NoTextInput none;
    return none;
}

} // namespace platform
