// The frame object's window controls (fit and restore, minimise, dragging by the top
// bar), the side-bar widths, settings and shop, the start, the character pictures and the
// free functions through which engine objects reach the frame.
#include "framework/frame/GameFrameBase.h"

#include "engine/host/CCorvaneWnd.h"
#include "engine/paint/PaintModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/frame/SplitterBar.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ThreadQueue.h"

namespace {

constexpr int kFixedSideBarWidth = 250;
constexpr int kWideSideBarWidth = 282;
constexpr int kWideWorkArea = 1280;
constexpr int kNarrowNormalWidth = 800;
constexpr int kWideNormalWidth = 1050;
constexpr int kNormalHeight = 600;

// Looks the host up afresh on each call and gives null while there is no application, so the
// methods below test the result before using it.
platform::WindowHost* Host()
{
    CGameAppBase* app = GetApp();
    return app ? app->GetWindowHost() : nullptr;
}

}  // namespace

// Without a host the rectangle is the default one, so callers see a width of 0 and fall to their
// narrow choices: a side bar of 250 and a normal width of 800.
platform::WindowRect GameFrameBase::WorkArea() const
{
    platform::WindowHost* host = Host();
    return host ? host->GetUsableScreen() : platform::WindowRect{};
}

// The result depends on sizing_, so set that first. At 0 the bar is 250 whatever the screen.
// Otherwise a work area of 1280 or more gives 282, and a narrower one gives two ninths of its
// width but at least 250: 1200 gives 266, while 1024 would give 227 and is raised to 250.
int GameFrameBase::GetSideBarWidth()
{
    if (sizing_ == 0)
        return kFixedSideBarWidth;
    const platform::WindowRect work = WorkArea();
    const int width = work.right - work.left;
    if (width >= kWideWorkArea)
        return kWideSideBarWidth;
    return std::max(kFixedSideBarWidth, width * 2 / 9);
}

int GameFrameBase::GetNormalWidth()
{
    const platform::WindowRect work = WorkArea();
    return work.right - work.left < kWideWorkArea ? kNarrowNormalWidth : kWideNormalWidth;
}

int GameFrameBase::GetNormalHeight()
{
    return kNormalHeight;
}

// Compares sizes only, so a window as large as the work area counts as fitted wherever it stands.
// The call is more than a query: it rewrites sizing_, which GetSideBarWidth reads. Without a host
// sizing_ is left as it was.
bool GameFrameBase::CheckFitted()
{
    platform::WindowHost* host = Host();
    if (!host)
        return false;
    const platform::WindowRect window = host->GetWindowRect();
    const platform::WindowRect work = host->GetUsableScreen();
    const bool fitted = window.right - window.left == work.right - work.left &&
                        window.bottom - window.top == work.bottom - work.top;
    sizing_ = fitted ? 1 : 0;
    return fitted;
}

// The direction comes from the window's real size through CheckFitted, not from the stored
// fitted_. Side-bar widths and the collapse are settled before SetWindowRect in both branches, so
// they already suit the new size when the window changes.
void GameFrameBase::ToggleFit()
{
    platform::WindowHost* host = Host();
    if (!host)
        return;
    const platform::WindowRect work = host->GetUsableScreen();
    ImageButton* fit = buttons_[BUTTON_FIT];
    if (CheckFitted()) {
        sizing_ = 0;
        sideBarFullWidth_ = sideBarWidth_ = kFixedSideBarWidth;
        CollapseForNarrow(GetNormalWidth());
        // normalX_ and normalY_ hold the place to return to; DragMove sets them beforehand when a
        // drag pulls the window out of the fitted state.
        host->SetWindowRect(platform::WindowRect{normalX_, normalY_, normalX_ + GetNormalWidth(),
                                                 normalY_ + GetNormalHeight()});
        fitted_ = 0;
        if (fit)
            fit->SetImage(Image("btnFrameMax"), 0);
    } else {
        // Must come before GetSideBarWidth: CheckFitted has just put 0 here, and with 0 the bar
        // would get the fixed 250 instead of the width for this screen.
        sizing_ = 1;
        sideBarFullWidth_ = sideBarWidth_ = GetSideBarWidth();
        CollapseForNarrow(work.right - work.left);
        host->SetWindowRect(platform::WindowRect{0, 0, work.right - work.left, work.bottom - work.top});
        fitted_ = 1;
        if (fit)
            fit->SetImage(Image("btnFrameFit"), 0);
    }
}

void GameFrameBase::Minimize()
{
    if (platform::WindowHost* host = Host())
        host->Minimize();
}

// Takes a point relative to the window and keeps it as a screen point, because the window itself
// moves during the drag and a relative point would move with it.
void GameFrameBase::BeginDrag(int32_t x, int32_t y)
{
    platform::WindowHost* host = Host();
    if (!host)
        return;
    const platform::WindowRect window = host->GetWindowRect();
    dragX_ = window.left + x;
    dragY_ = window.top + y;
}

// Negative values mark that no drag is running; DragMove returns at once on them.
void GameFrameBase::EndDrag()
{
    dragX_ = -1;
    dragY_ = -1;
}

void GameFrameBase::DragMove()
{
    platform::WindowHost* host = Host();
    if (!host || dragX_ < 0 || dragY_ < 0)
        return;
    const platform::WindowRect window = host->GetWindowRect();
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (width <= 0 || height <= 0)
        return;  // minimised: nothing to move, nothing to divide by
    int32_t cx = 0;
    int32_t cy = 0;
    if (!host->GetCursorClientPoint(cx, cy))
        return;
    const int screenX = window.left + cx;
    const int screenY = window.top + cy;
    // A fitted window is first restored, and this call does nothing more; following the cursor
    // starts with the next call.
    if (CheckFitted()) {
        // Keeps the cursor at the same share of the width. With a width of 1920, a normal width of
        // 1050 and cx 960, the left edge becomes 870 * 960 / 1920 = 435, so the cursor is again
        // over the middle. The 64-bit product cannot overflow before the division.
        normalX_ = static_cast<int>(static_cast<int64_t>(width - GetNormalWidth()) * cx / width);
        normalY_ = static_cast<int>(static_cast<int64_t>(height - GetScreenHeight()) * cy / height);
        ToggleFit();
        return;
    }
    // The movement is added to the stored normal position, so a later fit and restore brings the
    // window back to where it was dragged.
    normalX_ += screenX - dragX_;
    normalY_ += screenY - dragY_;
    host->SetWindowRect(platform::WindowRect{normalX_, normalY_, normalX_ + width, normalY_ + height});
    // The anchor moves along with the cursor; otherwise the next call would add the whole distance
    // since the start of the drag again.
    dragX_ = screenX;
    dragY_ = screenY;
}

void GameFrameBase::OpenSettings()
{
    if (mainGame_)
        mainGame_->SendMessage(EngineMessage(mainGame_->GetId(), EV_FRAME_OPEN_SETTINGS, 0, 0));
}

// The address is read from the settings file on each call, and an empty entry means there is no
// shop to open.
void GameFrameBase::OpenShop()
{
    const std::string host = platform::IniGetString("zabrik.ini", "Web", "ShopHost", "");
    CGameAppBase* app = GetApp();
    if (host.empty() || !app)
        return;
    app->SendUrlToHall(host, 1);
}

void GameFrameBase::OnGameStart()
{
    if (mainGame_)
        mainGame_->OnGameStart();
    if (subSystem_)
        subSystem_->OnGameStart();
    if (CGameAppBase* app = GetApp())
        app->EnterRoom();
}

// Returns a resource name, loading the picture on first use. Character 7 in size 2 becomes
// "Character7Type2"; once AddResourceFile has registered it, later calls can find it in the paint
// module without touching the disk.
std::string GameFrameBase::GetCharacterImageName(int characterId, int sizeKind)
{
    const std::string name = "Character" + std::to_string(characterId) + "Type" + std::to_string(sizeKind);
    // Already known to the paint module (asked without a missing-resource line).
    ImageFrameInfo known{};
    if (PaintModule* paint = GetPaintModule())
        paint->GetImageInfo(&known, name, 0);
    if (known.record)
        return name;
    CGameAppBase* app = GetApp();
    if (app) {
        // Any size kind other than 1 and 2 takes the large picture.
        const char* file = sizeKind == 1 ? "32x32.png" : sizeKind == 2 ? "48x48.png" : "135x270.png";
        const std::string path = app->GetCharacterImageDir(characterId) + file;
        if (platform::PathExists(platform::ResolvePath(path), false) && AddResourceFile(path.c_str(), name.c_str()))
            return name;
    }
    // A character without a picture falls back to character 0 in the same size. The test for 0
    // ends the recursion after one step, and an empty name means that even the fallback is
    // missing.
    return characterId == 0 ? std::string() : GetCharacterImageName(0, sizeKind);
}

// The window closes only if LeaveTable agrees. The close is posted to the main window's queue, so
// it is not carried out inside this call.
void GameFrameBase::Quit()
{
    CGameAppBase* app = GetApp();
    auto* window = app ? dynamic_cast<CGameFrameWnd*>(app->GetMainWnd()) : nullptr;
    if (window && window->LeaveTable())
        platform::PostToQueue(app->GetMainWindow(), MSG_CLOSE_WINDOW, 0, 0);
}

// ---- free functions ----

GameFrameBase* GetFrameObject()
{
    CGameAppBase* app = GetApp();
    return app ? app->GetFrameObject() : nullptr;
}

EventQueueObject* GetFrameEventQueue()
{
    GameFrameBase* frame = GetFrameObject();
    return frame ? frame->GetEventQueue() : nullptr;
}

// The output is reset first, so without a frame the caller gets a default rectangle and not its
// old contents. Before the main game exists, the frame's whole area stands in.
void GetGameArea(EngineRect& out)
{
    out = EngineRect{};
    if (GameFrameBase* frame = GetFrameObject())
        out = frame->GetMainGame() ? frame->GetMainGame()->GetArea() : frame->GetArea();
}

void GetSideBarArea(EngineRect& out)
{
    out = EngineRect{};
    if (GameFrameBase* frame = GetFrameObject())
        out = frame->GetSubSystem() ? frame->GetSubSystem()->GetArea() : frame->GetArea();
}

std::string GetCharacterImageName(int characterId, int sizeKind)
{
    GameFrameBase* frame = GetFrameObject();
    return frame ? frame->GetCharacterImageName(characterId, sizeKind) : std::string();
}
