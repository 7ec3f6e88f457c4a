/*
 * Builds the replay board's controls, turns their events into playback operations and keeps the
 * buttons, time text and tips in step with the loaded replay. OnCreate attaches the canvas body
 * first, because the buttons take their depth from it and the time text is painted on it. Clicks,
 * ticks and slider releases arrive in OnMessage, which runs the operation and then redraws the
 * time. Whether a replay is loaded is judged by the size of buffer_, and stepIndex_ decides which
 * step buttons are enabled.
 */
#include "framework/frame/ReplayBoard.h"

#include "engine/core/EngineLog.h"
#include "engine/core/EngineText.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ProgressSlider.h"
#include "framework/app/CGameAppBase.h"
#include "framework/net/FtpUpload.h"
#include "platform/FilePicker.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kButtonDepth = 0.01;
constexpr double kTipDepth = 0.1;
constexpr int kEdgeGap = 30;
constexpr int kButtonGap = 15;
constexpr int kSliderGap = 10;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kFace = "宋体";

}  // namespace

ReplayBoard::ReplayBoard(CGameAppBase& app, ReplayFormat format)
    : app_(app),
      layout_(ReplayLayoutOf(format)),
      clock_(&platform::SystemClock()),
      localNow_(&platform::LocalNow),
      picker_(&platform::SystemFilePicker())
{
    uploadClient_.inner = &platform::SystemFtpClient();
}

ReplayBoard::~ReplayBoard()
{
    // Running uploads are waited for while every member is still alive, since they go through
    // uploadClient_.
    JoinUploads();
}

void ReplayBoard::SetClock(platform::Clock& clock, LocalTimeSource localNow)
{
    clock_ = &clock;
    // A null source falls back to the system's local time, so LocalNow can call the pointer
    // unchecked.
    localNow_ = localNow ? localNow : &platform::LocalNow;
}

void ReplayBoard::JoinUploads()
{
    for (std::unique_ptr<FtpUploadJob>& job : uploads_)
        job->Join();
    uploads_.clear();
}

// Needs the body to be attached already, because its depth is read without a check. Answers null
// when the button could not be attached, and callers have to allow for that.
ImageButton* ReplayBoard::MakeButton(const char* image, uint32_t code)
{
    ImageFrameInfo info{};
    GetImage(&info, image, 0);
    auto* button = new ImageButton();
    AddObject(button);
    // A button that did not attach has no owner, so it is deleted here.
    if (!button->IsAttached()) {
        delete button;
        return nullptr;
    }
    const EngineMessage click(GetId(), code, 0, 0);
    button->Create(info, &click, 0, OBJ_FLAG_PIXEL_HIT);
    EngineObject* body = GetBody();
    button->SetDepth(body->GetDepth() + kButtonDepth);
    AddChild(button, kBodyLinks);
    // The button's resting events are forwarded to the board with the button's id as parameter, by
    // which ShowButtonTip finds the button again.
    button->Listen(EV_MOUSE_REST, GetId(), REPLAY_EV_TIP, button->GetId(), 0);
    button->Listen(EV_MOUSE_REST_END, GetId(), REPLAY_EV_TIP_END, button->GetId(), 0);
    return button;
}

int ReplayBoard::OnCreate()
{
    ImageFrameInfo board{};
    GetImage(&board, kBoardImage, 0);
    // Without the board picture the body is created with size 0 by 0.
    const int width = board.record ? board.width : 0;
    const int height = board.record ? board.height : 0;
    CanvasObject* body = CreateCanvas(width, height, 0xFF00FF);
    if (body == nullptr)
        return 0;
    body->SetDepth(Geometry().depth);
    AttachBody(body, kBodyLinks);
    SetDraggable(1);
    AddFlags(OBJ_FLAG_PIXEL_HIT);

    // Four buttons from the left edge, the open button at the right edge, all on the
    // body's vertical centre; the positions name the buttons' edges.
    const double y = GetY();
    double left = GetLeft() + kEdgeGap;
    for (auto [slot, image, code] : {std::tuple{&playButton_, kPlayImage, REPLAY_EV_PLAY},
                                     std::tuple{&resetButton_, kResetImage, REPLAY_EV_RESET},
                                     std::tuple{&previousButton_, kPreviousImage, REPLAY_EV_PREVIOUS},
                                     std::tuple{&nextButton_, kNextImage, REPLAY_EV_NEXT}}) {
        *slot = MakeButton(image, code);
        // left is the next free left edge, while SetPosition wants a centre. With the board at 0
        // and a button 40 wide, the centre is 50, the right edge 70 and the next button starts at
        // 85. A missing button takes up no room.
        if (*slot) {
            (*slot)->SetPosition(left + (*slot)->GetWidth() / 2, y);
            left = (*slot)->GetRight() + kButtonGap;
        }
    }
    openButton_ = MakeButton(kOpenImage, REPLAY_EV_OPEN);
    if (openButton_)
        openButton_->SetPosition(GetRight() - kEdgeGap - openButton_->GetWidth() / 2, y);

    ImageFrameInfo background{}, fill{}, thumb{};
    GetImage(&background, kSliderImage, 0);
    GetImage(&fill, kSliderImage, 1);
    GetImage(&thumb, kSliderImage, 2);
    slider_ = new ProgressSlider();
    AddObject(slider_);
    if (!slider_->IsAttached()) {
        delete slider_;
        slider_ = nullptr;
    } else {
        slider_->Create(background, fill, 0);
        slider_->SetThumb(thumb, GetId());
        // Without a next button the slider is placed from the board's left edge.
        const double afterNext = nextButton_ ? nextButton_->GetRight() : GetLeft();
        slider_->SetPosition(afterNext + slider_->GetWidth() / 2 + kSliderGap, y);
        slider_->SetDepth(body->GetDepth() + kButtonDepth);
        AddChild(slider_, kBodyLinks);
    }
    // The buffer is still empty on a new board, so this leaves just the open button enabled.
    UpdateButtons();
    DrawTimeText();
    return 0;
}

int ReplayBoard::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case REPLAY_EV_PLAY: TogglePlay(); break;
    case REPLAY_EV_TICK:
        // The tick has fired, so its id is dropped before PlayTick runs; clearing it afterwards
        // would lose the id of a tick scheduled meanwhile.
        tickEvent_ = 0;
        PlayTick();
        UpdateButtons();
        break;
    case REPLAY_EV_RESET: Reset(); break;
    case REPLAY_EV_PREVIOUS: OnPreviousStep(); break;
    case REPLAY_EV_NEXT: OnNextStep(); break;
    case REPLAY_EV_OPEN: ShowOpenDialog(); break;
    // Tip events return at once, because they do not change the time and need no redraw.
    case REPLAY_EV_TIP: ShowButtonTip(static_cast<uint32_t>(message.param)); return 1;
    case REPLAY_EV_TIP_END:
        if (tipLabel_) {
            tipLabel_->Hide();
            tipLabel_->Invalidate();
        }
        return 1;
    // The slider's value has moved, so the break leads to the redraw of the time text; the replay
    // itself is not sought until the release.
    case EV_SCROLL_CHANGED: break;
    case EV_SLIDER_RELEASED:
        if (buffer_.GetSize() > 0 && message.param != 0) {
            // The parameter is the address of a double, the slider's value as a fraction. It is
            // copied out by bytes and clamped, so a last record time of 90000 and a value of 0.25
            // seek to 22500 milliseconds.
            double value = 0;
            std::memcpy(&value, reinterpret_cast<const void*>(message.param), sizeof value);
            value = std::clamp(value, 0.0, 1.0);
            SeekReplay(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(GetLastRecordTime()) * value)));
            UpdateButtons();
        }
        break;
    default: return Widget::OnMessage(message);
    }
    DrawTimeText();
    return 1;
}

// Null means either an unknown code or a button that was not created; EnableButton skips both.
ImageButton* ReplayBoard::GetButton(uint32_t code) const
{
    switch (code) {
    case REPLAY_EV_PLAY: return playButton_;
    case REPLAY_EV_RESET: return resetButton_;
    case REPLAY_EV_PREVIOUS: return previousButton_;
    case REPLAY_EV_NEXT: return nextButton_;
    case REPLAY_EV_OPEN: return openButton_;
    default: return nullptr;
    }
}

void ReplayBoard::EnableButton(uint32_t code, bool enabled)
{
    if (ImageButton* button = GetButton(code))
        button->SetEnabled(enabled ? 1 : 0);
}

void ReplayBoard::SetPlayImage(const char* image)
{
    if (playButton_ == nullptr)
        return;
    ImageFrameInfo info{};
    GetImage(&info, image, 0);
    playButton_->SetImage(info, 0);
}

void ReplayBoard::UpdateButtons()
{
    const bool loaded = buffer_.GetSize() > 0;
    EnableButton(REPLAY_EV_PLAY, loaded);
    EnableButton(REPLAY_EV_RESET, loaded);
    // With three records, step 0 allows only the next button, step 3 only the previous one, and
    // the steps between allow both.
    EnableButton(REPLAY_EV_PREVIOUS, loaded && stepIndex_ != 0);
    EnableButton(REPLAY_EV_NEXT, loaded && stepIndex_ < GetRecordCount());
    EnableButton(REPLAY_EV_OPEN, true);
}

void ReplayBoard::SetStepBackAllowed(int allowed)
{
    EnableButton(REPLAY_EV_PREVIOUS, allowed != 0);
    // The flag is stored inverted, so its initial 0 means that stepping back is allowed.
    stepBackStop_ = allowed ? 0 : 1;
}

void ReplayBoard::DrawTimeText()
{
    auto* body = dynamic_cast<CanvasObject*>(GetBody());
    if (body == nullptr)
        return;
    // Text and board picture share one canvas, so the picture is painted again before a new text
    // goes on top.
    body->Clear();
    ImageFrameInfo board{};
    GetImage(&board, kBoardImage, 0);
    if (board.record)
        body->DrawImage(board, 0, 0, board.width, board.height, 0, 1.0);
    // Cleared before the early return, so GetTimeText answers an empty text while no replay is
    // loaded.
    timeText_.clear();
    if (buffer_.GetSize() == 0 || slider_ == nullptr)
        return;
    const uint32_t last = GetLastRecordTime();
    // The played time follows the slider, not currentTime_: with a last time of 120000 and the
    // slider at 0.5 it is 60000.
    const auto played = static_cast<uint32_t>(static_cast<double>(last) * std::clamp(slider_->GetValue(), 0.0, 1.0));
    timeText_ = FormatDuration(played) + "/" + FormatDuration(last);
    body->SetFont(10, 400, kFace);
    body->SetTextColour(kWhite);
    // The text is aligned to the slider's right edge by an estimate of 5 pixels per byte: 11 bytes
    // start 55 pixels to the left of it.
    timeTextLeft_ = static_cast<int>(slider_->GetRight() - GetLeft()) - 5 * static_cast<int>(timeText_.size());
    body->DrawText(timeTextLeft_, static_cast<int>(slider_->GetBottom() - GetTop()), timeText_.c_str());
}

void ReplayBoard::ShowButtonTip(uint32_t buttonId)
{
    const char* text = nullptr;
    ImageButton* button = nullptr;
    const std::pair<ImageButton*, const char*> tips[] = {{playButton_, "播放"},
                                                         {resetButton_, "停止"},
                                                         {previousButton_, "上一步"},
                                                         {nextButton_, "下一步"},
                                                         {openButton_, "选择录像"}};
    for (const auto& [b, t] : tips)
        if (b && b->GetId() == buttonId) {
            button = b;
            text = t;
        }
    // One label is created on first use and then reused for all five tips.
    if (tipLabel_ == nullptr) {
        tipLabel_ = CreateCanvas(10, 10, kWhite);
        if (tipLabel_ == nullptr)
            return;
        tipLabel_->SetDepth(GetBody()->GetDepth() + kTipDepth);
        tipLabel_->SetFont(12, 400, kFace);
    }
    if (button == nullptr || text == nullptr)
        return;
    // The width allows 6 pixels per byte plus a 3 pixel margin on both sides, so 4 bytes need 30
    // pixels.
    const int width = 6 * static_cast<int>(std::strlen(text)) + 6;
    const int height = 18;
    tipLabel_->Resize(width, height);
    tipLabel_->SetSize(width, height);
    tipLabel_->Clear();
    tipLabel_->DrawText(3, 3, text);
    tipLabel_->Show();
    // The label is centred on the button's right edge; vertically -9 + 10 puts its centre one
    // pixel below the board's top edge, so about half of it stands above the board.
    tipLabel_->SetPosition(button->GetRight(), GetTop() - height / 2.0 + 10);
    tipLabel_->Invalidate();
}
