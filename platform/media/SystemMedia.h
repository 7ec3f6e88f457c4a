#pragma once
// The media implementations of this folder, by name, and the call that installs them
// as the program's backends (platform/MediaBackends.h).

#include "platform/MediaBackends.h"

#include <memory>
#include <string>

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

// Installs all four as the program's media backends.
void InstallSystemMedia();

} // namespace platform
