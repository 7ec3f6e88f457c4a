#pragma once
// The media implementations the program runs on: image decoding, glyphs, audio, MIDI
// synthesis, the cursors, the clipboard and text input. The program installs them once at start
// (InstallSystemMedia in platform/media) before it builds the engine; libraries reach
// them only through SystemImageDecoder, CreateSystemGlyphRasterizer, CreateAudioBackend,
// CreateMidiDevice, SystemCursorHost, SystemClipboard and SystemTextInput, so they do not link the media
// libraries themselves. Until something is installed the decoder decodes nothing, the
// factories answer null, the cursor host has no cursors and the clipboard holds nothing.

#include <memory>
#include <string>

namespace platform {

class AudioBackend;
class Clipboard;
class CursorHost;
class GlyphRasterizer;
class ImageDecoder;
class MidiDevice;
class TextInput;

struct MediaBackends {
    ImageDecoder& (*imageDecoder)() = nullptr;
    std::unique_ptr<GlyphRasterizer> (*createGlyphRasterizer)() = nullptr;
    std::unique_ptr<AudioBackend> (*createAudioBackend)() = nullptr;
    std::unique_ptr<MidiDevice> (*createMidiDevice)(const std::string& soundFontPath,
                                                    const std::string& audioDriver) = nullptr;
    CursorHost& (*cursorHost)() = nullptr;
    Clipboard& (*clipboard)() = nullptr;
    TextInput& (*textInput)() = nullptr;
};

// Replaces the installed backends; a null entry leaves that service without one.
// Called on the GUI thread before any engine object is built.
void InstallMediaBackends(const MediaBackends& backends);
const MediaBackends& InstalledMediaBackends();

} // namespace platform
