// The match result dialog with its backdrop and links, and the notice board.
#include "framework/frame/GameFrameBase.h"

#include "engine/core/EngineLog.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/EventQueueObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "engine/widgets/RichTextBox.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/NoticeText.h"
#include "framework/frame/DepositPanel.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
// Greater depths lie in front: the backdrop at 50000 is behind the match picture at 52000 and the
// dialog at 60000. The text and the buttons are lifted by small fractions over the dialog, the
// buttons above the text.
constexpr double kBackdropDepth = 50000;
constexpr double kBackdropAlpha = 0.7;
constexpr double kDialogDepth = 60000;
constexpr double kTextAbove = 0.01;
constexpr double kButtonAbove = 0.02;
constexpr double kNoticeOkAbove = 0.1;
constexpr int kTextWidth = 220;
constexpr int kTextHeight = 100;
constexpr uint32_t kTextStyle = 1033;
constexpr int kTextOption = 512;
constexpr int kTextLargestFont = 30;
constexpr int kTextFont = 12;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kAwardColour = 0xFFFF;
constexpr uint32_t kLevelPointsColour = 0xFFFF00;
constexpr int kCharacterPlace = 15;
constexpr int kCharacterSide = 48;
constexpr int kRankX = 170;
constexpr int kRankY = 30;

constexpr uint32_t EV_BOARD_RESULT_SHOWN = 80000052;
constexpr uint32_t EV_BOARD_RESULT = 80000053;

void SendTo(EngineObject* object, uint32_t code)
{
    // A missing receiver is passed over, as the main view may not be set.
    if (!object)
        return;
    EngineMessage message(0, code, 0, 0);
    object->OnMessage(message);
}

}  // namespace

void GameFrameBase::MakeResultDialog()
{
    // The dialog is built once and then reused; HideMatchResult just hides it, and ShowMatchResult
    // redraws its contents.
    if (resultDialog_)
        return;
    const ImageFrameInfo image = Image("MatchResultDlg");
    // A missing image has no size, so each side is raised to at least 1 to keep the canvas valid.
    resultDialog_ = CreateCanvas(std::max(image.width, 1), std::max(image.height, 1), kTransparent);
    if (!resultDialog_)
        return;
    resultDialog_->SetDraggable(1);
    resultDialog_->BringToTop();
    resultDialog_->SetDepth(kDialogDepth);
    const MatchPlaces g = GetMatchPlaces();
    // The dialog takes its place before its children are made: they are placed from its edges and
    // then linked, and later move along with it.
    resultDialog_->SetPosition(g.cx, g.top + g.height * 3 / 5);

    resultRank_ = MakeAttached<NumberText>(*this);
    // The rank text stays hidden for good. It serves as a set of digits and characters that
    // ShowMatchResult draws into the dialog's canvas.
    if (resultRank_) {
        resultRank_->CreateDigits("digit_MatchRank", 0);
        resultRank_->AddGlyph("第", Image("char_第"));
        resultRank_->AddGlyph("名", Image("char_名"));
        resultRank_->Hide();
    }

    // The member is set just when the box could be attached; without it the dialog appears with no
    // award lines.
    if (auto* text = MakeAttached<RichTextBox>(*this)) {
        text->Create(kTextWidth, kTextHeight, kTextStyle, kTextOption);
        text->SetBackgroundColour(kTransparent);
        text->SetMaxFontSize(kTextLargestFont);
        text->SetFontSize(kTextFont);
        text->SetTextColour(kWhite);
        text->SetPosition(resultDialog_->GetLeft() + 140, resultDialog_->GetTop() + 140);
        text->SetDepth(resultDialog_->GetDepth() + kTextAbove);
        resultDialog_->AddChild(text, LINK_FULL);
        resultText_ = text;
    }

    resultClose_ = MakeMatchButton("btn_redcrossEx", EV_FRAME_CLOSE_WINDOW);
    resultLink_ = MakeMatchButton("btn_ExChange", EV_FRAME_EXCHANGE);
    // Both buttons come hidden from MakeMatchButton and are shown by PlaceResultButtons once the
    // result is known.
    for (ImageButton* button : {resultClose_, resultLink_}) {
        if (!button)
            continue;
        button->SetDepth(resultDialog_->GetDepth() + kButtonAbove);
        resultDialog_->AddChild(button, LINK_FULL);
    }
}

void GameFrameBase::PlaceResultButtons(int32_t awardId)
{
    // Takes its places from the dialog's present edges, so the dialog must already be where it is
    // to be shown.
    if (!resultDialog_)
        return;
    if (resultClose_) {
        resultClose_->SetPosition(resultDialog_->GetRight() - 20, resultDialog_->GetTop() + 20);
        resultClose_->Show();
        resultClose_->Invalidate();
    }
    if (resultLink_) {
        // An award id of 1 or more turns the lower button into the award link, otherwise it opens
        // the exchange. Image and message are both set again on each call, since the button still
        // has those of the previous result.
        const bool award = awardId >= 1;
        resultLink_->SetImage(Image(award ? "btn_Award" : "btn_ExChange"), 1);
        resultLink_->SetClickMessage(EngineMessage(GetId(), award ? EV_FRAME_AWARD : EV_FRAME_EXCHANGE, 0, 0));
        // With the dialog's bottom at 500 and a button 30 high the centre is 475, which leaves 10
        // free below the button.
        resultLink_->SetPosition(resultDialog_->GetX(),
                                 resultDialog_->GetBottom() - resultLink_->GetHeight() / 2 - 10);
        resultLink_->Show();
        resultLink_->Invalidate();
    }
}

void GameFrameBase::ShowMatchResult(uintptr_t param)
{
    CGameAppBase* app = GetApp();
    // The parameter is the address of the queue's copy and carries no size. It must point to at
    // least a whole MatchResultRecord, which OnNotify211191 provides by padding.
    const auto* data = reinterpret_cast<const uint8_t*>(param);
    if (!app || !data)
        return;
    // The queue's copy holds the whole record, zero-filled behind the body.
    const auto record = BoundedBytes(data, sizeof(MatchResultRecord)).Record<MatchResultRecord>(0);
    // The record is kept in the frame because OpenAwardLink needs the award id on a later click,
    // when the queue's copy can't be relied on.
    std::memcpy(matchResult_.data(), &record, matchResult_.size());
    HideWaitingScreen();
    SendTo(mainGame_, EV_BOARD_RESULT);
    // A dialog already on the screen isn't drawn anew; by then the record is stored and the board
    // has its message.
    if (resultDialog_ && resultDialog_->IsShown())
        return;

    // The ranking and the player's record are brought up to date before ShowMatchRanking is called
    // at the end, so that it works with the new values.
    MatchRankingEntry& first = app->MatchRanking().entries[0];
    first.state = record.value16;
    first.rank = record.rank;
    // The player may be missing from the list, in which case just the ranking entry changes.
    if (MatchPlayerRecord* player = app->FindMatchPlayer(record.userId)) {
        player->seatValue = record.level;
        player->levelPoints = record.levelPoints;
        player->value264 = record.nextLevelPoints;
    }

    MakeResultDialog();
    if (!resultDialog_)
        return;
    const ImageFrameInfo image = Image("MatchResultDlg");
    // The canvas still holds the previous result, so it is cleared first. Then come the
    // background, the character and the rank, in this order, as later drawing covers earlier.
    resultDialog_->Clear();
    if (image.record)
        resultDialog_->DrawImage(image, 0, 0, image.width, image.height, 0, 1.0);
    const int seat = app->GetSeat();
    // The seat is an index into the application's seats, so a value outside the range draws no
    // character.
    if (seat >= 0 && seat < kAppSeats) {
        const std::string character = GetCharacterImageName(app->GetSeatPlayer(seat).status, 2);
        const ImageFrameInfo picture = character.empty() ? ImageFrameInfo{} : Image(character.c_str());
        if (picture.record)
            resultDialog_->DrawImage(picture, kCharacterPlace, kCharacterPlace, kCharacterSide, kCharacterSide, 0,
                                     1.0);
    }
    // A rank of 3 is drawn as 第3名 into the canvas itself, starting at x 170. It becomes part of
    // the dialog's picture and needs no place of its own.
    if (resultRank_)
        resultRank_->DrawText(resultDialog_, kRankX, kRankY, FormatText("第%d名", record.rank).c_str(),
                              BITMAP_DRAW_FROM_LEFT);

    if (resultText_) {
        resultText_->Clear();
        std::string lines = "\r\n";
        if (record.awardId > 0) {
            lines += FormatText("  <c=%u>", kAwardColour);
            // The award text comes from the server. It is cut at whole characters and escaped, so
            // that signs in it aren't read as colour or image markup. The doubled length leaves
            // room for a text in which each byte needs an escape: 10 bytes get 20.
            const std::string_view award = GbkWholeCharacters(FieldText(record.awardText));
            AppendMarkupEscaped(lines, award, award.size() * 2);
            lines += "\r\n";
        }
        // Gains of 0 leave out their line, so the box lists just what changed.
        if (record.silverGained != 0)
            lines += FormatText("  银两   +%d\r\n", record.silverGained);
        if (record.couponsGained != 0)
            lines += FormatText("  奖券   +%d\r\n", record.couponsGained);
        lines += "\r\n";
        if (record.levelPointsGained > 0)
            lines += FormatText("  <c=%u>段位分   +%d", kLevelPointsColour, record.levelPointsGained);
        resultText_->AddText(lines.c_str());
    }

    const MatchPlaces g = GetMatchPlaces();
    // The user can drag the dialog, so each new result brings it back to its place.
    resultDialog_->SetPosition(g.cx, g.top + g.height * 3 / 5);
    resultDialog_->SetDepth(kDialogDepth);
    resultDialog_->Show();
    resultDialog_->Invalidate();
    // Comes after the dialog is placed, because the buttons are measured from its edges.
    PlaceResultButtons(record.awardId);

    // The backdrop is made with the first result, in the size the game area has then, and is
    // reused afterwards.
    if (!resultBackdrop_) {
        resultBackdrop_ = CreateCanvas(std::max(g.area.right - g.area.left, 1), std::max(g.area.bottom - g.area.top, 1),
                                       0x000000);
    }
    if (resultBackdrop_) {
        resultBackdrop_->SetAlpha(kBackdropAlpha);
        resultBackdrop_->BringToTop();
        resultBackdrop_->SetInputEnabled(1);
        // Set after BringToTop, so that the backdrop lies over the table but still behind the
        // dialog.
        resultBackdrop_->SetDepth(kBackdropDepth);
        resultBackdrop_->SetPosition(g.cx, g.top + g.height / 2);
        resultBackdrop_->Show();
        resultBackdrop_->Invalidate();
    }

    app->ShowMatchRanking();
    RequestPlayerDetail();
    SendTo(mainGame_, EV_BOARD_RESULT_SHOWN);
}

void GameFrameBase::HideMatchResult()
{
    // The objects are hidden, not destroyed; MakeResultDialog finds the dialog again at the next
    // result.
    for (EngineObject* object : {static_cast<EngineObject*>(resultDialog_), static_cast<EngineObject*>(resultBackdrop_)})
        if (object) {
            object->Hide();
            object->Invalidate();
        }
}

void GameFrameBase::OpenAwardLink()
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    const BoundedBytes kept(matchResult_.data(), matchResult_.size());
    // Read from the kept bytes by the field's offset. An award id of 12 adds "&act=lj&awardid=12"
    // to the address.
    const int32_t awardId = kept.I32(offsetof(MatchResultRecord, awardId));
    app->SendUrlToHall(app->GetMatchAwardUrl() + FormatText("&act=lj&awardid=%d", awardId), 1);
}

void GameFrameBase::OpenExchangeLink()
{
    if (CGameAppBase* app = GetApp())
        app->SendUrlToHall(app->GetMatchAwardUrl() + "&act=dj", 1);
}

// ---- the notice board ----

void GameFrameBase::MakeNoticeBoard(const ImageFrameInfo& board)
{
    if (noticeBoard_)
        return;
    noticeBoard_ = CreateCanvas(std::max(board.width, 1), std::max(board.height, 1), kTransparent);
    if (!noticeBoard_)
        return;
    noticeBoard_->SetDraggable(1);
    noticeBoard_->BringToTop();
    noticeBoard_->SetMargins(20, 20);
    auto* ok = MakeAttached<ImageButton>(*this);
    if (!ok)
        return;
    // The OK button sends the hide message straight to the board's id, so the frame has no part in
    // closing it.
    const EngineMessage hide(noticeBoard_->GetId(), EV_HIDE, 0, 0);
    ok->Create(Image("btn_gameset_ok"), &hide, 0, 0);
    // The offsets count from the board's upper left corner, so they belong to its image. The link
    // added below makes the button follow when the board is dragged.
    ok->SetPosition(noticeBoard_->GetLeft() + 135, noticeBoard_->GetTop() + 163);
    ok->SetDepth(noticeBoard_->GetDepth() + kNoticeOkAbove);
    noticeBoard_->AddChild(ok, LINK_FULL);
    noticeOk_ = ok;
}

void GameFrameBase::ShowNoticeBoard(const std::string& text, uint32_t colour, int size)
{
    // Without the board's image nothing is shown or played, and the text is dropped.
    const ImageFrameInfo board = Image("bit_systemboard");
    if (!board.record)
        return;
    MakeNoticeBoard(board);
    if (!noticeBoard_)
        return;
    noticeBoard_->SetFont(size, 400, "宋体");
    noticeBoard_->SetTextColour(colour);
    // The line spacing grows with the font: size 16 gives 4.
    noticeBoard_->SetSpacing(-1, size / 4);
    // The board is reused, so the old text is wiped and the image drawn again before the new text
    // goes on top. The font and colour are set beforehand, as the text is drawn with them.
    noticeBoard_->Clear();
    noticeBoard_->DrawImage(board, 0, 0, board.width, board.height, 0, 1.0);
    noticeBoard_->DrawTextLines(text.c_str(), 50);
    const MatchPlaces g = GetMatchPlaces();
    // Brings back a board that the user has dragged away.
    noticeBoard_->SetPosition(g.cx, g.top + g.height / 3);
    noticeBoard_->Show();
    noticeBoard_->Invalidate();
    PlaySound("snd_dang", 0, nullptr);
}
