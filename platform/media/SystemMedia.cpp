#include "platform/media/SystemMedia.h"

#include "platform/MediaBackends.h"

namespace platform {

void InstallSystemMedia()
{
    MediaBackends backends;
    backends.imageDecoder = &SdlImageDecoderInstance;
    backends.createGlyphRasterizer = &CreateFreeTypeGlyphRasterizer;
    backends.createAudioBackend = &CreateSdlMixerAudioBackend;
    backends.createMidiDevice = &CreateFluidSynthMidiDevice;
    InstallMediaBackends(backends);
}

} // namespace platform
