#pragma once
// The side bars' container ("SubSystem"): it creates, stacks and sizes the advert bar,
// the user list (or the match list bar), the chat box and the input bar with its row of
// chat tool buttons; it turns platform events into chat lines, sends the player's chat
// text to the server and answers the tool buttons. The bars are found by name and every
// step that needs a missing bar is skipped.

#include "engine/objects/AreaObject.h"
#include "framework/frame/ChatBox.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CanvasObject;
class CGameAppBase;
class ImageButton;
class InputBar;
class UserListBar;
class AdvertBar;
class MatchListBar;
class OperateBar;
struct PlayerRecord;

// Events the container answers beyond the notifications' (param and data as noted).
constexpr uint32_t EV_BARS_CLEAR_BUTTON = 19840395;
constexpr uint32_t EV_BARS_EMOTE_BUTTON = 19840396;
constexpr uint32_t EV_BARS_SCREENSHOT_BUTTON = 19840397;
constexpr uint32_t EV_BARS_COMPLAINT_BUTTON = 19840398;
constexpr uint32_t EV_BARS_SAFEBOX_BUTTON = 19840399;
constexpr uint32_t EV_BARS_PLAYER_DETAIL = 19840401;    // param: the user id
constexpr uint32_t EV_BARS_PLAYER_ENTERED = 80000014;   // param: the PlayerRecord
constexpr uint32_t EV_BARS_LOOKER_ENTERED = 80000015;   // param: points to the user id
constexpr uint32_t EV_BARS_PLAYER_LEFT = 80000016;      // param: the PlayerRecord
constexpr uint32_t EV_BARS_LOOKER_LEFT = 80000017;      // param: points to the user id
constexpr uint32_t EV_BARS_TABLE_PLAYERS = 80000018;
constexpr uint32_t EV_BARS_REBUILD_USERS = 80000019;
constexpr uint32_t EV_BARS_TABLE_CHANGED = 80000020;
constexpr uint32_t EV_BARS_SILVER_NOTICE = 80000021;    // param: the SilverChangeNotice body
constexpr uint32_t EV_BARS_MATCH_RANKING = 80000022;
constexpr uint32_t EV_BARS_MATCH_CLOCK_START = 80000025;
constexpr uint32_t EV_BARS_MATCH_CLOCK_STOP = 80000026;
constexpr uint32_t EV_BARS_SIGN_UP_COUNT = 80000028;    // param: the count
constexpr uint32_t EV_BARS_MATCH_SEAT_DATA = 80000030;
constexpr uint32_t EV_BARS_CHAT_LINE = 80000057;        // param: the line
constexpr uint32_t EV_BARS_PLAYER_CHAT = 80000058;      // param: the 201210 body
constexpr uint32_t EV_BARS_TABLE_NOTICE = 80000059;     // param: the 211200 body
constexpr uint32_t EV_BARS_ADVERT_URL = 80000060;       // param: a new[] text, freed here
constexpr uint32_t EV_BARS_AMULET_NOTICE = 80000061;    // param: the 211900 body
constexpr uint32_t EV_BARS_NOTICE_62 = 80000062;
constexpr uint32_t EV_BARS_LOTTERY_STATE = 80000066;    // param: the 214100 body
constexpr uint32_t EV_BARS_LOTTERY_STATE2 = 80000067;   // param: the 214101 body
constexpr uint32_t EV_BARS_LOTTERY_RESULT = 80000068;   // param: the 214102 body
constexpr uint32_t EV_BARS_LOTTERY_BROADCAST = 80000069;  // param: the 214103 body
constexpr uint32_t EV_BARS_SERVER_TEXT = 80000070;      // param: the 60031 body
constexpr uint32_t EV_BARS_TASK_AWARD_FAILED = 80000071;  // param: the 214110 body
constexpr uint32_t EV_BARS_NOTICE_TEXT = 80000072;      // param: the text
constexpr uint32_t EV_BARS_ROUTE_TEXT = 80000073;       // param: the text, data: the picker's point
constexpr uint32_t EV_BARS_INSERT_TEXT = 80000074;      // as 80000073, always into the edit
constexpr uint32_t EV_BARS_CLEAR_CHAT = 80000083;
constexpr uint32_t EV_BARS_TOP_UP_NOTICE = 80000104;    // param: the TopUpNotice body

class SystemBarContainer : public AreaObject, public ChatBoxHost {
public:
    static constexpr const char* kName = "SubSystem";
    static constexpr const char* kBackdropPicture = "bit_SystemBar";
    static constexpr const char* kOperatePicture = "SystemOperateBar";
    static constexpr const char* kMatchListPicture = "SystemMatchListBar";
    static constexpr const char* kUserListPicture = "SystemUserListBar";
    static constexpr const char* kUserRowPicture = "UserListBlock";
    static constexpr const char* kInputBarPicture = "SystemInputBar";
    // The engine int properties of the sizes and the chat colours.
    static constexpr uint32_t kTabHeightProperty = 50007;
    static constexpr uint32_t kHeaderHeightProperty = 50008;
    static constexpr uint32_t kRowHeightProperty = 50009;
    static constexpr uint32_t kScrollHeightProperty = 50011;
    static constexpr uint32_t kOwnNameColourProperty = 50013;
    static constexpr uint32_t kPeerNameColourProperty = 50014;
    static constexpr uint32_t kPeerTextColourProperty = 50015;
    // The throttle between two chat texts, and the cuts of a text.
    static constexpr uint32_t kChatInterval = 2000;
    static constexpr size_t kMemberChatBytes = 250;
    static constexpr size_t kChatBytes = 60;
    static constexpr int kScreenshotQuality = 75;
    static constexpr const char* kWebSettingsFile = "zabrik.ini";
    static constexpr const char* kAdviceHostKey = "AdviceHost";

    explicit SystemBarContainer(CGameAppBase& app);
    ~SystemBarContainer() override;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;
    int Layout() override;
    // The welcome sequence once the hall's start data was taken.
    void OnGameStart() override;

    // ChatBoxHost
    EngineRect GetBarArea() override { return GetArea(); }

    // ---- own operations, in slot order ----
    virtual void OnTableSnapshot() {}
    // `elapsedValue`: the match's elapsed-time value (negative while a running match
    // reports its elapsed seconds).
    virtual void OnMatchTableSnapshot(int32_t elapsedValue);
    virtual void ClearChat();
    // The back buffer as "temp/<game>_<user>_<date>_<time>.jpg" in the program folder,
    // then a chat notice saying where (or that it failed).
    virtual void SaveScreenshot();
    virtual void OpenComplaintPage();
    virtual void ToggleEmotePicker();
    // With force, or while the edit holds text, the text goes into the edit; else it is
    // sent as a chat line (with a chat box). True when it went into the edit.
    virtual bool RouteText(const std::string& text, uintptr_t data, int force);
    virtual void SendChatText(const std::string& text);
    // The bodies as the dispatcher hands them over (zero-padded copies).
    virtual void AddPlayerChatLine(const uint8_t* record);
    virtual void OnTableNotice(const uint8_t* record);
    virtual void AddNoticeText(const char* text);
    virtual void OnMatchSeatData(uintptr_t) {}
    virtual void CreateAdvertBar();
    virtual void CreateOperateBar();
    virtual void CreateUserListBar();
    virtual void CreateMatchListBar();
    virtual void CreateChatBox();
    // The input bar, then the chat tool buttons on it, the safe-box menu and the phrases.
    virtual void CreateInputBar();
    virtual int GetAdvertBarHeight();
    virtual int GetOperateBarHeight();
    virtual int GetMatchListBarHeight();
    virtual int GetUserListBarHeight();
    virtual int GetUserRowHeight();
    virtual int GetChatBoxHeight();
    int GetInputBarHeight() override;
    virtual void AddQuickPhrases() {}
    virtual void ToggleSafeBoxMenu();
    virtual void CreateSafeBoxMenu();
    virtual void OnAmuletNotice(const uint8_t* record);
    virtual void OnNotice80000062(uintptr_t) {}
    virtual void OnPlayerEntered(const PlayerRecord& record);
    // Writes the line, then clears the record.
    virtual void OnPlayerLeft(PlayerRecord& record);
    virtual void OnLookerEntered(int32_t userId);
    virtual void OnLookerLeft(int32_t userId);
    virtual void OnTablePlayers();
    virtual void OnTableChanged();
    virtual void OnSilverNotice(const uint8_t* record);
    virtual void OnTopUpNotice(const uint8_t* record);
    virtual void OnLotteryState(const uint8_t* record);
    virtual void OnLotteryState2(const uint8_t* record);
    virtual void OnLotteryResult(const uint8_t* record);
    virtual void OnLotteryBroadcast(const uint8_t* record);
    virtual void OnServerText(const uint8_t* record);
    virtual void OnTaskAwardFailed(const uint8_t* record);

    // The local time of the screenshot's name (tests give a fixed one).
    void SetLocalTimeSource(platform::LocalTime (*localNow)()) { localNow_ = localNow; }
    // SystemBarBackdrop: the canvas behind the advert bar and the user list (none in match
    // rooms).
    CanvasObject* GetSystemBarBackdrop() const { return backdrop_; }
    // The time of the last chat text that passed the throttle; none before the first.
    std::optional<uint32_t> GetLastChatTime() const { return lastChatTime_; }

protected:
    CGameAppBase& App() const { return app_; }
    ChatBox* FindChatBox();
    InputBar* FindInputBar();
    UserListBar* FindUserListBar();
    AdvertBar* FindAdvertBar();
    MatchListBar* FindMatchListBar();
    OperateBar* FindOperateBar();
    // Frame 0's height of the picture; 0 when it is missing.
    int PictureHeight(const char* name);
    // An int property, 0 when unset.
    int Property(uint32_t key);
    // A room whose table is hidden: room configs bit 3 while not looking on.
    bool IsHiddenTableRoom();
    // The line through the application's chat notice (back to this container).
    void Notice(const std::string& line);
    // The line straight into the chat box.
    void ChatLine(const std::string& line);
    // The text appended to the chat view as it is (no style reset, no scroll).
    void AppendChat(const std::string& text);
    void ResetScores();

private:
    // Adds the bar as own object; false (and the bar deleted) when it is not taken.
    bool Adopt(EngineObject* bar);
    void LayoutBackdrop(int left, int top, int width, int offset);

    CGameAppBase& app_;
    std::optional<uint32_t> lastChatTime_;
    CanvasObject* backdrop_ = nullptr;
    platform::LocalTime (*localNow_)() = &platform::LocalNow;
};
