/*
 * Swaps the image a picture shows and adds up stretches of its frame delays.
 */
#include "engine/objects/PictureObject.h"

void PictureObject::SetImage(const ImageFrameInfo& info, int resize)
{
    handle_.SetFrameInfo(info);
    if (resize)
        ResizeTo(info.width, info.height);
    Invalidate();
}

uint32_t PictureObject::SumFrameDelays(int start, int end) const
{
    const int count = handle_.GetFrameCount();
    if (count <= 0 || start < 0)
        return 0;
    // With 5 frames, start 3 and end 1 become 3 to 6, summing frames 3, 4 and 0.
    if (end < start)
        end += count;
    uint32_t sum = 0;
    for (int i = start; i < end; ++i)
        sum += handle_.GetFrameDelay(i % count);
    return sum;
}
