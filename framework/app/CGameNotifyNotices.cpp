// The dispatcher's handlers of texts, notices, match screens and engine messages.

#include "framework/app/CGameNotify.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/NoticeText.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kNoticeBoardColour = 0xFFFFFF;
constexpr int kNoticeBoardSize = 16;

// Null covers both a missing application and a missing frame object, so one test in the handlers
// below is enough; a notification that finds neither is dropped.
GameFrameBase* Frame()
{
    CGameAppBase* app = GetApp();
    return app ? app->GetFrameObject() : nullptr;
}

// Engine messages carry only this address and no length, so receivers depend on the zero padding
// of the dispatcher's copy when they read at fixed offsets.
uintptr_t Pointer(const uint8_t* data)
{
    return reinterpret_cast<uintptr_t>(data);
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    // Output is cut to 511 bytes plus the terminator. The arguments are not converted, so each
    // must match its conversion in the format; the callers here pass int32_t or int for %d.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The user's name for a notice; false when the user has no record.
bool NameOf(int32_t userId, std::string& name)
{
    CGameAppBase* app = GetApp();
    // Looking the record up first keeps a notice from being shown for an unknown user. On false,
    // name is left as it was and the callers show nothing.
    if (!app || !app->FindPlayer(userId))
        return false;
    name = app->GetPlayerName(userId);
    return true;
}

}  // namespace

// ---- texts and notices ----

void CGameNotify::OnNotify211400(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // The text is stored even when there is no "SubSystem"; only the message below depends on it.
    app->SetNoticeText(BoundedBytes(data, length).Text(32));
    // Tested before the allocation, because the receiver is the one that frees the copy: without a
    // receiver the array would leak.
    if (!app->GetSubSystem())
        return;
    const std::string& text = app->GetNoticeText();
    // One byte more than the size, so that the memcpy also brings the terminating zero. The copy
    // is separate from the application's string, which a later notification can replace.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    SendToSubSystem(EV_NOTIFY_NOTICE_TEXT, reinterpret_cast<uintptr_t>(copy));
}

void CGameNotify::OnNotify201210(const uint8_t* data, size_t)
{
    SendToSubSystem(EV_NOTIFY_201210, Pointer(data));
}

void CGameNotify::OnMessageBoxText(const uint8_t* data, size_t length)
{
    // The whole payload is the text, starting at byte 0, and the box has an empty title.
    platform::ShowMessageBox("", BoundedBytes(data, length).Text(0), platform::MessageBoxIcon::None);
}

void CGameNotify::OnSilverShortEnd(const uint8_t* data, size_t length)
{
    std::string name;
    // The word at +0 is the user id; the name is looked up in the application's records, not read
    // from the payload.
    if (NameOf(BoundedBytes(data, length).I32(0), name))
        TimedNotice(name + "的银子不够了，这一桌游戏结束。", 5);
}

void CGameNotify::OnPlayerNotSeatedEnd(const uint8_t*, size_t)
{
    TimedNotice("有玩家未入座，游戏结束。", 5);
}

void CGameNotify::OnScoreShortEnd(const uint8_t* data, size_t length)
{
    std::string name;
    if (NameOf(BoundedBytes(data, length).I32(0), name))
        TimedNotice(name + "的积分不够了，这一桌游戏结束。", 5);
}

void CGameNotify::OnScoreOverLimitEnd(const uint8_t* data, size_t length)
{
    std::string name;
    if (NameOf(BoundedBytes(data, length).I32(0), name))
        TimedNotice(name + "的积分超出限制，这一桌游戏结束。", 5);
}

void CGameNotify::OnPlayerBoutLimitEnd(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    std::string name;
    // The name is joined outside Format, so a percent sign in it is not taken as a conversion and
    // a long name does not use up the 512-byte buffer. The limit shown is the word at +12.
    if (NameOf(v.I32(0), name))
        TimedNotice(name + Format("的总局数超出限制(%d局)，这一桌游戏结束。", v.I32(12)), 30);
}

void CGameNotify::OnTableBoutLimitEnd(const uint8_t* data, size_t length)
{
    TimedNotice(Format("这一桌的局数超出限制(%d局)，游戏结束。", BoundedBytes(data, length).I32(8)), 30);
}

void CGameNotify::OnOutOfOpeningHours(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    // The record holds eight windows.
    int count = std::clamp<int32_t>(v.I32(8), 0, 8);
    // This sentence stands alone when the count is zero or negative, since the clamp turns both
    // into no windows.
    std::string text = "已超出限定时间，不能继续游戏。";
    if (count > 0) {
        text += "下列时间段开放：\r\n\r\n";
        for (int i = 0; i < count; ++i) {
            // Starts and ends are two parallel arrays of eight words: the starts fill bytes 28 to
            // 59 and the ends begin at 28 + 4 * 8 = 60. Window 2 therefore reads +36 and +68.
            int32_t start = v.I32(28 + 4 * i);
            int32_t end = v.I32(60 + 4 * i);
            // Times are coded as hour * 100 + minute: 830 gives 830 / 100 = 8 and 830 % 100 = 30,
            // shown as 8点30分. The %02d keeps 905 from reading as 9点5分.
            text += Format("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100, end % 100);
        }
    }
    TimedNotice(text, 60);
}

void CGameNotify::OnNotify211138(const uint8_t* data, size_t length)
{
    TimedNotice(std::string(BoundedBytes(data, length).Text(8)), 60);
}

void CGameNotify::OnTableNotice211200(const uint8_t* data, size_t)
{
    SendToSubSystem(EV_NOTIFY_TABLE_NOTICE, Pointer(data));
}

void CGameNotify::OnMatchOut(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->CloseConnection();  // the client's Disconnect
    std::string_view text = BoundedBytes(data, length).Text(32);
    size_t bar = text.find('|');
    // Without a '|' find gives npos and substr takes the whole text; "a|b" gives "a" here and "b"
    // below.
    std::string first(text.substr(0, bar));
    // The npos test is needed because npos + 1 wraps to 0, which would repeat the whole text as
    // the second part.
    std::string second(bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1));
    app->ShowMessageBoxEx(first, second, 1, 60, 1, "", "查看成绩", "退出");
}

void CGameNotify::OnIdleTooLong(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    // Someone who is only looking on has no turn to miss, so the notice is not for them.
    if (!app || app->IsLookOn())
        return;
    BoundedBytes v(data, length);
    // Both the user id and the seat must be our own; a record about another player, or about a
    // seat we no longer hold, is ignored.
    if (v.I32(0) != app->GetUserId() || v.I32(4) != app->GetSeat())
        return;
    TimedNotice(Format("您已经连续%d局未参与本桌游戏了，请您换张桌子！", v.I32(8)), 5);
}

void CGameNotify::OnEliminationFull(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->AddChatNotice(
            Format(" <z=qv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
                   BoundedBytes(data, length).I32(8)));
}

void CGameNotify::OnGameTimeout(const uint8_t*, size_t)
{
    if (CGameAppBase* app = GetApp())
        app->AddChatNotice(" <z=qv系统通知>#r 游戏超时，本局结束!\r\n");
}

// ---- match screens ----

void CGameNotify::OnMatchTableAssigned(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    // A false result ends the handling: the frame is not told and the playing state is not set.
    if (!app || !app->OnMatchTableData(data, length))
        return;
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnEliminationRound(data, length);
    // Set after the frame has been told, and also when there is no frame.
    app->SetPlaying();
}

void CGameNotify::OnMatchRanking(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    BoundedBytes v(data, length);
    constexpr size_t kHead = 24, kEntry = sizeof(MatchRankingEntry);
    // The count at +4 is capped at the capacity of the entries array before anything is copied, so
    // a larger number in the payload cannot write past the block.
    size_t count = v.WholeEntries(kHead, kEntry, std::min<int64_t>(v.I32(4), kMatchRankingEntries));
    MatchRankingBlock& ranking = app->MatchRanking();
    // Cleared first, so that a shorter ranking does not leave rows of the previous one behind its
    // last entry.
    ranking = MatchRankingBlock{};
    // Head and entries go over in one block, so MatchRankingBlock must keep the layout of the
    // payload. With 64-byte entries, three of them copy 24 + 3 * 64 = 216 bytes.
    v.Copy(0, &ranking, kHead + kEntry * count);
    // Must follow the copy, so that the number kept is the limited one and not the one sent; loops
    // over the block then stay within the copied entries.
    ranking.count = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const MatchRankingEntry& e = ranking.entries[i];
        // An entry whose user has no match record stays in the ranking block and is only skipped
        // for this update.
        if (MatchPlayerRecord* record = app->FindMatchPlayer(e.userId)) {
            record->score = e.score;
            record->silver = e.silver;
            record->rank = e.rank;
        }
    }
    // Comes last, when the block and the player records already agree; an empty ranking is shown
    // too.
    app->ShowMatchRanking();
}

void CGameNotify::OnMatchStarted(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // Set before the frame is called, so its handler already finds the new stage; it is also set
    // when no frame exists.
    app->SetMatchStage(kMatchStageStarted);
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnMatchBegins(data, length);
}

void CGameNotify::OnMatchFinished(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->SetMatchStage(kMatchStageFinished);
    // Sent after the stage change and before the frame's own handler, and not dependent on a
    // frame.
    SendToSubSystem(EV_NOTIFY_MATCH_FINISHED, 0);
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnMatchFinished(data, length);
}

void CGameNotify::OnNotify211191(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = Frame())
        frame->OnNotify211191(data, length);
}

void CGameNotify::OnNotify211220(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = Frame())
        frame->OnRestTables(data, length);
}

void CGameNotify::OnNotify211241(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = Frame())
        frame->OnNotify211241(data, length);
}

void CGameNotify::OnNotify211201(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = Frame())
        frame->OnMatchSystemCancel(data, length);
}

void CGameNotify::OnNotify211203(const uint8_t*, size_t)
{
    if (GameFrameBase* frame = Frame())
        frame->OnSignUpOk();
}

void CGameNotify::OnNotify211204(const uint8_t*, size_t)
{
    if (GameFrameBase* frame = Frame())
        frame->OnWithdrawn();
}

void CGameNotify::OnSignUpFailed(const uint8_t* data, size_t length)
{
    std::string text(BoundedBytes(data, length).Text(16));
    // An empty text from the server is replaced by a general failure message, so the board never
    // appears blank.
    if (GameFrameBase* frame = Frame())
        frame->ShowNoticeBoard(text.empty() ? "报名失败,请重试!" : text, kNoticeBoardColour, kNoticeBoardSize);
}

void CGameNotify::OnWithdrawFailed(const uint8_t* data, size_t length)
{
    std::string text(BoundedBytes(data, length).Text(16));
    if (GameFrameBase* frame = Frame())
        frame->ShowNoticeBoard(text.empty() ? "退赛失败,请重试!" : text, kNoticeBoardColour, kNoticeBoardSize);
}

void CGameNotify::OnNotify211242(const uint8_t* data, size_t length)
{
    // The word itself is the parameter, not an address, so receivers must not dereference it. It
    // is read unsigned, so widening to a 64-bit parameter adds no sign bits.
    SendToBoth(EV_NOTIFY_211242, static_cast<uintptr_t>(BoundedBytes(data, length).U32(8)));
}

void CGameNotify::OnNotify211243(const uint8_t* data, size_t length)
{
    // Unlike the two failure handlers above, this has no replacement text: an empty one is passed
    // on as it is.
    if (GameFrameBase* frame = Frame())
        frame->ShowNoticeBoard(std::string(BoundedBytes(data, length).Text(24)), kNoticeBoardColour,
                               kNoticeBoardSize);
}

// ---- messages passed on ----

void CGameNotify::OnNotify211900(const uint8_t* data, size_t)
{
    // Here "SubSystem" comes before the board, the reverse of SendToBoth, so that call is not an
    // equal replacement.
    SendToSubSystem(EV_NOTIFY_211900, Pointer(data));
    SendToBoard(EV_NOTIFY_211900, Pointer(data));
}

void CGameNotify::OnNotify211920(const uint8_t* data, size_t)
{
    SendToBoard(EV_NOTIFY_211920, Pointer(data));
}

void CGameNotify::OnNotify214100(const uint8_t* data, size_t)
{
    // Both receivers get the same address, the board first, so neither may free it or treat it as
    // its own copy.
    SendToBoth(EV_NOTIFY_214100, Pointer(data));
}

void CGameNotify::OnNotify214101(const uint8_t* data, size_t)
{
    SendToBoth(EV_NOTIFY_214101, Pointer(data));
}

void CGameNotify::OnNotify214102(const uint8_t* data, size_t)
{
    SendToBoth(EV_NOTIFY_214102, Pointer(data));
}

void CGameNotify::OnNotify214103(const uint8_t* data, size_t)
{
    SendToBoth(EV_NOTIFY_214103, Pointer(data));
}

void CGameNotify::OnNotify60031(const uint8_t* data, size_t)
{
    SendToBoth(EV_NOTIFY_60031, Pointer(data));
}

void CGameNotify::OnNotify214110(const uint8_t* data, size_t)
{
    SendToBoth(EV_NOTIFY_214110, Pointer(data));
}
