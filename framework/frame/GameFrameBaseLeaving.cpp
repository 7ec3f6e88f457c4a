// The frame object's leave rules: the match's quit board, the forced-exit request dialog,
// another player's exit request and the confirmation of a close while a deal runs.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/frame/ExitRequestBox.h"
#include "framework/frame/GameNotifyBox.h"
#include "framework/frame/SoundButton.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <cstdio>

namespace {

constexpr double kBoardDepth = 90000;
constexpr double kBoardButtonDepth = 0.1;
constexpr uint32_t kBoardButtonLinks = LINK_OWNED | LINK_MOVE | LINK_DEPTH | LINK_SHOW | LINK_HIDE | LINK_INVALIDATE;
constexpr int kSureQuitPictureX = 23;
constexpr int kSureQuitPictureY = 67;
constexpr int kSureQuitOkX = 145;
constexpr int kSureQuitCancelX = 200;
constexpr int kSureQuitButtonY = 163;

constexpr int kForcedExitLines = 3;
constexpr int kForcedExitReasonBytes = 60;
constexpr size_t kExitRequestReasonAt = 20;
constexpr int kExitRequestSeconds = 30;
constexpr int kCharacterIconKind = 1;

// The text without a lead byte whose second byte is missing at its end.
std::string_view WholeCharacters(std::string_view text)
{
    // Walks from the front because a second byte can have the same value as a lead byte, so the
    // last byte alone does not tell. For the bytes D6 D0 D6 the first pair moves n to 2, the lone
    // D6 would need a fourth byte, and two bytes are returned.
    size_t n = 0;
    while (n < text.size()) {
        const size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + step > text.size())
            break;
        n += step;
    }
    return text.substr(0, n);
}

// Centres the object in the game area.
void CentreInGameArea(EngineObject& object)
{
    EngineRect area;
    GetGameArea(area);
    object.SetPosition((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
}

}  // namespace

// Objects are remembered by id, with 0 for none. An object destroyed meanwhile gives null here,
// where a stored pointer would dangle.
EngineObject* GameFrameBase::Alive(uint32_t id)
{
    return id != 0 ? FindObjectById(id) : nullptr;
}

CanvasObject* GameFrameBase::GetSureQuitBoard()
{
    return dynamic_cast<CanvasObject*>(Alive(sureQuitBoard_));
}

GameNotifyBox* GameFrameBase::GetForcedExitDialog()
{
    return dynamic_cast<GameNotifyBox*>(Alive(forcedExitDialog_));
}

// Builds the board once and afterwards only centres and shows it again. Its OK leaves through
// EV_FRAME_QUIT, while cancel sends a hide to the board itself.
void GameFrameBase::ShowSureQuitBoard()
{
    CanvasObject* board = GetSureQuitBoard();
    if (board == nullptr) {
        const ImageFrameInfo back = Image("bit_systemboard");
        board = CreateCanvas(std::max(back.width, 1), std::max(back.height, 1), kNoColour);
        if (board == nullptr)
            return;
        board->DrawImage(back, 0, 0, -1, -1, 0, 1.0);
        board->DrawImage(Image("bit_SureQuit"), kSureQuitPictureX, kSureQuitPictureY, -1, -1, 0, 1.0);
        board->SetDraggable(1);
        board->SetDepth(kBoardDepth);
        // Must come before the buttons are placed, since their positions are taken from the
        // board's left and top edges.
        CentreInGameArea(*board);
        // OK is the confirmation the close rules ask for in a running match: it leaves.
        const struct {
            const char* picture;
            int x;
            EngineMessage click;
        } buttons[] = {{"btn_gameset_ok", kSureQuitOkX, EngineMessage(GetId(), EV_FRAME_QUIT, 0, 0)},
                       {"btn_gameset_cancel", kSureQuitCancelX, EngineMessage(board->GetId(), EV_HIDE, 0, 0)}};
        for (const auto& entry : buttons) {
            // Created with event 0 because each button gets its full click message just below; the
            // two go to different objects. A button that cannot be created is skipped and the
            // board appears without it.
            ImageButton* button = CreateSoundButton(*this, entry.picture, 0);
            if (button == nullptr)
                continue;
            button->SetClickMessage(entry.click);
            button->SetPosition(board->GetLeft() + entry.x, board->GetTop() + kSureQuitButtonY);
            button->SetDepth(board->GetDepth() + kBoardButtonDepth);
            board->AddChild(button, kBoardButtonLinks);
        }
        board->BringToTop();  // with its buttons
        sureQuitBoard_ = board->GetId();
    }
    // A reused board may have been dragged away, or the area may have changed. The buttons follow
    // through their move link.
    CentreInGameArea(*board);
    board->Show();
    board->Invalidate();
}

// Keeps one visible dialog at a time: a second call does nothing while it is shown. The typed
// reason comes back in EV_FRAME_FORCED_EXIT_OK, which sends the request.
void GameFrameBase::OfferForcedExit()
{
    if (GameNotifyBox* open = GetForcedExitDialog(); open != nullptr && open->IsShown())
        return;
    CGameAppBase* app = GetApp();
    if (app == nullptr)
        return;
    auto* box = new GameNotifyBox(*app);
    AddObject(box);
    // A box that was not attached has no owner in the engine, so it is deleted here; an attached
    // one must not be.
    if (!box->IsAttached()) {
        delete box;
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）",
                  app->IsSilverRoom() ? "银两" : "积分");
    box->ShowNotify(text, EngineMessage(GetId(), EV_FRAME_FORCED_EXIT_OK, 0, 0),
                    EngineMessage(GetId(), EV_FRAME_FORCED_EXIT_CANCEL, 0, 0), kForcedExitLines);
    box->SetDraggable(1);
    box->SetDepth(kBoardDepth);
    // Sixty bytes hold the 30 Chinese characters promised in the text, at two bytes each in GBK.
    box->SetMaxLength(kForcedExitReasonBytes);
    box->SetCaption("请求强退");
    PlaySound("SndHi", 0, nullptr);
    CentreInGameArea(*box);
    box->Show();
    forcedExitDialog_ = box->GetId();
}

// Forgets the dialog after OK or cancel so that OfferForcedExit can open a new one. It does not
// hide or delete the box.
void GameFrameBase::OnForcedExitClosed()
{
    forcedExitDialog_ = 0;
}

// Asks this player to answer another's exit request. The data holds the requester's id at its
// start and the reason from byte 20; a requester who is not found gets no box. The box's id is not
// kept, so an earlier request does not block a new one.
void GameFrameBase::ShowExitRequestBox(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (app == nullptr || data == nullptr)
        return;
    const BoundedBytes request(data, length);
    const int32_t userId = request.I32(0);
    const PlayerRecord* player = app->FindPlayer(userId);
    if (player == nullptr)
        return;
    // The reason ends at its zero or at the data's end, on a whole character.
    const std::string reason(WholeCharacters(request.Text(kExitRequestReasonAt)));
    const std::string icon = GetCharacterImageName(player->status, kCharacterIconKind);
    auto* box = new ExitRequestBox(*app);
    AddObject(box);
    if (!box->IsAttached()) {
        delete box;
        return;
    }
    // Both messages carry the requester's id in param and differ in data, 1 for the first and 0
    // for the second. OnMessage casts them back to 32 bits and passes them to the client. A
    // missing icon is handed over as null, not as an empty name.
    box->ShowRequest(std::string(FieldText(player->name)), reason, icon.empty() ? nullptr : icon.c_str(),
                     EngineMessage(GetId(), EV_FRAME_EXIT_ANSWER, static_cast<uintptr_t>(userId), 1),
                     EngineMessage(GetId(), EV_FRAME_EXIT_ANSWER, static_cast<uintptr_t>(userId), 0),
                     kExitRequestSeconds);
    box->SetDraggable(1);
    box->SetDepth(kBoardDepth);
    PlaySound("SndHi", 0, nullptr);
    PopUpBox(box);
}

// The frame window decides whether a question comes first. If it asks, nothing more happens here
// and leaving waits for the answer; without a frame window the quit goes ahead at once.
void GameFrameBase::ConfirmQuit()
{
    CGameAppBase* app = GetApp();
    auto* window = app ? dynamic_cast<CGameFrameWnd*>(app->GetMainWnd()) : nullptr;
    if (window != nullptr && window->AskBeforeLeavingGame())
        return;
    Quit();
}
