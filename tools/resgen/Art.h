#pragma once
// Draws an image entry of the manifest: its frames stacked top to bottom, each of the
// entry's frame size.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/Manifest.h"

namespace resgen {

// The frames of the entry, stacked top to bottom (width x height x frames).
Canvas DrawEntry(const Entry& entry, Captions& captions);

}  // namespace resgen
