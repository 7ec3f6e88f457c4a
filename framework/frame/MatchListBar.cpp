/*
 * Builds a match's side panel: a skin body, a title canvas that carries the clock line, rank
 * digits, an avatar and a ranking view. OnCreate makes the parts and then calls Layout, which
 * places them from the bar's edges. SetStanding only stores the standing; RebuildRanking turns it
 * into counting digits and fills the rows from the application's ranking block. The clock lives on
 * a repeating message, and DrawMatchClock both advances the time and paints it, so it must run
 * just once per tick.
 */
#include "framework/frame/MatchListBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/MatchListBlock.h"
#include "framework/frame/MatchListView.h"
#include "framework/frame/OperateBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr const char* kFace = "宋体";
constexpr uint32_t kClockColour = 0x00FFFF;
constexpr uint32_t kTitleColour = 0x95E273;
constexpr int kTitleUnit = 16;
constexpr int kTitleMargin = 30;
constexpr uint32_t kRuleDark = 0x426E11;
constexpr uint32_t kRuleLight = 0x2C4D09;
constexpr int kRowHeight = 24;
constexpr uint32_t kDigitInterval = 50;

// In these states PlaceRankDigits shows the rank alone, without the division picture and the
// number of players still in; -3 is not one of them.
bool NotRankedNormally(int32_t state)
{
    return state == -1 || state == -2 || state == -4;
}

}  // namespace

int MatchListBar::OnCreate()
{
    SetName(kName);
    ImageFrameInfo skin{};
    // Without a skin body no part is made and the pointers stay null, which is one reason the
    // drawing and layout methods test them first.
    if (!AttachSkinBody(*this, kSkin, kBodyLinks, skin))
        return 0;
    CreateParts();

    title_ = CreateCanvas(skin.width, kTitleHeight, kTransparent);
    if (title_ != nullptr)
        title_->Show();
    clock_ = CreateCanvas(kClockWidth, kClockHeight, kTransparent);
    if (clock_ != nullptr) {
        clock_->SetFont(12, 400, kFace);
        clock_->SetTextColour(kClockColour);
        // The clock becomes a child of the title canvas if there is one; without it the clock is
        // still shown and Layout still places it.
        if (title_ != nullptr) {
            clock_->SetDepth(title_->GetDepth() + 0.0001);
            title_->AddChild(clock_, kClockLinks);
        }
        clock_->Show();
    }
    Show();
    Layout();
    return 0;
}

void MatchListBar::CreateParts()
{
    rank_ = new NumberText();
    AddObject(rank_);
    rank_->CreateDigits(kRankDigits, 4);
    rest_ = new NumberText();
    AddObject(rest_);
    rest_->CreateDigits(kRestDigits, 1);
    ImageFrameInfo division{};
    GetImage(&division, kDivision, 0);
    // The picture is made only when the image was found; otherwise division_ stays null and
    // PlaceRankDigits passes over it.
    division_ = division.record != nullptr ? CreatePicture(division) : nullptr;
    avatar_ = CreateCanvas(kAvatarSize, kAvatarSize, kTransparent);
    // Both buttons and a resting mouse arrive under one code, so each of them makes OnMessage ask
    // for the own detail.
    if (avatar_ != nullptr)
        for (uint32_t event : {EV_LBUTTON_DOWN, EV_RBUTTON_DOWN, EV_MOUSE_REST})
            avatar_->Listen(event, GetId(), EV_AVATAR_PRESSED, 0, 0);
    view_ = new MatchListView();
    AddObject(view_);
    // A view that could not be attached is deleted here and its pointer cleared; Layout and
    // RebuildRanking then do without the list.
    if (!view_->IsAttached()) {
        delete view_;
        view_ = nullptr;
        return;
    }
    view_->Create(100, 50, 0x409, 0x200);
    view_->SetBackgroundColour(kTransparent);
    view_->SetMaxFontSize(30);
    view_->SetFontSize(12);
    view_->SetTextColour(0);
    view_->CreateMenu();
    view_->Show();
}

// The message goes straight to the object found under kDetailTarget, with the own user id as its
// parameter. Nothing is sent while the application or that object is absent.
void MatchListBar::RequestOwnDetail()
{
    CGameAppBase* app = GetApp();
    EngineObject* target = FindObjectByName(kDetailTarget);
    if (app == nullptr || target == nullptr)
        return;
    EngineMessage detail(target->GetId(), EV_OWN_DETAIL, static_cast<uintptr_t>(app->GetUserId()), 0);
    target->OnMessage(detail);
}

int MatchListBar::OnMessage(EngineMessage& message)
{
    if (message.code == EV_AVATAR_PRESSED) {
        RequestOwnDetail();
        return 1;
    }
    if (message.code == EV_MATCH_CLOCK_TICK) {
        DrawMatchClock();
        return 1;
    }
    return Widget::OnMessage(message);
}

void MatchListBar::Layout()
{
    const double x = GetX();
    const double top = GetTop();
    if (title_ != nullptr)
        title_->SetPosition(x, top + 30);
    if (clock_ != nullptr)
        clock_->SetPosition(x, top + 67);
    if (avatar_ != nullptr) {
        avatar_->SetPosition(GetLeft() + 36, top + 120);
        avatar_->Show();
    }
    PlaceRankDigits();
    const double width = GetWidth();
    // The view leaves 6 units free at each side and below: a bar 250 wide gives a view 238 wide,
    // centred 6 + 168 / 2 = 90 above the bottom edge. A bar narrower than 12 would give a negative
    // size, so the view then keeps its old one.
    if (view_ != nullptr && width - 12 >= 0) {
        view_->SetPosition(x, GetBottom() - 6 - kViewHeight / 2);
        view_->SetBackgroundSize(static_cast<int>(width) - 12, kViewHeight);
        view_->SetSize(static_cast<int>(width) - 12, kViewHeight);
        view_->SetDepth(GetDepth() + 10);
        view_->SetLineSpacing(0);
    }
}

// Chooses between three arrangements: no ranking entries hides all three parts, a state outside
// the normal ranking shows the rank alone, and otherwise rank, division and rest stand side by
// side. RebuildRanking calls this again because a new standing can change the arrangement.
void MatchListBar::PlaceRankDigits()
{
    CGameAppBase* app = GetApp();
    const bool entries = app != nullptr && app->GetMatchRanking().count > 0;
    auto place = [](EngineObject* part, bool shown, double x, double y) {
        if (part == nullptr)
            return;
        if (!shown) {
            part->Hide();
            return;
        }
        part->SetPosition(x, y);
        part->Show();
    };
    const double left = GetLeft();
    const double top = GetTop();
    if (!entries) {
        place(rank_, false, 0, 0);
        place(division_, false, 0, 0);
        place(rest_, false, 0, 0);
    } else if (NotRankedNormally(standing_.ownState)) {
        place(rank_, true, left + 180, top + 125);
        place(division_, false, 0, 0);
        place(rest_, false, 0, 0);
    } else {
        place(rank_, true, left + 170, top + 115);
        place(division_, true, left + 178, top + 125);
        place(rest_, true, left + 185, top + 127);
    }
}

// A fifth of the distance in either direction, so far and near targets take a similar number of
// steps: 10 to 60 gives 10, while 3 to 1 gives 0, raised to 1 so that the count still moves. The
// subtraction is done in 64 bits because two int32_t values can lie further apart than 32 bits
// hold.
int32_t MatchListBar::CountStep(int32_t current, int32_t target)
{
    const int64_t step = std::llabs(static_cast<int64_t>(target) - current) / 5;
    return step > 0 ? static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX)) : 1;
}

// Entry 0 gets the own style whatever the promotion says; the others alternate between two styles,
// 1 and 2 for promoted entries, 3 and 4 for the rest. With promotedCount 3, entries 1 to 4 get 2,
// 1, 4 and 3.
int MatchListBar::RowStyle(int index, bool promotion, int promotedCount)
{
    if (index == 0)
        return MatchListBlock::kOwnStyle;
    if (promotion && index < promotedCount)
        return index % 2 + 1;
    return index % 2 + 3;
}

void MatchListBar::RebuildRanking()
{
    if (view_ == nullptr)
        return;
    view_->Clear();
    // With nobody left in, the digits are hidden instead of counting down to 0; the rows below are
    // still built.
    if (standing_.playersIn < 1) {
        for (EngineObject* part : {static_cast<EngineObject*>(rank_), static_cast<EngineObject*>(rest_),
                                   static_cast<EngineObject*>(division_)})
            if (part != nullptr)
                part->Hide();
    } else {
        // Counting starts from the value the digits hold now, so the step is worked out from that
        // and not from the previous standing.
        if (rank_ != nullptr)
            rank_->CountTo(standing_.ownRank, CountStep(rank_->GetValue(), standing_.ownRank), kDigitInterval,
                           nullptr);
        if (rest_ != nullptr)
            rest_->CountTo(standing_.playersIn, CountStep(rest_->GetValue(), standing_.playersIn), kDigitInterval,
                           nullptr);
        PlaceRankDigits();
    }
    CGameAppBase* app = GetApp();
    if (app == nullptr)
        return;
    const MatchRankingBlock& ranking = app->GetMatchRanking();
    // The clamp comes before the count is used as an index; a negative count gives no rows.
    const int count = std::clamp<int32_t>(ranking.count, 0, kMatchRankingEntries);
    const int width = std::max(static_cast<int>(GetWidth()) - 12, 1);
    for (int i = 0; i < count; ++i) {
        auto* row = new MatchListBlock();
        view_->AddObject(row);
        // A row that was not attached has no other owner, so it is deleted here, and the rebuild
        // ends with the rows added so far.
        if (!row->IsAttached()) {
            delete row;
            return;
        }
        row->Create(view_->GetId(), width, kRowHeight, ranking.entries[i],
                    RowStyle(i, ranking.promotionFlag != 0, ranking.promotedCount));
        view_->AddRow(row);
    }
    view_->RequestRedraw();
    view_->ScrollToStart();
}

// Gives the width for one byte of the name, and DrawTitle uses twice that as font size. On a
// canvas 250 wide the room is 220: 13 bytes need 208 and keep 16, 20 bytes get 220 / 20 = 11. An
// empty name returns early, before the division.
int MatchListBar::TitleUnit(int width, size_t length)
{
    const int room = width - kTitleMargin;
    if (length == 0 || kTitleUnit * static_cast<int64_t>(length) <= room)
        return kTitleUnit;
    return room / static_cast<int>(length);
}

void MatchListBar::DrawTitle()
{
    if (title_ == nullptr)
        return;
    // Cleared even when no name follows, so an earlier title does not stay on the canvas.
    title_->Clear();
    CGameAppBase* app = GetApp();
    const std::string name = app != nullptr ? app->GetMatchName() : std::string();
    if (!name.empty()) {
        const int width = title_->GetSurfaceWidth();
        title_->SetTextColour(kTitleColour);
        title_->SetFont(2 * TitleUnit(width, name.size()), 700, kFace);
        title_->DrawTextCentred(width / 2, 15, name.c_str());
    }
    title_->Invalidate();
}

void MatchListBar::DrawAvatar()
{
    if (avatar_ == nullptr)
        return;
    avatar_->Clear();
    CGameAppBase* app = GetApp();
    const int seat = app != nullptr ? app->GetSeat() : -1;
    // A seat of 0 or more can only come from an existing application, so app needs no second test
    // here.
    const std::string name = seat >= 0 ? GetCharacterImageName(app->GetSeatRecord(seat).status, 2) : std::string();
    if (!name.empty()) {
        ImageFrameInfo image{};
        GetImage(&image, name.c_str(), 0);
        if (image.record != nullptr)
            avatar_->DrawImage(image, 0, 0, kAvatarSize, kAvatarSize, 0, 1.0);
    }
    avatar_->Invalidate();
}

// The earlier repeat is cancelled first; two running at once would advance elapsed_ twice per
// interval.
void MatchListBar::RunClock()
{
    if (clockEvent_ != 0)
        CancelEvent(clockEvent_);
    EngineMessage tick(GetId(), EV_MATCH_CLOCK_TICK, 0, 0);
    clockEvent_ = RepeatMessage(kClockInterval, 0, &tick);
}

void MatchListBar::StartMatchClock()
{
    elapsed_ = 0;
    RunClock();
}

// elapsed_ is kept, so the last time can still be read after the stop.
void MatchListBar::StopMatchClock()
{
    if (clockEvent_ != 0)
        CancelEvent(clockEvent_);
    clockEvent_ = 0;
}

void MatchListBar::SyncMatchClock(int32_t elapsedValue)
{
    if (elapsedValue >= 0)
        return;
    // Widened before the sign is turned, since the lowest int32_t has no positive counterpart. A
    // value of -75 sets 75, and the next tick paints 1 minute 16 seconds.
    elapsed_ = -static_cast<int64_t>(elapsedValue);
    RunClock();
}

// Splits the seconds into hours, minutes and the rest: 3725 becomes 01, 02 and 05. The rgb tags
// change the colour within the line, and a negative deal leaves the deal number out.
std::string MatchListBar::ClockText(int64_t seconds, int deal)
{
    const long long h = seconds / 3600;
    const long long m = (seconds % 3600) / 60;
    const long long s = seconds % 60;
    char text[192];
    if (deal >= 0)
        std::snprintf(text, sizeof text,
                      " <rgb=115,226,149>总第<rgb=198,255,10> %02d <rgb=115,226,149>局   比赛进行:"
                      "<rgb=198,255,10>%02lld小时%02lld分%02lld秒",
                      deal, h, m, s);
    else
        std::snprintf(text, sizeof text,
                      "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02lld小时%02lld分%02lld秒", h, m, s);
    return text;
}

void MatchListBar::DrawMatchClock()
{
    // Counted before the canvas test, so the time goes on even when there is nothing to draw on.
    ++elapsed_;
    if (clock_ == nullptr)
        return;
    int deal = -1;
    if (CGameAppBase* app = GetApp())
        if (MatchPlayerRecord* own = app->FindMatchPlayer(app->GetUserId()))
            deal = own->bouts + 1;
    clock_->Clear();
    clock_->DrawText(0, 4, ClockText(elapsed_, deal).c_str());
    // The text colour also serves DrawLine, so it is changed for each half of the rule and set
    // back afterwards for the next text.
    clock_->SetTextColour(kRuleDark);
    clock_->DrawLine(74, 0, 74, kClockHeight);
    clock_->SetTextColour(kRuleLight);
    clock_->DrawLine(75, 0, 75, kClockHeight);
    clock_->SetTextColour(kClockColour);
    clock_->Invalidate();
}

// Uses the clock's canvas, so it does nothing once the match has started and the time belongs
// there. Without an application the match counts as not started.
void MatchListBar::ShowSignUpCount(int count)
{
    CGameAppBase* app = GetApp();
    if (clock_ == nullptr || (app != nullptr && app->IsMatchStarted()))
        return;
    char text[128];
    std::snprintf(text, sizeof text,
                  "    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。", count);
    clock_->Clear();
    clock_->DrawText(0, 4, text);
    clock_->Invalidate();
}
