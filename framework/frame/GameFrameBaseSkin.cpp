// The frame object's creation, its skin (the frame pieces, the title, the top-bar buttons,
// the table decoration) and its layout.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/SplitterBar.h"
#include "framework/util/GbkText.h"

#include <algorithm>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
// The side pieces run over the whole height of the screen, so the top and bottom bars lie in front
// of them and cover their ends.
constexpr double kTopDepth = 100100;
constexpr double kSideDepth = 100000;
constexpr double kBottomDepth = 100001;
// Puts the title just in front of the top bar and still behind the buttons, which are lifted by
// 0.001. Such small steps at 100100 need double precision; a float would round both away.
constexpr double kTitleAbove = 0.0000001;
constexpr double kButtonAbove = 0.001;
constexpr int kTitleWidth = 200;
constexpr int kTitleFontSize = 12;
constexpr int kTitleIconX = 10;
constexpr int kTitleTextGap = 15;
constexpr int kTitleTextRaise = 7;
// A work area of 800 or less collapses the side bar at creation, one of 801 leaves it open.
constexpr int kNarrowWorkArea = 800;

// Pairs a button's image with the code its click sends to the frame; the index in kButtons is also
// the index in buttons_.
struct ButtonSpec {
    const char* image;
    uint32_t code;
};
// In the order of GameFrameBase::FrameButton.
constexpr ButtonSpec kButtons[GameFrameBase::BUTTON_COUNT] = {
    {"btnFrameClose", EV_FRAME_CLOSE}, {"btnFrameFit", EV_FRAME_FIT},  {"btnFrameMin", EV_FRAME_MINIMIZE},
    {"btnHelp2", EV_FRAME_HELP},       {"btnSet2", EV_FRAME_SETTINGS}, {"btnShop2", EV_FRAME_SHOP},
};

// The image's width (or height) when it exists, else the fall-back.
int SizeOr(const ImageFrameInfo& image, int size, int fallback)
{
    // A size of 0 also takes the fall-back, so a broken image can't make a bar without extent.
    return image.record && size > 0 ? size : fallback;
}

}  // namespace

GameFrameBase::GameFrameBase() = default;

ImageFrameInfo GameFrameBase::Image(const char* name, int frame)
{
    // Starts out zeroed, so a name that isn't found leaves `record` null; callers test that before
    // they use the sizes.
    ImageFrameInfo image{};
    GetImage(&image, name, frame);
    return image;
}

int GameFrameBase::OnCreate()
{
    SetName(kName);
    // The widths are set before CreateFrameControls, which may collapse the side bar and set
    // sideBarWidth_ to 0. The full width is kept apart for the time when the bar opens again.
    sideBarFullWidth_ = GetSideBarWidth();
    sideBarWidth_ = sideBarFullWidth_;
    // The packages come first, as the properties and the frame pieces below already look up
    // images.
    LoadPackages();
    SetDefaultProperties();
    CreateFrameControls();
    // Draws the pieces that CreateFrameControls has just made, so the two can't change places.
    CreateTableDecoration();
    CreateChildren();
    // The match objects come last and just for a match; in other games their members stay null.
    if (CGameAppBase* app = GetApp(); app && app->IsMatch())
        CreateMatchObjects();
    return 0;
}

void GameFrameBase::SetDefaultProperties()
{
    SetIntProperty(50007, 28);
    SetIntProperty(50009, 26);
    SetIntProperty(50010, 70);
    SetIntProperty(50008, 22);
    SetIntProperty(50013, 0x147800);
    SetIntProperty(50014, 0xE6641E);
    // This property may name an image whose height becomes property 50011. Without a name or an
    // image the height is 0.
    const char* name = GetStringProperty(27);
    const ImageFrameInfo image = name ? Image(name) : ImageFrameInfo{};
    SetIntProperty(50011, image.record ? image.height : 0);
    SetIntProperty(50012, 1);
}

void GameFrameBase::SetMainGame(AreaObject* view)
{
    // The pointer is taken over even when null, so a null view just clears the member; Layout and
    // the match messages then leave it out.
    mainGame_ = view;
    if (!view)
        return;
    view->SetName("MainGame");
    AddObject(view);
    AddChild(view, LINK_OWNED);
}

void GameFrameBase::SetSubSystem(AreaObject* container)
{
    // Works like SetMainGame; with a null container the messages to the bars are simply not sent.
    subSystem_ = container;
    if (!container)
        return;
    container->SetName("SubSystem");
    AddObject(container);
    AddChild(container, LINK_OWNED);
}

CanvasObject* GameFrameBase::MakePiece(CanvasObject*& piece, const char* image, int width, int height)
{
    // `piece` refers to the member itself, so the new canvas is stored there. An existing one is
    // kept and its size isn't touched. Without an image the canvas gets a solid colour, so the
    // frame stays visible; it can still be null when creation fails.
    if (!piece) {
        const bool present = Image(image).record != nullptr;
        piece = CreateCanvas(std::max(width, 1), std::max(height, 1), present ? kTransparent : kFrameFallbackColour);
    }
    return piece;
}

void GameFrameBase::CollapseForNarrow(int width)
{
    if (width <= kNarrowWorkArea && splitter_ && splitter_->IsExpanded()) {
        // Just the present width drops to 0. sideBarFullWidth_ stays, as Layout still gives the
        // hidden side bar its full size.
        splitter_->SetCollapsed(1);
        sideBarWidth_ = 0;
    }
}

void GameFrameBase::CreateFrameControls()
{
    // May run again: pieces, buttons and the splitter that exist are kept, and what is missing is
    // tried once more.
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const ImageFrameInfo top = Image("Frame_Top");
    const ImageFrameInfo leftImage = Image("Frame_Left");
    const ImageFrameInfo rightImage = Image("Frame_Right");
    const ImageFrameInfo bottom = Image("Frame_Bottom");
    topHeight_ = SizeOr(top, top.height, kFrameTopHeight);
    bottomHeight_ = SizeOr(bottom, bottom.height, kFrameBottomHeight);
    // Noted before MakePiece fills the member, so the listeners below are added just for a new
    // bar. Added twice, a double click would be reported twice.
    const bool hadTop = top_ != nullptr;
    MakePiece(top_, "Frame_Top", w, topHeight_);
    MakePiece(left_, "Frame_Left", SizeOr(leftImage, leftImage.width, kFrameSideWidth), h);
    MakePiece(right_, "Frame_Right", SizeOr(rightImage, rightImage.width, kFrameSideWidth), h);
    MakePiece(bottom_, "Frame_Bottom", w, bottomHeight_);
    sideWidth_ = SizeOr(leftImage, leftImage.width, kFrameSideWidth);
    if (top_ && !hadTop) {
        const uint32_t id = GetId();
        top_->Listen(EV_DBLCLICK, id, EV_FRAME_FIT, 0, 0);
        top_->Listen(EV_LDRAG, id, EV_FRAME_DRAG, 0, 0);
        top_->Listen(EV_LBUTTON_DOWN, id, EV_FRAME_BEGIN_DRAG, 0, 0);
        top_->Listen(EV_LBUTTON_UP, id, EV_FRAME_END_DRAG, 0, 0);
        // Losing the focus ends a drag too, since the button's release may then not reach the bar.
        top_->Listen(EV_FOCUS_LOST, id, EV_FRAME_END_DRAG, 0, 0);
    }
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (buttons_[i])
            continue;
        const ImageFrameInfo image = Image(kButtons[i].image);
        // A button without an image is left out. Its slot stays null, and the other buttons close
        // up in CreateFrameTop.
        if (!image.record)
            continue;
        auto* button = new ImageButton();
        AddObject(button);
        // An object that couldn't be attached has no other owner and must be deleted here; an
        // attached one is kept.
        if (!button->IsAttached()) {
            delete button;
            continue;
        }
        const EngineMessage click(GetId(), kButtons[i].code, 0, 0);
        button->Create(image, &click, 0, 0);
        button->SetSound(IMAGE_BUTTON_SOUND_ENTER, "SndTouchButton");
        button->SetSound(IMAGE_BUTTON_SOUND_PRESS, "SndHitButton");
        buttons_[i] = button;
    }
    if (!splitter_) {
        auto* splitter = new SplitterBar();
        AddObject(splitter);
        if (splitter->IsAttached())
            splitter_ = splitter;
        else
            delete splitter;
    }
    // Comes after the splitter is made, because collapsing works through it.
    const platform::WindowRect work = WorkArea();
    CollapseForNarrow(work.right - work.left);
}

void GameFrameBase::CreateFrameTop()
{
    if (!top_)
        return;
    // Redraws the whole bar for the present screen width; it runs at creation and again on each
    // Layout.
    const int w = GetScreenWidth();
    const int h = topHeight_;
    top_->Resize(std::max(w, 1), std::max(h, 1));
    top_->Clear();
    const ImageFrameInfo tile = Image("Frame_Top");
    // The width test also guards the loop, which would never end with a step of 0. The last tile
    // may run past the right edge.
    if (tile.record && tile.width > 0)
        for (int x = 0; x < w; x += tile.width)
            top_->DrawImage(tile, x, 0, tile.width, tile.height, 0, 1.0);
    const ImageFrameInfo left = Image("FramePatternLeft");
    if (left.record)
        top_->DrawImage(left, 0, 0, left.width, left.height, 0, 1.0);
    const ImageFrameInfo right = Image("FramePatternRight");
    if (right.record)
        top_->DrawImage(right, w - right.width, 0, right.width, right.height, 0, 1.0);
    const ImageFrameInfo middle = Image("FramePatternMiddle");
    if (middle.record)
        top_->DrawImage(middle, (w - middle.width) / 2, 0, middle.width, middle.height, 0, 1.0);
    top_->SetDepth(kTopDepth);
    // The y is halved as a whole number, so the bar's centre falls on a full pixel: a height of 28
    // gives 14, one of 29 gives 15.
    top_->SetPosition(w / 2.0, (h + 1) / 2);
    top_->Show();
    top_->Invalidate();

    // The buttons from the right edge, right to left.
    double edge = w;
    // The first entry, the close button, ends up furthest right. From an edge of 1000, with a
    // margin of 4 and a width of 20, its centre is 986 and the next button starts from 976. A null
    // slot takes up no room.
    for (ImageButton* button : buttons_) {
        if (!button)
            continue;
        const double width = button->GetWidth();
        edge -= kFrameMargin;
        button->SetPosition(edge - width / 2, h / 2.0);
        button->SetDepth(kTopDepth + kButtonAbove);
        button->Show();
        button->Invalidate();  // the new depth takes its place in the draw order
        edge -= width;
    }
    // The bar's free part left of the buttons, for desktops that drag the window.
    if (CGameAppBase* app = GetApp(); app && app->GetWindowHost())
        app->GetWindowHost()->SetDragArea(platform::WindowRect{0, 0, static_cast<int32_t>(edge), h});

    // Font and colour are set once with the canvas; the text itself is drawn again below on each
    // call.
    if (!title_) {
        title_ = CreateCanvas(kTitleWidth, std::max(h, 1), kTransparent);
        if (title_) {
            CGameAppBase* app = GetApp();
            title_->SetFont(kTitleFontSize, 400, "宋体");
            title_->SetTextColour(app ? app->GetTitleTextColor() : 0);
        }
    }
    if (title_) {
        title_->Resize(kTitleWidth, std::max(h, 1));
        title_->Clear();
        const ImageFrameInfo icon = Image("GameIcon");
        // Without an icon the text starts at 15; an icon 16 wide moves it to 31.
        int textX = kTitleTextGap;
        if (icon.record) {
            title_->DrawImage(icon, kTitleIconX, (h - icon.height) / 2, icon.width, icon.height, 0, 1.0);
            textX = icon.width + kTitleTextGap;
        }
        CGameAppBase* app = GetApp();
        const std::string title = app ? app->GetGameTitle() : std::string();
        // Cut at whole characters to what the canvas can show.
        const int size = kTitleFontSize;
        // Counts bytes: a two-byte GBK character is as wide as the font size, so a byte takes half
        // of it. With the text at 31 there are 169 pixels, which gives 28 bytes or 14 such
        // characters. The max keeps a very wide icon from producing a negative number, which
        // size_t would turn into a huge one.
        const size_t room = static_cast<size_t>(std::max(0, (kTitleWidth - textX) * 2 / size));
        title_->DrawText(textX, h / 2 - kTitleTextRaise, std::string(GbkCut(title, room)).c_str());
        title_->SetPosition(kTitleWidth / 2.0, top_->GetY());
        title_->SetDepth(kTopDepth + kTitleAbove);
        title_->Show();
        title_->Invalidate();
    }
}

void GameFrameBase::CreateFrameLeft()
{
    if (!left_)
        return;
    const int h = GetScreenHeight();
    // The width was settled when the piece was created, so it is read back from it; just the
    // height follows the screen.
    const int w = static_cast<int>(left_->GetWidth());
    left_->Resize(std::max(w, 1), std::max(h, 1));
    left_->Clear();
    const ImageFrameInfo image = Image("Frame_Left");
    // One image is stretched over the full height, not tiled.
    if (image.record)
        left_->DrawImage(image, 0, 0, image.width, h, 0, 1.0);
    left_->SetDepth(kSideDepth);
    left_->SetPosition(w / 2.0, h / 2.0);
    left_->Show();
    left_->Invalidate();
}

void GameFrameBase::CreateFrameRight()
{
    if (!right_)
        return;
    const int screenWidth = GetScreenWidth();
    const int h = GetScreenHeight();
    const int w = static_cast<int>(right_->GetWidth());
    right_->Resize(std::max(w, 1), std::max(h, 1));
    right_->Clear();
    const ImageFrameInfo image = Image("Frame_Right");
    if (image.record)
        right_->DrawImage(image, 0, 0, image.width, h, 0, 1.0);
    right_->SetDepth(kSideDepth);
    // Measured from the right edge: a piece 8 wide on a screen of 1000 has its centre at 996.
    right_->SetPosition(screenWidth - w / 2.0, h / 2.0);
    right_->Show();
    right_->Invalidate();
}

void GameFrameBase::CreateFrameBottom()
{
    if (!bottom_)
        return;
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const int hb = bottomHeight_;
    bottom_->Resize(std::max(w, 1), std::max(hb, 1));
    bottom_->Clear();
    const ImageFrameInfo image = Image("Frame_Bottom");
    if (image.record)
        bottom_->DrawImage(image, 0, 0, w, image.height, 0, 1.0);
    // The bottom bar lies in front of the side pieces and covers their ends, so the side images
    // are drawn into its corners again and the sides seem to run down to the bottom.
    const ImageFrameInfo left = Image("Frame_Left");
    if (left.record)
        bottom_->DrawImage(left, 0, 0, left.width, hb - 1, 0, 1.0);
    const ImageFrameInfo right = Image("Frame_Right");
    if (right.record)
        bottom_->DrawImage(right, w - right.width, 0, right.width, hb - 1, 0, 1.0);
    bottom_->SetDepth(kBottomDepth);
    bottom_->SetPosition(w / 2.0, h - hb / 2.0);
    bottom_->Show();
    bottom_->Invalidate();
}

void GameFrameBase::CreateSplitterBackground()
{
    if (!splitter_)
        return;
    // The splitter starts where the game area ends and has the same height. Without its background
    // image it has no width.
    EngineRect area{};
    GetGameArea(area);
    const ImageFrameInfo background = Image(SplitterBar::kBackground);
    const int width = background.record ? background.width : 0;
    const int height = area.bottom - area.top;
    splitter_->SetSize(width, height);
    splitter_->SetPosition(area.right + width / 2.0, area.top + height / 2.0);
    splitter_->Show();
    // Comes after size and position, which the splitter's own layout can then build on.
    splitter_->Layout();
}

void GameFrameBase::TileTablePattern()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const ImageFrameInfo pattern = Image("TablePatten");
    // Both sizes must be above 0, as they are the steps of the loops; a 0 would keep them running
    // forever.
    if (pattern.record && pattern.width > 0 && pattern.height > 0)
        for (int y = 0; y < h; y += pattern.height)
            for (int x = 0; x < w; x += pattern.width)
                DrawScreenImage(pattern, x, y, pattern.width, pattern.height);
}

void GameFrameBase::DrawTableCorners(const EngineRect& area)
{
    // The two flags name the edges a corner image is pushed against; its own size is taken off
    // there so that it stays inside the area.
    struct Corner {
        const char* name;
        bool right;
        bool bottom;
    };
    constexpr Corner kCorners[] = {{"TableCornerLT", false, false},
                                   {"TableCornerRT", true, false},
                                   {"TableCornerLB", false, true},
                                   {"TableCornerRB", true, true}};
    for (const Corner& corner : kCorners) {
        const ImageFrameInfo image = Image(corner.name);
        if (!image.record)
            continue;
        // With the area's right edge at 800 an image 32 wide starts at x 768 on the right side,
        // and at the area's left edge otherwise.
        DrawScreenImage(image, corner.right ? area.right - image.width : area.left,
                        corner.bottom ? area.bottom - image.height : area.top, image.width, image.height);
    }
}

void GameFrameBase::DrawFramePieces()
{
    CreateFrameTop();
    CreateFrameLeft();
    CreateFrameRight();
    CreateFrameBottom();
    CreateSplitterBackground();
}

void GameFrameBase::CreateTableDecoration()
{
    // The pattern is laid first, then the halo and the corners, so that each lies over the one
    // before. The pieces of the frame follow.
    TileTablePattern();
    EngineRect area{};
    GetGameArea(area);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    const ImageFrameInfo halo = Image("TableHalo");
    if (halo.record) {
        // The halo stays square and centred: in an area of 900 by 600 it is 600 wide and starts
        // 150 from the left.
        const int side = std::min(areaWidth, areaHeight);
        DrawScreenImage(halo, area.left + (areaWidth - side) / 2, area.top + (areaHeight - side) / 2, side, side);
    }
    DrawTableCorners(area);
    DrawFramePieces();
}

int GameFrameBase::Layout()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    // A screen without extent leaves the last layout in place, instead of squeezing the views to
    // nothing.
    if (w < 1 || h < 1)
        return 0;
    OnLayoutAdvertBar(false);
    const bool expanded = !splitter_ || splitter_->IsExpanded();
    // An open side bar of 200 on a screen of 1000 with a margin of 4 starts at 796. When collapsed
    // it starts at the right edge and lies outside the screen with its full width, so its contents
    // keep their size.
    const int x0 = expanded ? w - sideBarWidth_ - kFrameMargin : w;
    if (subSystem_)
        subSystem_->SetArea(EngineRect{x0, kFrameTopHeight, x0 + sideBarFullWidth_, h - kFrameMargin});
    const int splitterWidth = splitter_ ? static_cast<int>(Image(SplitterBar::kBackground).width) : 0;
    // The main view ends before the splitter, which stands between it and the side bar, or before
    // the right margin when the bar is collapsed.
    if (mainGame_)
        mainGame_->SetArea(
            EngineRect{kFrameMargin, kFrameTopHeight, (expanded ? x0 : w - kFrameMargin) - splitterWidth,
                       h - kFrameMargin});
    // Alive has to confirm the kept reference first, since this object can be gone by the time of
    // a layout.
    if (EngineObject* autoPlay = Alive(autoPlay_)) {
        const EngineRect area = mainGame_ ? mainGame_->GetArea() : GetArea();
        autoPlay->SetPosition((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
    }
    // The decoration and the match objects take their measures from GetGameArea, so they follow
    // once the new areas are set.
    CreateTableDecoration();
    PlaceMatchObjects();
    OnLayoutAdvertBar(true);
    return 0;
}
