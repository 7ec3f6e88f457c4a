/*
 * Shows a question whose text canvas also holds a multi-line edit, and sends what was typed with
 * the OK answer. ShowNotify fixes the line count, MeasureText reserves room for the edit below the
 * question, and DrawText paints the question and makes the edit. edit_ stays null until CreateEdit
 * succeeds, so its users check it first.
 */
#include "framework/frame/GameNotifyBox.h"

#include "engine/core/ModuleMessage.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/RichTextBox.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kEditBackground = 0xEAF2F2;
constexpr uint32_t kEditBorder = 0x5A5151;
constexpr uint32_t kEditLinks = 0x1980A3;
constexpr int kEditFrame = 6;
constexpr double kEditDepth = 0.01;

// The notify box's edit: its background carries a one-pixel border.
class NotifyEdit : public EditBox {
public:
    // The border is painted on the background canvas itself, so it has to follow each redraw by
    // the base.
    void RedrawBackground() override
    {
        EditBox::RedrawBackground();
        if (CanvasObject* background = GetBackgroundCanvas()) {
            background->DrawBorder(kEditBorder, 1);
            background->Invalidate();
        }
    }
};

}  // namespace

void GameNotifyBox::ShowNotify(const char* text, const EngineMessage& ok, const EngineMessage& cancel, int lines)
{
    // Stored before Create, because MeasureText and CreateEdit size by it. A count of 0 or less
    // becomes 1.
    lines_ = std::max(lines, 1);
    Create(text, ok, cancel, 0, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS, nullptr, nullptr, nullptr);
}

void GameNotifyBox::SetMaxLength(int bytes)
{
    if (edit_ != nullptr)
        edit_->SetMaxLength(bytes);
}

int GameNotifyBox::MeasureText(CanvasObject* canvas, const char* text, int fontSize)
{
    const int width = GetLineChars() * fontSize;
    const int measured = canvas ? canvas->MeasureTextHeight(text, width) : 0;
    // With 17 characters a line, font size 12, 3 edit lines, 4 minimum lines and a question
    // measuring 30, the width is 204 and the height 36 + max(48, 30) + 6 = 90.
    SetTextSize(width, lines_ * fontSize + std::max(GetMinLines() * fontSize, measured) + kEditFrame);
    return 1;
}

void GameNotifyBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas == nullptr)
        return;
    canvas->DrawText(0, 0, text ? text : "");
    CreateEdit(*canvas);
}

void GameNotifyBox::CreateEdit(CanvasObject& canvas)
{
    auto* edit = new NotifyEdit();
    AddObject(edit);
    // An edit that was not attached has no owner, so it is deleted here and the box goes on
    // without one.
    if (!edit->IsAttached()) {
        delete edit;
        return;
    }
    const int font = GetFontSize();
    const int width = GetTextWidth();
    const int height = lines_ * font;
    edit->Create(width + kEditFrame, height + kEditFrame, RTB_BACK_COLOUR);
    edit->SetSize(width, height);
    edit->SetBackgroundColour(kEditBackground);
    edit->SetBackgroundSize(width + kEditFrame, height + kEditFrame);
    edit->SetFontSize(font);
    edit->SetTextColour(0);
    // At the bottom of the text area.
    edit->SetPosition(canvas.GetX(), canvas.GetBottom() - (height + kEditFrame) / 2.0);
    edit->SetDepth(canvas.GetDepth() + kEditDepth);
    edit->Activate();
    AddChild(edit, kEditLinks);
    edit_ = edit;
}

void GameNotifyBox::OnOk()
{
    if (!TakeAnswer())
        return;
    // The box is only hidden at this point and deleted later, so the stored message and the edit
    // can still be read below.
    Close();
    EngineMessage ok = OkMessage();
    if (ok.code == 0 || ok.receiver == 0 || FindObjectById(ok.receiver) == nullptr)
        return;  // nobody receives the text: no copy is made
    auto block = std::make_unique<TextParamBlock>();
    if (edit_ != nullptr) {
        std::unique_ptr<char[]> text = edit_->GetText();
        if (text)
            block->text = text.get();
    }
    // release() ends this method's ownership, and the receiver frees the block. The param holds
    // the address as a MessageParamBlock, so it must be read back as that type.
    ok.param = MessageData(static_cast<MessageParamBlock*>(block.release()));
    SendMessage(ok);
}
