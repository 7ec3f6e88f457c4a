// SDL's memory functions with a ceiling: no single block that SDL or the libraries on it
// (the image decoders among them) ask for may exceed kMaxSdlAllocation. A header the
// pre-reads did not catch then costs a failed decode instead of gigabytes. The blocks
// come from the C library as before, so blocks made before the switch are freed alike.
#include "platform/media/SystemMedia.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::atomic<uint64_t> refused{0};

bool Allowed(uint64_t bytes)
{
    if (bytes <= kMaxSdlAllocation)
        return true;
    refused.fetch_add(1);
    return false;
}

void* LimitedMalloc(size_t size)
{
    return Allowed(size) ? std::malloc(size) : nullptr;
}

void* LimitedCalloc(size_t count, size_t size)
{
    // count x size is compared without overflowing.
    const bool fits = size == 0 || count <= kMaxSdlAllocation / size;
    return Allowed(fits ? uint64_t(count) * size : kMaxSdlAllocation + 1) ? std::calloc(count, size) : nullptr;
}

void* LimitedRealloc(void* block, size_t size)
{
    return Allowed(size) ? std::realloc(block, size) : nullptr;
}

void Free(void* block)
{
    std::free(block);
}

}  // namespace

void LimitSdlAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(LimitedMalloc, LimitedCalloc, LimitedRealloc, Free); });
}

uint64_t SdlAllocationsRefused()
{
    return refused.load();
}

}  // namespace platform
