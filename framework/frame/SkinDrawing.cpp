/*
 * Draws skin pictures in pieces so that their ends or corners keep their shape while the rest
 * stretches. Both slicing functions work out source and target rectangles and pass them to
 * DrawImagePart, which skips empty ones, so they need not test each piece themselves.
 */
#include "framework/frame/SkinDrawing.h"

#include "engine/objects/CanvasObject.h"

#include <algorithm>

void DrawImagePart(CanvasObject& canvas, const ImageFrameInfo& image, int sx, int sy, int sw, int sh, int dx, int dy,
                   int dw, int dh)
{
    if (image.record == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Works on a copy whose origin is moved to the piece; the caller's image stays unchanged.
    ImageFrameInfo part = image;
    part.originX = image.originX + sx;
    part.originY = image.originY + sy;
    part.width = sw;
    part.height = sh;
    canvas.DrawImage(part, dx, dy, dw, dh, 0, 1.0);
}

void DrawThreeSliceH(CanvasObject& canvas, const ImageFrameInfo& image, int x, int y, int width, int height)
{
    if (image.record == nullptr)
        return;
    const int imageWidth = image.width;
    if (imageWidth >= width) {
        canvas.DrawImage(image, x, y, width, height, 0, 1.0);
        return;
    }
    constexpr int kMiddleColumns = 2;
    const int half = imageWidth / 2;
    DrawImagePart(canvas, image, 0, 0, half, image.height, x, y, half, height);
    // An image 21 wide drawn 100 wide has half = 10: columns 0 to 9 go left, columns 10 and 11
    // stretch over 80, and columns 11 to 20 end at the right edge. For an image one column wide
    // half is 0, so that single column fills everything.
    DrawImagePart(canvas, image, half, 0, std::min(kMiddleColumns, imageWidth - half), image.height, x + half, y,
                  width - 2 * half, height);
    DrawImagePart(canvas, image, imageWidth - half, 0, half, image.height, x + width - half, y, half, height);
}

void DrawNineSlice(CanvasObject& canvas, const ImageFrameInfo& image, int cornerWidth, int cornerHeight)
{
    const int w = canvas.GetSurfaceWidth();
    const int h = canvas.GetSurfaceHeight();
    const int iw = image.width;
    const int ih = image.height;
    const int cw = cornerWidth;
    const int ch = cornerHeight;
    // Columns and rows of the picture and of the canvas: corner, middle, corner.
    const int sx[3] = {0, cw, iw - cw};
    // With corners 10 wide, an image 30 wide and a canvas 200 wide, the middle goes from 10
    // columns to 180.
    const int sw[3] = {cw, iw - 2 * cw, cw};
    const int sy[3] = {0, ch, ih - ch};
    const int sh[3] = {ch, ih - 2 * ch, ch};
    const int dx[3] = {0, cw, w - cw};
    const int dw[3] = {cw, w - 2 * cw, cw};
    const int dy[3] = {0, ch, h - ch};
    const int dh[3] = {ch, h - 2 * ch, ch};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            DrawImagePart(canvas, image, sx[column], sy[row], sw[column], sh[row], dx[column], dy[row], dw[column],
                          dh[row]);
}
