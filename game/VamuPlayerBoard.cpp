#include "game/VamuPlayerBoard.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameFrameBase.h"

#include <cstdio>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;

void HidePart(EngineObject* object)
{
    if (object != nullptr) {
        object->Hide();
        object->Invalidate();
    }
}

}  // namespace

CGameAppBase* CardPlayerBoard::GetApplication()
{
    return GetApp();
}

void CardPlayerBoard::GameArea(int& left, int& top, int& width, int& height) const
{
    const EngineRect area = table_.GetArea();
    left = area.left;
    top = area.top;
    width = area.right - area.left;
    height = area.bottom - area.top;
}

int VamuPlayerBoard::PlateImageHeight()
{
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    return plate.height;
}

void VamuPlayerBoard::Build(int v)
{
    view = v;
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    body = CreateCanvas(plate.width > 0 ? plate.width : 1, plate.height > 0 ? plate.height : 1, kTransparent);
    if (body == nullptr)
        return;
    const double depth = body->GetDepth();
    figure = CreateCanvas(kFigureWidth, kFigureHeight, kTransparent);
    if (figure != nullptr) {
        figure->SetDepth(depth + 0.1);
        figure->SetAngle(0);
        figure->Hide();
    }
    spare = CreateCanvas(80, 30, kTransparent);
    if (spare != nullptr) {
        spare->SetDepth(depth + 0.1);
        spare->Hide();
        body->AddChild(spare, kFollowLinks);
    }
    bubble = CreateCanvas(187, 140, kTransparent);
    if (bubble != nullptr) {
        bubble->BringToTop();
        bubble->SetDepth(2000);
        bubble->SetAngle(0);
        bubble->Hide();
        bubbleText = CreateCanvas(155, 75, kTransparent);
        if (bubbleText != nullptr) {
            bubbleText->SetPosition(bubble->GetX(), bubble->GetY() + (v == 2 ? 20 : -5));
            bubbleText->SetDepth(bubble->GetDepth() + 0.1);
            bubble->AddChild(bubbleText, LINK_FULL);
        }
    }
    CGameAppBase* app = GetApplication();
    const bool match = app != nullptr && app->IsMatch();
    scoreDigits = new NumberText();
    if (AddObject(scoreDigits) == 0 && !scoreDigits->IsAttached()) {
        delete scoreDigits;
        scoreDigits = nullptr;
    }
    if (scoreDigits != nullptr) {
        scoreDigits->CreateDigits(match ? "ScoreDigitMatch" : "ScoreDigit", 2);
        ImageFrameInfo unit{};
        GetImage(&unit, match ? "ScoreUniteMatch" : "ScoreUnite", 0);
        scoreDigits->AddGlyph("分", unit);
        scoreDigits->SetSuffix("分");
        scoreDigits->SetDepth(depth + 0.1);
        scoreDigits->Hide();
        body->AddChild(scoreDigits, kFollowLinks);
    }
    restDigits = new NumberText();
    if (AddObject(restDigits) == 0 && !restDigits->IsAttached()) {
        delete restDigits;
        restDigits = nullptr;
    }
    if (restDigits != nullptr) {
        restDigits->CreateDigits("digit_restcard", 4);
        ImageFrameInfo zhang{};
        GetImage(&zhang, "word_zhang", 0);
        restDigits->AddGlyph("张", zhang);
        restDigits->SetSuffix("张");
        restDigits->SetDepth(depth + 0.1);
        restDigits->Hide();
    }
    ImageFrameInfo autoPlay{};
    GetImage(&autoPlay, "animation_AutoPlay", 0);
    statePicture = autoPlay.record != nullptr ? CreatePicture(autoPlay) : nullptr;
    if (statePicture != nullptr) {
        statePicture->SetPosition(body->GetLeft() + 40, body->GetY() + 3);
        statePicture->SetDepth(depth + 0.1);
        statePicture->Hide();
        body->AddChild(statePicture, kFollowLinks);
    }
    body->BringToTop();
    body->SetDepth(1000);
    body->SetTextColour(0xFFFFFF);
    body->SetPosition(EngineObject::GetX(), EngineObject::GetY());
    AttachBody(body, LINK_FULL);
    char name[32];
    std::snprintf(name, sizeof name, "玩家姓名板%d", v);
    SetName(name);
    Hide();
}

void VamuPlayerBoard::ListenOnBody()
{
    if (body == nullptr)
        return;
    for (uint32_t event : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
        body->RemoveListener(event);
    body->Listen(EV_MOUSE_ENTER, GetId(), MSG_PLATE_ENTER, 0, 0);
    body->Listen(EV_MOUSE_LEAVE, GetId(), MSG_PLATE_LEAVE, 0, 0);
    CGameAppBase* app = GetApplication();
    GameFrameBase* frame = app != nullptr ? app->GetFrameObject() : nullptr;
    if (frame == nullptr)
        return;
    const uintptr_t user = static_cast<uintptr_t>(app->GetSeatUserId(seat));
    body->Listen(EV_LBUTTON_DOWN, frame->GetId(), MSG_PLATE_LEFT_PRESS, user, 0);
    body->Listen(EV_RBUTTON_DOWN, frame->GetId(), MSG_PLATE_RIGHT_PRESS, user, 0);
}

void VamuPlayerBoard::SetSeat(int s)
{
    if (s < 0)
        return;
    sideMark = 0;
    seat = s;
    Redraw();
    CGameAppBase* app = GetApplication();
    if (statePicture != nullptr) {
        const int grade = app != nullptr ? app->GetMatchSeatValue(s) : -1;
        if (grade < 0) {
            statePicture->Hide();
        } else {
            ImageFrameInfo badge{};
            GetImage(&badge, "bit_Duan", grade);
            statePicture->SetImage(badge, 1);
            statePicture->Show();
        }
    }
    ListenOnBody();
    Show();
    Invalidate();
    ShowFigure();
}

void VamuPlayerBoard::ClearPlate()
{
    if (body != nullptr)
        body->RemoveListener(EV_MOUSE_ENTER);
    HidePart(scoreDigits);
    HidePart(spare);
    HidePart(restDigits);
    ClearLabel();
    HideLabel();
    sideMark = 0;
    seat = -1;
    turnFlag = 0;
    SetAutoPlay(0);
    EngineObject::Hide();
    Invalidate();
    HideFigure();
}

void VamuPlayerBoard::Redraw()
{
    if (seat < 0 || body == nullptr)
        return;
    body->Clear();
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, (sideMark ? 2 : 0) + (hover ? 1 : 0));
    if (plate.record != nullptr)
        body->DrawImage(plate, 0, 0, plate.width, plate.height, 0, 1.0);
    const int width = body->GetSurfaceWidth();
    const int height = body->GetSurfaceHeight();
    body->SetTextColour(kNameColour);
    body->SetFont(14, 400, "宋体");
    CGameAppBase* app = GetApplication();
    if (app != nullptr && seat < 8) {
        const PlayerRecord& player = app->GetSeatRecord(seat);
        char name[sizeof player.name + 1] = {};
        for (size_t i = 0; i < sizeof player.name && player.name[i] != 0; ++i)
            name[i] = player.name[i];
        body->DrawTextCentred(width / 2, height / 2, name);
    }
    nameOffset = width / 2 + 56;
    body->Invalidate();
}

void VamuPlayerBoard::LayoutBySeat()
{
    int left = 0, top = 0, width = 0, height = 0;
    GameArea(left, top, width, height);
    const int h = PlateImageHeight();
    struct Place {
        double x, y, angle, figureX, figureY;
    };
    Place place{};
    switch (view) {
    case 0:
        place = {left + width / 2.0, top + height - h / 2.0, 0, left + width / 2.0,
                 top + height - h - kFigureHeight / 2.0};
        break;
    case 1:
        place = {left + h / 2.0 - 1, top + height / 2.0, 270, left + h - 1 + kFigureWidth / 2.0, top + height / 2.0};
        break;
    case 2:
        place = {left + width / 2.0, top + h / 2.0 + 1, 0, left + width / 2.0, top + h + 1 + kFigureHeight / 2.0};
        break;
    default:
        place = {left + width - h / 2.0, top + height / 2.0, 90, left + width - h - kFigureWidth / 2.0,
                 top + height / 2.0};
        break;
    }
    SetAngle(0);
    SetPosition(place.x, place.y);
    SetAngle(place.angle);
    if (figure != nullptr)
        figure->SetPosition(place.figureX, place.figureY);
    Invalidate();
    PlaceLabel();
    Redraw();
}

int VamuPlayerBoard::IsFigureShown()
{
    return figure != nullptr && figure->IsShown() ? 1 : 0;
}

int VamuPlayerBoard::OnMessage(EngineMessage& message)
{
    if (message.code == MSG_PLATE_ENTER || message.code == MSG_PLATE_LEAVE) {
        hover = message.code == MSG_PLATE_ENTER ? 1 : 0;
        Redraw();
    }
    return Widget::OnMessage(message);
}
