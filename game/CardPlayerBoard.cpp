/*
 * Shows, hides and places the pictures and digits of one seat plate. The parts are pointers that
 * may still be null, so an operation on a part tests it first. Only the label is made in this
 * code, on first use, and later calls swap its image. Where it stands is left to PlaceLabel, which
 * does nothing until a derived plate overrides it.
 */
#include "game/CardPlayerBoard.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"

#include <cstring>

namespace {

constexpr const char* kReadyImage = "animation_Ready";
constexpr double kLabelDepth = 10000;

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

void CardPlayerBoard::ShowReady()
{
    ShowLabel(kReadyImage);
}

void CardPlayerBoard::ShowLabel(const char* imageName)
{
    ImageFrameInfo image{};
    GetImage(&image, imageName, 0);
    if (label == nullptr) {
        label = CreatePicture(image);
        if (label == nullptr)
            return;
        // Front order and depth are set once, at creation, and not on later image changes.
        label->BringToTop();
        label->SetDepth(kLabelDepth);
    } else {
        label->SetImage(image, 1);
    }
    PlaceLabel();
    label->Show();
    label->Invalidate();
}

void CardPlayerBoard::HideLabel()
{
    if (label != nullptr) {
        label->Hide();
        label->Invalidate();
    }
}

void CardPlayerBoard::ShortenName(const char* text, std::string& out)
{
    out.clear();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    // Eight bytes and the two dots make 10, so a name of 9 bytes is shorter left whole.
    if (length <= 9) {
        out.assign(text, length);
        return;
    }
    // Whole characters only: the cut never splits a two-byte character.
    size_t keep = 0;
    while (keep < 8) {
        // The length is at least 10 here, so reads up to index 7 stay inside the text. Seven ASCII
        // letters followed by a two-byte character stop at keep = 7, since 7 + 2 passes 8.
        const size_t step = static_cast<unsigned char>(text[keep]) >= 0x80 ? 2 : 1;
        if (keep + step > 8)
            break;
        keep += step;
    }
    out.assign(text, keep);
    out.append("..");
}

void CardPlayerBoard::HideStatePicture()
{
    if (statePicture != nullptr) {
        statePicture->Hide();
        statePicture->Invalidate();
    }
}

void CardPlayerBoard::SetRestCount(int count)
{
    if (restDigits == nullptr)
        return;
    if (count > 0)
        restDigits->SetValue(count);
    else
        restDigits->Hide();
}

// Shows the digits whatever the last count was, so a call after SetRestCount(0) brings them back.
void CardPlayerBoard::PlaceRestCount(int x, int y)
{
    if (restDigits == nullptr)
        return;
    restDigits->SetPosition(x, y);
    restDigits->Align();
    restDigits->Show();
    restDigits->Invalidate();
}

void CardPlayerBoard::RefreshFigure(int redraw, int figureFlag)
{
    if (redraw)
        Redraw();
    if (figureFlag)
        DrawLayerFigure();
}

void CardPlayerBoard::DrawLayerFigure()
{
    if (layerFigure != nullptr)
        layerFigure->Invalidate();
}

void CardPlayerBoard::PlaceLayerFigure()
{
    if (layerFigure != nullptr)
        layerFigure->SetPosition(GetX(), GetY());
}
