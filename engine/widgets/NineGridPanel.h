#pragma once
// A skinned frame: one skin image cut into four fixed corners, four edges that stretch in
// one direction and a middle, drawn at any client size on the skin canvas (the body),
// with a caption in the top band and the client area filled with a colour or a stretched
// background image; an optional content canvas lies over the client area.
//
// The skin marks its stretchable middle itself: the transparent area around the image's
// centre column, below the top border.

#include "engine/paint/DrawList.h"
#include "engine/resources/ImageRecord.h"
#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class CanvasObject;

class NineGridPanel : public Widget {
public:
    // Indexes of the source and destination rectangle tables. The middle source piece
    // is the client destination.
    enum Piece {
        kOuter = 0,
        kTopLeft,
        kTop,
        kTopRight,
        kLeft,
        kMiddle,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kPieceCount
    };
    static constexpr int kClient = kMiddle;

    NineGridPanel();
    ~NineGridPanel() override = default;

    using Widget::SetSize;

    // Attach the panel first. Both make the skin and caption canvases and draw the frame
    // around a client area of the given size.
    virtual void CreateWithImage(const ImageFrameInfo& skin, const ImageFrameInfo& background,
                                 int clientWidth, int clientHeight);
    virtual void Create(const ImageFrameInfo& skin, uint32_t fillColour, int clientWidth, int clientHeight);
    virtual void SetCaption(const char* text);
    // Cuts the skin; on a living panel the outer size stays and the client size follows
    // the new borders.
    virtual void SetSkin(const ImageFrameInfo& skin);
    virtual void SetSize(int clientWidth, int clientHeight);
    virtual void SetClientSize(int clientWidth, int clientHeight) { SetSize(clientWidth, clientHeight); }
    virtual void DrawCaption();
    virtual void Render();

    // Replaces the content; the previous one is removed at a later frame. The canvas is
    // not moved until the next render centres it on the client rectangle.
    void SetContent(CanvasObject* canvas);
    // Relative to the panel's top-left corner; `out`.
    EngineRect* GetClientRect(EngineRect* out) const;
    // Created on first use, the client size, centred on the client rectangle.
    CanvasObject* GetContentCanvas();

    const std::string& GetCaption() const { return caption_; }
    uint32_t GetFillColour() const { return fillColour_; }
    const EngineRect& GetSourceRect(int piece) const { return source_[piece]; }
    const EngineRect& GetDestRect(int piece) const { return dest_[piece]; }
    CanvasObject* GetSkinCanvas() const { return skinCanvas_; }
    CanvasObject* GetCaptionCanvas() const { return captionCanvas_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    void CreateCommon(const ImageFrameInfo& skin, int clientWidth, int clientHeight);
    // Sized to the client rectangle and centred on it.
    void PlaceContent();
    // Just above the skin canvas, shown with the panel and owned by the skin canvas.
    void AdoptContent(CanvasObject* canvas);

    std::string caption_;
    ImageFrameInfo skin_{};
    ImageFrameInfo background_{};
    uint32_t fillColour_ = kNoColour;
    CanvasObject* captionCanvas_ = nullptr;
    CanvasObject* skinCanvas_ = nullptr;
    CanvasObject* content_ = nullptr;
    EngineRect source_[kPieceCount] = {};
    EngineRect dest_[kPieceCount] = {};
};
