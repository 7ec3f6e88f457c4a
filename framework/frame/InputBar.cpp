// The input bar's chat part: creation, layout, the tool row, the edit and the quick phrases.
#include "framework/frame/InputBar.h"

#include "engine/core/ModuleMessage.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/PopupMenu.h"
#include "framework/frame/SkinDrawing.h"
#include "framework/frame/SoundButton.h"

#include <algorithm>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kBodyLinks = 0x1BC0EB;
constexpr uint32_t kInputBoxLinks = 0x180A2;
// The parts keep their own size when the body is sized.
constexpr uint32_t kPartLinks = LINK_FULL & ~(LINK_SIZE | LINK_SCALE);
constexpr uint32_t kEditStyle = 0x42000;
constexpr uint32_t kEditColour = 0x414A28;
constexpr int kEditWidth = 168;
constexpr int kEditInset = 4;
// These three are added to the bar's own depth, which keeps the input box, the edit and the
// buttons on separate layers in that order.
constexpr double kInputBoxAbove = 0.1;
constexpr double kEditAbove = 0.2;
constexpr double kButtonsAbove = 0.3;
constexpr int kToolStart = 20;
constexpr int kToolGap = 10;
constexpr int kToolTop = 6;
constexpr int kInputBoxRoom = 28;
constexpr int kInputBoxLeft = 10;
constexpr int kInputBoxTop = 32;
constexpr int kEditRoom = 8;
constexpr int kEditShift = 3;
constexpr int kSendRight = 10;
constexpr int kListFontSize = 12;

// The result starts zeroed, and callers take a null `record` to mean that the picture is missing.
ImageFrameInfo Picture(ServiceObject& owner, const char* name)
{
    ImageFrameInfo image{};
    owner.GetImage(&image, name, 0);
    return image;
}

}  // namespace

// The amounts are loaded here so that the safe-box menu and the set-deposit dialog find them
// filled when they are made later.
int InputBar::OnCreate()
{
    SetName(kName);
    LoadFixAmounts();
    CreateChatParts();
    return Widget::OnCreate();
}

// Looked up by name on each call. Click messages store the id they get at creation, so the
// container has to exist before the buttons, the edit's enter option and the phrases are set up;
// otherwise they are addressed to id 0.
uint32_t InputBar::ContainerId()
{
    EngineObject* container = FindObjectByName(kContainer);
    return container != nullptr ? container->GetId() : 0;
}

ImageButton* InputBar::MakeButton(const char* picture, uint32_t code, uint32_t pictureFlags, double depth)
{
    ImageButton* button = CreateSoundButton(*this, picture, code, pictureFlags);
    if (button == nullptr)
        return nullptr;
    // The container answers the bar's buttons.
    button->SetClickMessage(EngineMessage(ContainerId(), code, 0, 0));
    button->SetDepth(depth);
    button->Show();
    if (body_ != nullptr)
        body_->AddChild(button, kPartLinks);
    return button;
}

// Builds the body first, because the other parts become its children. Without the bar picture or
// the canvas nothing is made; without the input box picture there is no box or edit, but both
// buttons are still tried. Each part may therefore be null, and the methods that use one check for
// it.
void InputBar::CreateChatParts()
{
    const ImageFrameInfo bar = Picture(*this, kBarPicture);
    if (bar.record == nullptr)
        return;
    body_ = CreateCanvas(bar.width, bar.height, kTransparent);
    if (body_ == nullptr)
        return;
    body_->DrawImage(bar, 0, 0, bar.width, bar.height, 0, 1.0);
    body_->Show();
    AttachBody(body_, kBodyLinks);
    const ImageFrameInfo box = Picture(*this, kInputBoxPicture);
    if (box.record != nullptr) {
        inputBox_ = CreateCanvas(box.width, box.height, kTransparent);
        if (inputBox_ != nullptr) {
            inputBox_->DrawImage(box, 0, 0, box.width, box.height, 0, 1.0);
            inputBox_->Show();
            inputBox_->SetDepth(GetDepth() + kInputBoxAbove);
            body_->AddChild(inputBox_, kInputBoxLinks);
        }
        edit_ = new EditBox();
        AddObject(edit_);
        if (edit_->IsAttached()) {
            // The edit is 4 lower than its background picture, 20 for a picture of 24, and never
            // less than 1.
            edit_->Create(kEditWidth, std::max(box.height - kEditInset, 1), kEditStyle);
            edit_->SetBackgroundColour(kTransparent);
            edit_->SetTextColour(kEditColour);
            edit_->SetDepth(GetDepth() + kEditAbove);
            edit_->Show();
            edit_->SetEnterOptions(ContainerId(), EV_INPUTBAR_SUBMIT, 0);
            body_->AddChild(edit_, kPartLinks);
        } else {
            // An edit that was not attached has no owner, so it is deleted here and the pointer
            // cleared for the later null checks.
            delete edit_;
            edit_ = nullptr;
        }
    }
    quickChat_ = MakeButton(kQuickChatPicture, EV_INPUTBAR_QUICK_CHAT, OBJ_FLAG_PIXEL_HIT, GetDepth() + kButtonsAbove);
    if (quickChat_ != nullptr)
        quickChat_->SetFireOnPress();
    send_ = MakeButton(kSendPicture, EV_INPUTBAR_SEND_BUTTON, 0, GetDepth() + kButtonsAbove);
    Layout();
}

// Works out all positions from the bar's present rectangle, so it has to run again after the bar
// is moved or sized or a part is added. For the body, the box, the edit and the two chat buttons
// the positions are centres, which is why half sizes appear throughout.
void InputBar::Layout()
{
    const double left = GetLeft();
    const double top = GetTop();
    const int width = static_cast<int>(GetWidth());
    const int height = static_cast<int>(GetHeight());
    int offset = kToolStart;
    for (ImageButton* button : tools_) {
        if (button == nullptr)
            continue;
        // Buttons 24 and 30 wide are placed at offsets 20 and 54, and a third would come at 94.
        // Empty places take up no room.
        button->SetPosition(left + offset, top + button->GetHeight() * 0.5 + kToolTop);
        offset = static_cast<int>(offset + button->GetWidth() + kToolGap);
    }
    // A bar that has no size yet leaves its body as it is, since a canvas cannot usefully be
    // resized to nothing.
    if (body_ != nullptr && width > 0 && height > 0) {
        body_->Resize(width, height);
        body_->ResizeTo(width, height);
        body_->Clear();
        // The picture is drawn again at the new width instead of being kept from the last layout,
        // as the middle slice has to cover a different length.
        DrawThreeSliceH(*body_, Picture(*this, kBarPicture), 0, 0, width, Picture(*this, kBarPicture).height);
        body_->SetPosition(GetX(), GetY());
        body_->Invalidate();
    }
    const ImageFrameInfo box = Picture(*this, kInputBoxPicture);
    const int sendWidth = send_ != nullptr ? static_cast<int>(send_->GetWidth()) : 0;
    const int quickWidth = quickChat_ != nullptr ? static_cast<int>(quickChat_->GetWidth()) : 0;
    // For a bar 300 wide with a send button of 50, the box is 222 wide and centred 121 from the
    // left, so it runs from 10 to 232. The send button then covers 240 to 290.
    const int boxWidth = width - sendWidth - kInputBoxRoom;
    const double boxX = left + boxWidth / 2 + kInputBoxLeft;
    const double boxY = top + box.height / 2 + kInputBoxTop;
    if (inputBox_ != nullptr && boxWidth > 0) {
        inputBox_->Resize(boxWidth, box.height);
        inputBox_->ResizeTo(boxWidth, box.height);
        inputBox_->Clear();
        DrawThreeSliceH(*inputBox_, box, 0, 0, boxWidth, box.height);
        inputBox_->SetPosition(boxX, boxY);
        inputBox_->Invalidate();
    }
    if (edit_ != nullptr) {
        // The quick-chat button sits inside the right end of the box, so its width is taken off
        // the edit. With the box of 222 and a button of 20 the edit is 194 wide and runs from 17
        // to 211, and the button covers 213 to 233.
        const int editWidth = std::max(boxWidth - quickWidth - kEditRoom, 1);
        const int editHeight = static_cast<int>(edit_->GetHeight());
        edit_->ResizeTo(editWidth, editHeight);
        edit_->SetSize(editWidth, editHeight);
        edit_->SetPosition(boxX - quickWidth * 0.5 + kEditShift, boxY);
        edit_->Invalidate();
    }
    if (quickChat_ != nullptr)
        quickChat_->SetPosition(boxX + boxWidth / 2.0 - quickWidth * 0.5 + 1, boxY);
    if (send_ != nullptr)
        send_->SetPosition(GetRight() - sendWidth / 2.0 - kSendRight, boxY);
    CentreSafeBoxDialogs();
}

int InputBar::AddToolButton(ImageButton* button)
{
    if (button == nullptr)
        return 0;
    // A null entry marks a free place. Buttons keep the order in which they were added as long as
    // places are filled from the front.
    auto place = std::find(tools_.begin(), tools_.end(), nullptr);
    if (place == tools_.end())
        return 0;
    *place = button;
    // The bar owns it from now on; a redraw of the body redraws the button over it.
    if (body_ != nullptr)
        body_->AddChild(button, LINK_OWNED | LINK_INVALIDATE);
    // The new button gets its position only here.
    Layout();
    return 1;
}

void InputBar::SetInputText(const std::string& gbkText)
{
    if (edit_ == nullptr)
        return;
    edit_->AddText(gbkText.c_str());
    edit_->Activate();
}

void InputBar::ClearInput()
{
    if (edit_ != nullptr)
        edit_->Clear();
}

// Takes the same way as the Enter key, so the text goes to the container as EV_INPUTBAR_SUBMIT.
// The send button does not call this itself; it only sends its own code to the container.
void InputBar::Submit()
{
    if (edit_ != nullptr)
        edit_->OnEnter();
}

int InputBar::GetInputLineCount()
{
    return edit_ != nullptr ? edit_->GetLineCount() : 0;
}

// Makes the list with the first phrase, hidden until ToggleQuickChat shows it. If the list cannot
// be attached the phrase is dropped, and the next call tries to make the list again.
void InputBar::AddQuickPhrase(const std::string& gbkText)
{
    if (quickList_ == nullptr) {
        quickList_ = new PopupMenu();
        AddObject(quickList_);
        if (!quickList_->IsAttached()) {
            delete quickList_;
            quickList_ = nullptr;
            return;
        }
        quickList_->Create(kListWidth, kListItemHeight, kListFontSize, kListBackground);
        quickList_->BringToTop();
        quickList_->SetFocusable(1);
        quickList_->SetDepth(kListDepth);
        quickList_->Hide();
    }
    phrases_.push_back(gbkText);
    // The message carries a bare pointer to the text, so it must point at the stored copy and not
    // at the argument, which may be gone when the item is clicked.
    const std::string& phrase = phrases_.back();
    const EngineMessage click(ContainerId(), EV_INPUTBAR_QUICK_PHRASE, MessageData(phrase.c_str()),
                              MessageData(quickList_));
    quickList_->AddItem(phrase.c_str(), click, kPhraseColour);
}

// Does nothing before the first phrase has been added, because there is no list until then.
void InputBar::ToggleQuickChat()
{
    if (quickList_ == nullptr || quickChat_ == nullptr)
        return;
    if (quickList_->IsShown()) {
        quickList_->Hide();
        quickList_->Invalidate();
        return;
    }
    SetFocus(quickList_->GetId());
    // The list stands on top of the button with their right edges in line: for a button with right
    // edge 230 and top 400, a list of 200 by 100 is centred at 130, 350 and so ends at 230 and
    // 400.
    quickList_->SetPosition(quickChat_->GetRight() - quickList_->GetWidth() / 2,
                            quickChat_->GetTop() - quickList_->GetHeight() / 2);
    quickList_->Show();
    quickList_->Invalidate();
}
