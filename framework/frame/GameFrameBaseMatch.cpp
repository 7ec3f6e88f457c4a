// The frame object's match objects, their places, the screens of the enter-match replies,
// the sign-up and give-up buttons and the countdown to the start.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/widgets/EventQueueObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/DepositPanel.h"
#include "engine/core/EngineLog.h"

#include <algorithm>

namespace {

constexpr uint32_t kGlyphTextFlags = 0x12;
constexpr int kGlyphCellWidth = 40;
constexpr int kGlyphCellHeight = 42;
constexpr uint32_t kFeeTextLink = 0x180A3;
// A pressed sign-up or give-up button stays disabled for this long, see LockButton; the timer
// alone enables it again, whatever the server answers.
constexpr uint32_t kButtonLockMs = 5000;
// This gap holds just for the first placing of the rest-tables line in CreateMatchObjects; later
// layouts go through PlaceMatchObjects and use the smaller kRestTablesGap.
constexpr int kRestTablesGapAtCreation = 10;
constexpr int kRestTablesGap = 5;
constexpr int kFeeGapNoSignUp = 10;
constexpr int kFeeGapSelfCancel = 5;

constexpr const char* kDigits = "0123456789";
constexpr const char* kDigitStrip = "digit_waitmatchstart";
constexpr const char* kWordStrip = "word_waitmatchstart";
// TickCountdown may build its line from these characters and the digits alone, as no other glyphs
// are loaded. A new word in the line needs its characters here first.
constexpr const char* kCountdownGlyphs = "比赛倒计时:天时分秒小";
constexpr const char* kFeeGlyphs = "比赛倒计时:天时分秒小报名费银两通宝";

constexpr uint32_t EV_MATCH_SEAT_DATA = 80000028;
constexpr uint32_t EV_MATCH_SEAT_DATA_FIRST = 80000030;
constexpr uint32_t EV_MATCH_SEAT_DATA_BARS = 80000083;

}  // namespace

// ---- creation and places ----

BitmapFontText* GameFrameBase::MakeGlyphText(const char* characters, const char* glyphImage)
{
    // Returns null when the object can't be attached, so callers keep the result as optional.
    auto* text = MakeAttached<BitmapFontText>(*this);
    if (!text)
        return nullptr;
    text->Create(kGlyphCellWidth, kGlyphCellHeight, kGlyphTextFlags);
    // The two loads add up in one text: the words come from the caller's strip, the digits from a
    // shared one, so a line can mix both. The text starts hidden until ShowGlyphText or
    // ShowFeeText fills it.
    text->LoadGlyphs(characters, glyphImage);
    text->LoadGlyphs(kDigits, kDigitStrip);
    text->Hide();
    return text;
}

ImageButton* GameFrameBase::MakeMatchButton(const char* image, uint32_t code)
{
    auto* button = MakeAttached<ImageButton>(*this);
    if (!button)
        return nullptr;
    // The click is addressed to the frame by its id, so the button needs no pointer back and the
    // frame handles the code like its other messages.
    const EngineMessage click(GetId(), code, 0, 0);
    button->Create(Image(image), &click, 0, 0);
    button->Hide();
    return button;
}

void GameFrameBase::CreateMatchObjects()
{
    // The waiting picture also marks that the match objects exist: a second call ends here, while
    // a call that failed to create the picture leaves it null and can be repeated.
    CGameAppBase* app = GetApp();
    if (!app || waitingPicture_)
        return;
    waitingPicture_ = CreatePicture(Image("animation_WaitArrangeTable"));
    if (!waitingPicture_)
        return;
    waitingPicture_->BringToTop();
    waitingPicture_->Hide();
    if (!eventQueue_)
        eventQueue_ = MakeAttached<EventQueueObject>(*this);
    const bool notStarted = !app->IsMatchStarted();
    // The countdown and fee texts are made just for a match that hasn't started at this moment.
    // For a running match both stay null, so their users test for it.
    if (notStarted)
        countdownText_ = MakeGlyphText(kCountdownGlyphs, kWordStrip);
    signUpButton_ = MakeMatchButton("btn_signup", EV_FRAME_SIGN_UP);
    giveUpButton_ = MakeMatchButton("btn_giveup", EV_FRAME_GIVE_UP);
    if (notStarted) {
        feeText_ = MakeGlyphText(kFeeGlyphs, kWordStrip);
        // As a child of the sign-up button the fee text is tied to it; ShowFeeText gives it its
        // place next to the button.
        if (feeText_ && signUpButton_)
            signUpButton_->AddChild(feeText_, kFeeTextLink);
    }
    eliminationText_ = MakeGlyphText("定局淘汰第轮", "word_washturn");
    restTablesText_ = MakeGlyphText("还有桌游戏中前名晋级，", "word_resttable");
    PlaceMatchObjects();
    // This has to follow PlaceMatchObjects, which centres the waiting picture and puts the line at
    // the smaller gap; here the line is moved up to the wider one.
    if (restTablesText_)
        restTablesText_->SetPosition(waitingPicture_->GetX(), waitingPicture_->GetTop() - kRestTablesGapAtCreation -
                                                                  restTablesText_->GetHeight() / 2);
}

GameFrameBase::MatchPlaces GameFrameBase::GetMatchPlaces() const
{
    EngineRect area{};
    GetGameArea(area);
    // Dividing by 2.0 keeps the half pixel: an area from 100 to 901 has its centre at 500.5. Top
    // and height are doubles so that the fractions taken from them aren't cut either.
    return MatchPlaces{(area.left + area.right) / 2.0, static_cast<double>(area.top),
                       static_cast<double>(area.bottom - area.top), area};
}

void GameFrameBase::PlaceGiveUpButton()
{
    if (!giveUpButton_)
        return;
    const MatchPlaces g = GetMatchPlaces();
    // Positions are centres, so half the button's size is taken off to put it flush into the lower
    // left corner: with the area's left at 8 and a width of 80, x is 48.
    giveUpButton_->SetPosition(g.area.left + giveUpButton_->GetWidth() / 2,
                               g.area.bottom - giveUpButton_->GetHeight() / 2);
}

void GameFrameBase::PlaceMatchObjects()
{
    // Gives the match objects their resting places as fractions of the area, at creation and on
    // each Layout. With a top of 30 and a height of 600 the match picture lies at y 230, the
    // middle at 330, the result dialog at 390 and the sign-up button at 430.
    const MatchPlaces g = GetMatchPlaces();
    const double middle = g.top + g.height / 2;
    if (matchPicture_)
        matchPicture_->SetPosition(g.cx, g.top + g.height / 3);
    // The casts give the list one element type; without them the differing pointer types would not
    // form a list.
    for (EngineObject* object : {static_cast<EngineObject*>(waitingPicture_), static_cast<EngineObject*>(countdownText_),
                                 static_cast<EngineObject*>(eliminationText_)})
        if (object)
            object->SetPosition(g.cx, middle);
    // Needs the waiting picture's new top edge, so it comes after the loop that moves the picture.
    if (restTablesText_ && waitingPicture_)
        restTablesText_->SetPosition(g.cx, waitingPicture_->GetTop() - kRestTablesGap -
                                               restTablesText_->GetHeight() / 2);
    if (resultDialog_)
        resultDialog_->SetPosition(g.cx, g.top + g.height * 3 / 5);
    if (signUpButton_)
        signUpButton_->SetPosition(g.cx, g.top + g.height * 2 / 3);
    PlaceGiveUpButton();
}

// ---- the enter-match replies ----

void GameFrameBase::ShowStatePicture(const char* name, bool close)
{
    // Shared by the enter-match replies: the waiting picture takes the named image, and with
    // `close` the window closes after the set delay.
    if (!waitingPicture_)
        return;
    // Pending events of the old image go first, or its animation would carry on with the new one.
    CancelObjectEvents(waitingPicture_->GetId());
    const ImageFrameInfo image = Image(name);
    waitingPicture_->SetImage(image, 1);
    // A name without an image hides the picture, so that the previous state isn't left on the
    // screen.
    if (image.record) {
        waitingPicture_->Show();
        Animate(waitingPicture_, 0, -1, 0, 0, nullptr);
    } else {
        waitingPicture_->Hide();
    }
    waitingPicture_->Invalidate();
    if (close) {
        const EngineMessage closeWindow(GetId(), EV_FRAME_CLOSE_WINDOW, 0, 0);
        // A negative delay is raised to 0 before the cast, which would turn it into a huge
        // unsigned wait. A delay of 3 becomes 3000 ms, one of -1 closes without a wait.
        Delay(static_cast<uint32_t>(std::max(closeDelay_, 0)) * 1000u, &closeWindow);
    }
}

void GameFrameBase::ShowFeeText(int gap)
{
    CGameAppBase* app = GetApp();
    if (!feeText_ || !signUpButton_ || !app)
        return;
    const MatchRecord& record = app->GetMatchRecord();
    // A match without a fee shows no line, and a line from an earlier call is taken away.
    if (record.fee == 0) {
        feeText_->Hide();
        return;
    }
    std::string line;
    if (record.feeKind == 1)
        line = FormatText("报名费%d两\r\n", record.fee);
    else if (record.feeKind == 2)
        line = FormatText("报名费%d通宝\r\n", record.fee);
    // The text is set before it is placed, because its own width goes into the position: with the
    // button's right edge at 560, a gap of 5 and a width of 120 the centre is 625.
    feeText_->SetText(line.c_str());
    feeText_->SetPosition(signUpButton_->GetRight() + gap + feeText_->GetWidth() / 2, signUpButton_->GetY());
    feeText_->Show();
    feeText_->Invalidate();
}

void GameFrameBase::ShowSignUpUnderPicture(int gap)
{
    if (!signUpButton_ || !waitingPicture_)
        return;
    // The centre lies one button height below the picture, which leaves half a height free: a
    // bottom of 400 and a height of 40 give a centre of 440 and an upper edge of 420.
    signUpButton_->SetPosition(waitingPicture_->GetX(), waitingPicture_->GetBottom() + signUpButton_->GetHeight());
    // An earlier click may have left the button locked, so it is enabled at once instead of
    // waiting for LockButton's timer.
    EngineMessage enable(signUpButton_->GetId(), EV_ENABLED, 0, 0);
    signUpButton_->OnMessage(enable);
    signUpButton_->Show();
    signUpButton_->Invalidate();
    // Comes last, as the fee is placed from the button's new right edge.
    ShowFeeText(gap);
}

void GameFrameBase::OnMatchSeatData(const uint8_t*, size_t)
{
    // The reply's body isn't read here; the seconds, the seat parameter and the points come from
    // the application's match state, which has to be up to date before this call.
    CGameAppBase* app = GetApp();
    if (!waitingPicture_ || !app)
        return;
    StartCountdown();
    SendToChildren(EV_MATCH_SEAT_DATA_FIRST, 0);
    // The step through uint32_t keeps a negative value in 32 bits, where a direct cast would
    // extend its sign over a 64-bit parameter.
    SendToChildren(EV_MATCH_SEAT_DATA, static_cast<uintptr_t>(static_cast<uint32_t>(app->GetMatchState().seatEventParam)));
    if (giveUpButton_ && !app->IsMatchStarted()) {
        EngineMessage enable(giveUpButton_->GetId(), EV_ENABLED, 0, 0);
        giveUpButton_->OnMessage(enable);
        PlaceGiveUpButton();
        giveUpButton_->Show();
        giveUpButton_->Invalidate();
    }
    if (subSystem_) {
        EngineMessage bars(0, EV_MATCH_SEAT_DATA_BARS, 0, 0);
        subSystem_->OnMessage(bars);
    }
    ShowMatchWelcome();
}

void GameFrameBase::OnMatchNoSignUp(const uint8_t*, size_t)
{
    if (!waitingPicture_)
        return;
    // The window stays open, since the user can still sign up from this screen.
    ShowStatePicture("animation_NoSignUp", false);
    ShowSignUpUnderPicture(kFeeGapNoSignUp);
}

void GameFrameBase::OnMatchWashout(const uint8_t*, size_t)
{
    ShowStatePicture("bit_Washout", true);
}

void GameFrameBase::OnMatchEnd(const uint8_t*, size_t)
{
    ShowStatePicture("bit_MatchEnd", true);
}

void GameFrameBase::OnMatchLate(const uint8_t*, size_t)
{
    ShowStatePicture("bit_MatchLate", true);
}

void GameFrameBase::OnMatchSystemCancel(const uint8_t*, size_t)
{
    if (!waitingPicture_)
        return;
    // Stopped before the picture appears, or the next tick would show the countdown again on top
    // of it.
    StopCountdown();
    ShowStatePicture("bit_SystemCancel", true);
}

void GameFrameBase::OnMatchSelfCancel(const uint8_t*, size_t)
{
    if (!waitingPicture_)
        return;
    StopCountdown();
    ShowStatePicture("bit_SelfCancel", false);
    // After the user's own withdrawal the window stays open and offers the sign-up again, unlike
    // the system's cancellation, which closes it.
    ShowSignUpUnderPicture(kFeeGapSelfCancel);
}

void GameFrameBase::OnMatchSignUpCheck(const uint8_t*, size_t)
{
    ShowStatePicture("bit_WaitSignUpCheck", true);
}

void GameFrameBase::OnMatchRejected(const uint8_t*, size_t)
{
    ShowStatePicture("bit_SystemRejected", true);
}

void GameFrameBase::OnMatchStarted(const uint8_t*, size_t)
{
    ShowStatePicture("bit_MatchStarted", true);
}

// ---- sign-up and give-up ----

void GameFrameBase::LockButton(ImageButton* button)
{
    if (!button)
        return;
    // Disables the button now and sends the enabling message later. The delayed message carries
    // the button's id, not its pointer.
    EngineMessage disable(button->GetId(), EV_DISABLED, 0, 0);
    button->OnMessage(disable);
    const EngineMessage enable(button->GetId(), EV_ENABLED, 0, 0);
    Delay(kButtonLockMs, &enable);
}

void GameFrameBase::SignUp()
{
    CGameAppBase* app = GetApp();
    if (CGameClient* client = app ? app->GetClient() : nullptr)
        client->SendMatchRequest201231();
    // The lock doesn't depend on the request: without a client nothing is sent, yet the button is
    // disabled for the same time.
    LockButton(signUpButton_);
}

void GameFrameBase::GiveUp()
{
    CGameAppBase* app = GetApp();
    if (CGameClient* client = app ? app->GetClient() : nullptr)
        client->SendMatchRequest201232();
    LockButton(giveUpButton_);
}

void GameFrameBase::OnSignUpOk()
{
    // Hiding has to come before the notice, because HideSignUpScreen also hides the notice board
    // and would take the new message away.
    HideSignUpScreen();
    ShowNoticeBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
    if (CGameAppBase* app = GetApp())
        app->EnterMatch();
}

void GameFrameBase::OnWithdrawn()
{
    // The same order as in OnSignUpOk, for the same reason; entering the match again then asks for
    // the new state.
    HideSignUpScreen();
    ShowNoticeBoard("您已退赛！", 0xFFFFFF, 16);
    if (CGameAppBase* app = GetApp())
        app->EnterMatch();
}

// ---- the countdown ----

void GameFrameBase::StartCountdown()
{
    CGameAppBase* app = GetApp();
    if (!countdownText_ || !app)
        return;
    const int32_t seconds = app->GetMatchState().secondsToStart;
    if (seconds > 0) {
        if (app->IsMatchStarted() || app->IsMatchFinished())
            return;
        // The first tick runs at once, so the text appears without a second's wait. From 90
        // seconds it shows 89; 89 repeats bring it to 0 and the 90th finds nothing left and hides
        // the text.
        TickCountdown();
        // Seat data can arrive again while a countdown runs. Two repeating events would take off
        // two seconds at a time.
        if (countdownEvent_)
            CancelEvent(countdownEvent_);
        const EngineMessage tick(GetId(), EV_FRAME_COUNTDOWN, 0, 0);
        countdownEvent_ = RepeatMessage(1000, seconds, &tick);
        return;
    }
    // With no time left but the match not started, a fixed line of zeros stands in place of a
    // running countdown.
    if (!app->IsMatchStarted())
        ShowGlyphText(countdownText_, "比赛倒计时:0时0分0秒");
}

void GameFrameBase::TickCountdown()
{
    CGameAppBase* app = GetApp();
    // The counter is the application's own field, not a copy, so whoever reads the match state
    // sees the time that is left.
    int32_t* seconds = app ? &app->MatchState().secondsToStart : nullptr;
    if (!countdownText_ || !seconds || *seconds <= 0 || app->IsMatchStarted() || app->IsMatchFinished()) {
        StopCountdown();
        return;
    }
    // Counts down first and then splits the rest: 90062 becomes 90061, which is 1 day, 1 hour, 1
    // minute and 1 second.
    const int32_t s = --*seconds;
    const int32_t days = s / 86400;
    const int32_t hours = s % 86400 / 3600;
    const int32_t minutes = s % 86400 % 3600 / 60;
    std::string line = "比赛倒计时:";
    if (days)
        line += FormatText("%d天", days);
    // Once a larger unit is shown the smaller ones follow even when zero: 86405 gives 1天0小时0分5秒,
    // while 59 gives just 59秒.
    if (hours || days)
        line += FormatText("%d小时", hours);
    if (minutes || hours || days)
        line += FormatText("%d分", minutes);
    line += FormatText("%d秒", s % 60);
    ShowGlyphText(countdownText_, line);
    // In the last minute the user can no longer give up, so the button goes; hiding it again on
    // the following ticks does no harm.
    if (s <= 60 && giveUpButton_) {
        giveUpButton_->Hide();
        giveUpButton_->Invalidate();
    }
}

void GameFrameBase::StopCountdown()
{
    // An id of 0 means that no countdown runs, so repeated calls have no effect beyond hiding the
    // text again.
    if (countdownEvent_) {
        CancelEvent(countdownEvent_);
        countdownEvent_ = 0;
    }
    if (countdownText_) {
        countdownText_->Hide();
        countdownText_->Invalidate();
    }
}

void GameFrameBase::ShowGlyphText(BitmapFontText* text, const std::string& line)
{
    // A missing text is passed over, which lets callers hand in members that were not created.
    if (!text)
        return;
    text->SetText(line.c_str());
    text->Show();
    text->Invalidate();
}
