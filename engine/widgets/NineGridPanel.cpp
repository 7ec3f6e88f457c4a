/*
 * Draws a resizable frame by cutting one skin image into nine pieces and stretching them around a
 * client area. SetSkin finds the cuts from the skin's transparent pixels and fills source_;
 * SetSize combines those border sizes with the wanted client size into dest_; Render then sizes
 * the canvases and copies each border piece from source_ to dest_. Borders therefore have to be
 * known before sizes, and sizes before drawing. The caption and content canvases are children of
 * the skin canvas, which is the panel's body, and nothing is drawn until the skin and caption
 * canvases exist.
 */
#include "engine/widgets/NineGridPanel.h"

#include "engine/resources/ImageHandle.h"
#include "engine/objects/CanvasObject.h"

#include <algorithm>

namespace {

constexpr double kDepthStep = 0.01;
constexpr int kInitialSkinSide = 100;
constexpr int kCaptionSize = 14;
constexpr int kCaptionWeight = 400;
constexpr const char* kCaptionFace = "宋体";
constexpr int kCaptionX = 7;
constexpr int kCaptionY = 5;

// Right and bottom edges are exclusive in these rectangles: left 5 and right 25 give a width of
// 20.
int Width(const EngineRect& r)
{
    return r.right - r.left;
}
int Height(const EngineRect& r)
{
    return r.bottom - r.top;
}

// Brings both the object's size and its drawing surface to the given size. A surface made anew
// keeps the canvas's background colour and text renderer.
void ResizeCanvas(CanvasObject* canvas, int width, int height)
{
    canvas->ResizeTo(width, height);
    // An empty surface has nothing to resample: it is made anew at the size.
    if (canvas->GetSurfaceWidth() < 1 || canvas->GetSurfaceHeight() < 1)
        canvas->Create(width, height, canvas->GetBackgroundColour(), canvas->GetTextRenderer());
    else
        canvas->Resize(width, height);
}

} // namespace

NineGridPanel::NineGridPanel() = default;

void NineGridPanel::Create(const ImageFrameInfo& skin, uint32_t fillColour, int clientWidth, int clientHeight)
{
    // Stored before CreateCommon, which renders and already needs the fill colour.
    fillColour_ = fillColour;
    CreateCommon(skin, clientWidth, clientHeight);
}

void NineGridPanel::CreateWithImage(const ImageFrameInfo& skin, const ImageFrameInfo& background,
                                    int clientWidth, int clientHeight)
{
    background_ = background;
    CreateCommon(skin, clientWidth, clientHeight);
}

void NineGridPanel::CreateCommon(const ImageFrameInfo& skin, int clientWidth, int clientHeight)
{
    // The skin comes first because SetSize reads the border widths that SetSkin puts into source_.
    // On the first call both only fill the tables, as Render does nothing without canvases.
    SetSkin(skin);
    SetSize(clientWidth, clientHeight);
    if (skinCanvas_ != nullptr)
        return; // created once
    skinCanvas_ = CreateCanvas(kInitialSkinSide, kInitialSkinSide, kNoColour);
    captionCanvas_ = CreateCanvas(0, 0, kNoColour);
    // The two pointers are kept both set or both null, since Render needs the pair.
    if (skinCanvas_ == nullptr || captionCanvas_ == nullptr) {
        skinCanvas_ = nullptr;
        captionCanvas_ = nullptr;
        return;
    }
    skinCanvas_->BringToTop();
    captionCanvas_->BringToTop();
    Render();
    captionCanvas_->SetDepth(skinCanvas_->GetDepth() + kDepthStep);
    skinCanvas_->AddChild(captionCanvas_, LINK_FULL);
    AttachBody(skinCanvas_, LINK_FULL);
}

void NineGridPanel::SetCaption(const char* text)
{
    caption_ = text ? text : "";
    DrawCaption();
}

// Finds the stretchable middle by walking along the centre column and one row. Take a 30 by 30
// skin at origin 0,0 with an opaque border 5 thick: cx is 15, i is 0, r is 30 and j stops at 5.
// From there the area grows to left 5, right 25, top 5 and bottom 25, so each corner is 5 by 5 and
// the middle 20 by 20.
void NineGridPanel::SetSkin(const ImageFrameInfo& skin)
{
    skin_ = skin;
    ImageHandle handle;
    handle.SetFrameInfo(skin);
    const int ox = skin.originX;
    const int oy = skin.originY;
    const int fw = std::max(skin.width, 0);
    const int fh = std::max(skin.height, 0);
    // Only alpha 0 counts as transparent; a half-transparent shadow belongs to the border.
    auto clear = [&handle](int x, int y) { return handle.GetPixelAlpha(x, y) == 0; };

    const int cx = ox + fw / 2;
    // Skips the empty margin above the frame, so that it is not mistaken for the middle. i ends on
    // the first visible row of the centre column.
    int i = oy;
    while (i < oy + fh && clear(cx, i))
        ++i;
    // The same from below: r ends just past the last visible row, so an empty margin under the
    // frame is left out of the search.
    int r = oy + fh;
    while (i < r - 1 && clear(cx, r - 1))
        --r;
    // Walks down through the top border to the first transparent row beneath it.
    int j = i;
    while (j < r && !clear(cx, j))
        ++j;
    // No gap between the borders, or a wholly empty column: start from the middle row instead. In
    // a solid skin the area then stays empty, the four corners share the image and the edges have
    // no pixels.
    if (j >= r)
        j = oy + fh / 2;

    // Left and top are inclusive, right and bottom exclusive, and all start as an empty area at
    // (cx, j). Only row j and column cx are tested, so the middle is taken to be a plain
    // rectangle.
    int left = cx, right = cx, top = j, bottom = j;
    while (left - 1 >= ox && clear(left - 1, j))
        --left;
    while (right < ox + fw && clear(right, j))
        ++right;
    while (top - 1 >= oy && clear(cx, top - 1))
        --top;
    while (bottom < oy + fh && clear(cx, bottom))
        ++bottom;

    const int x1 = ox + fw;
    const int y1 = oy + fh;
    source_[kOuter] = {ox, oy, x1, y1};
    source_[kTopLeft] = {ox, oy, left, top};
    source_[kTop] = {left, oy, right, top};
    source_[kTopRight] = {right, oy, x1, top};
    source_[kLeft] = {ox, top, left, bottom};
    source_[kMiddle] = {left, top, right, bottom};
    source_[kRight] = {right, top, x1, bottom};
    source_[kBottomLeft] = {ox, bottom, left, y1};
    source_[kBottom] = {left, bottom, right, y1};
    source_[kBottomRight] = {right, bottom, x1, y1};

    // Keeps the outer size of an existing panel. With an outer width of 200, new side borders of 5
    // and 10 leave a client width of 185; a negative result is raised to 0 by SetSize.
    if (skinCanvas_ != nullptr)
        SetSize(skinCanvas_->GetSurfaceWidth() - Width(source_[kTopLeft]) - Width(source_[kTopRight]),
                skinCanvas_->GetSurfaceHeight() - Height(source_[kTopLeft]) - Height(source_[kBottomLeft]));
}

void NineGridPanel::SetSize(int clientWidth, int clientHeight)
{
    // Borders wider than the frame leave no client area rather than a reversed one.
    const int cw = std::max(clientWidth, 0);
    const int ch = std::max(clientHeight, 0);
    // Borders keep their source size and only the client part varies. With side borders of 5 and a
    // client width of 100, xa is 105 and xb, the outer width, is 110.
    const int lw = Width(source_[kTopLeft]);
    const int th = Height(source_[kTopLeft]);
    const int rw = Width(source_[kTopRight]);
    const int bh = Height(source_[kBottomLeft]);
    const int xa = lw + cw;
    const int xb = xa + rw;
    const int ya = th + ch;
    const int yb = ya + bh;
    dest_[kOuter] = {0, 0, xb, yb};
    dest_[kTopLeft] = {0, 0, lw, th};
    dest_[kTop] = {lw, 0, xa, th};
    dest_[kTopRight] = {xa, 0, xb, th};
    dest_[kLeft] = {0, th, lw, ya};
    dest_[kClient] = {lw, th, xa, ya};
    dest_[kRight] = {xa, th, xb, ya};
    dest_[kBottomLeft] = {0, ya, lw, yb};
    dest_[kBottom] = {lw, ya, xa, yb};
    dest_[kBottomRight] = {xa, ya, xb, yb};
    Render();
}

void NineGridPanel::DrawCaption()
{
    if (captionCanvas_ == nullptr)
        return;
    // Wiped first, or the new caption would be drawn over the old one.
    captionCanvas_->Clear();
    captionCanvas_->SetFont(kCaptionSize, kCaptionWeight, kCaptionFace);
    captionCanvas_->DrawText(kCaptionX, kCaptionY, caption_.c_str());
    captionCanvas_->Invalidate();
}

// Needs both content_ and skinCanvas_, which the callers check. SetPosition takes the centre,
// hence the half sizes added to the client's left and top.
void NineGridPanel::PlaceContent()
{
    const EngineRect& client = dest_[kClient];
    ResizeCanvas(content_, Width(client), Height(client));
    content_->SetPosition(skinCanvas_->GetLeft() + client.left + content_->GetWidth() / 2,
                          skinCanvas_->GetTop() + client.top + content_->GetHeight() / 2);
}

void NineGridPanel::Render()
{
    if (skinCanvas_ == nullptr || captionCanvas_ == nullptr)
        return;
    // The skin canvas is resized before anything is placed, because the content and caption
    // positions are taken from its left and top edges.
    ResizeCanvas(skinCanvas_, Width(dest_[kOuter]), Height(dest_[kOuter]));
    const EngineRect& top = dest_[kTop];
    ResizeCanvas(captionCanvas_, Width(top), Height(top));
    if (content_ != nullptr)
        PlaceContent();
    DrawCaption();
    captionCanvas_->SetPosition(skinCanvas_->GetLeft() + top.left + captionCanvas_->GetWidth() / 2,
                                skinCanvas_->GetTop() + top.top + captionCanvas_->GetHeight() / 2);

    skinCanvas_->Clear();
    // The middle piece is left out: the client area is filled below with the background image or
    // the colour.
    for (int piece : {kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight}) {
        const EngineRect& from = source_[piece];
        const EngineRect& to = dest_[piece];
        // A piece without pixels (a skin without a transparent middle) draws nothing.
        if (Width(from) <= 0 || Height(from) <= 0 || Width(to) <= 0 || Height(to) <= 0)
            continue;
        // A copy of the skin's frame info, narrowed to one piece. The destination size does the
        // stretching: corners keep their size, top and bottom edges change in width, side edges in
        // height.
        ImageFrameInfo part = skin_;
        part.originX = from.left;
        part.originY = from.top;
        part.width = Width(from);
        part.height = Height(from);
        skinCanvas_->DrawImage(part, to.left, to.top, Width(to), Height(to), 0, 1.0);
    }
    const EngineRect& client = dest_[kClient];
    if (background_.record != nullptr) {
        skinCanvas_->DrawImage(background_, client.left, client.top, Width(client), Height(client), 0, 1.0);
    } else {
        // DrawRect paints with the canvas's text colour, so the font settings are saved and put
        // back around it. Its last two coordinates are inclusive, hence the minus 1.
        const FontInfo saved = skinCanvas_->GetFontInfo();
        skinCanvas_->SetTextColour(fillColour_);
        skinCanvas_->DrawRect(client.left, client.top, client.right - 1, client.bottom - 1, 1);
        skinCanvas_->SetFontInfo(saved);
    }
    skinCanvas_->Invalidate();
}

EngineRect* NineGridPanel::GetClientRect(EngineRect* out) const
{
    if (out)
        *out = dest_[kClient];
    return out;
}

// Call only with a skin canvas present; neither pointer is tested here.
void NineGridPanel::AdoptContent(CanvasObject* canvas)
{
    canvas->SetDepth(skinCanvas_->GetDepth() + kDepthStep);
    if (IsShown())
        canvas->Show();
    canvas->Invalidate();
    skinCanvas_->AddChild(canvas, LINK_FULL);
}

CanvasObject* NineGridPanel::GetContentCanvas()
{
    if (content_ != nullptr || skinCanvas_ == nullptr)
        return content_;
    const EngineRect& client = dest_[kClient];
    CanvasObject* canvas = CreateCanvas(Width(client), Height(client), kNoColour);
    if (canvas == nullptr)
        return nullptr;
    canvas->BringToTop();
    // Set before PlaceContent, which works on content_ and not on a parameter.
    content_ = canvas;
    PlaceContent();
    AdoptContent(canvas);
    return content_;
}

void NineGridPanel::SetContent(CanvasObject* canvas)
{
    if (canvas == content_)
        return; // removing it would delete the new content
    if (content_ != nullptr)
        RemoveObject(content_, 1);
    content_ = canvas;
    if (canvas != nullptr && skinCanvas_ != nullptr)
        AdoptContent(canvas);
}

void NineGridPanel::OnLinkDropped(EngineObject* child)
{
    if (child == skinCanvas_) {
        // The caption and the content are the skin canvas's children.
        skinCanvas_ = nullptr;
        captionCanvas_ = nullptr;
        content_ = nullptr;
    }
    Widget::OnLinkDropped(child);
}
