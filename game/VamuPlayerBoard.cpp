/*
 * Builds and runs one player's plate, a canvas with separate objects for score, state, figure,
 * bubble and badge. Build comes first and leaves everything hidden; SetSeat fills the plate for a
 * seat and ClearPlate empties it, with seat -1 meaning nobody. Redraw repaints the body from the
 * seat, the side mark and the hover flag, so whatever changes one of these calls it. The view
 * picks the table edge in each placement method, while the seat picks the player's data. Mouse and
 * timer messages return through OnMessage.
 */
#include "game/VamuPlayerBoard.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/frame/GameFrameBase.h"
#include "game/CardSprite.h"
#include "game/GameAreaBox.h"
#include "game/VamuTableBoard.h"
#include "rules/TableRecords.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kFace = "宋体";
// Depths rise from the plate to the bubble to the badge. A part gets its owner's depth plus 0.1,
// so the score digits are at 1000.1 and the bubble's text at 2000.1.
constexpr double kPlateDepth = 1000;
constexpr double kBubbleDepth = 2000;
constexpr double kBadgeDepth = 10000;
constexpr double kPartDepth = 0.1;
constexpr int kSpareWidth = 80;
constexpr int kSpareHeight = 30;
constexpr int kIconSize = 32;
constexpr uint32_t kScoreInterval = 100;
constexpr uint32_t kPulseInterval = 200;
constexpr int kPulseSwings = 3;

constexpr const char* kAutoPlayImage = "animation_AutoPlay";
constexpr const char* kOfflineImage = "animation_Offline";
constexpr const char* kGradeImage = "bit_Duan";
constexpr const char* kBadgeImage = "名次";

// Guards the index into the snapshot's seat array, because an empty plate has seat -1.
bool IsSeat(int seat)
{
    return seat >= 0 && seat < kSeats;
}

}  // namespace

// Read from the image and not from the body, so the side seats also get the unturned thickness of
// the plate.
int VamuPlayerBoard::PlateImageHeight()
{
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    return plate.height;
}

// If the body cannot be made, nothing else is built. A failure of any other part only leaves its
// pointer null, which is why the methods below test each part before they use it. The view is
// stored first because the bubble's text is placed by it.
void VamuPlayerBoard::Build(int viewPosition)
{
    view = viewPosition;
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    body = CreateCanvas(plate.width, plate.height, kTransparent);
    if (body == nullptr)
        return;
    body->BringToTop();
    body->SetDepth(kPlateDepth);
    const double partDepth = kPlateDepth + kPartDepth;

    // The figure is not linked to the body, so LayoutBySeat has to place it separately.
    figure = CreateCanvas(kFigureWidth, kFigureHeight, kTransparent);
    if (figure != nullptr) {
        figure->SetDepth(partDepth);
        figure->SetAngle(0);
        figure->Hide();
    }
    spare = CreateCanvas(kSpareWidth, kSpareHeight, kTransparent);
    if (spare != nullptr) {
        spare->SetDepth(partDepth);
        spare->Hide();
        body->AddChild(spare, kFollowLinks);
    }

    bubble = CreateCanvas(kBubbleWidth, kBubbleHeight, kTransparent);
    if (bubble != nullptr) {
        bubble->BringToTop();
        bubble->SetDepth(kBubbleDepth);
        bubble->SetAngle(0);
        bubbleText = CreateCanvas(kBubbleTextWidth, kBubbleTextHeight, kTransparent);
        if (bubbleText != nullptr) {
            bubbleText->SetPosition(bubble->GetX(), bubble->GetY() + (view == 2 ? 20 : -5));
            bubbleText->SetDepth(kBubbleDepth + kPartDepth);
            bubble->AddChild(bubbleText, LINK_FULL);
        }
        bubble->Hide();
    }

    const bool match = GetApplication() != nullptr && GetApplication()->IsMatch();
    scoreDigits = new NumberText();
    AddObject(scoreDigits);
    // Digits that did not attach are deleted and their pointer cleared, so later calls skip them.
    // The suffix needs its glyph added beforehand, as it is no digit.
    if (scoreDigits->IsAttached()) {
        scoreDigits->CreateDigits(match ? "ScoreDigitMatch" : "ScoreDigit", 2);
        ImageFrameInfo unit{};
        GetImage(&unit, match ? "ScoreUniteMatch" : "ScoreUnite", 0);
        scoreDigits->AddGlyph("分", unit);
        scoreDigits->SetSuffix("分");
        scoreDigits->SetDepth(partDepth);
        scoreDigits->SetValue(0);
        scoreDigits->Hide();
        body->AddChild(scoreDigits, kFollowLinks);
    } else {
        delete scoreDigits;
        scoreDigits = nullptr;
    }
    restDigits = new NumberText();
    AddObject(restDigits);
    if (restDigits->IsAttached()) {
        restDigits->CreateDigits("digit_restcard", 4);
        ImageFrameInfo zhang{};
        GetImage(&zhang, "word_zhang", 0);
        restDigits->AddGlyph("张", zhang);
        restDigits->SetSuffix("张");
        restDigits->SetDepth(partDepth);
        restDigits->Hide();
    } else {
        delete restDigits;
        restDigits = nullptr;
    }

    ImageFrameInfo autoPlay{};
    GetImage(&autoPlay, kAutoPlayImage, 0);
    statePicture = CreatePicture(autoPlay);
    if (statePicture != nullptr) {
        statePicture->SetPosition(body->GetLeft() + 40, body->GetY() + 3);
        statePicture->SetDepth(partDepth);
        statePicture->Hide();
        body->AddChild(statePicture, kFollowLinks);
    }

    body->SetTextColour(kWhite);
    body->SetPosition(EngineObject::GetX(), EngineObject::GetY());
    body->SetInputEnabled(1);
    AttachBody(body, LINK_FULL);
    char name[32];
    std::snprintf(name, sizeof name, "玩家姓名板%d", view);
    SetName(name);
    // The plate stays hidden until SetSeat gives it a player.
    Hide();
}

int VamuPlayerBoard::CharacterId()
{
    CGameAppBase* app = GetApplication();
    if (app == nullptr || seat < 0)
        return 0;
    return app->GetSeatRecord(seat).status;
}

void VamuPlayerBoard::ListenOnBody()
{
    if (body == nullptr)
        return;
    // Old listeners go first, since SetSeat may run again on the same body and a press would
    // otherwise be reported twice.
    for (uint32_t code : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
        body->RemoveListener(code);
    body->Listen(EV_MOUSE_ENTER, GetId(), MSG_PLATE_ENTER, 0, 0);
    body->Listen(EV_MOUSE_LEAVE, GetId(), MSG_PLATE_LEAVE, 0, 0);
    CGameAppBase* app = GetApplication();
    GameFrameBase* frame = app != nullptr ? app->GetFrameObject() : nullptr;
    if (frame == nullptr)
        return;
    // The user id is fixed in the listener when it is added, so a change of seat has to come
    // through here again. Hover messages go to the plate itself, presses to the frame object.
    const auto userId = static_cast<uintptr_t>(app->GetSeatUserId(seat));
    body->Listen(EV_LBUTTON_DOWN, frame->GetId(), MSG_PLATE_LEFT_PRESS, userId, 0);
    body->Listen(EV_RBUTTON_DOWN, frame->GetId(), MSG_PLATE_RIGHT_PRESS, userId, 0);
}

void VamuPlayerBoard::SetSeat(int seatShown)
{
    // Minus one is ignored here; ClearPlate is the way to empty a plate.
    if (seatShown == -1)
        return;
    sideMark = 0;
    // The seat must be set before the calls below, because the repaint, the grade, the listeners
    // and the figure all read it.
    seat = seatShown;
    Redraw();
    ShowGradeOrHide();
    CGameAppBase* app = GetApplication();
    if (app != nullptr && app->IsMatch())
        SetMatchScore(app->GetSeatRecord(seat).score, 0);
    ListenOnBody();
    Show();
    Invalidate();
    ShowFigure();
}

void VamuPlayerBoard::ClearPlate()
{
    if (body != nullptr)
        body->RemoveListener(EV_MOUSE_ENTER);
    for (EngineObject* part : {static_cast<EngineObject*>(scoreDigits), static_cast<EngineObject*>(spare),
                               static_cast<EngineObject*>(restDigits)})
        if (part != nullptr)
            part->Hide();
    ClearLabel();
    HideLabel();
    HidePlaceBadge();
    sideMark = 0;
    seat = -1;
    turnFlag = 0;
    // Runs after the seat is cleared on purpose: with seat -1 the grade lookup yields -1, so this
    // call stops any pulse and hides the state picture too.
    SetAutoPlay(0);
    Hide();
    Invalidate();
    HideFigure();
}

void VamuPlayerBoard::ResetForDeal()
{
    if (scoreDigits != nullptr) {
        // Counting stops before the reset, so that a count still running cannot overwrite the
        // zero.
        scoreDigits->StopCounting();
        scoreDigits->SetValue(0);
        scoreDigits->Hide();
    }
    turnFlag = 0;
    if (restDigits != nullptr)
        restDigits->Hide();
    if (spare != nullptr)
        spare->Hide();
    Redraw();
    ClearLabel();
    HidePlaceBadge();
}

void VamuPlayerBoard::Redraw()
{
    if (seat < 0 || body == nullptr)
        return;
    body->Clear();
    ImageFrameInfo plate{};
    // The frame is two bits: the side mark adds 2 and the pointer adds 1. A marked plate under the
    // pointer therefore uses frame 3, a plain one frame 0.
    GetImage(&plate, kPlateImage, (sideMark ? 2 : 0) + (hover ? 1 : 0));
    body->DrawImage(plate, 0, 0, -1, -1, 0, 1.0);
    const int width = body->GetSurfaceWidth();
    const int height = body->GetSurfaceHeight();
    const std::string icon = GetCharacterImageName(CharacterId(), 1);
    if (!icon.empty()) {
        ImageFrameInfo image{};
        GetImage(&image, icon.c_str(), 0);
        body->DrawImage(image, 80, height - 33, kIconSize, kIconSize, 0, 1.0);
    }
    body->SetTextColour(kNameColour);
    body->SetFont(14, 400, kFace);
    CGameAppBase* app = GetApplication();
    if (app != nullptr)
        body->DrawTextCentred(width / 2, height / 2, app->GetSeatPlayerName(seat).c_str());
    // PlaceScoreDigits starts the points from this offset, so a repaint has to come before the
    // digits are placed.
    nameOffset = width / 2 + 56;
    body->Invalidate();
}

void VamuPlayerBoard::LayoutBySeat()
{
    const auto [L, T, W, H] = GameAreaBox::Of(table_.GetArea());
    const int h = PlateImageHeight();
    struct Place {
        double x, y, angle, figureX, figureY;
    };
    // Each row holds the plate's centre and angle, then the figure's centre. The figure stands on
    // the inner side of the plate: in view 0, with T = 0, H = 768 and an image 40 high, the
    // plate's centre is at 748 and the figure's at 768 - 40 - 135 = 593.
    Place p{};
    switch (view) {
    case 0:
        p = {L + W / 2.0, T + H - h / 2.0, 0, L + W / 2.0, T + H - h - kFigureHeight / 2.0};
        break;
    case 1:
        p = {L + h / 2.0 - 1, T + H / 2.0, 270, L + h - 1 + kFigureWidth / 2.0, T + H / 2.0};
        break;
    case 2:
        p = {L + W / 2.0, T + h / 2.0 + 1, 0, L + W / 2.0, T + h + 1 + kFigureHeight / 2.0};
        break;
    default:
        p = {L + W - h / 2.0, T + H / 2.0, 90, L + W - h - kFigureWidth / 2.0, T + H / 2.0};
        break;
    }
    // The plate is moved while unturned and gets its angle afterwards, so the position does not
    // depend on the angle left by an earlier layout.
    SetAngle(0);
    SetPosition(p.x, p.y);
    SetAngle(p.angle);
    if (figure != nullptr)
        figure->SetPosition(p.figureX, p.figureY);
    Invalidate();
    PlaceLabel();
    Redraw();
    // The badge is placed from the table area and not by the plate, so it is shown again to move
    // it. Its frame is the place minus one, hence the plus one.
    if (placeBadge != nullptr && placeBadge->IsShown())
        ShowPlaceBadge(placeBadge->GetCurrentFrame() + 1);
    if (seat >= 0)
        PlaceScoreDigits();
}

void VamuPlayerBoard::PlaceLabel()
{
    if (label == nullptr)
        return;
    const auto [L, T, W, H] = GameAreaBox::Of(table_.GetArea());
    const int h = PlateImageHeight();
    // The distance from the edge has two steps: own cards up to 131 high give 200, taller ones
    // 222.
    const int t = GetIntProperty(PROPERTY_OWN_CARD_HEIGHT) > 131 ? 222 : 200;
    const bool figureShown = IsFigureShown() != 0;
    switch (view) {
    case 0:
        // The figure stands at the middle of this edge and reaches 67 to each side, so the label
        // moves 127 to the right to clear it. The 135 is half the figure's height, which levels
        // the label with the figure's centre.
        if (figureShown)
            label->SetPosition(L + W / 2 + 127, T + H - h - 135);
        else
            label->SetPosition(L + W / 2, T + H - t);
        break;
    case 1:
        label->SetPosition(L + t, T + H / 2);
        break;
    case 2:
        label->SetPosition(figureShown ? L + W / 2 + 127 : L + W / 2, T + t);
        break;
    default:
        label->SetPosition(L + W - t, T + H / 2);
        break;
    }
}

void VamuPlayerBoard::GetAnchor(CardPoint& out, int kind)
{
    const auto [L, T, W, H] = GameAreaBox::Of(table_.GetArea());
    // The depth taken up at each edge by the cards and the plate together; anchors lie beyond it,
    // towards the middle.
    const int P = GetIntProperty(PROPERTY_OWN_CARD_HEIGHT) + GetIntProperty(PROPERTY_PLATE_HEIGHT);
    CGameAppBase* app = GetApplication();
    const bool lookOn = app != nullptr && app->IsLookOn();
    const int seats = app != nullptr ? app->GetSeatCount() : kSeats;
    switch (view) {
    case 0:
        // The kind matters only here: a player's turn anchor is 80 left of the middle and other
        // kinds are 200 left, while a spectator gets the middle for both.
        if (lookOn)
            out = {L + W / 2, T + H - P - 48};
        else
            out = {kind == PLATE_ANCHOR_TURN ? L + W / 2 - 80 : L + W / 2 - 200, T + H - P - 48};
        break;
    case 1:
        out = {L + P + 30, T + H / 2};
        break;
    case 2:
        // With three seats this view sits at the right edge, at the same point as the last view.
        if (seats == 3)
            out = {L + W - P - 30, T + H / 2};
        else
            out = {L + W / 2, T + P + 30};
        break;
    default:
        out = {L + W - P - 30, T + H / 2};
        break;
    }
}

void VamuPlayerBoard::AddScore(int points)
{
    if (points == 0 || scoreDigits == nullptr)
        return;
    scoreDigits->Show();
    scoreDigits->StopCounting();
    const EngineMessage done(GetId(), MSG_PLATE_SCORE_COUNTED, 0, 0);
    // The step grows with the points, so large and small gains take a similar time: 40 points
    // count by 9, 3 points by 1. The plus one keeps the step of a small gain from being zero. The
    // end message lets OnMessage decide whether the digits stay.
    scoreDigits->CountTo(scoreDigits->GetValue() + points, points / 5 + 1, kScoreInterval, &done);
}

void VamuPlayerBoard::ShowDealPoints(int points)
{
    if (points == 0 || scoreDigits == nullptr)
        return;
    // Unlike AddScore this replaces the value at once, so a running count has to be stopped before
    // it can write over it.
    scoreDigits->StopCounting();
    scoreDigits->SetValue(points);
    PlaceScoreDigits();
    scoreDigits->Show();
    scoreDigits->Invalidate();
}

void VamuPlayerBoard::PlaceScoreDigits()
{
    if (scoreDigits == nullptr)
        return;
    // The offset runs along the plate from its left edge, which holds only while the plate is
    // level. It is therefore turned to 0, the digits are placed and aligned, and the old angle is
    // restored.
    const double angle = GetAngle();
    SetAngle(0);
    scoreDigits->SetPosition(GetLeft() + scoreDigits->GetWidth() / 2 + nameOffset + 10, GetY());
    scoreDigits->Align();
    SetAngle(angle);
}

void VamuPlayerBoard::ShowGradeOrHide()
{
    if (statePicture == nullptr)
        return;
    CGameAppBase* app = GetApplication();
    const int32_t grade = app != nullptr && seat >= 0 ? app->GetMatchSeatValue(seat) : -1;
    // A cancelled pulse can leave the picture partly transparent, so full opacity is restored
    // before the grade is shown. A negative grade means no badge; any other value is the frame
    // number.
    statePicture->SetAlpha(1.0);
    if (grade < 0) {
        statePicture->Hide();
    } else {
        ImageFrameInfo badge{};
        GetImage(&badge, kGradeImage, grade);
        statePicture->SetImage(badge, 1);
        statePicture->Show();
    }
    statePicture->Invalidate();
}

// The state picture must exist; both callers check it and cancel its earlier events first, so
// pulses do not pile up. The alpha swings between 1.0 and 0.3.
void VamuPlayerBoard::PulseState(const char* imageName)
{
    ImageFrameInfo image{};
    GetImage(&image, imageName, 0);
    statePicture->SetImage(image, 1);
    statePicture->Show();
    statePicture->Invalidate();
    PulseAlpha(statePicture, 0.1, kPulseSwings, kPulseInterval, 1.0, 0.3, nullptr);
}

// Auto-play, offline and grade share one picture, so the latest call decides what it shows. Only
// the flag 1 starts a pulse; any other value brings back the grade.
void VamuPlayerBoard::SetAutoPlay(int flag)
{
    if (statePicture == nullptr)
        return;
    CancelObjectEvents(statePicture->GetId());
    if (flag == 1)
        PulseState(kAutoPlayImage);
    else
        ShowGradeOrHide();
}

void VamuPlayerBoard::SetOffline(int flag)
{
    // The flag is kept even when there is no picture to show it.
    offline = flag;
    if (statePicture == nullptr)
        return;
    CancelObjectEvents(statePicture->GetId());
    if (flag == 1)
        PulseState(kOfflineImage);
    else
        ShowGradeOrHide();
}

void VamuPlayerBoard::ShowFigure()
{
    const int character = CharacterId();
    CGameAppBase* app = GetApplication();
    // Characters 0 and 1 have no figure here, and 0 is also what an empty seat yields, so the
    // canvas is left untouched for both.
    if (character == 0 || character == 1 || app == nullptr || app->GetFrameObject() == nullptr ||
        figure == nullptr)
        return;
    figure->Clear();
    const std::string name = GetCharacterImageName(character, 3);
    if (!name.empty()) {
        ImageFrameInfo image{};
        GetImage(&image, name.c_str(), 0);
        figure->DrawImage(image, 0, 0, kFigureWidth, kFigureHeight, 0, 1.0);
    }
    figure->Show();
    figure->Invalidate();
}

void VamuPlayerBoard::HideFigure()
{
    if (figure != nullptr) {
        figure->Hide();
        figure->Invalidate();
    }
}

// PlaceLabel asks this to move the label aside, so a figure shown or hidden later affects the
// label only at its next placement.
int VamuPlayerBoard::IsFigureShown()
{
    return figure != nullptr && figure->IsShown() ? 1 : 0;
}

void VamuPlayerBoard::ShowPlaceBadge(int place)
{
    // The game deals only the first two places.
    if (place != 1 && place != 2)
        return;
    // Places count from 1 and frames from 0, so second place takes frame 1.
    ImageFrameInfo image{};
    GetImage(&image, kBadgeImage, place - 1);
    // The picture is made for the first badge and afterwards only changes its image, so depth and
    // order are set once.
    if (placeBadge == nullptr) {
        placeBadge = CreatePicture(image);
        if (placeBadge == nullptr)
            return;
        placeBadge->BringToTop();
        placeBadge->SetDepth(kBadgeDepth);
    } else {
        placeBadge->SetImage(image, 1);
    }
    const auto [L, T, W, H] = GameAreaBox::Of(table_.GetArea());
    switch (view) {
    case 0:
        placeBadge->SetPosition(L + W / 2, T + H - 100);
        break;
    case 1:
        placeBadge->SetPosition(L + 95, T + H / 2);
        break;
    case 2:
        placeBadge->SetPosition(L + W / 2, T + 100);
        break;
    default:
        placeBadge->SetPosition(L + W - 95, T + H / 2);
        break;
    }
    placeBadge->Show();
    placeBadge->Invalidate();
}

void VamuPlayerBoard::HidePlaceBadge()
{
    if (placeBadge != nullptr) {
        placeBadge->Hide();
        placeBadge->Invalidate();
    }
}

void VamuPlayerBoard::SetSideMark(int flag)
{
    sideMark = flag;
    Redraw();
}

int VamuPlayerBoard::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case MSG_PLATE_ENTER:
        hover = 1;
        Redraw();
        break;
    case MSG_PLATE_LEAVE:
        hover = 0;
        Redraw();
        break;
    case MSG_PLATE_SCORE_COUNTED: {
        if (scoreDigits == nullptr)
            return 1;
        CGameAppBase* app = GetApplication();
        CTableStateSink* table = app != nullptr ? app->GetTableState() : nullptr;
        TableSnapshot* snapshot = table != nullptr ? table->GetSnapshot() : nullptr;
        // The digits stay visible only if the seat has won points in the snapshot and the display
        // is not zero. An empty seat or an absent snapshot hides them.
        const bool points = snapshot != nullptr && IsSeat(seat) && snapshot->seats[seat].pointsWon != 0;
        if (points && scoreDigits->GetValue() != 0)
            scoreDigits->Show();
        else
            scoreDigits->Hide();
        PlaceScoreDigits();
        return 1;
    }
    case MSG_PLATE_BUBBLE_TIME_UP:
        HideChatBubble();
        return 1;
    default:
        break;
    }
    // Hover messages get here after their repaint and still reach the base class, while the two
    // timed messages end above.
    return Widget::OnMessage(message);
}
