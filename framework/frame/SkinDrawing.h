#pragma once
// Drawing pieces of a skin picture onto a canvas, stretched.

#include "engine/resources/ImageRecord.h"

class CanvasObject;

// The (sw x sh) piece of the image at (sx, sy), stretched over (dw x dh) at (dx, dy).
void DrawImagePart(CanvasObject& canvas, const ImageFrameInfo& image, int sx, int sy, int sw, int sh, int dx, int dy,
                   int dw, int dh);
// The image over (width x height) at (x, y): whole when it is at least that wide, else
// its left half, its two middle columns stretched, and its right half at the far end.
void DrawThreeSliceH(CanvasObject& canvas, const ImageFrameInfo& image, int x, int y, int width, int height);
// The image as nine pieces over the whole canvas: corners of cornerWidth x cornerHeight
// kept, edges and centre stretched.
void DrawNineSlice(CanvasObject& canvas, const ImageFrameInfo& image, int cornerWidth, int cornerHeight);
