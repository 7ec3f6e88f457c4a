// The advert bar's score table: the players' totals and the latest deals' results.
#include "framework/frame/AdvertBar.h"

#include "engine/objects/CanvasObject.h"
#include "framework/app/CGameAppBase.h"

#include <algorithm>
#include <cstdio>

namespace {

// Left margin of the texts in the name column, used for both its heading and the player names.
constexpr int kTextX = 9;
constexpr int kHeaderTextY = 5;
constexpr int kBodyTextOffset = 7;
constexpr int kFontSize = 12;

std::string Number(int32_t value)
{
    return std::to_string(value);
}

}  // namespace

// Collects the table as text, which DrawScoreTable then paints: a title for each filled number
// column, newest deal first, and for each taken seat a row of name, total and deal results. A row
// holds one entry more than there are titles, because the name has no title here.
AdvertBar::ScoreCells AdvertBar::BuildScoreCells()
{
    ScoreCells cells;
    const int32_t count = std::max(app_.GetScoreCount(), 0);
    const int deals = std::min<int32_t>(count, kMaxDealColumns);
    // Before the first deal there are two number columns but only the total's title, so the grid
    // keeps one blank deal column. After that it is the total plus the deals shown.
    cells.columns = count == 0 ? 2 : deals + 1;
    cells.titles.push_back(app_.IsSilverRoom() ? "总银子" : "总积分");
    for (int k = 0; k < deals; ++k) {
        char title[32];
        std::snprintf(title, sizeof title, "第%d局", count - k);
        cells.titles.push_back(title);
    }
    const auto& history = app_.GetScoreHistory();
    const auto& totals = app_.GetScoreTotals();
    const int seats = std::min(SeatRows(), kAppSeats);
    for (int seat = 0; seat < seats; ++seat) {
        // Empty seats are left out and later rows move up, so a row's index is not its seat
        // number.
        if (!app_.IsSeatTaken(seat))
            continue;
        std::vector<std::string> row{app_.GetSeatPlayerName(seat), Number(totals[seat])};
        for (int k = 0; k < deals; ++k) {
            // Deal n sits in slot (n - 1) modulo the ring length. In a ring of 10, for example, 12
            // deals would put the newest in slot 1, the one before it in slot 0 and the third in
            // slot 9.
            const int ring = static_cast<int>(((count - 1 - k) % kScoreHistoryRows + kScoreHistoryRows) % kScoreHistoryRows);
            row.push_back(Number(history[seat][ring]));
        }
        cells.rows.push_back(std::move(row));
    }
    return cells;
}

void AdvertBar::DrawScoreTable()
{
    if (scoreCanvas_ == nullptr)
        return;
    const ScoreCells cells = BuildScoreCells();
    const int header = Property(kHeaderHeightProperty, 22);
    const int rowHeight = Property(kRowHeightProperty, 20);
    const int column = Property(kColumnWidthProperty, 40);
    const int rows = SeatRows();
    // At least as wide as the control; more columns than fit widen the canvas instead of shrinking
    // the columns.
    const int width = std::max(kNameColumnWidth + cells.columns * column, static_cast<int>(GetWidth()));
    const int height = header + rows * rowHeight;
    scoreCanvas_->Resize(width, height);
    scoreCanvas_->ResizeTo(width, height);

    scoreCanvas_->SetBackgroundColour(app_.GetAdvBkColor());
    scoreCanvas_->Clear();
    ImageFrameInfo title{};
    GetImage(&title, "bitHistoryTitle", 0);
    if (title.width > 0)
        scoreCanvas_->DrawImage(title, 0, 0, width, header, 0, 1.0);

    scoreCanvas_->SetTextColour(app_.GetAdvGridColor());
    for (int k = 0; k < cells.columns; ++k) {
        const int x = kNameColumnWidth + k * column;
        scoreCanvas_->DrawLine(x, 0, x, height - 1);
    }
    for (int r = 0; r <= rows; ++r) {
        const int y = header + r * rowHeight;
        // The last line falls on y == height, one pixel below the canvas, so it is pulled up to
        // height - 1.
        scoreCanvas_->DrawLine(0, std::min(y, height - 1), width - 1, std::min(y, height - 1));
    }

    scoreCanvas_->SetFont(kFontSize, 400, "宋体");
    scoreCanvas_->SetTextColour(app_.GetAdvHeaderColor());
    scoreCanvas_->DrawText(kTextX, kHeaderTextY, "用户名");
    ImageFrameInfo line{};
    GetImage(&line, "jf_line", 0);
    if (line.width > 0)
        for (int k = 0; k < cells.columns; ++k)
            scoreCanvas_->DrawImage(line, kNameColumnWidth + k * column, (header - line.height) / 2 + 1, line.width,
                                    line.height, 0, 1.0);
    for (size_t k = 0; k < cells.titles.size(); ++k)
        scoreCanvas_->DrawTextCentred(kNameColumnWidth + static_cast<int>(k) * column + column / 2, rowHeight / 2 - 1,
                                      cells.titles[k].c_str());

    scoreCanvas_->SetTextColour(app_.GetAdvTextColor());
    for (size_t r = 0; r < cells.rows.size(); ++r) {
        const int y = header + kBodyTextOffset + static_cast<int>(r) * rowHeight;
        const std::vector<std::string>& row = cells.rows[r];
        scoreCanvas_->DrawText(kTextX, y, row[0].c_str());
        // Entry 0 is the name, so entry k belongs to number column k - 1: with the default width
        // of 40, entry 2 is centred 60 pixels right of the name column.
        for (size_t k = 1; k < row.size(); ++k)
            scoreCanvas_->DrawTextCentred(kNameColumnWidth + static_cast<int>(k - 1) * column + column / 2,
                                          y + kFontSize / 2, row[k].c_str());
    }
    scoreCanvas_->Invalidate();
    ApplyScrollRange();
}
