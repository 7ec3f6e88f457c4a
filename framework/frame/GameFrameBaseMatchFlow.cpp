// The match's course on the frame object: the start sequence, elimination rounds, the
// tables still playing, the end and the result handed through the event queue, the
// match picture and the welcome notice.
#include "framework/frame/GameFrameBase.h"

#include "engine/core/EngineLog.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/widgets/EventQueueObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/NoticeText.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <vector>

namespace {

constexpr size_t kMatchFinishedBytes = 40;
constexpr double kMatchPictureDepth = 52000;
// From full opacity the fade takes 50 steps of 0.02, which at 30 ms a step is about 1.5 seconds.
constexpr double kFadeStep = -0.02;
constexpr uint32_t kFadeIntervalMs = 30;
constexpr uint32_t kEliminationShownMs = 2000;
constexpr uint32_t kEliminationRequestMs = 15000;
constexpr uint32_t kWelcomeColour = 527845;
constexpr uint32_t kWelcomePointsColour = 0xFF0000;

constexpr uint32_t EV_BARS_MATCH_BEGINS = 80000025;
constexpr uint32_t EV_BOARD_ELIMINATION = 80000002;

void HideObject(EngineObject* object)
{
    if (!object)
        return;
    object->Hide();
    object->Invalidate();
}

// The record's first `size` bytes as far as the body holds them, the rest zero.
std::vector<uint8_t> PaddedCopy(const uint8_t* data, size_t length, size_t size)
{
    // A body of 25 bytes asked for 40 gives 25 bytes and 15 zeros; one of 60 is cut to 40. The
    // queue's receiver can thus read a full record without knowing the body's length.
    std::vector<uint8_t> copy(size, 0);
    BoundedBytes(data, length).Copy(0, copy.data(), size);
    return copy;
}

}  // namespace

// ---- hiding ----

void GameFrameBase::HideWaitingScreen()
{
    // Pending events are cancelled before hiding, since a delayed show or a running animation
    // could bring the picture back. The countdown, the fee and the notice board are left to
    // HideSignUpScreen.
    if (waitingPicture_)
        CancelObjectEvents(waitingPicture_->GetId());
    HideObject(waitingPicture_);
    HideObject(restTablesText_);
    HideObject(signUpButton_);
    HideObject(giveUpButton_);
}

void GameFrameBase::HideSignUpScreen()
{
    HideWaitingScreen();
    HideObject(noticeBoard_);
    HideObject(feeText_);
    // Hiding the countdown text alone wouldn't do, as its repeating tick would show it again.
    StopCountdown();
}

// ---- the match and waiting pictures ----

void GameFrameBase::ShowMatchPicture(const char* name)
{
    const ImageFrameInfo image = Image(name);
    // The picture is created on first use and then kept for the begin and end animations.
    if (!matchPicture_) {
        matchPicture_ = CreatePicture(image);
        if (!matchPicture_)
            return;
        matchPicture_->BringToTop();
        matchPicture_->SetDepth(kMatchPictureDepth);
    } else {
        matchPicture_->SetImage(image, 1);
        // The start sequence fades this picture to 0, so a reused one needs its full opacity back
        // or it would stay invisible.
        matchPicture_->SetAlpha(1.0);
    }
    const MatchPlaces g = GetMatchPlaces();
    matchPicture_->SetPosition(g.cx, g.top + g.height / 3);
    matchPicture_->Show();
    matchPicture_->Invalidate();
    Animate(matchPicture_, 0, 1, 0, 0, nullptr);
}

void GameFrameBase::HideMatchPicture()
{
    if (!matchPicture_)
        return;
    // A fade still running would go on lowering the opacity after the reset below, so it is
    // cancelled first.
    CancelObjectEvents(matchPicture_->GetId());
    matchPicture_->SetAlpha(1.0);
    HideObject(matchPicture_);
}

void GameFrameBase::ShowWaitAnimation(int kind)
{
    // Kind 1 is the one kind with an animation; other values leave the picture as it is.
    if (kind != 1 || !waitingPicture_)
        return;
    CancelObjectEvents(waitingPicture_->GetId());
    waitingPicture_->SetImage(Image("animation_WaitArrangeTable"), 1);
    waitingPicture_->Show();
    waitingPicture_->Invalidate();
    Animate(waitingPicture_, 0, -1, 0, 0, nullptr);
}

// ---- the start sequence ----

void GameFrameBase::OnMatchBegins(const uint8_t*, size_t)
{
    CGameAppBase* app = GetApp();
    if (!waitingPicture_ || !app)
        return;
    if (platform::WindowHost* host = app->GetWindowHost())
        host->Raise();
    if (subSystem_) {
        EngineMessage begins(0, EV_BARS_MATCH_BEGINS, 0, 0);
        subSystem_->OnMessage(begins);
    }
    // Must run before ShowWaitAnimation, because it cancels the waiting picture's events and would
    // end the new animation as well.
    HideSignUpScreen();
    ShowWaitAnimation(1);
    // The waiting picture has its image and animation by now but stays hidden until the last step
    // of the group below shows it.
    HideObject(waitingPicture_);
    HideObject(restTablesText_);
    PlaySound("Snd_GameStart", 0, nullptr);

    // Queues the sequence in three steps: the begin picture plays, then fades out, then the
    // waiting picture appears. The group's id is kept, 0 for none, so that OnMatchFinished can
    // cancel what is still to come.
    EventGroup* group = BeginGroup();
    startGroup_ = group ? group->id : 0;
    ShowMatchPicture("animation_MatchBegin");
    NextGroup();
    // The end of the fade is reported to the frame by this message.
    const EngineMessage faded(GetId(), EV_FRAME_MATCH_FADED, 0, 0);
    if (matchPicture_)
        FadeTo(matchPicture_, kFadeStep, 0.0, kFadeIntervalMs, &faded);
    NextGroup();
    ShowLater(waitingPicture_, 1, nullptr);
    EndGroup();
}

// ---- tables and rounds ----

void GameFrameBase::OnEliminationRound(const uint8_t*, size_t)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    HideWaitingScreen();
    HideMatchPicture();
    // The round comes from the table header in the application, not from the body. A round of 0 or
    // less shows no text, but the board message and the delayed request below still go out.
    const int32_t round = app->GetMatchTableHeader().round;
    if (round > 0 && eliminationText_) {
        ShowGlyphText(eliminationText_, FormatText("定局淘汰第%d轮", round));
        // The text hides itself: the message goes straight to its id after 2 seconds.
        const EngineMessage hide(eliminationText_->GetId(), EV_HIDE, 0, 0);
        Delay(kEliminationShownMs, &hide);
    }
    if (mainGame_) {
        EngineMessage board(0, EV_BOARD_ELIMINATION, 0, 0);
        mainGame_->OnMessage(board);
    }
    const EngineMessage request(GetId(), EV_FRAME_ELIMINATION_DELAY, 0, 0);
    // The frame gets this message 15 seconds later, well after the round's text has gone.
    Delay(kEliminationRequestMs, &request);
}

void GameFrameBase::OnRestTables(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!waitingPicture_ || !app || app->IsMatchFinished())
        return;
    const BoundedBytes body(data, length);
    // The body is a fixed record followed by a text that fills the rest. The text is cut at whole
    // GBK characters, so that half of a two-byte character can't reach the image lookup or the
    // chat.
    const auto record = body.Record<RestTablesRecord>(0);
    const std::string text(GbkWholeCharacters(body.Text(sizeof(RestTablesRecord))));
    // The flag decides what the text means: the name of an image for the waiting picture, or else
    // a line for the chat. An empty chat line is dropped.
    if (record.pictureFlag != 0) {
        CancelObjectEvents(waitingPicture_->GetId());
        waitingPicture_->SetImage(Image(text.c_str()), 1);
        const MatchPlaces g = GetMatchPlaces();
        waitingPicture_->SetPosition(g.cx, g.top + g.height / 2);
        waitingPicture_->Show();
        waitingPicture_->Invalidate();
        Animate(waitingPicture_, 0, -1, 0, 0, nullptr);
    } else if (!text.empty()) {
        app->AddChatNotice(BoundedNoticeLine(" <z=qv系统通知><c=255> ", text, ""));
    }
    const int32_t tables = record.tablesPlaying;
    const int32_t promoted = record.promoted;
    if (tables > 0 && restTablesText_) {
        // With 3 tables and 8 promoted the line names both numbers; with 0 promoted it ends after
        // the tables.
        ShowGlyphText(restTablesText_, promoted > 0 ? FormatText(" 还有%d桌游戏中，前%d名晋级", tables, promoted)
                                                    : FormatText("还有%d桌游戏中", tables));
    }
}

// ---- the end ----

void GameFrameBase::OnMatchFinished(const uint8_t* data, size_t length)
{
    // The match can end while the start sequence still runs. Its remaining steps would show the
    // waiting picture again during the end animation, so they are cancelled first.
    if (startGroup_) {
        CancelGroup(startGroup_);
        startGroup_ = 0;
    }
    if (!eventQueue_)
        return;
    const std::vector<uint8_t> copy = PaddedCopy(data, length, kMatchFinishedBytes);
    // The end goes through the queue instead of being shown here, so that the animation and the
    // result posted by OnNotify211191 take their turns.
    eventQueue_->Post(GetId(), EV_FRAME_QUEUE_END_ANIMATION, copy.data(), copy.size());
}

void GameFrameBase::OnNotify211191(const uint8_t* data, size_t length)
{
    if (!eventQueue_)
        return;
    // Padded to the whole record, because ShowMatchResult gets a bare pointer and reads the full
    // size from it.
    const std::vector<uint8_t> copy = PaddedCopy(data, length, sizeof(MatchResultRecord));
    eventQueue_->Post(GetId(), EV_FRAME_QUEUE_RESULT, copy.data(), copy.size());
}

void GameFrameBase::ShowMatchEndAnimation(uintptr_t)
{
    HideWaitingScreen();
    // Cancels a fade left from the start, which would otherwise go on dimming the end picture that
    // reuses the same object.
    HideMatchPicture();
    PlaySound("Snd_GameWin", 0, nullptr);
    ShowMatchPicture("animation_MatchEnd");
}

// ---- the welcome notice ----

void GameFrameBase::ShowMatchWelcome()
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // A player who isn't in the list counts with 0 points and level 0, so the notice names the
    // full points and level 1. With 320 of 500 points at level 4 it says 180 points to level 5.
    const MatchPlayerRecord* own = app->FindMatchPlayer(app->GetUserId());
    // Wide arithmetic: the server's numbers may lie at the ends of their range.
    const long long points = own ? own->levelPoints : 0;
    const long long level = own ? own->seatValue : 0;
    app->AddChatNotice(FormatText(" <z=qv系统通知><c=%u> 欢迎加入比赛,您还需要获得:\r\n<c=%u>%lld段位分<c=%u>升入"
                                  "<z=bit_Duan,%lld><m=zqf加油>\r\n",
                                  kWelcomeColour, kWelcomePointsColour, app->GetMatchState().nextLevelPoints - points,
                                  kWelcomeColour, level + 1));
}
