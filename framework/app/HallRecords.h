#pragma once
// The records that cross the hall link, in their exact layout, and the numbers of the
// hall's messages and copy-data kinds.

#include "framework/app/MatchRecords.h"
#include "framework/app/PlayerRecord.h"
#include "framework/app/RoomRecord.h"
#include "framework/app/TableRecord.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little);

// Posted to the hall window.
constexpr uint32_t MSG_HALL_GAME_WINDOW = 0x9105;   // wParam main window, lParam table number
constexpr uint32_t MSG_HALL_MATCH_WINDOW = 0x9118;  // wParam main window, lParam own user id
constexpr uint32_t MSG_HALL_SIGN_REQUEST = 0x910C;  // wParam wait-bar window, lParam the token
constexpr uint32_t MSG_HALL_NOTIFY_211025 = 0x9107; // wParam main window, lParam the first word
constexpr uint32_t MSG_HALL_PLAYER_DETAIL = 0x9108; // wParam main window, lParam a user id
// Posted to the hall's frame window (target 0).
constexpr uint32_t MSG_HALL_CHANGE_CLOTHING = 0x86EF;
constexpr uint32_t MSG_HALL_BECOME_MEMBER = 0x86F0;
// Posted by the web-page worker to the main window, with its owned WebPageJob.
constexpr uint32_t MSG_WEB_PAGE_DONE = 0x8618;
// Window messages of the client's own windows.
constexpr uint32_t MSG_WINDOW_CLOSE = 0x0010;
constexpr uint32_t MSG_OPEN_LINK = 0x85B9;  // an owned CHallLinkHandler; param1 the view's window

// Copy-data kinds.
constexpr uint32_t HALL_KIND_START_DATA = 1;
constexpr uint32_t HALL_KIND_STATUS = 2;
constexpr uint32_t HALL_KIND_LOOKER_ON_JOINED = 4;
constexpr uint32_t HALL_KIND_STATUS_DISCONNECTED = 5;
constexpr uint32_t HALL_KIND_PLAYER_LEFT = 6;
constexpr uint32_t HALL_KIND_PLAYER_DETAIL = 7;
constexpr uint32_t HALL_KIND_WEB_PAGE = 11;
constexpr uint32_t HALL_KIND_NOTHING = 13;
constexpr uint32_t HALL_KIND_SIGN_ANSWER = 14;
constexpr uint32_t HALL_KIND_ROOM_SWITCH = 15;

struct HallStatusReport {
    uint32_t mainWindow;        // 0: start-up failed before the window existed
    int32_t userId;             // 4
    int32_t tableNo;            // 8
    int32_t seat;               // 12
    int32_t requiredMajor;      // 16
    int32_t lookOn;             // 20
    int32_t disconnectedWhilePlaying;  // 24
    int32_t gameId;             // 28
    int32_t requiredMinor;      // 32
    int32_t roomId;             // 36
    int32_t reserved40[37];     // 40
};
static_assert(sizeof(HallStatusReport) == 188);
static_assert(offsetof(HallStatusReport, roomId) == 36);

struct HallWebPageRecord {
    uint32_t mainWindow;     // 0
    int32_t userId;          // 4
    int32_t gameId;          // 8
    int32_t roomId;          // 12: the hall's room (command-line field 2)
    int32_t pageKind;        // 16
    char url[256];           // 20
    int32_t reserved276[67]; // 276
};
static_assert(sizeof(HallWebPageRecord) == 544);
static_assert(offsetof(HallWebPageRecord, url) == 20);

struct HallRoomSwitchRecord {
    int32_t roomsMode;       // 0
    int32_t userId;          // 4
    int32_t gameId;          // 8
    int32_t currentRoom;     // 12
    int32_t tableNo;         // 16
    int32_t seat;            // 20
    int32_t targetRoom;      // 24
    int32_t reserved28[33];  // 28
};
static_assert(sizeof(HallRoomSwitchRecord) == 160);

// The hall's answer to a sign request (kind 14).
struct HallSignAnswer {
    int32_t userId;      // 0
    int32_t reserved4;   // 4
    char sign[256];      // 8
    int32_t reserved264; // 264
    uint32_t token;      // 268: the request it answers
    int32_t reserved272[2];
};
static_assert(sizeof(HallSignAnswer) == 280);
static_assert(offsetof(HallSignAnswer, token) == 268);

// A player left the table (kind 6).
struct HallPlayerLeft {
    uint32_t hallWindow;
    int32_t userId;
    int32_t tableNo;
    int32_t seat;
};
static_assert(sizeof(HallPlayerLeft) == 16);

// What the web-page worker hands the main window when it is done (0x8618).
struct WebPageJob {
    uint32_t mainWindow = 0;
    std::string url;
};

// The layout of the start data.
constexpr size_t kStartDataTableAt = 444;
constexpr size_t kStartDataPlayersAt = 620;
constexpr size_t kLevelNamesBytes = 360;
constexpr int kLevelNamesMax = 60;
constexpr size_t kMatchStartTableAt = 572;
constexpr size_t kMatchStartPlayerAt = 748;
constexpr size_t kMatchStartRecordAt = 1068;
constexpr size_t kMatchStartDataBytes = 2548;
