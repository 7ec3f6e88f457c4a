/*
 * Plays the rising "+N" on one canvas that is created at first need and reused for later flights.
 * FlyPoints redraws the canvas, then queues the sound and the rise as one group and the fade as
 * the next, whose end sends the done message to the receiver. ShowTrickPoints is separate and
 * works on the digits handed to it.
 */
#include "game/PointsFlight.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/NumberText.h"

#include <string>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr double kSpeed = 5;
constexpr double kFadeStep = -0.1;
constexpr uint32_t kCountInterval = 100;
constexpr int kCountStep = 5;

}  // namespace

void PointsFlight::Create()
{
    pointsFlyIn = CreateCanvas(kWidth, kHeight, kTransparent);
    if (pointsFlyIn == nullptr)
        return;
    pointsFlyIn->BringToTop();
    pointsFlyIn->Hide();
    playerScoreDigits = new NumberText();
    AddObject(playerScoreDigits);
    // Digits that were not attached have to be deleted here; the canvas stays and FlyPoints then
    // skips the drawing.
    if (!playerScoreDigits->IsAttached()) {
        delete playerScoreDigits;
        playerScoreDigits = nullptr;
        return;
    }
    playerScoreDigits->CreateDigits("digitScore", 16);
    ImageFrameInfo plus{};
    GetImage(&plus, "digitPlus", 0);
    playerScoreDigits->AddGlyph("+", plus);
    playerScoreDigits->Hide();
    pointsFlyIn->AddChild(playerScoreDigits, LINK_FULL);
}

void PointsFlight::FlyPoints(int points, const EnginePoint& target)
{
    if (pointsFlyIn == nullptr)
        Create();
    if (points < 1 || pointsFlyIn == nullptr)
        return;
    // Drops events still pending for the canvas, so an earlier flight cannot move or fade the new
    // one.
    CancelObjectEvents(pointsFlyIn->GetId());
    pointsFlyIn->Clear();
    if (playerScoreDigits != nullptr)
        playerScoreDigits->DrawText(pointsFlyIn, kWidth / 2, 6, ("+" + std::to_string(points)).c_str(), BITMAP_DRAW_HALF_CELLS);
    pointsFlyIn->SetPosition(target.x, target.y);
    pointsFlyIn->SetAlpha(1.0);
    pointsFlyIn->Show();
    pointsFlyIn->Invalidate();
    BeginGroup();
    PlaySoundLater("Snd_WinScore", 1, nullptr);
    // Rises 60 pixels from the target: y 300 ends at 240.
    MoveTo(pointsFlyIn, target.x, target.y - kRise, kSpeed, 0, 0, nullptr);
    NextGroup();
    const EngineMessage done(receiver_, EV_POINTS_FLIGHT_DONE, 0, 0);
    // From alpha 1.0 in steps of 0.1, about ten steps to vanish.
    FadeTo(pointsFlyIn, kFadeStep, 0.0, kMinTimedInterval, &done);
    EndGroup();
}

void PointsFlight::HideFlight()
{
    if (pointsFlyIn != nullptr) {
        pointsFlyIn->Hide();
        pointsFlyIn->Invalidate();
    }
}

void ShowTrickPoints(NumberText* digits, int pending)
{
    if (digits == nullptr || pending <= 0)
        return;
    // Ends a count still running before the new one starts.
    digits->StopCounting();
    digits->CountTo(pending, kCountStep, kCountInterval, nullptr);
    digits->Show();
    digits->Invalidate();
}
