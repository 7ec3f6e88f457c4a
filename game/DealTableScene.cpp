/*
 * Draws a dealt table with all four hands face up. OnCreate turns the deal in dealt_ into
 * canvases: a felt, a caption, a label per seat and one canvas per card. Layout creates nothing;
 * it only places those canvases for the current screen size, so it needs OnCreate first and can
 * run again after a size change. Seat 0 lies along the bottom, 1 down the right side, 2 along the
 * top and 3 down the left.
 */
#include "game/DealTableScene.h"

#include "engine/objects/CanvasObject.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <string>

namespace {

// Colour values: 0x00BBGGRR.
constexpr uint32_t kTableColour = 0x2f6b1f;   // the felt around the table
constexpr uint32_t kCentreColour = 0x3a7f27;  // the table's middle
constexpr uint32_t kCentreBorder = 0x2a5a1a;
constexpr uint32_t kCardColour = 0xf8f8f8;
constexpr uint32_t kCardBorder = 0x707070;
constexpr uint32_t kRed = 0x1818c8;
constexpr uint32_t kBlack = 0x202020;
constexpr uint32_t kLabelColour = 0xe8f4e8;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 22;

const char* FaceText(int value)
{
    static const char* const faces[] = {"?", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    // Value 1 is the two and 13 the ace, so the order is by rank and not by the printed number.
    // Jokers are outside this range and are handled by the callers before they ask for a face.
    return value >= 1 && value <= 13 ? faces[value] : "?";
}

// Suits 0 to 3, low to high.
const char* SuitText(int suit)
{
    static const char* const suits[] = {"方块", "梅花", "红桃", "黑桃"};
    return suit >= 0 && suit <= 3 ? suits[suit] : "";
}

bool IsRedSuit(int suit)
{
    return suit == 0 || suit == 2;
}

std::string CardText(int id)
{
    const int value = CardValue(id, 0);
    if (value == kSmallJokerValue)
        return "小王";
    if (value == kBigJokerValue)
        return "大王";
    return std::string(SuitText(CardSuit(id, 0))) + FaceText(value);
}

}  // namespace

CanvasObject* DealTableScene::MakeCard(int id)
{
    CanvasObject* card = CreateCanvas(kCardWidth, kCardHeight, kCardColour);
    if (card == nullptr)
        return nullptr;
    card->Clear();
    card->DrawBorder(kCardBorder, 1);
    const int value = CardValue(id, 0);
    const bool joker = value == kSmallJokerValue || value == kBigJokerValue;
    // A joker's colour comes from its value, big red and small black; the suit is looked at only
    // for other cards.
    const bool red = joker ? value == kBigJokerValue : IsRedSuit(CardSuit(id, 0));
    card->SetTextColour(red ? kRed : kBlack, 1.0);
    card->SetFont(14, 700, "黑体");
    if (joker) {
        card->DrawText(5, 5, value == kBigJokerValue ? "大" : "小");
        card->DrawText(5, 23, "王");
    } else {
        card->DrawText(4, 4, FaceText(value));
        card->SetFont(12, 400, "宋体");
        const std::string suit = SuitText(CardSuit(id, 0));
        // The cut at byte 2 counts on two-byte characters: it puts the suit's first character on
        // one line and the second below it.
        card->DrawText(4, 24, suit.substr(0, 2).c_str());
        card->DrawText(4, 40, suit.substr(2).c_str());
    }
    card->Show();
    card->Invalidate();
    return card;
}

// The width is not measured from the text, so the caller has to pass one that holds its longest
// line.
CanvasObject* DealTableScene::MakeLabel(int width, const char* text, uint32_t colour, uint32_t background)
{
    CanvasObject* label = CreateCanvas(width, kLabelHeight, background);
    if (label == nullptr)
        return nullptr;
    label->Clear();
    label->SetFont(14, 400, "宋体");
    label->SetTextColour(colour, 1.0);
    label->DrawText(2, 3, text);
    label->Show();
    label->Invalidate();
    return label;
}

// Cards are appended to cards_ without clearing it, so a second call would add every hand again.
int DealTableScene::OnCreate()
{
    // The size of 64 is provisional; Layout resizes the felt to the free middle.
    felt_ = CreateCanvas(64, 64, kCentreColour);
    std::string line = "本地一局  级牌 " + std::string(FaceText(dealt_.level));
    // A negative turnedCard means there is none, and the caption then names only the level.
    if (dealt_.turnedCard >= 0)
        line += "  翻牌 " + CardText(dealt_.turnedCard) + "，座位 " + std::to_string(dealt_.turnedSeat) + " 先出";
    caption_ = MakeLabel(420, line.c_str(), kLabelColour, kCentreColour);
    for (int seat = 0; seat < 4; ++seat) {
        const std::string text =
            "座位 " + std::to_string(seat) + "  " + std::to_string(dealt_.points[seat]) + " 分";
        // Labels take the table colour and the caption the centre colour as background, so their
        // boxes blend into what lies behind them.
        labels_[seat] = MakeLabel(140, text.c_str(), kLabelColour, kTableColour);
        for (int id : dealt_.hands[seat])
            if (CanvasObject* card = MakeCard(id))
                cards_[seat].push_back(card);
    }
    return 0;
}

void DealTableScene::PlaceRow(int seat, int centreX, int centreY, int step)
{
    const auto& cards = cards_[seat];
    const int count = static_cast<int>(cards.size());
    // Positions are card centres, hence the half card added to the left edge. With a card width of
    // 40 and a step of 20, three cards span 80 and stand at -20, 0 and 20 from centreX.
    const int span = count > 0 ? (count - 1) * step + kCardWidth : 0;
    int x = centreX - span / 2 + kCardWidth / 2;
    for (CanvasObject* card : cards) {
        card->SetPosition(x, centreY);
        card->Invalidate();
        x += step;
    }
}

void DealTableScene::PlaceColumn(int seat, int centreX, int centreY, int step)
{
    const auto& cards = cards_[seat];
    const int count = static_cast<int>(cards.size());
    // The same centring as PlaceRow, with the card height as the last card's share of the span.
    const int span = count > 0 ? (count - 1) * step + kCardHeight : 0;
    int y = centreY - span / 2 + kCardHeight / 2;
    for (CanvasObject* card : cards) {
        card->SetPosition(centreX, y);
        card->Invalidate();
        y += step;
    }
}

int DealTableScene::Layout()
{
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    // Without a usable screen size nothing is moved or cleared, and 0 reports that no layout was
    // done.
    if (width <= 0 || height <= 0)
        return 0;
    ClearScreen(kTableColour);

    // A hand of 27 cards has 26 gaps, and both sides keep a card width and three margins for the
    // columns. With a card width of 40 and a screen 1024 wide, (1024 - 152 - 40) / 26 gives 32,
    // which is cut to 24 here but kept for the own row, whose limit is 34.
    const int rowStep = std::clamp((width - 2 * (kCardWidth + 3 * kMargin) - kCardWidth) / 26, 4, 24);
    const int ownStep = std::clamp((width - 2 * (kCardWidth + 3 * kMargin) - kCardWidth) / 26, 4, 34);
    const int topY = kMargin + kLabelHeight + kCardHeight / 2 + 8;
    const int bottomY = height - kMargin - kCardHeight / 2;
    const int columnTop = topY + kCardHeight / 2 + kMargin;
    // The extra label height leaves room for seat 0's label, which stands just above the bottom
    // row.
    const int columnBottom = bottomY - kCardHeight / 2 - kMargin - kLabelHeight;
    // On a low screen the quotient can be tiny or negative; the minimum of 2 keeps the cards in
    // order, though the column may then run past its range.
    const int columnStep = std::clamp((columnBottom - columnTop - kCardHeight) / 26, 2, 20);
    const int middleY = (columnTop + columnBottom) / 2;

    PlaceRow(0, width / 2, bottomY, ownStep);
    PlaceRow(2, width / 2, topY, rowStep);
    PlaceColumn(1, width - kMargin - kCardWidth / 2, middleY, columnStep);
    PlaceColumn(3, kMargin + kCardWidth / 2, middleY, columnStep);

    // Half of the 140 that OnCreate gives the seat labels; the two must change together, or the
    // side labels leave the margin.
    const int labelHalf = 70;
    if (labels_[0])
        labels_[0]->SetPosition(width / 2, bottomY - kCardHeight / 2 - kLabelHeight / 2 - 4);
    if (labels_[2])
        labels_[2]->SetPosition(width / 2, kMargin + kLabelHeight / 2);
    if (labels_[1])
        labels_[1]->SetPosition(width - kMargin - labelHalf, columnTop - kLabelHeight / 2);
    if (labels_[3])
        labels_[3]->SetPosition(kMargin + labelHalf, columnTop - kLabelHeight / 2);

    // The table's middle between the four hands.
    const int left = kMargin + kCardWidth + 3 * kMargin;
    const int right = width - left;
    const int top = topY + kCardHeight / 2 + 3 * kMargin;
    const int bottom = bottomY - kCardHeight / 2 - kLabelHeight - 3 * kMargin;
    // On a small screen the middle can shrink to nothing or turn negative, so the felt is resized
    // only when both sides exceed 8 and is hidden otherwise. The Show in this branch brings it
    // back once the screen has grown.
    if (felt_ && right - left > 8 && bottom - top > 8) {
        felt_->Resize(right - left, bottom - top);
        felt_->ResizeTo(right - left, bottom - top);
        felt_->Clear();
        felt_->DrawBorder(kCentreBorder, 3);
        felt_->SetPosition((left + right) / 2, (top + bottom) / 2);
        felt_->Show();
    } else if (felt_) {
        felt_->Hide();
    }
    if (caption_)
        caption_->SetPosition(width / 2, (top + bottom) / 2);
    // Every moved object marks its old and new rectangles.
    for (CanvasObject* object : {felt_, caption_, labels_[0], labels_[1], labels_[2], labels_[3]})
        if (object)
            object->Invalidate();
    return 1;
}
