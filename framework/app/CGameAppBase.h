#pragma once
// The framework's application object: the one object every view reaches through
// GetApp. It keeps the hall's command-line fields, the room, table, player and match
// records, the skin colours and the flags of the client's life cycle, and offers the
// paths, the wait text, the message boxes and the chat notices. The card-game layer and
// the game derive from it and override its virtual operations; main() constructs the
// most derived class once the platform host exists.

#include "framework/app/HallSignRequests.h"
#include "framework/app/MatchRecords.h"
#include "framework/app/PlayerRecord.h"
#include "framework/app/RoomRecord.h"
#include "framework/app/TableRecord.h"
#include "engine/core/EngineMessage.h"
#include "rules/TableRecords.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CCorvaneWnd;
class CGameFrameWnd;
class CGameClient;
class CGameCommThread;
struct EngineBackends;
class CWaitBarDlg;
class WaitBarWindow;
class TextRenderer;
class WaitBarOverlay;
class CGameNotify;
class CTableStateSink;
class EngineObject;
class GameFrameBase;
namespace platform {
class WindowHost;
class HallLink;
class ProcessSpawner;
class Shell;
}  // namespace platform

constexpr int kAppSeats = 8;
constexpr int kAppLookerOns = 64;
constexpr int kScoreHistoryRows = 30;

// The game-server port when the command line gives none.
constexpr int kDefaultGamePort = 21587;

// The main window's style, handed to the engine host window unchanged.
constexpr uint32_t kMainWindowStyle = 0x23080000;

// Posted to the main window's queue: close the window (its close rules apply).
constexpr uint32_t MSG_CLOSE_WINDOW = 0x0010;

// Engine message to the system-bar container: param is a chat notice text.
constexpr uint32_t EV_CHAT_NOTICE = 80000057;

// The skin colours of section "CommColors", in their order; red in the low byte.
enum SkinColour {
    SKIN_ADV_HEADER,
    SKIN_ADV_TEXT,
    SKIN_ADV_BK,
    SKIN_ADV_GRID,
    SKIN_PLAYER_VIEW_HEADER,
    SKIN_PLAYER_VIEW_TEXT,
    SKIN_TITLE_TEXT,
    SKIN_COLOUR_COUNT
};

class CGameAppBase {
public:
    CGameAppBase(std::string gameName, int defaultPort, int versionMajor, int versionMinor);
    virtual ~CGameAppBase();
    CGameAppBase(const CGameAppBase&) = delete;
    CGameAppBase& operator=(const CGameAppBase&) = delete;

    // ---- virtual operations, in slot order ----
    virtual int IsPlaying() { return playing_; }
    virtual int IsMatch() { return match_; }
    virtual void SetPlaying() { playing_ = 1; }
    virtual void ClearPlaying() { playing_ = 0; }
    virtual bool EnterRoom();
    virtual bool EnterMatch();
    virtual bool EnterGame();
    virtual bool CreateMainWindow();
    // The main window CreateMainWindow creates on the host; the framework's frame window.
    virtual std::unique_ptr<CGameFrameWnd> NewMainWindow(platform::WindowHost& host, const EngineBackends& backends);
    // The root object for the main window; the window takes it.
    virtual GameFrameBase* CreateFrameObject();
    virtual int GetSeatCount() = 0;
    virtual CGameNotify* GetNotify() { return nullptr; }
    virtual CGameClient* GetClient() { return nullptr; }
    virtual int GetEnterParam() { return 0; }
    // The table state's records that the enter replies and the table record request
    // fill; copies into them are bounded by their size. Empty in the framework.
    virtual std::span<uint8_t> GetStartRecord() { return {}; }
    virtual std::span<uint8_t> GetTableRecord() { return {}; }
    virtual CTableStateSink* GetTableState() { return nullptr; }
    // Plays numbered sound `id` unless sounds are suppressed; answers the suppression.
    virtual int PlaySoundEffect(int id, uint32_t flags);
    virtual int GetSoundSuppress() { return 0; }
    virtual GameFrameBase* GetFrameObject() { return frameObject_; }
    virtual EngineObject* GetMainGame();
    virtual EngineObject* GetSubSystem();
    // Nonzero stops the chat box from sending the text.
    virtual int HandleChatCommand(const std::string&) { return 0; }
    virtual void ShowMatchRanking();
    virtual EngineObject* GetGameView() { return nullptr; }
    virtual void OnEnterGameOk(const uint8_t* data, size_t length);
    virtual void OnEnterLookOnOk(const uint8_t* data, size_t length);
    virtual void OnEnterGameRunning(const uint8_t* data, size_t length);
    virtual void OnMatchSeatData(const uint8_t* data, size_t length);
    virtual void OnMatchNoSignUp(const uint8_t* data, size_t length);
    virtual void OnMatchWashout(const uint8_t* data, size_t length);
    virtual void OnMatchEnded(const uint8_t* data, size_t length);
    virtual void OnMatchLate(const uint8_t* data, size_t length);
    virtual void OnMatchStartedAlready(const uint8_t* data, size_t length);
    virtual void OnMatchSystemCancel(const uint8_t* data, size_t length);
    virtual void OnMatchSelfCancel(const uint8_t* data, size_t length);
    virtual void OnMatchSignUpChecking(const uint8_t* data, size_t length);
    virtual void OnMatchSignUpRejected(const uint8_t* data, size_t length);
    // The text as wait text for 5000 ms, then the main window is closed.
    virtual void ShowTextAndClose(const std::string& text);
    virtual void OnSilverBelowRoomMin(const uint8_t* data, size_t length);
    virtual void OnSilverAboveRoomMax(const uint8_t* data, size_t length);
    virtual void OnSubsidyConfigResult(bool ok, const std::string& text);
    virtual void OnSubsidyResult(bool ok, const std::string& text, int value, int kind, int amount);
    // Replay-file mode: the replay-file flag and the offline flag.
    virtual void SetReplayFile(int on);
    virtual int IsRecordingReplay() { return (roomRecord_.flags & kRoomFlagRecordReplay) ? 1 : 0; }
    virtual int IsReplayUploadOn();
    virtual int IsReplayFile() { return replayFile_; }
    virtual int IsRoomFlagBit18() { return (roomRecord_.flags & kRoomFlagBit18) ? 1 : 0; }
    // Starts the program again with the fields of this instance (relaunched, not
    // looking on).
    virtual bool RelaunchGame();
    // Starts the hall program without arguments.
    virtual void StartHall();
    // Tells the server that the own user leaves, then closes the connection.
    virtual void LeaveAndClose();
    // Starts the program again with the text as its one argument.
    virtual bool RunSelfWithArgs(const std::string& args);
    virtual void PlayerToNetRecord(NetPlayerRecord& out, const PlayerRecord& in);
    virtual void NetToPlayerRecord(PlayerRecord& out, const NetPlayerRecord& in);
    virtual void OnTablePlayers(const uint8_t* data, size_t length);
    virtual void UpdateOtherPlayers(const uint8_t* data, size_t length);
    virtual void OnTableData(const uint8_t* data, size_t length);
    virtual std::string GetPortraitDir();
    virtual std::string GetCharacterImageDir(int characterId);
    // The url; with withSign and a platform host, "uid=%d&sign=%s" appended after '?'
    // or '&' (nothing when no sign came).
    virtual std::string BuildSignedUrl(const std::string& url, bool withSign);
    virtual void ResetScoreHistory();
    // values: one per seat; answers the number of deals recorded.
    virtual int AddScoreHistory(const int32_t* values);
    virtual void RefreshAdvertBar();
    virtual void RefreshUserList();
    virtual void UpdateUserList();
    virtual int CanRequestForcedExit();
    virtual int CanMoveSilverInGame();
    virtual int OnMatchTableData(const uint8_t* data, size_t length);
    virtual void OnGameResult(const uint8_t* data, size_t length);
    virtual void SetTableInfo(const uint8_t* data, size_t length);
    virtual void PlayerFromReplayBlock(PlayerRecord& out, const uint8_t* data, size_t length);
    virtual void OnBoutScores(const uint8_t* data, size_t length);
    virtual void SetPlayerSilver(const uint8_t* data, size_t length);
    virtual void SetPlayerScore(const uint8_t* data, size_t length);
    virtual void OnBalanceChange(const uint8_t* data, size_t length);
    virtual void OnBalanceChange2(const uint8_t* data, size_t length);
    virtual void SetSeatNames(const uint8_t* data, size_t length);
    virtual bool SetPlayerStatus(const uint8_t* data, size_t length);
    virtual bool SetPlayerFlag0(const uint8_t* data, size_t length);
    virtual void SwitchRoomPrev();
    virtual void SwitchRoomNext();
    // Called after OnBalanceChange2 with its data.
    virtual void OnAfterBalanceChange2(const uint8_t*, size_t) {}

    // ---- start-up ----
    // The framework's part of the start: the log, the hall's command line, the sockets,
    // the communication thread, the connection and its version check.
    virtual bool InitInstance();
    // Closes the connection, stops the communication thread and the hall link, joins the
    // page workers and closes the log last. Answers the exit code.
    virtual int ExitInstance();
    bool StartCommThread();
    // The start-up window (the wait bar itself) before the first wait, when a window
    // host is set and holds no window yet.
    void CreateStartWindow();
    // Ends the communication thread's loop and joins it (it only waits on its queue).
    void StopCommThread();
    bool ConnectGameServer();
    // The desktop window the main window lives in, and the engine's backends (empty:
    // the system's); both must outlive the application's main window.
    void SetWindowHost(platform::WindowHost* host) { windowHost_ = host; }
    platform::WindowHost* GetWindowHost() const { return windowHost_; }
    void SetEngineBackends(const EngineBackends& backends);
    CCorvaneWnd* GetMainWnd() const { return mainWnd_.get(); }
    // The wait bar the communication thread drives (none: the application's own, with the
    // skin ini and the hall's sign requests).
    void SetWaitBar(CWaitBarDlg* waitBar) { waitBar_ = waitBar; }
    // The pauses of the failure paths, on the GUI thread (GUI-wait hook between slices).
    virtual void Pause(int milliseconds);
    // The 60-second statistics timer of the main window (the frame window's own).
    virtual void StartNetStatsTimer();
    // The socket layer's start (a seam for tests).
    virtual bool InitSockets();
    // mainWindow: the main window's id, which is also its GUI queue's id. Network
    // messages go there from now on, and the hall learns it.
    void AnnounceMainWindow(uint32_t mainWindow);
    void CloseConnection();
    // The main window's root object, set by the main window once it holds one (null
    // clears it).
    void SetFrameObject(GameFrameBase* frame) { frameObject_ = frame; }

    // The communication thread's queue id; 0 while none runs.
    static uint32_t GetCommThreadQueue() { return commThreadQueue_.load(); }
    static void SetCommThreadQueue(uint32_t queueId) { commThreadQueue_.store(queueId); }

    // ---- the hall ----
    // Reads the hall's command line; fewer than 9 fields ask whether to start the hall
    // and answer false. Then connects the hall link (unless one was set).
    bool ParseHallCommandLine();
    void SetRelaunchOnExit(int on) { relaunchOnExit_ = on ? 1 : 0; }
    int IsRelaunchOnExit() const { return relaunchOnExit_; }
    // Whether the hall window "is a window": the link is up.
    bool IsHallWindow() const;
    // The status report (kind 2, or 5 after a connection lost while playing).
    void ReportToHall(uint32_t mainWindow);
    bool SendUrlToHall(const std::string& url, int kind);
    virtual bool SendRoomSwitch(int targetRoom);
    bool PostToHallFrame(uint32_t message, int32_t wParam, int32_t lParam);
    // Asks the hall for a sign and waits for it; empty without a hall or an answer.
    std::string RequestHallSign();
    // The hall's sign answer, handed in by the wait bar (any thread).
    bool TakeHallSignAnswer(const uint8_t* record, size_t length);
    // Opens the page in the desktop's browser on a worker thread (http and https only),
    // which then posts 0x8618 with its WebPageJob to the main window.
    void OpenWebPage(const std::string& url, bool signed_);
    // The hall's start data (kind 1, deciphered); false when it does not fit its counts
    // or holds no matching own entry.
    bool OnGameStartData(const uint8_t* record, size_t length);
    bool OnMatchStartData(const uint8_t* record, size_t length);
    // A window of this program that receives the hall's records: its frames go to the queue.
    void RegisterHallWindow(uint32_t window, uint32_t queueId);
    // The wait bar's window: the communication thread's queue id.
    uint32_t GetWaitBarWindow() const { return GetCommThreadQueue(); }
    // A host whose addresses get the sign (the room's advert and notice hosts always do).
    void AddSignedHost(const std::string& host);
    bool IsSignedHost(const std::string& host) const;
    void JoinWebPageWorkers();
    int GetRequiredMajor() const { return requiredMajor_; }
    int GetRequiredMinor() const { return requiredMinor_; }
    const std::map<int32_t, std::string>& GetLevelNames() const { return levelNames_; }
    int32_t GetRoomsMode() const { return roomsMode_; }
    const std::vector<RoomListEntry>& GetRoomsList() const { return roomsList_; }
    const PlayerRecord& GetSeatRecord(int seat) const { return seatPlayers_[seat & 7]; }
    const PlayerRecord& GetLookerOnRecord(int index) const { return lookerOns_[index & 63]; }
    int GetHallValue4() const { return hallValue4_; }

    // Platform services (tests replace them; the defaults are the system's).
    void SetHallLink(std::unique_ptr<platform::HallLink> link);
    platform::HallLink* GetHallLink() const { return hallLink_.get(); }
    void SetSpawner(platform::ProcessSpawner* spawner) { spawner_ = spawner; }
    platform::ProcessSpawner& GetSpawner() const { return *spawner_; }
    void SetShell(platform::Shell* shell) { shell_ = shell; }
    platform::Shell* GetShell() const { return shell_; }
    void SetSignWait(std::chrono::milliseconds wait) { signWait_ = wait; }

    // ---- wait text (the communication thread's wait bar) ----
    // With show, the text until the next; without, hides the bar. Nothing without a thread.
    void ShowWaitText(const std::string& text, bool show);
    void ShowWaitTextFor(const std::string& text, int seconds);

    // ---- paths (GBK program paths; folders end in a separator) ----
    std::string GetExeDir() const;
    // "temp/" in the program folder, created when missing.
    std::string GetTempDir() const;
    const std::string& GetGameName() const { return gameName_; }
    std::string GetGameIniPath() const;
    // Key Path of section "SKIN" of the game ini when it names an existing file, else
    // "skins/skin.ini" of the program folder when that exists, else empty.
    std::string GetSkinIniPath() const;
    std::string GetHallIniPath() const;
    // Key WWW3 of section "ADVERT" of the game ini, trimmed; when empty, the advert page
    // of the room's advert host for this game.
    std::string GetAdvertUrl() const;
    // Key Pay of section "ADVERT" of the game ini, trimmed.
    std::string GetPayUrl() const;

    // ---- the command line and the records ----
    int GetGameId() const { return gameId_; }
    const std::string& GetServerHost() const { return serverHost_; }
    int GetServerPort() const { return serverPort_; }
    int GetUserId() const { return userId_; }
    int GetSeat() const { return seat_; }
    // The own user and seat, as a replay file names the recording player.
    void SetOwnUser(int userId, int seat)
    {
        userId_ = userId;
        seat_ = seat;
    }
    int GetTableNo() const { return tableRecord_.tableNo; }
    int IsLookOn() const { return lookOn_; }
    int IsRelaunched() const { return relaunched_; }
    // Set when the server seated as a looker-on a user who asked to play.
    int IsLookedOnInstead() const { return lookedOnInstead_; }
    void SetLookedOnInstead(int on) { lookedOnInstead_ = on; }
    // The room record's options word (a reply to 201130 replaces it).
    void SetRoomOptions(int32_t options) { roomRecord_.options = options; }
    // The room record's words at 296 and 304 that the enter requests carry.
    int32_t GetRoomEnterValue296() const { return roomRecord_.enterValue296; }
    int32_t GetRoomEnterValue304() const { return roomRecord_.enterValue304; }
    uint32_t GetHallWindow() const { return hallWindow_; }
    int GetHallRoomId() const { return hallRoomId_; }
    int GetRoomId() const { return roomRecord_.roomId; }
    int GetAreaId() const { return roomRecord_.areaId; }
    std::string GetAreaName() const;
    std::string GetRoomName() const;
    std::string GetNoticeHost() const;
    std::string GetAdvertHost() const;
    int GetMatchId() const { return matchId_; }
    std::string GetMatchName() const;
    std::string GetMatchAwardUrl() const;
    int GetTablePlayerCount() const { return tableRecord_.playerCount; }
    const std::string& GetGameTitle() const { return title_; }
    int GetRoomOptions() const { return roomRecord_.options; }
    int GetRoomConfigs() const { return roomRecord_.configs; }
    int GetRoomFlags() const { return roomRecord_.flags; }
    int GetVersionMajor() const { return versionMajor_; }
    int GetVersionMinor() const { return versionMinor_; }
    int GetDefaultPort() const { return defaultPort_; }
    int IsOffline() const { return offline_; }
    int IsSmallScreen() const { return smallScreen_; }
    int GetOwnTable() const { return ownTable_; }
    uint32_t GetMainWindow() const { return mainWindow_; }
    const std::string& GetNoticeText() const { return noticeText_; }
    uint32_t GetSkinColour(SkinColour which) const { return skinColours_[which]; }
    uint32_t GetAdvHeaderColor() const { return skinColours_[SKIN_ADV_HEADER]; }
    uint32_t GetAdvTextColor() const { return skinColours_[SKIN_ADV_TEXT]; }
    uint32_t GetAdvBkColor() const { return skinColours_[SKIN_ADV_BK]; }
    uint32_t GetAdvGridColor() const { return skinColours_[SKIN_ADV_GRID]; }
    uint32_t GetPlayerViewHeaderColor() const { return skinColours_[SKIN_PLAYER_VIEW_HEADER]; }
    uint32_t GetPlayerViewTextColor() const { return skinColours_[SKIN_PLAYER_VIEW_TEXT]; }
    uint32_t GetTitleTextColor() const { return skinColours_[SKIN_TITLE_TEXT]; }
    // The colours of section "CommColors" of the skin ini; an empty or missing value
    // keeps the default.
    void LoadSkinColours();

    // ---- user messages (nothing without a frame object) ----
    void ShowMessageBox(const std::string& text, const EngineMessage& okEvent, const EngineMessage& cancelEvent,
                        int seconds, uint32_t flags, const std::string& icon);
    void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon);
    void ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                          uint32_t flags, const std::string& icon, const std::string& okPicture,
                          const std::string& cancelPicture);
    // Engine message 80000057 with the text to the system-bar container.
    void AddChatNotice(const std::string& text);

    // The notice text, cut to 255 bytes on a whole character.
    void SetNoticeText(std::string_view text);
    // The frame window's in-table flag (1 until the server says the player left the table).
    int IsMainWindowInTable() const { return mainWindowInTable_; }
    void SetMainWindowInTable(int inTable) { mainWindowInTable_ = inTable ? 1 : 0; }
    // A seat's record for the updates (seats wrap into 0..7).
    PlayerRecord& GetSeatPlayer(int seat) { return seatPlayers_[seat & 7]; }
    void SetTablePlayerCount(int count) { tableRecord_.playerCount = count; }
    // A looker-on who joined: into the first free entry of the 64, with the table's
    // count raised; null (nothing changed) when every entry is taken.
    PlayerRecord* AddLookerOn(const PlayerRecord& record);
    void SetDisconnectedWhilePlaying(int on) { disconnectedWhilePlaying_ = on ? 1 : 0; }
    // Posts to the hall window; false without a hall link.
    bool PostToHallWindow(uint32_t message, int32_t wParam, int32_t lParam);

    // ---- player, table and room records ----
    // A user is looked up among the 8 seats first, then among the 64 lookers-on.
    PlayerRecord* FindPlayer(int userId);
    MatchPlayerRecord* FindMatchPlayer(int userId);
    int GetSeatUserId(int seat) const;
    bool IsSeatTaken(int seat) const { return GetSeatUserId(seat) != 0; }
    int GetPlayerSeat(int userId);
    std::string GetSeatPlayerName(int seat) const;
    std::string GetPlayerName(int userId);
    // "%s[%s]" of name and second name, or the name alone without a second name.
    std::string GetSeatPlayerLabel(int seat) const;
    std::string GetPlayerLabel(int userId);
    bool IsSeated(int userId) const;
    bool IsLookerOn(int userId) const;
    bool IsAdminUser(int userId) const;
    bool IsMemberUser(int userId);
    int32_t GetPlayerValue164(int userId);
    // In a match, the seat's match record word +96 when its word +88 is nonzero; else -1.
    int32_t GetMatchSeatValue(int seat) const;
    bool IsSilverRoom() const { return (roomRecord_.options & kRoomOptionSilver) != 0; }
    bool IsQuitForbiddenWhilePlaying() const { return (roomRecord_.options & kRoomOptionNoQuitWhilePlaying) != 0; }
    bool IsRoomConfigBit1() const { return (roomRecord_.configs & kRoomConfigBit1) != 0; }
    bool IsRoomConfigBit3() const { return (roomRecord_.configs & kRoomConfigBit3) != 0; }
    bool IsRoomConfigBit6() const { return (roomRecord_.configs & kRoomConfigBit6) != 0; }
    bool IsRoomConfigBit7() const { return (roomRecord_.configs & kRoomConfigBit7) != 0; }
    bool IsRoomConfigBit12() const { return (roomRecord_.configs & kRoomConfigBit12) != 0; }
    bool IsMatchNotStarted() const { return matchState_.stage < kMatchStageStarted; }
    bool IsMatchStarted() const { return matchState_.stage >= kMatchStageStarted; }
    bool IsMatchFinished() const { return matchState_.stage >= kMatchStageFinished; }
    int32_t GetMatchStage() const { return matchState_.stage; }
    void SetMatchStage(int32_t stage) { matchState_.stage = stage; }
    // The own user's data file "users/<user id>.dat" in the hall folder.
    std::string GetUserDataPath() const;
    // The title of a silver amount: "负债" below 0, "待业" to 99, then one title per
    // doubling from 100 up to "世界首富" from 26214400.
    static std::string GetWealthTitle(int32_t silver);
    // The kept match table header into the room id, the match id and the table record.
    void ApplyMatchTableHeader();
    // A seat record from a match record; for the own user also the own seat and table.
    void MatchPlayerToSeatRecord(PlayerRecord& out, const MatchPlayerRecord& in, int seat, int table);
    // The neighbour room that admits the player, or 0 (refused while playing).
    int32_t FindRoomSwitchTarget(bool next);
    void SetLevelName(int32_t level, std::string name) { levelNames_[level] = std::move(name); }
    const int32_t (&GetScoreHistory() const)[kAppSeats][kScoreHistoryRows] { return scoreHistory_; }
    const int32_t (&GetScoreTotals() const)[kAppSeats] { return scoreTotals_; }
    int32_t GetScoreCount() const { return scoreCount_; }
    const MatchRankingBlock& GetMatchRanking() const { return matchRanking_; }
    MatchRankingBlock& MatchRanking() { return matchRanking_; }
    const DealResultBase& GetLastResult() const { return lastResult_; }
    MatchPlayerRecord& GetMatchPlayerRecord(int index) { return matchPlayers_[index & 7]; }
    const MatchTableHeader& GetMatchTableHeader() const { return matchTableHeader_; }
    MatchTableHeader& MatchTable() { return matchTableHeader_; }
    const MatchStateBlock& GetMatchState() const { return matchState_; }
    MatchStateBlock& MatchState() { return matchState_; }
    const MatchRecord& GetMatchRecord() const { return matchRecord_; }

protected:
    // ---- the life-cycle fields ----
    std::string gameName_;
    int defaultPort_;
    int versionMajor_;
    int versionMinor_;
    int smallScreen_ = 0;
    int offline_ = 0;
    int replayFile_ = 0;
    int match_ = 0;
    int relaunchOnExit_ = 0;
    int requiredMajor_ = 0;
    int requiredMinor_ = 0;
    int playing_ = 0;
    int disconnectedWhilePlaying_ = 0;
    uint32_t mainWindow_ = 0;  // the main window's id; 0 before it exists
    std::string noticeText_;
    uint32_t skinColours_[SKIN_COLOUR_COUNT] = {};
    std::map<int32_t, std::string> levelNames_;

    // ---- the hall's command-line fields ----
    int gameId_ = 0;
    std::string serverHost_;
    int hallRoomId_ = 0;
    uint32_t hallWindow_ = 0;
    int hallValue4_ = 0;
    int userId_ = 0;
    int ownTable_ = -1;
    int seat_ = -1;
    int lookOn_ = 0;
    int relaunched_ = 0;
    int lookedOnInstead_ = 0;
    std::string title_;
    int serverPort_ = 0;
    int matchId_ = 0;

    // ---- the records ----
    RoomRecord roomRecord_{};
    TableRecord tableRecord_{};
    PlayerRecord seatPlayers_[kAppSeats]{};
    PlayerRecord lookerOns_[kAppLookerOns]{};
    MatchTableHeader matchTableHeader_{};
    MatchPlayerRecord matchPlayers_[kMatchPlayers]{};
    MatchStateBlock matchState_{};
    MatchRankingBlock matchRanking_{};
    MatchRecord matchRecord_{};
    DealResultBase lastResult_{};
    std::vector<RoomListEntry> roomsList_;
    int32_t roomsMode_ = 0;
    int32_t scoreHistory_[kAppSeats][kScoreHistoryRows] = {};
    int32_t scoreTotals_[kAppSeats] = {};
    int32_t scoreCount_ = 0;

private:
    std::string WebPageHost(const std::string& url) const;
    // A system bar by name, while the system-bar container exists.
    EngineObject* FindSystemBar(const char* name);
    // The question box whose OK asks the input bar to move silver, or the refusal.
    void OfferSilverMove(const std::string& question, int32_t limit, const std::string& refusal,
                         const std::string& refusalIcon);

    GameFrameBase* frameObject_ = nullptr;
    int mainWindowInTable_ = 1;
    std::unique_ptr<CWaitBarDlg> silentWaitBar_;
    // The wait bar drawn over the main window; the host calls it while it is installed.
    std::unique_ptr<TextRenderer> waitBarText_;
    std::unique_ptr<WaitBarOverlay> waitBarOverlay_;
    // The program's one window while the start-up waits, before the main window takes it.
    std::unique_ptr<WaitBarWindow> startWindow_;
    CWaitBarDlg* waitBar_ = nullptr;
    std::unique_ptr<CGameCommThread> commThread_;
    platform::WindowHost* windowHost_ = nullptr;
    std::unique_ptr<EngineBackends> backends_;
    std::unique_ptr<CCorvaneWnd> mainWnd_;
    std::unique_ptr<platform::HallLink> hallLink_;
    platform::ProcessSpawner* spawner_;
    platform::Shell* shell_;
    HallSignRequests signRequests_;
    std::chrono::milliseconds signWait_{6000};
    mutable std::mutex signedHostsLock_;
    std::vector<std::string> signedHosts_;
    std::mutex webWorkersLock_;
    std::vector<std::thread> webWorkers_;
    static std::atomic<uint32_t> commThreadQueue_;
};

// The application object; null before it is constructed and after it is destroyed.
CGameAppBase* GetApp();
