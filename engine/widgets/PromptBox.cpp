/*
 * Builds the box and turns a button click or an expired countdown into one posted answer. The
 * buttons do not send the caller's messages themselves: they send private codes to the box, and
 * OnMessage passes the stored message to Answer. Answer posts it and calls Close, which stops the
 * countdown and starts the fade and the removal. The closing flag is shared by these steps and
 * keeps a second click or a late tick from answering again.
 */
#include "engine/widgets/PromptBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/TextButton.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kButtonColourProperty = 11;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 30;
constexpr int kButtonFontSize = 18;
constexpr int kCountdownWidth = 40;
constexpr int kCountdownHeight = 20;
constexpr uint32_t kTickMilliseconds = 1000;

}  // namespace

CanvasObject* PromptBox::Create(int width, int height, const EngineMessage* ok, const EngineMessage* cancel,
                                int countdown)
{
    const uint32_t buttonColour = static_cast<uint32_t>(GetIntProperty(kButtonColourProperty));
    panel_ = CreateCanvas(width, height, kNoColour);
    if (panel_ == nullptr)
        return nullptr;
    AttachBody(panel_, LINK_FULL);

    // Makes a button whose click comes back to the box under the given code. A button that
    // AddObject did not attach still belongs to this function, so it is deleted and null is
    // returned.
    auto makeButton = [&](const char* caption, uint32_t code) -> TextButton* {
        auto* button = new TextButton();
        AddObject(button);
        if (!button->IsAttached()) {
            delete button;
            return nullptr;
        }
        const EngineMessage click(GetId(), code, 0, 0);
        button->Create(caption, kButtonWidth, kButtonHeight, kButtonFontSize, buttonColour, 0, &click);
        button->SetDepth(GetDepth() + 0.001);
        AddChild(button, kPromptChildLinks);
        return button;
    };
    if (ok) {
        okButton_ = makeButton("确定", EV_PROMPT_OK);
        okMessage_ = *ok;
    }
    if (cancel) {
        cancelButton_ = makeButton("取消", EV_PROMPT_CANCEL);
        cancelMessage_ = *cancel;
    }

    panel_->Listen(EV_LDRAG, GetId(), EV_DRAG_MOVE, 0, 0);
    panel_->SetInputEnabled(1);

    if (countdown > 0) {
        // Limits the start value, so 150 becomes 99.
        seconds_ = std::min(countdown, kMaxCountdown);
        countdown_ = CreateCanvas(kCountdownWidth, kCountdownHeight, kNoColour);
        if (countdown_) {
            countdown_->SetDepth(GetDepth() + 0.002);
            countdown_->Show();
            countdown_->Invalidate();
            if (okButton_ && okButton_->GetLabel()) {
                const int labelWidth = TruncToInt32(okButton_->GetLabel()->GetWidth());
                // Places the countdown just right of the OK caption: half the caption, a gap of 5
                // and half the countdown's own width. A caption 36 wide gives 18 + 5 + 20, so 43
                // to the right of the button's position.
                countdown_->SetPosition(okButton_->GetX() + labelWidth / 2 + 5 + kCountdownWidth / 2,
                                        okButton_->GetY());
            }
            AddChild(countdown_, kPromptChildLinks);
            DrawCountdown();
        }
        // Ticks start even if the countdown canvas could not be made; the time then runs out
        // without being displayed.
        NextTick();
    }

    BringToTop();
    BringToFront();
    Invalidate();
    return panel_;
}

void PromptBox::DrawCountdown()
{
    if (countdown_ == nullptr)
        return;
    countdown_->SetFont(20, 400, "宋体");
    countdown_->SetTextColour(0xffffff, 1.0);
    countdown_->Clear();
    countdown_->DrawText(0, 0, std::to_string(seconds_).c_str());
    countdown_->Invalidate();
}

void PromptBox::NextTick()
{
    const EngineMessage tick(GetId(), EV_PROMPT_TICK, 0, 0);
    tickEvent_ = Delay(kTickMilliseconds, &tick);
}

void PromptBox::Answer(const EngineMessage& message)
{
    if (closing_)
        return;
    // The answer must be posted before Close, which sets the closing flag and begins the removal.
    PostMessage(message);
    Close();
}

void PromptBox::Close()
{
    if (closing_)
        return;
    closing_ = true;
    if (tickEvent_ != 0)
        CancelEvent(tickEvent_);
    tickEvent_ = 0;
    // A fade-in still running would fight the fade-out.
    CancelObjectEvents(GetId());
    // The removal stands in the group after the fade, so the box goes only once it has faded out.
    BeginGroup();
    FadeTo(this, -0.1, 0.0, 0, nullptr);
    NextGroup();
    RemoveLater(this, nullptr);
    EndGroup();
}

int PromptBox::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_PROMPT_OK:
        Answer(okMessage_);
        return 0;
    case EV_PROMPT_CANCEL:
        Answer(cancelMessage_);
        return 0;
    case EV_LDRAG:
        if (message.data != 0) {
            const InputMotion* motion = MessagePointer<const InputMotion>(message.data);
            MoveBy(motion->dx, motion->dy);
            Invalidate();
        }
        return 0;
    case EV_PROMPT_TICK:
        if (closing_)
            return 0;
        // This delay has fired, so its id is cleared first; otherwise Close, reached through
        // Answer below, would try to cancel a spent event.
        tickEvent_ = 0;
        // Zero is still shown for one tick. A countdown of 3 shows 2, 1 and 0 on the first three
        // ticks, and the fourth answers Cancel.
        if (seconds_ <= 0) {
            Answer(cancelMessage_);
            return 1;
        }
        --seconds_;
        DrawCountdown();
        NextTick();
        return 0;
    default:
        return EngineObject::OnMessage(message);
    }
}
