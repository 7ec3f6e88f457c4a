/*
 * Paints the rows of a popup menu on their label canvases and styles all rows of a menu together.
 * A row keeps its colours, indent, icon and divider in fields, and SetState paints a face from
 * them. Several setters only store, so the menu's methods walk the rows and finish each with
 * SetState(kNormal), which shows the change and replaces whatever face the row had.
 */
#include "framework/frame/GamePopupMenu.h"

#include "engine/objects/CanvasObject.h"

#include <cstring>

namespace {

constexpr const char* kMenuFace = "宋体";
constexpr int kMaxIconSize = 24;

}  // namespace

// ---- rows ----

void GameMenuItem::DrawCaption(CanvasObject& canvas)
{
    // Centres the caption by font size: a row 30 high with font size 12 gives 15 - 6 = 9.
    const int y = static_cast<int>(GetHeight()) / 2 - GetFontSize() / 2;
    canvas.DrawText(indent_, y, GetText().c_str());
}

void GameMenuItem::DrawDecorations(CanvasObject& canvas)
{
    const int width = canvas.GetSurfaceWidth();
    const int height = canvas.GetSurfaceHeight();
    // Two touching lines at the bottom make the engraving: in a canvas 30 high, dark at 28 and
    // light at 29. They are drawn in the canvas's text colour, which is therefore saved and put
    // back for later captions.
    if (divider_) {
        const uint32_t colour = canvas.GetTextColour();
        canvas.SetTextColour(dividerDark_, 1.0);
        canvas.DrawLine(dividerInset_, height - 2, width - dividerInset_, height - 2);
        canvas.SetTextColour(dividerLight_, 1.0);
        canvas.DrawLine(dividerInset_, height - 1, width - dividerInset_, height - 1);
        canvas.SetTextColour(colour, 1.0);
    }
    // A height of 0 means no icon. The icon is centred in the column left of the caption: indent
    // 40 and size 24 give x = 8.
    if (icon_.height > 0) {
        const int size = GetIconSize();
        canvas.DrawImage(icon_, (indent_ - size) / 2, (height - size) / 2, size, size, 0, 1.0);
    }
}

void GameMenuItem::SetState(int state)
{
    CanvasObject* canvas = GetLabel();
    if (canvas == nullptr)
        return;
    switch (state) {
    case kNormal:
        // The normal face sets background, alpha, colour, font and spacing anew, because the other
        // states leave some of them changed. Hover sets no font and draws with the one already on
        // the canvas.
        canvas->SetBackgroundColour(normalBackground_);
        canvas->Clear();
        canvas->SetAlpha(1.0);
        canvas->SetTextColour(textColour_, 1.0);
        canvas->SetFont(GetFontSize(), bold_ ? 600 : 400, kMenuFace);
        canvas->SetSpacing(bold_ ? 1 : 0, 0);
        DrawCaption(*canvas);
        break;
    case kHover:
        canvas->SetBackgroundColour(hoverBackground_);
        canvas->Clear();
        canvas->SetAlpha(1.0);
        canvas->SetTextColour(textColour_, 1.0);
        DrawCaption(*canvas);
        break;
    case kPressed:
        canvas->SetAlpha(1.0);
        if (pressedBackground_ != 0) {
            canvas->SetBackgroundColour(pressedBackground_);
            canvas->Clear();
            // The white is for this caption only; the row's own colour returns to the canvas right
            // after it.
            canvas->SetTextColour(0xffffff, 1.0);
            DrawCaption(*canvas);
            canvas->SetTextColour(textColour_, 1.0);
        } else {
            // Inverts the pixels already there, so the result depends on the face painted before.
            canvas->InvertRect(0, 0, canvas->GetSurfaceWidth(), canvas->GetSurfaceHeight());
        }
        break;
    case kDisabled:
        canvas->Clear();
        canvas->SetFont(GetFontSize(), 400, kMenuFace);
        canvas->SetAlpha(kDisabledAlpha);
        canvas->SetTextColour(textColour_, 1.0);
        DrawCaption(*canvas);
        break;
    default:
        break;
    }
    // Drawn last in each state, since clearing wipes the divider and icon and an inversion changes
    // them.
    DrawDecorations(*canvas);
    canvas->Invalidate();
}

void GameMenuItem::SetTextColour(uint32_t colour)
{
    textColour_ = colour;
    if (CanvasObject* canvas = GetLabel())
        canvas->SetTextColour(colour, 1.0);
    SetState(kNormal);
}

void GameMenuItem::SetDivider(int on)
{
    divider_ = on;
    SetState(kNormal);
}

int GameMenuItem::SetTextIndent(int x)
{
    // Zero or less changes nothing and just reads the indent. A new indent shows at the next
    // SetState.
    if (x > 0)
        indent_ = x;
    return indent_;
}

void GameMenuItem::SetBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed)
{
    normalBackground_ = normal;
    hoverBackground_ = hover;
    pressedBackground_ = pressed;
}

void GameMenuItem::SetDividerColours(uint32_t dark, uint32_t light)
{
    dividerDark_ = dark;
    dividerLight_ = light;
}

int GameMenuItem::GetIconSize()
{
    // The result serves as both width and height: a frame 16 high is drawn 16 by 16, one 32 high
    // is drawn 24 by 24.
    return icon_.height >= 1 && icon_.height < kMaxIconSize ? icon_.height : kMaxIconSize;
}

// ---- the menu ----

void GamePopupMenu::Create(int width, int itemHeight, int fontSize, uint32_t background)
{
    fontSize_ = fontSize;
    PopupMenu::Create(width, itemHeight, fontSize, background);
}

GameMenuItem* GamePopupMenu::AddItem(const char* text, const EngineMessage& click, uint32_t textColour, int value,
                                     int bold)
{
    (void)value;
    GameMenuItem* row = Row(PopupMenu::AddItem(text, click, textColour));
    if (row == nullptr)
        return nullptr;
    // The menu owns its rows: they go when it goes.
    SetChildFlags(row->GetId(), kItemLinks);
    // SetBold only stores the flag; the SetState after it picks the font weight and paints the
    // row.
    row->SetBold(bold);
    row->SetState(MenuItem::kNormal);
    return row;
}

int GamePopupMenu::MarkLastDivider()
{
    GameMenuItem* last = nullptr;
    // The walk overwrites the pointer until the end of the list. Dividers set earlier stay, so
    // calling this between groups of AddItem calls separates the groups.
    ForEachRow([&](GameMenuItem& row) { last = &row; });
    if (last == nullptr)
        return 0;
    last->SetDivider(1);
    return 1;
}

void GamePopupMenu::SetItemBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed)
{
    ForEachRow([&](GameMenuItem& row) {
        row.SetBackgrounds(normal, hover, pressed);
        row.SetState(MenuItem::kNormal);
    });
}

void GamePopupMenu::DrawBorder(uint32_t colour)
{
    // A body that is missing or is not a canvas gets no border.
    if (auto* box = dynamic_cast<CanvasObject*>(GetBody())) {
        box->DrawBorder(colour, 1);
        box->Invalidate();
    }
}

void GamePopupMenu::SetItemDividerColours(uint32_t dark, uint32_t light)
{
    ForEachRow([&](GameMenuItem& row) {
        row.SetDividerColours(dark, light);
        row.SetState(MenuItem::kNormal);
    });
}

void GamePopupMenu::SetItemDividerInset(int pixels)
{
    ForEachRow([&](GameMenuItem& row) {
        row.SetDividerInset(pixels);
        row.SetState(MenuItem::kNormal);
    });
}

void GamePopupMenu::CentreTexts()
{
    const int width = GetItemWidth();
    ForEachRow([&](GameMenuItem& row) {
        // Each byte of the caption counts as half the font size: 8 bytes at size 12 make 48, so a
        // row 120 wide gets an indent of 36.
        const int textWidth = fontSize_ * static_cast<int>(row.GetText().size()) / 2;
        // A caption wider than the row starts at the row's left edge.
        row.PlaceText((width - textWidth) / 2);
        row.SetState(MenuItem::kNormal);
    });
}
