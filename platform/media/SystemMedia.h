#pragma once
// The media implementations of this folder, by name, and the call that installs them
// as the program's backends (platform/MediaBackends.h).

#include "platform/MediaBackends.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// SDL2_image: bmp, gif (all frames), jpg, png, ico, tif, tga and pcx.
ImageDecoder& SdlImageDecoderInstance();
// FreeType and fontconfig with the installed CJK fonts; null when FreeType cannot start.
std::unique_ptr<GlyphRasterizer> CreateFreeTypeGlyphRasterizer();
// SDL_mixer.
std::unique_ptr<AudioBackend> CreateSdlMixerAudioBackend();
// FluidSynth playing through a General MIDI SoundFont on the named FluidSynth audio
// driver (empty: FluidSynth's default).
std::unique_ptr<MidiDevice> CreateFluidSynthMidiDevice(const std::string& soundFontPath,
                                                       const std::string& audioDriver);

// The desktop's cursors and clipboard, through SDL.
CursorHost& SdlCursorHostInstance();

// A cursor's picture: width x height pixels as 0xAARRGGBB and the hot spot.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;
};
// Reads a cursor file as the cursor host loads it: a .cur file (its hot spot from its
// first entry), an .ico, .png, .gif, .bmp or .jpg picture (pointing with its top-left
// pixel), decoded through the checked image decoder; false for anything else.
bool DecodeCursorFile(const uint8_t* data, size_t length, CursorImage& out);
Clipboard& SdlClipboardInstance();
TextInput& SdlTextInputInstance();

// The largest block SDL and the libraries on it get (256 MiB); the image decoder and
// InstallSystemMedia set the ceiling before they use SDL.
constexpr uint64_t kMaxSdlAllocation = uint64_t{1} << 28;
void LimitSdlAllocations();
// How many requests the ceiling refused so far.
uint64_t SdlAllocationsRefused();

// Installs all of them as the program's media backends.
void InstallSystemMedia();

// The pixels last presented in a desktop window (its handle from the window host), as
// 0xAARRGGBB words, width x height from the top-left corner; false when they cannot be
// read. For checks and screenshots of the program's own window.
bool ReadWindowPixels(void* window, int width, int height, std::vector<uint32_t>& argb);

} // namespace platform
