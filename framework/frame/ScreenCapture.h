#pragma once
// The engine's back buffer as a picture for the screenshot writer.

#include "engine/sound/JpegWriter.h"

class ServiceObject;

// The paint module's frame buffer (32 bits, top row first); no pixels without one.
ScreenPixels BackBufferPixels(ServiceObject& object);
