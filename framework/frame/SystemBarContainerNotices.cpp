/*
 * Answers game, table, silver and lottery events, mostly with a chat line. A raw record is decoded
 * by its Read function, the application supplies names, ids and table numbers, a formatter builds
 * the text and Notice or ChatLine delivers it. Seat and table events also refresh the advert bar's
 * score table, and ResetScores clears the score history first. A null record ends its handler
 * without a line, and a missing bar skips just the steps that need it.
 */
#include "framework/frame/SystemBarContainer.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameNotify.h"
#include "framework/app/CTableStateSink.h"
#include "framework/frame/AdvertBar.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/frame/MatchListBar.h"
#include "framework/frame/SystemBarNoticeLines.h"
#include "framework/frame/UserListBar.h"
#include "framework/frame/UserListBlock.h"

#include <algorithm>
#include <cstring>

void SystemBarContainer::OnGameStart()
{
    MatchListBar* matchList = FindMatchListBar();
    if (matchList != nullptr)
        matchList->DrawAvatar();
    if (UserListBar* users = FindUserListBar())
        users->RebuildRows();
    if (matchList != nullptr)
        matchList->DrawTitle();
    if (AdvertBar* advert = FindAdvertBar())
        advert->DrawScoreTable();
    // Without a chat box there is no welcome line and the notice download is not started either.
    if (FindChatBox() == nullptr)
        return;
    // The application counts tables from 0 and the player sees them from 1, so table 0 is shown as
    // 第1桌.
    Notice(WelcomeLine(IsHiddenTableRoom(), app_.GetAreaName(), app_.GetRoomName(), app_.GetTableNo() + 1));
    // The cast gives null when there is no main window or it is of another type; the download is
    // then skipped.
    if (auto* window = dynamic_cast<CGameFrameWnd*>(app_.GetMainWnd()))
        window->StartNoticeDownload();
}

void SystemBarContainer::ResetScores()
{
    // The history is cleared only when an advert bar exists, and before the refresh so that the
    // table is drawn from the emptied history.
    if (AdvertBar* advert = FindAdvertBar()) {
        app_.ResetScoreHistory();
        advert->RefreshScoreTable();
    }
}

void SystemBarContainer::OnPlayerEntered(const PlayerRecord& record)
{
    Notice(SeatEventLine(SeatEvent::PLAYER_ENTERED, app_.GetPlayerLabel(record.userId), IsHiddenTableRoom(),
                         record.tableNo + 1));
    // An arrival only redraws the score table; the history is kept, unlike when a player leaves.
    if (AdvertBar* advert = FindAdvertBar())
        advert->RefreshScoreTable();
}

void SystemBarContainer::OnPlayerLeft(PlayerRecord& record)
{
    Notice(SeatEventLine(SeatEvent::PLAYER_LEFT, app_.GetPlayerLabel(record.userId), IsHiddenTableRoom(),
                         record.tableNo + 1));
    // Clears the caller's own record, so this must follow the line above, which still reads the
    // user id and table number from it.
    std::memset(&record, 0, sizeof record);
    ResetScores();
}

void SystemBarContainer::OnLookerEntered(int32_t userId)
{
    // Administrators come and go as lookers without a chat line.
    if (!app_.IsAdminUser(userId))
        Notice(SeatEventLine(SeatEvent::LOOKER_ENTERED, app_.GetPlayerLabel(userId), false, 0));
}

void SystemBarContainer::OnLookerLeft(int32_t userId)
{
    if (!app_.IsAdminUser(userId))
        Notice(SeatEventLine(SeatEvent::LOOKER_LEFT, app_.GetPlayerLabel(userId), false, 0));
    // Outside the administrator test on purpose of state, not of display: the leaving user's
    // permission is dropped even when no line was written.
    if (UserListBar* users = FindUserListBar(); users != nullptr && users->GetBlock() != nullptr)
        users->GetBlock()->DropPermission(userId);
}

void SystemBarContainer::OnTablePlayers()
{
    Notice(TablePlayersLine(IsHiddenTableRoom(), app_.GetTableNo() + 1));
    ResetScores();
}

void SystemBarContainer::OnTableChanged()
{
    Notice(TableChangedLine(app_.GetTableNo() + 1));
    ResetScores();
}

void SystemBarContainer::OnSilverNotice(const uint8_t* record)
{
    if (record == nullptr)
        return;
    const SilverChangeNotice notice = ReadSilverChangeNotice(record, kNotifyPaddedBytes);
    CTableStateSink* table = app_.GetTableState();
    // With no table state the base counts as 0, so any positive base in the notice is announced as
    // new.
    const int32_t tableBase = table != nullptr ? table->GetBaseSilver() : 0;
    // One notice may give no line, one or two: a withdrawal that also brings a new base gives
    // both.
    for (const std::string& line : SilverNoticeLines(notice, app_.GetPlayerName(notice.userId),
                                                     notice.userId == app_.GetUserId(), tableBase))
        Notice(line);
}

void SystemBarContainer::OnTopUpNotice(const uint8_t* record)
{
    if (record == nullptr)
        return;
    const TopUpNotice notice = ReadTopUpNotice(record, kNotifyPaddedBytes);
    Notice(TopUpLine(notice, app_.GetPlayerName(notice.userId), notice.userId == app_.GetUserId(), app_.GetGameId()));
}

void SystemBarContainer::OnAmuletNotice(const uint8_t* record)
{
    if (record == nullptr)
        return;
    const AmuletNotice notice = ReadAmuletNotice(record, kNotifyPaddedBytes);
    // Bit 0 of the flags must be set, or the whole notice is ignored.
    if ((notice.flags & 1) == 0)
        return;
    // The clamp keeps the loop inside the notice's per-seat arrays whatever seat count the
    // application reports.
    const int seats = std::clamp(app_.GetSeatCount(), 0, AmuletNotice::kSeats);
    const int32_t colour = Property(kPeerNameColourProperty);
    for (int seat = 0; seat < seats; ++seat) {
        const int32_t user = notice.users[seat];
        // Only members with a positive amount get a line, and it goes directly to the chat box
        // instead of through the application's notice.
        if (app_.IsMemberUser(user) && notice.amounts[seat] > 0)
            ChatLine(AmuletLine(app_.GetPlayerName(user), colour, notice.amounts[seat]));
    }
}

void SystemBarContainer::OnLotteryState(const uint8_t* record)
{
    if (record != nullptr)
        Notice(LotteryStateLine(ReadLotteryState(record, kNotifyPaddedBytes), app_.GetUserId()));
}

void SystemBarContainer::OnLotteryState2(const uint8_t* record)
{
    // Both state records end in the same line format; only the reader differs.
    if (record != nullptr)
        Notice(LotteryStateLine(ReadLotteryState2(record, kNotifyPaddedBytes), app_.GetUserId()));
}

void SystemBarContainer::OnLotteryResult(const uint8_t* record)
{
    if (record != nullptr)
        Notice(LotteryResultLine(ReadLotteryResult(record, kNotifyPaddedBytes)));
}

void SystemBarContainer::OnLotteryBroadcast(const uint8_t* record)
{
    // The formatter returns an empty line for kinds other than 1, which Notice then drops.
    if (record != nullptr)
        Notice(LotteryBroadcastLine(ReadLotteryBroadcast(record, kNotifyPaddedBytes)));
}

void SystemBarContainer::OnServerText(const uint8_t* record)
{
    if (record != nullptr)
        Notice(ServerTextLine(ReadServerText(record, kNotifyPaddedBytes)));
}

void SystemBarContainer::OnTaskAwardFailed(const uint8_t* record)
{
    if (record != nullptr)
        Notice(TaskAwardFailedLine(ReadTaskAwardFailed(record, kNotifyPaddedBytes)));
}
