#pragma once
// What the hall hands the client: the start data of a game or match room, built from the
// client's own record structs, and the hall command line.

#include "framework/app/HallRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hallstandin {

struct GameStartData {
    RoomRecord room{};
    TableRecord table{};  // the counts are taken from the lists
    std::vector<PlayerRecord> players;
    std::vector<PlayerRecord> lookers;
    std::string levelNames;  // '|'-separated, at most 360 bytes
    int32_t roomsMode = 0;
    std::vector<RoomListEntry> rooms;  // room.roomsCount follows the list

    std::string Bytes() const;
};

struct MatchStartData {
    RoomRecord room{};
    TableRecord table{};
    PlayerRecord own{};
    MatchRecord match{};

    std::string Bytes() const;  // 2548 bytes
};

// The hall's command-line fields 0 to 14.
struct HallFields {
    int32_t gameId = 30;
    std::string host = "127.0.0.1";
    int32_t roomId = 1;
    uint32_t hallWindow = 0;
    int32_t value4 = 0;
    int32_t userId = 0;
    int32_t table = 0;
    int32_t seat = 0;
    int32_t lookOn = 0;
    int32_t relaunched = 0;
    std::string title;
    int32_t port = 0;
    int32_t roomOptions = 0;
    int32_t roomConfigs = 0;
    int32_t roomFlags = 0;

    // The first `count` fields (at most 15) joined by '|'.
    std::string Join(int count = 15) const;
};

// A player record with the usual fields set.
PlayerRecord MakePlayer(int32_t userId, int32_t seat, const std::string& name, int32_t lookOn = 0);

// The start data of the test game server's table: the room and the table the fields
// name and the four players the server seats, with their names, sexes, character
// ids, scores and silver; the player at the fields' seat has the fields' user id.
GameStartData TableStartData(const HallFields& fields);

}  // namespace hallstandin
