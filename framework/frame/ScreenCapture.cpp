/*
 * Points the result at the paint module's own frame buffer without copying it; any other kind of
 * paint module leaves the result default-constructed.
 */
#include "framework/frame/ScreenCapture.h"

#include "engine/objects/ServiceObject.h"
#include "engine/paint/GdiPaintModule.h"

ScreenPixels BackBufferPixels(ServiceObject& object)
{
    ScreenPixels screen;
    if (auto* paint = dynamic_cast<GdiPaintModule*>(object.GetPaintModule())) {
        screen.pixels = reinterpret_cast<const uint8_t*>(paint->GetFrameBuffer());
        screen.width = paint->GetWidth();
        screen.height = paint->GetHeight();
    }
    return screen;
}
