#include "platform/headless/MemoryPresenter.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool MemoryPresenter::CreateBitmap(int width, int height)
{
    DeleteBitmap();
    if (width < 0 || height < 0 || BytesPerPixel() == 0)
        return false;
    width_ = width;
    height_ = height;
    bitmap_.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
    hasBitmap_ = true;
    ++bitmapsCreated_;
    return true;
}

void MemoryPresenter::DeleteBitmap()
{
    hasBitmap_ = false;
    width_ = 0;
    height_ = 0;
    bitmap_.clear();
}

bool MemoryPresenter::SetBitmapBits(const void* bits, size_t length)
{
    if (!hasBitmap_ || bits == nullptr)
        return false;
    std::memcpy(bitmap_.data(), bits, std::min(length, bitmap_.size()));
    ++uploads_;
    return true;
}

void MemoryPresenter::Invalidate(const PresentRect& rectangle)
{
    invalidated_.push_back(rectangle);
    pending_.push_back(rectangle);
}

bool MemoryPresenter::Present(void* target)
{
    lastTarget_ = target;
    pending_.clear();
    if (!hasBitmap_)
        return false;
    screen_ = bitmap_;
    ++presents_;
    return true;
}

uint32_t MemoryPresenter::ScreenPixel(int x, int y) const
{
    if (depth_ != 32 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    if (at + 4 > screen_.size())
        return 0;
    uint32_t value;
    std::memcpy(&value, screen_.data() + at, 4);
    return value;
}

void MemoryPresenter::ClearRecord()
{
    invalidated_.clear();
    uploads_ = 0;
    presents_ = 0;
    bitmapsCreated_ = 0;
}

}  // namespace platform
