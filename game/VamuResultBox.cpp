/*
 * Paints a deal's result onto a canvas that the first ShowResultBox call builds and later calls
 * reuse. A call clears the canvas, draws the frame picture and lays the rows, side totals, next
 * base and outcome over it, so the draw order is also the stacking order. Icons, buttons and
 * portrait are objects of their own, set slightly above the box. SlideIn and ShowPortrait do
 * nothing until the canvas exists, so ShowResultBox has to come first. User input leaves as engine
 * messages to the receiver; the box does not close itself.
 */
#include "game/VamuResultBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/SoundButton.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Magenta, handed to CreateCanvas for the box, the icons and the portrait alike.
constexpr uint32_t kTransparent = 0xFF00FF;
// DrawRow writes the player's own name in this colour and the other names in the next one.
constexpr uint32_t kOwnColour = 0x01CFFB;
constexpr uint32_t kOtherColour = 0xD9ECE0;
constexpr const char* kFace = "宋体";
// Depth step over the box: icons, buttons and portrait lie at 60000.1 against the canvas's 60000.
constexpr double kAbove = 0.1;
// Alignment codes of the digit fonts: from x, and centred on x.
constexpr uint32_t kFromLeft = BITMAP_DRAW_FROM_LEFT;
constexpr uint32_t kCentred = BITMAP_DRAW_HALF_CELLS;

// The format must take exactly one int. The longest number, -2147483648, needs 11 characters and a
// terminator, so 32 bytes leave room to spare.
std::string Format(const char* format, int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int Partner(int seat)
{
    // With four seats, seat 3 gives 5 % 4 = 1, so 0 and 2 are partners, as are 1 and 3.
    return (seat + 2) % kSeats;
}

// Play passes from seat s to seat s + 3.
int NextTurnSeat(int seat)
{
    // Adding 3 modulo four steps back by one without going negative: seat 0 gives 3, seat 3 gives
    // 2.
    return (seat + 3) % kSeats;
}

bool SameSide(int a, int b)
{
    // Partners sit two apart and so share the lowest bit: 1 ^ 3 = 2 has it clear, 1 ^ 2 = 3 has it
    // set.
    return ((a ^ b) & 1) == 0;
}

}  // namespace

// On failure canvas_ stays null, and the next ShowResultBox tries again.
void VamuResultBox::Create()
{
    // The canvas takes the frame picture's size, so the fixed offsets in the draw methods are
    // pixels within that picture.
    ImageFrameInfo image{};
    GetImage(&image, kImage, 0);
    canvas_ = CreateCanvas(image.width, image.height, kTransparent);
    if (canvas_ == nullptr)
        return;
    canvas_->BringToTop();
    canvas_->SetDepth(kDepth);
    canvas_->SetInputEnabled(1);
    canvas_->Listen(EV_LDRAG, receiver_, EV_RESULT_DRAGGED, 0, 0);
    // A right press sends the same code as the close and OK buttons, so the receiver needs one
    // handler for all three.
    canvas_->Listen(EV_RBUTTON_DOWN, receiver_, EV_RESULT_CLOSE, 0, 0);
    // An icon that cannot be made leaves its slot null, which DrawRow tests. Its place is set
    // there too, not here.
    for (CanvasObject*& icon : seatTexts) {
        icon = CreateCanvas(kIconSize, kIconSize, kTransparent);
        if (icon == nullptr)
            continue;
        icon->BringToTop();
        icon->SetDepth(kDepth + kAbove);
        icon->SetInputEnabled(1);
        canvas_->AddChild(icon, LINK_FULL);
    }
    // The button places are worked out only here, from where the canvas stands now; later moves
    // rely on the child link.
    close_ = CreateButton("结果框关闭按钮", EV_RESULT_CLOSE, canvas_->GetRight() - 27, canvas_->GetTop() + 21);
    ok_ = CreateButton("结果框确定", EV_RESULT_CLOSE, canvas_->GetX(), canvas_->GetBottom() - 31);
    share_ = CreateButton("分享按钮", EV_RESULT_SHARE, canvas_->GetX() + 210, canvas_->GetBottom() - 32);
}

// Needs a live canvas_, since the button is linked to it; Create returns before this point without
// one.
ImageButton* VamuResultBox::CreateButton(const char* image, uint32_t code, double x, double y)
{
    ImageButton* button = CreateSoundButton(*this, image, code, OBJ_FLAG_PIXEL_HIT);
    if (button == nullptr)
        return nullptr;
    // The box's buttons speak to the board.
    button->SetClickMessage(EngineMessage(receiver_, code, 0, 0));
    button->SetPosition(x, y);
    button->BringToTop();
    button->SetDepth(kDepth + kAbove);
    canvas_->AddChild(button, LINK_FULL);
    return button;
}

void VamuResultBox::ShowResultBox(const DealResultRecord& result)
{
    // The canvas is tested again below because Create can fail.
    if (canvas_ == nullptr)
        Create();
    CGameAppBase* app = GetApp();
    if (canvas_ == nullptr || app == nullptr)
        return;
    canvas_->Clear();
    DrawPicture(kImage, 0, 0, 0);
    // Seat 0 stands in when there is no valid own seat, because the value indexes the result
    // arrays.
    const int own = IsValidSeat(app->GetSeat()) ? app->GetSeat() : 0;
    // The own side fills the upper two rows and the opponents the lower two: with four seats, own
    // seat 1 gives 1, 3, 0, 2. DrawSides relies on this grouping for its heights.
    const int order[kRows] = {own, Partner(own), NextTurnSeat(own), Partner(NextTurnSeat(own))};
    // Capped at the four entries of order; a smaller table draws fewer rows.
    const int rows = std::min(app->GetSeatCount(), kRows);
    for (int k = 0; k < rows; ++k)
        DrawRow(result, k, order[k], own);
    DrawSides(result, own);
    DrawNextBase(result);
    DrawOutcome(result, own);
    canvas_->Invalidate();
}

// The row picks the place on screen and the icon, the seat picks the data; the two differ for most
// own seats, so they must not be swapped.
void VamuResultBox::DrawRow(const DealResultRecord& result, int row, int seat, int ownSeat)
{
    CGameAppBase* app = GetApp();
    // Rows lie at 87, 127, 167 and 207.
    const int y = 87 + 40 * row;
    const int32_t place = result.finishPositions[seat];
    // Places 1 to 4 map to frames 0 to 3; any other value draws no badge.
    if (place >= 1 && place <= 4)
        DrawPicture("结果框名次", place - 1, 18, y - 2);

    const int character = app->GetSeatRecord(seat).status;
    if (CanvasObject* icon = seatTexts[static_cast<size_t>(row)]) {
        // Icons are kept between deals, so without this an empty image name would leave the
        // previous character standing.
        icon->Clear();
        const std::string name = GetCharacterImageName(character, 1);
        if (!name.empty()) {
            ImageFrameInfo image{};
            GetImage(&image, name.c_str(), 0);
            icon->DrawImage(image, 0, 0, kIconSize, kIconSize, 0, 1.0);
        }
        // The enter message carries the character id, so the listener of an earlier deal has to go
        // before the new one is added.
        icon->RemoveListener(EV_MOUSE_ENTER);
        icon->RemoveListener(EV_MOUSE_LEAVE);
        icon->Listen(EV_MOUSE_ENTER, receiver_, EV_RESULT_PORTRAIT_SHOW, static_cast<uintptr_t>(character), 0);
        icon->Listen(EV_MOUSE_LEAVE, receiver_, EV_RESULT_PORTRAIT_HIDE, 0, 0);
        // The icon is a separate object and is placed from the canvas's corner, while the text and
        // digits below use canvas pixels.
        icon->SetPosition(canvas_->GetLeft() + 55, canvas_->GetTop() + 94 + 40 * row);
        icon->Invalidate();
    }

    canvas_->SetTextColour(seat == ownSeat ? kOwnColour : kOtherColour);
    canvas_->SetFont(14, 400, kFace);
    canvas_->DrawText(74, y, app->GetSeatPlayerName(seat).c_str());

    const int32_t change = app->IsSilverRoom() ? result.base.silverChange[seat] : result.base.scoreChange[seat];
    // Only positive changes get a plus: 5 prints as "+5", 0 as "0", and -5 brings its own minus.
    // VamuTableBoard::CreateBackground adds both sign glyphs to this font.
    DrawDigits("DigitPen", 476, y, Format(change < 1 ? "%d" : "+%d", change).c_str(), kCentred);
    // The sign-in marks follow the points after the transfers.
    if (result.reserved936[seat] != 0)
        DrawPicture("签", 0, 490, y - 12);
}

void VamuResultBox::DrawSides(const DealResultRecord& result, int ownSeat)
{
    // A side's index is the low bit of its seats: own seat 3 gives side 1 first, then side 0.
    const int ownSide = ownSeat & 1;
    const int sides[2] = {ownSide, ownSide ^ 1};
    // Each height is midway between its side's two rows: 107 between 87 and 127, 187 between 167
    // and 207.
    const int ys[2] = {107, 187};
    for (int i = 0; i < 2; ++i) {
        const int32_t points = result.sideTotals[sides[i]];
        const int32_t after = result.sideTransfers[sides[i]];
        DrawDigits("DigitPen", 280, ys[i], Format("%d", points).c_str(), kCentred);
        DrawDigits("DigitPen", 374, ys[i], Format(after > 0 ? "+%d" : "%d", after).c_str(), kCentred);
    }
}

void VamuResultBox::DrawNextBase(const DealResultRecord& result)
{
    // One flag picks both caption and value, so the unit shown matches the number.
    const bool silver = GetApp()->IsSilverRoom();
    DrawPicture(silver ? "下局基础银" : "下局基础分", 0, 31, 241);
    const int32_t value = silver ? result.base.nextBaseSilver : result.nextBaseScore;
    DrawDigits("DigitPen2", 130, 241, Format("%d", value).c_str(), kFromLeft);
}

void VamuResultBox::DrawOutcome(const DealResultRecord& result, int ownSeat)
{
    // An invalid winning seat counts as a loss for picture, position and sound.
    const bool won = IsValidSeat(result.winningSeat) && SameSide(result.winningSeat, ownSeat);
    DrawPicture("图标_胜败", won ? 0 : 1, 456, 238);
    // Kinds 3 and 2 have their own pictures; every other value falls to the last one.
    const char* picture = result.resultKind == 3 ? "win_te" : result.resultKind == 2 ? "win_dabai" : "win_xiaobai";
    // The picture goes to the winners' rows: the upper pair when the own side won, the lower pair
    // otherwise.
    DrawPicture(picture, 0, 195, won ? 70 : 147);
    PlaySound(won ? "Snd_clap" : "Snd_lose", 1, nullptr);
}

void VamuResultBox::DrawPicture(const char* name, int frame, int x, int y)
{
    ImageFrameInfo image{};
    GetImage(&image, name, frame);
    // A picture without a record is skipped, and the rest of the box is still drawn.
    if (image.record != nullptr)
        canvas_->DrawImage(image, x, y, -1, -1, 0, 1.0);
}

void VamuResultBox::DrawDigits(const char* font, int x, int y, const char* text, uint32_t alignment)
{
    // The fonts belong to the table board and are looked up by object name on each call. A missing
    // name or an object of another type draws nothing.
    auto* digits = dynamic_cast<BitmapFontText*>(FindObjectByName(font));
    if (digits != nullptr)
        digits->DrawText(canvas_, x, y, text, alignment);
}

void VamuResultBox::HideBox()
{
    if (canvas_ != nullptr) {
        canvas_->Hide();
        canvas_->Invalidate();
    }
    // The portrait is not linked to the canvas as a child, so hiding the box does not cover it.
    HidePortrait();
}

void VamuResultBox::SlideIn(const EngineRect& area)
{
    if (canvas_ == nullptr)
        return;
    const int cx = area.left + (area.right - area.left) / 2;
    const int cy = area.top + (area.bottom - area.top) / 2;
    // The position is the canvas's middle, so a height of 300 puts the lower edge at -150, out of
    // view. Placing comes before Show so that the box does not appear at its old spot.
    canvas_->SetPosition(cx, -canvas_->GetHeight());
    canvas_->Show();
    canvas_->Invalidate();
    MoveTo(canvas_, cx, cy, 30, 20, 50, nullptr);
}

void VamuResultBox::ShowPortrait(int characterId)
{
    if (canvas_ == nullptr)
        return;
    if (portraitCanvas == nullptr) {
        portraitCanvas = CreateCanvas(kPortraitWidth, kPortraitHeight, kTransparent);
        if (portraitCanvas == nullptr)
            return;
        portraitCanvas->BringToTop();
        portraitCanvas->SetDepth(kDepth + kAbove);
    }
    // The one canvas serves all characters; a character without a picture shows it blank.
    portraitCanvas->Clear();
    const std::string name = GetCharacterImageName(characterId, 3);
    if (!name.empty()) {
        ImageFrameInfo image{};
        GetImage(&image, name.c_str(), 0);
        portraitCanvas->DrawImage(image, 0, 0, kPortraitWidth, kPortraitHeight, 0, 1.0);
    }
    // The middle lies half a width left of the box, so the portrait's right edge meets the box's
    // left edge. It is set on every call because the box may have moved.
    portraitCanvas->SetPosition(canvas_->GetLeft() - kPortraitWidth / 2.0, canvas_->GetY());
    portraitCanvas->Show();
    portraitCanvas->Invalidate();
}

void VamuResultBox::HidePortrait()
{
    if (portraitCanvas != nullptr) {
        portraitCanvas->Hide();
        portraitCanvas->Invalidate();
    }
}
