/*
 * Shows a web page in a draggable panel of the scene. OnInitDialog builds the canvas, the frame
 * and the close button; the page view is made when the first address arrives by message. The
 * dialog's top-left corner is the base for positions: the page and the close button are placed
 * from GetOrigin, and the page has to be placed again after a move. The close button and the
 * page's close link both end in OnClose. A null canvas_ means there is no panel, and painting and
 * page loading then do nothing.
 */
#include "game/CExchangeDialog.h"

#include "engine/core/ModuleMessage.h"
#include "engine/objects/CanvasObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/frame/EnginePageHost.h"
#include "framework/frame/HtmlPagePlace.h"
#include "framework/util/KvlLog.h"

namespace {

constexpr double kDialogDepth = 70500;

// The name serves twice: with ".bmp" added it is the file loaded in OnInitDialog, and bare it is
// the image looked up in OnPaint.
struct FrameStrip {
    const char* name;
    EngineRect rect;
};

// The frame bitmaps and the strips they are stretched into.
constexpr FrameStrip kStrips[] = {
    {"ExchAct_Top", {0, 0, 580, 30}},
    {"ExchAct_Left", {0, 0, 5, 480}},
    {"ExchAct_Right", {575, 0, 580, 480}},
    {"ExchAct_Bottom", {0, 456, 580, 460}},
};

}  // namespace

CExchangeDialog::~CExchangeDialog() = default;

// The casts cut the fraction, so the page and the close button sit on whole scene units even if
// the dialog does not.
EnginePoint CExchangeDialog::GetOrigin()
{
    return EnginePoint{static_cast<int32_t>(GetLeft()), static_cast<int32_t>(GetTop())};
}

// Returns 0 when the panel's canvas cannot be made. A close button that cannot be made is
// tolerated, and the dialog opens without it.
int CExchangeDialog::OnInitDialog()
{
    canvas_ = CreateCanvas(kWidth, kHeight, 0xFFFFFF);
    if (canvas_ == nullptr)
        return 0;
    AttachBody(canvas_, LINK_FULL);
    canvas_->BringToTop();
    canvas_->SetInputEnabled(1);
    // A press on the panel (outside the page, which lies above it) drags the dialog.
    canvas_->AddListener(EV_LBUTTON_DOWN, EngineMessage(canvas_->GetId(), EV_LBUTTON_DOWN, 0, 0));
    canvas_->AddListener(EV_LBUTTON_UP, EngineMessage(canvas_->GetId(), EV_LBUTTON_UP, 0, 0));
    // Drag steps go to the dialog rather than the canvas, under the code EV_DRAG_MOVE that
    // OnMessage handles.
    canvas_->AddListener(EV_LDRAG, EngineMessage(GetId(), EV_DRAG_MOVE, 0, 0));
    EngineRect view{};
    GetViewRect(&view);
    const int width = view.right - view.left;
    const int height = view.bottom - view.top;
    // SetPosition takes the centre, hence the added halves. A 1024 x 768 view at 0, 0 gives the
    // centre (512, 313) and the top-left corner (222, 83): centred across, 71 above the middle.
    SetPosition(view.left + width / 2 - 290 + kWidth / 2.0, view.top + height / 2 - 301 + kHeight / 2.0);
    // MoveDepth takes a difference, so the current depth is subtracted to land on kDialogDepth.
    // The close button's depth is derived from this one and must be set later.
    MoveDepth(kDialogDepth - GetDepth());
    for (const FrameStrip& strip : kStrips)
        AddResourceFile((std::string("skins/skin1/") + strip.name + ".bmp").c_str());

    close_ = CreateCanvas(kCloseRect.right - kCloseRect.left, kCloseRect.bottom - kCloseRect.top, kNoColour);
    if (close_ != nullptr) {
        close_->SetFont(13, 700, "宋体");
        close_->SetTextColour(0xFFFFFF);
        close_->DrawTextCentred(close_->GetSurfaceWidth() / 2, close_->GetSurfaceHeight() / 2, "X");
        close_->SetInputEnabled(1);
        close_->Listen(EV_LBUTTON_DOWN, GetId(), MSG_EXCHANGE_CLOSE, 0, 0);
        close_->MoveDepth(GetDepth() + 1 - close_->GetDepth());
        // As a child of the canvas the button goes when the canvas goes; OnLinkDropped relies on
        // this.
        canvas_->AddChild(close_, LINK_FULL);
    }
    OnSize();
    OnPaint();
    ShowAndRedraw();
    return 1;
}

void CExchangeDialog::ShowAndRedraw()
{
    Show();
    Invalidate();
    PlacePage();
}

// The edges are half open: x 579 is on the panel, 580 is not. The page's area is left out only
// once a page exists; before that it drags like the rest.
bool CExchangeDialog::OnNcHitTest(double x, double y)
{
    const EnginePoint origin = GetOrigin();
    const double px = x - origin.x;
    const double py = y - origin.y;
    const bool onPanel = px >= 0 && py >= 0 && px < kWidth && py < kHeight;
    const bool onPage = px >= kPageRect.left && px < kPageRect.right && py >= kPageRect.top && py < kPageRect.bottom;
    return onPanel && !(page_ && onPage);
}

void CExchangeDialog::OnPaint()
{
    if (canvas_ == nullptr)
        return;
    canvas_->Clear();
    for (const FrameStrip& strip : kStrips) {
        ImageFrameInfo image{};
        GetImage(&image, strip.name, 0);
        canvas_->DrawImage(image, strip.rect.left, strip.rect.top, strip.rect.right - strip.rect.left,
                           strip.rect.bottom - strip.rect.top, 0, 1.0);
    }
    canvas_->SetFont(13, 400, "宋体");
    canvas_->SetTextColour(0);
    // Drawn after the strips, since the top strip covers this spot.
    canvas_->DrawText(8, 7, kTitle);
    canvas_->Invalidate();
}

void CExchangeDialog::OnSize()
{
    const EnginePoint origin = GetOrigin();
    // The centre again: (540 + 574) / 2 = 557 across and 11.5 down from the corner.
    if (close_ != nullptr)
        close_->SetPosition(origin.x + (kCloseRect.left + kCloseRect.right) / 2.0,
                            origin.y + (kCloseRect.top + kCloseRect.bottom) / 2.0);
    PlacePage();
}

// The page host's bounds are scene coordinates and do not follow the dialog. With the corner at
// (222, 83) the page spans (227, 113) to (797, 509).
void CExchangeDialog::PlacePage()
{
    if (!page_)
        return;
    const EnginePoint origin = GetOrigin();
    page_->GetPageHost().SetBounds(EngineRect{origin.x + kPageRect.left, origin.y + kPageRect.top,
                                              origin.x + kPageRect.right, origin.y + kPageRect.bottom});
    page_->GetPageHost().SetVisible(true);
    // The page's place lies over the panel.
    if (HtmlPagePlace* place = pageHost_ != nullptr ? pageHost_->GetPlace() : nullptr) {
        place->BringToTop();
        place->MoveDepth(GetDepth() + 1 - place->GetDepth());
        place->Invalidate();
    }
}

void CExchangeDialog::OnShowPage(const std::string& url)
{
    if (canvas_ == nullptr)
        return;
    // The view is made once and reused for later addresses. The filter, the domain file and the
    // link parent are set before the first Navigate so that they already apply to it. pageHost_
    // only borrows the host, which is moved into the page view.
    if (!page_) {
        auto host = std::make_unique<EnginePageHost>(GetObjectModule());
        pageHost_ = host.get();
        page_ = std::make_unique<CAdvertHtmlCtrl>(std::move(host), shell_);
        page_->SetLinkParent(this);
        page_->EnableUrlFilter(1);
        page_->SetWhitelistFile(GetAdvertDomainFile());
        page_->EnableCloseLink(1);
    }
    static_cast<CFixHtmlView&>(*page_).Navigate(url);
    PlacePage();
}

void CExchangeDialog::OnClose()
{
    // A second close request, from the button or the page, must not remove the dialog twice.
    if (closing_)
        return;
    closing_ = true;
    if (page_)
        page_->GetPageHost().SetVisible(false);
    Hide();
    // Removed after this message's handling has returned.
    RemoveObject(this, 1);
}

void CExchangeDialog::OnHallLink(std::unique_ptr<CHallLinkHandler> handler)
{
    if (handler && handler->IsMemberClose())
        OnClose();
}

int CExchangeDialog::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case MSG_EXCHANGE_SHOW_PAGE: {
        // The dialog owns the address it is handed.
        std::unique_ptr<std::string> url(reinterpret_cast<std::string*>(message.param));
        if (url)
            OnShowPage(*url);
        return 1;
    }
    case MSG_EXCHANGE_CLOSE:
        OnClose();
        return 1;
    case EV_DRAG_MOVE:
        if (message.data != 0) {
            // The test must run before MoveBy, which shifts the origin. With the corner at x 222,
            // a cursor now at 230 after a step of 10 was at 220, left of the panel, so nothing
            // moves.
            const InputMotion* motion = MessagePointer<const InputMotion>(message.data);
            // Where the cursor was before this step decides.
            if (!OnNcHitTest(motion->x - motion->dx, motion->y - motion->dy))
                return 1;
            MoveBy(motion->dx, motion->dy);
            PlacePage();
            Invalidate();
        }
        return 1;
    default:
        return Widget::OnMessage(message);
    }
}

void CExchangeDialog::OnLinkDropped(EngineObject* child)
{
    // Both pointers are cleared together because the close button hangs on the canvas; later
    // paints and page requests then return early.
    if (child == canvas_) {
        canvas_ = nullptr;
        close_ = nullptr;
    }
    Widget::OnLinkDropped(child);
}
