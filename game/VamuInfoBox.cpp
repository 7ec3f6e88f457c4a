/*
 * Draws either the base score or the match details on one canvas and shows it in the corner of the
 * given area. Both public calls make the canvas if it is absent, clear it, redraw it and hand it
 * to Present, which sets its position and opacity. The canvas keeps the size chosen by the call
 * that made it. The digits object belongs to the base-score path alone.
 */
#include "game/VamuInfoBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kMatchTextColour = 0x81C593;
constexpr uint32_t kDescriptionColour = 0x09FEC5;
constexpr const char* kFace = "宋体";
constexpr double kFadeStep = 0.1;
// The match table header's format text and description (the description runs to the
// header's end).
constexpr size_t kFormatOffset = 144;
constexpr size_t kFormatBytes = 16;
constexpr size_t kDescriptionOffset = 160;

// The zero-ended text of the header's field, never past the field.
std::string HeaderText(const MatchTableHeader& header, size_t offset, size_t bytes)
{
    const auto* base = reinterpret_cast<const char*>(&header);
    // A caller may pass the whole header size to mean "up to the end", as the description does.
    // The offset must not exceed the header size, or the unsigned subtraction would wrap. A field
    // without a zero byte is returned whole.
    const size_t limit = std::min(bytes, sizeof header - offset);
    const std::string_view field(base + offset, limit);
    return std::string(field.substr(0, field.find('\0')));
}

}  // namespace

void VamuInfoBox::ShowBaseScore(int baseScore, const EngineRect& area)
{
    if (baseScoreCanvas == nullptr) {
        baseScoreCanvas = CreateCanvas(kBaseWidth, kBaseHeight, kTransparent);
        if (baseScoreCanvas == nullptr)
            return;
        baseScoreCanvas->BringToTop();
    }
    if (baseScoreDigits == nullptr) {
        baseScoreDigits = new NumberText();
        AddObject(baseScoreDigits);
        if (baseScoreDigits->IsAttached()) {
            baseScoreDigits->CreateDigits("digit_basescore", 18);
            // The text drawn below ends in this unit, so the digits need a glyph for it besides 0
            // to 9.
            ImageFrameInfo unit{};
            GetImage(&unit, "str_分", 0);
            baseScoreDigits->AddGlyph("分", unit);
            baseScoreDigits->Hide();
        } else {
            // Digits that did not attach are deleted here and the pointer is cleared, so this call
            // draws only the label and the next one tries again.
            delete baseScoreDigits;
            baseScoreDigits = nullptr;
        }
    }
    baseScoreCanvas->Clear();
    ImageFrameInfo label{};
    GetImage(&label, "str_基础分", 0);
    if (label.record != nullptr)
        baseScoreCanvas->DrawImage(label, 10, 10, -1, -1, 0, 1.0);
    if (baseScoreDigits != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%d分", baseScore);
        baseScoreDigits->DrawText(baseScoreCanvas, 80, 11, text, BITMAP_DRAW_FROM_LEFT);
    }
    Present(area, true);
}

void VamuInfoBox::ShowMatchInfo(int boutNumber, int baseScore, const EngineRect& area)
{
    ImageFrameInfo frame{};
    GetImage(&frame, kMatchImage, 0);
    if (baseScoreCanvas == nullptr) {
        baseScoreCanvas = CreateCanvas(frame.width, frame.height, kTransparent);
        if (baseScoreCanvas == nullptr)
            return;
        baseScoreCanvas->BringToTop();
    }
    baseScoreCanvas->Clear();
    if (frame.record != nullptr)
        baseScoreCanvas->DrawImage(frame, 0, 0, -1, -1, 0, 1.0);
    baseScoreCanvas->SetTextColour(kMatchTextColour);
    CGameAppBase* app = GetApp();
    if (app != nullptr && app->FindMatchPlayer(app->GetUserId()) != nullptr) {
        const MatchTableHeader& header = app->GetMatchTableHeader();
        const std::string format = HeaderText(header, kFormatOffset, kFormatBytes);
        const std::string description = HeaderText(header, kDescriptionOffset, sizeof header);
        // The three lines start here and are 20 apart: 30, 50 and 70 without a round title, 40, 60
        // and 80 with one.
        int y = 30;
        if (format == kRoundFormat) {
            char title[48];
            std::snprintf(title, sizeof title, "本轮第%d局", boutNumber);
            baseScoreCanvas->SetFont(20, 400, kFace);
            baseScoreCanvas->DrawTextCentred(baseScoreCanvas->GetSurfaceWidth() / 2, 25 + 10, title);
            y = 40;
        }
        baseScoreCanvas->SetFont(12, 400, kFace);
        char line[64];
        std::snprintf(line, sizeof line, "基础分  : %d分", baseScore);
        baseScoreCanvas->DrawText(20, y, line);
        baseScoreCanvas->DrawText(20, y + 20, ("赛制    : " + format).c_str());
        // The tag takes its colour as a decimal number, so 0x09FEC5 is written as 655045. The
        // description is appended as a string, which keeps its length independent of the 64-byte
        // buffer.
        std::snprintf(line, sizeof line, "赛制说明: <color=%d>", kDescriptionColour);
        baseScoreCanvas->DrawText(20, y + 40, (line + description).c_str());
    }
    // A replay shows the box at full opacity at once; otherwise it fades in.
    Present(area, app == nullptr || !app->IsReplayFile());
}

// Needs an existing canvas, which both callers ensure by returning early when creation fails.
void VamuInfoBox::Present(const EngineRect& area, bool fade)
{
    baseScoreCanvas->SetPosition(area.left + 10 + baseScoreCanvas->GetWidth() / 2, area.top + 10 + baseScoreCanvas->GetHeight() / 2);
    // A fade still running from an earlier call is cancelled first, so that it cannot change the
    // alpha set next.
    CancelObjectEvents(baseScoreCanvas->GetId());
    // Alpha goes to 0 before Show, or the box would flash at its old opacity. The fade then rises
    // to 1.0 by 0.1 at a time.
    baseScoreCanvas->SetAlpha(fade ? 0.0 : 1.0);
    baseScoreCanvas->Show();
    baseScoreCanvas->Invalidate();
    if (fade)
        FadeTo(baseScoreCanvas, kFadeStep, 1.0, kMinTimedInterval, nullptr);
}
