// The application's side of the hall: the command line, starting programs, the
// reports and records sent to the hall, the start data, sign requests and web pages.
#include "framework/app/CGameAppBase.h"

#include "framework/app/CommThreadMessages.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "framework/app/HallSettings.h"
#include "framework/util/GbkText.h"
#include "framework/util/KvlLog.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/HallLink.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/ThreadQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Both limits serve ParseHallCommandLine: the first is handed to SplitAtBar, the second is the
// fewest fields accepted. Fields 0 to 8 are read without a further test, so the minimum must stay
// at least 9.
constexpr int kCommandLineParts = 30;
constexpr int kCommandLineMinimum = 9;
constexpr size_t kTitleBytes = 127;
constexpr size_t kUrlBytes = 255;
constexpr size_t kWaitUrlBytes = 32;
constexpr int kWebPageWaitSeconds = 15;

// atoi: leading blanks, a sign and digits; anything else reads as 0. Kept to 32 bits.
int ToInt(std::string_view text)
{
    // strtoll needs a terminating zero, which a view into a longer text does not have at its own
    // end.
    std::string copy(text);
    long long value = std::strtoll(copy.c_str(), nullptr, 10);
    // Out-of-range numbers stick at the limit instead of wrapping: "3000000000" gives 2147483647.
    value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
    return static_cast<int>(value);
}

// Folds A to Z by hand, so the result does not depend on the locale; other bytes must match
// exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The view points into the record itself and copies nothing, so the record must outlive its use.
template <class Record>
std::string_view RecordBytes(const Record& record)
{
    return std::string_view(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

// ---- command line and programs ----

bool CGameAppBase::ParseHallCommandLine()
{
    if (offline_) {
        return true;
    }
    std::string text = platform::CommandLineText();
    // Drops the enclosing quotes; with the opening one left on, ToInt would read the first field
    // as 0. A lone quote becomes an empty text.
    if (!text.empty() && text.front() == '"') {
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    std::vector<std::string_view> fields;
    // The fields are views into text, so what has to outlast this call is copied into strings
    // below.
    SplitAtBar(std::string_view(text), fields, kCommandLineParts);
    if (static_cast<int>(fields.size()) < kCommandLineMinimum) {
        if (platform::AskYesNo(gameName_, "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)",
                               platform::MessageBoxIcon::Information)) {
            StartHall();
        }
        return false;
    }
    gameId_ = ToInt(fields[0]);
    serverHost_ = std::string(fields[1]);  // whole: a cut host name would be another host
    hallRoomId_ = ToInt(fields[2]);
    hallWindow_ = static_cast<uint32_t>(ToInt(fields[3]));
    hallValue4_ = ToInt(fields[4]);
    userId_ = ToInt(fields[5]);
    ownTable_ = ToInt(fields[6]);
    seat_ = ToInt(fields[7]);
    lookOn_ = ToInt(fields[8]);
    // From here on fields are optional: a missing one gives 0 or an empty title, and missing room
    // fields leave roomRecord_ as it was.
    relaunched_ = fields.size() > 9 ? ToInt(fields[9]) : 0;
    title_ = fields.size() > 10 ? std::string(GbkCut(fields[10], kTitleBytes)) : std::string();
    serverPort_ = fields.size() > 11 ? ToInt(fields[11]) : 0;
    // Covers a missing field, a written 0 and text that is no number, since ToInt turns all three
    // into 0.
    if (serverPort_ == 0) {
        serverPort_ = defaultPort_;
    }
    if (fields.size() > 12) {
        roomRecord_.options = ToInt(fields[12]);
    }
    if (fields.size() > 13) {
        roomRecord_.configs = ToInt(fields[13]);
    }
    if (fields.size() > 14) {
        roomRecord_.flags = ToInt(fields[14]);
    }
    // A link already set through SetHallLink is kept. Failing to connect is logged but does not
    // fail the parse; later sends test the link for themselves.
    if (!hallLink_) {
        std::string error;
        hallLink_ = platform::ConnectHallLink(hallWindow_, error);
        if (!hallLink_) {
            KvlLogWrite("no hall link: %s", error.c_str());
        }
    }
    return true;
}

// Starts a second copy with this game's values as one argument, joined by bars. The order must
// match the indexes in ParseHallCommandLine: the fixed "0|1" lands in fields 8 and 9, so the new
// copy has lookOn_ 0 and relaunched_ 1. The title is field 10, the port 11 and the three room
// numbers 12 to 14.
bool CGameAppBase::RelaunchGame()
{
    relaunched_ = 1;
    lookOn_ = 0;
    const int numbers[] = {roomRecord_.options, roomRecord_.configs, roomRecord_.flags};
    std::string fields = std::to_string(gameId_) + "|" + serverHost_ + "|" + std::to_string(hallRoomId_) + "|" +
                         std::to_string(hallWindow_) + "|" + std::to_string(hallValue4_) + "|" +
                         std::to_string(userId_) + "|" + std::to_string(ownTable_) + "|" + std::to_string(seat_) +
                         "|0|1|" + title_ + "|" + std::to_string(serverPort_);
    for (int number : numbers) {
        fields += "|" + std::to_string(number);
    }
    platform::SpawnRequest request;
    request.program = platform::ExecutablePath();
    request.arguments.push_back(fields);
    // A negative result means failure. The two flags set above are not put back then.
    if (spawner_->Spawn(request) < 0) {
        KvlLogWrite("the game could not be started again");
        return false;
    }
    return true;
}

// Passes args on unchanged, so the caller must already have them in the field order that
// ParseHallCommandLine reads.
bool CGameAppBase::RunSelfWithArgs(const std::string& args)
{
    relaunched_ = 1;
    lookOn_ = 0;
    platform::SpawnRequest request;
    request.program = platform::ExecutablePath();
    request.arguments.push_back(args);
    return spawner_->Spawn(request) >= 0;
}

void CGameAppBase::StartHall()
{
    std::string hall = GetHallExePath();
    if (hall.empty()) {
        KvlLogWrite("the hall program is not known");
        return;
    }
    platform::SpawnRequest request;
    request.program = platform::ResolvePath(hall);
    if (spawner_->Spawn(request) < 0) {
        KvlLogWrite("the hall program %s could not be started", hall.c_str());
    }
}

// ---- the link ----

void CGameAppBase::SetHallLink(std::unique_ptr<platform::HallLink> link)
{
    if (hallLink_) {
        hallLink_->Close();
    }
    hallLink_ = std::move(link);
}

// Asks the link, not hallWindow_: a window number from the command line does not by itself count
// as a hall.
bool CGameAppBase::IsHallWindow() const
{
    return hallLink_ && hallLink_->IsConnected();
}

void CGameAppBase::RegisterHallWindow(uint32_t window, uint32_t queueId)
{
    if (hallLink_) {
        hallLink_->RegisterWindow(window, queueId);
    }
}

void CGameAppBase::AnnounceMainWindow(uint32_t mainWindow)
{
    mainWindow_ = mainWindow;
    // The communication thread gets its target before the hall is considered, so this happens
    // offline too.
    if (uint32_t thread = GetCommThreadQueue()) {
        platform::PostToQueue(thread, MSG_COMM_SET_TARGET, mainWindow, 0);
    }
    if (offline_ || !IsHallWindow()) {
        return;
    }
    // Registered before the post, so the link knows the window by the time the hall is told its
    // number.
    hallLink_->RegisterWindow(mainWindow, mainWindow);
    // The last value differs by mode: a match is reported with the user id, an ordinary game with
    // the table.
    if (IsMatch()) {
        hallLink_->Post(hallWindow_, MSG_HALL_MATCH_WINDOW, static_cast<int32_t>(mainWindow), userId_);
    } else {
        hallLink_->Post(hallWindow_, MSG_HALL_GAME_WINDOW, static_cast<int32_t>(mainWindow), ownTable_);
    }
}

bool CGameAppBase::PostToHallWindow(uint32_t message, int32_t wParam, int32_t lParam)
{
    return IsHallWindow() && hallLink_->Post(hallWindow_, message, wParam, lParam);
}

// Differs from PostToHallWindow in the target alone: 0 in place of hallWindow_.
bool CGameAppBase::PostToHallFrame(uint32_t message, int32_t wParam, int32_t lParam)
{
    return IsHallWindow() && hallLink_->Post(0, message, wParam, lParam);
}

// Sends nothing while relaunchOnExit_ is set, offline or without a link. The record goes out as
// plain bytes, unlike the web page and room switch records, which are enciphered first.
void CGameAppBase::ReportToHall(uint32_t mainWindow)
{
    if (relaunchOnExit_ || offline_ || !IsHallWindow()) {
        return;
    }
    HallStatusReport report{};
    report.mainWindow = mainWindow;
    report.userId = userId_;
    report.tableNo = ownTable_;
    report.seat = seat_;
    report.requiredMajor = requiredMajor_;
    report.lookOn = lookOn_;
    report.disconnectedWhilePlaying = disconnectedWhilePlaying_;
    report.gameId = gameId_;
    report.requiredMinor = requiredMinor_;
    // Taken from roomRecord_, which the start data fill, not from the command line's hallRoomId_.
    report.roomId = roomRecord_.roomId;
    uint32_t kind = disconnectedWhilePlaying_ ? HALL_KIND_STATUS_DISCONNECTED : HALL_KIND_STATUS;
    hallLink_->SendCopyData(hallWindow_, kind, static_cast<int32_t>(mainWindow), RecordBytes(report));
}

bool CGameAppBase::SendUrlToHall(const std::string& url, int kind)
{
    if (!IsHallWindow()) {
        return false;
    }
    HallWebPageRecord record{};
    record.mainWindow = mainWindow_;
    record.userId = userId_;
    record.gameId = gameId_;
    record.roomId = hallRoomId_;
    record.pageKind = kind;
    CopyToField(record.url, GbkCut(url, kUrlBytes));
    std::string enciphered = EncipherHallRecord(RecordBytes(record));
    // An empty result counts as a failed encipherment, so nothing is sent.
    if (enciphered.empty()) {
        return false;
    }
    return hallLink_->SendCopyData(hallWindow_, HALL_KIND_WEB_PAGE, static_cast<int32_t>(mainWindow_), enciphered);
}

bool CGameAppBase::SendRoomSwitch(int targetRoom)
{
    if (IsPlaying()) {
        return false;
    }
    // The room being left must be in roomsList_, which OnGameStartData fills; with an empty list
    // the switch is refused.
    bool listed = std::any_of(roomsList_.begin(), roomsList_.end(),
                              [this](const RoomListEntry& entry) { return entry.roomId == hallRoomId_; });
    if (!listed) {
        return false;
    }
    HallRoomSwitchRecord record{};
    record.roomsMode = roomsMode_;
    record.userId = userId_;
    record.gameId = gameId_;
    record.currentRoom = hallRoomId_;
    record.tableNo = ownTable_;
    record.seat = seat_;
    record.targetRoom = targetRoom;
    std::string enciphered = EncipherHallRecord(RecordBytes(record));
    // The tests run left to right, so the main window is asked to close only after the record has
    // been sent.
    if (IsHallWindow() && !enciphered.empty() &&
        hallLink_->SendCopyData(hallWindow_, HALL_KIND_ROOM_SWITCH, 0, enciphered) && mainWindow_ != 0) {
        platform::PostToQueue(mainWindow_, MSG_WINDOW_CLOSE, 0, 0);
    }
    return true;
}

// ---- signs and web pages ----

std::string CGameAppBase::RequestHallSign()
{
    if (!IsHallWindow()) {
        return {};
    }
    // Begun before the post, so that even a very quick answer finds its request. The token travels
    // with the message to tie the two together.
    uint32_t token = signRequests_.Begin(userId_);
    if (!hallLink_->Post(hallWindow_, MSG_HALL_SIGN_REQUEST, static_cast<int32_t>(GetWaitBarWindow()),
                         static_cast<int32_t>(token))) {
        return {};
    }
    return signRequests_.Wait(token, signWait_);
}

bool CGameAppBase::TakeHallSignAnswer(const uint8_t* record, size_t length)
{
    return signRequests_.Answer(record, length);
}

void CGameAppBase::AddSignedHost(const std::string& host)
{
    std::lock_guard<std::mutex> guard(signedHostsLock_);
    signedHosts_.push_back(host);
}

bool CGameAppBase::IsSignedHost(const std::string& host) const
{
    // WebPageHost gives an empty host for an address without "://". Without this test it would
    // equal an advert or notice host that is itself empty.
    if (host.empty()) {
        return false;
    }
    if (EqualsNoCase(host, GetAdvertHost()) || EqualsNoCase(host, GetNoticeHost())) {
        return true;
    }
    std::lock_guard<std::mutex> guard(signedHostsLock_);
    // Whole names are compared: listing "a.example" does not admit "b.a.example".
    return std::any_of(signedHosts_.begin(), signedHosts_.end(),
                       [&](const std::string& known) { return EqualsNoCase(host, known); });
}

std::string CGameAppBase::WebPageHost(const std::string& url) const
{
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return {};
    }
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The user part goes before the port is cut, because it may hold a colon itself: "a:b@host"
    // would otherwise yield "a".
    size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        authority.erase(colon);
    }
    return authority;
}

// Falls back to the unchanged address when no sign is wanted, the host is not a signed one or no
// sign arrives, so the page can still open.
std::string CGameAppBase::BuildSignedUrl(const std::string& url, bool withSign)
{
    if (!withSign) {
        return url;
    }
    std::string host = WebPageHost(url);
    if (!IsSignedHost(host)) {
        KvlLogWrite("the address for %s goes out without the sign", host.c_str());
        return url;
    }
    std::string sign = RequestHallSign();
    if (sign.empty()) {
        return url;
    }
    std::string parameters = "uid=" + std::to_string(userId_) + "&sign=" + sign;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + parameters;
}

void CGameAppBase::OpenWebPage(const std::string& url, bool signed_)
{
    ShowWaitTextFor("正在打开" + std::string(GbkCut(url, kWaitUrlBytes)) + "...", kWebPageWaitSeconds);
    WebPageJob job;
    job.mainWindow = mainWindow_;
    // Done on the calling thread, before the lock is taken, so a wait for the sign does not hold
    // up others who need webWorkersLock_.
    job.url = BuildSignedUrl(url, signed_);
    // The worker gets a copy of the pointer and its own job, and never touches this object. The
    // shell must live until the workers are joined.
    platform::Shell* shell = shell_;
    std::lock_guard<std::mutex> guard(webWorkersLock_);
    webWorkers_.emplace_back([shell, job = std::move(job)]() mutable {
        if (!shell->OpenWebPage(job.url)) {
            // The address may hold the sign: only the refusal is logged.
            KvlLogWrite("a page was not opened: only http and https addresses are handed to the browser");
        }
        // Read out first, because the job is moved into the payload in the same call that needs
        // the window.
        uint32_t window = job.mainWindow;
        if (window != 0) {
            platform::PostToQueue(window, MSG_WEB_PAGE_DONE, 0, 0, platform::MakePayload(std::move(job)));
        }
    });
}

// Must run before webWorkers_ is destroyed, since destroying a joinable std::thread ends the
// program. The list is swapped out under the lock and joined outside it, so a slow page does not
// block the lock. A repeated call finds an empty list.
void CGameAppBase::JoinWebPageWorkers()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(webWorkersLock_);
        workers.swap(webWorkers_);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// ---- start data ----

bool CGameAppBase::OnGameStartData(const uint8_t* record, size_t length)
{
    if (!record || length < kStartDataPlayersAt) {
        return false;
    }
    RoomRecord room;
    TableRecord table;
    std::memcpy(&room, record, sizeof room);
    std::memcpy(&table, record + kStartDataTableAt, sizeof table);
    // The sums below use 64 bits, so large counts in the record cannot overflow them and slip past
    // the length test.
    const int64_t players = table.playerCount;
    const int64_t lookers = table.lookerOnCount;
    const int64_t rooms = room.roomsCount > 0 ? room.roomsCount : 0;
    if (players < 0 || lookers < 0) {
        return false;
    }
    // Every part must lie inside the record before anything is taken from it.
    const int64_t levelNamesAt = static_cast<int64_t>(kStartDataPlayersAt) + 320 * (players + lookers);
    const int64_t roomsHeadAt = levelNamesAt + static_cast<int64_t>(kLevelNamesBytes);
    const int64_t roomsAt = roomsHeadAt + static_cast<int64_t>(sizeof(RoomsListHead));
    const int64_t end = roomsAt + static_cast<int64_t>(sizeof(RoomListEntry)) * rooms;
    if (end > static_cast<int64_t>(length)) {
        return false;
    }

    roomRecord_ = room;
    tableRecord_ = table;
    int stored = 0;
    // Bit 0x40 must be set and bit 0x2 clear: 0x40 qualifies, 0x42 does not.
    const bool mayHide = (room.configs & 0x40) && !(room.configs & 0x2);
    for (int64_t i = 0; i < players; ++i) {
        PlayerRecord player;
        std::memcpy(&player, record + kStartDataPlayersAt + 320 * i, sizeof player);
        // The seat is used as an array index, so an entry outside 0 to kAppSeats - 1 is left out.
        if (player.seat < 0 || player.seat >= kAppSeats) {
            continue;
        }
        // The user's own seat is exempt, so the search at the end can still find it.
        if (mayHide && player.seat != seat_ && player.value8 == 12) {
            continue;
        }
        seatPlayers_[player.seat] = player;
        ++stored;
    }
    // Lookers-on beyond kAppLookerOns are not stored, but their bytes still count in the offsets
    // above.
    for (int64_t i = 0; i < lookers && i < kAppLookerOns; ++i) {
        std::memcpy(&lookerOns_[i], record + kStartDataPlayersAt + 320 * (players + i), sizeof(PlayerRecord));
    }
    if (room.levelNamesFlag != 0) {
        levelNames_.clear();
        std::vector<std::string_view> names;
        SplitAtBar(FieldText(reinterpret_cast<const char*>(record + levelNamesAt), kLevelNamesBytes), names,
                   kLevelNamesMax);
        // The first empty name ends the list, even if others follow it.
        for (size_t i = 0; i < names.size() && !names[i].empty(); ++i) {
            levelNames_[static_cast<int32_t>(i)] = std::string(names[i]);
        }
    }
    // Replaces the sent count with the number taken: 4 players, one of them with a bad seat, gives
    // 3.
    tableRecord_.playerCount = stored;
    if (rooms > 0) {
        RoomsListHead head;
        std::memcpy(&head, record + roomsHeadAt, sizeof head);
        // The count is given twice; if the two differ, the former mode and list stay.
        if (head.count == room.roomsCount) {
            roomsMode_ = head.mode;
            roomsList_.clear();
            for (int64_t i = 0; i < rooms; ++i) {
                RoomListEntry entry;
                std::memcpy(&entry, record + roomsAt + static_cast<int64_t>(sizeof entry) * i, sizeof entry);
                roomsList_.push_back(entry);
            }
        }
    }
    // User, look-on state and seat must all agree; the right user id at another seat is not
    // enough.
    auto isOwn = [this](const PlayerRecord& player) {
        return player.userId == userId_ && player.lookOn == lookOn_ && player.seat == seat_;
    };
    return std::any_of(std::begin(seatPlayers_), std::end(seatPlayers_), isOwn) ||
           std::any_of(std::begin(lookerOns_), std::end(lookerOns_), isOwn);
}

// Unlike OnGameStartData, this reads a fixed layout with a single player, so one length test
// covers all the copies.
bool CGameAppBase::OnMatchStartData(const uint8_t* record, size_t length)
{
    if (!record || length < kMatchStartDataBytes) {
        return false;
    }
    std::memcpy(&roomRecord_, record, sizeof roomRecord_);
    std::memcpy(&tableRecord_, record + kMatchStartTableAt, sizeof tableRecord_);
    std::memcpy(&seatPlayers_[0], record + kMatchStartPlayerAt, sizeof(PlayerRecord));
    std::memcpy(&matchRecord_, record + kMatchStartRecordAt, sizeof matchRecord_);
    // The one player record was stored at index 0, so the own seat has to follow it there.
    seat_ = 0;
    // The match name replaces the title taken from the command line, cut to the same length.
    title_ = std::string(GbkCut(FieldText(matchRecord_.matchName), kTitleBytes));
    return true;
}
