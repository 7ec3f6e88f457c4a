/*
 * Fills one table with the program's media implementations and installs it, and reads back the
 * pixels held by a window's SDL renderer.
 */
#include "platform/media/SystemMedia.h"

#include "platform/MediaBackends.h"

#include <SDL.h>

namespace platform {

void InstallSystemMedia()
{
    // Comes first so that the allocation ceiling stands before the backends are installed.
    LimitSdlAllocations();
    MediaBackends backends;
    backends.imageDecoder = &SdlImageDecoderInstance;
    backends.createGlyphRasterizer = &CreateFreeTypeGlyphRasterizer;
    backends.createAudioBackend = &CreateSdlMixerAudioBackend;
    backends.createMidiDevice = &CreateFluidSynthMidiDevice;
    backends.cursorHost = &SdlCursorHostInstance;
    backends.clipboard = &SdlClipboardInstance;
    backends.textInput = &SdlTextInputInstance;
    InstallMediaBackends(backends);
}

bool ReadWindowPixels(void* window, int width, int height, std::vector<uint32_t>& argb)
{
    SDL_Renderer* renderer = window ? SDL_GetRenderer(static_cast<SDL_Window*>(window)) : nullptr;
    if (!renderer || width <= 0 || height <= 0)
        return false;
    // SDL writes into the buffer but cannot grow it, so it gets its full size first. Rows are
    // packed: 320 pixels give a pitch of 1280 bytes.
    argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const SDL_Rect area{0, 0, width, height};
    return SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
}

} // namespace platform
