/*
 * Turns start data records into the byte strings handed to the client, and makes up sample records
 * to fill them. Game data varies in length: counts in its leading records say how many players,
 * lookers and rooms follow. Match data has one fixed size, with each record at a set offset.
 * TableStartData takes the test server's seats and puts the client's own user into one of them.
 */
#include "tools/hallstandin/StartDataBuilder.h"

#include "framework/util/GbkText.h"
#include "tools/gameserver/TableSeats.h"

#include <algorithm>

namespace hallstandin {

namespace {

// Copies the record's memory as it stands, so the struct's layout, padding included, is the format
// the client reads.
template <class Record>
void Append(std::string& out, const Record& record)
{
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

std::string GameStartData::Bytes() const
{
    // Works on copies so that the counts follow the lists while the members stay unchanged; counts
    // set by the caller are overwritten.
    RoomRecord r = room;
    r.roomsCount = static_cast<int32_t>(rooms.size());
    TableRecord t = table;
    t.playerCount = static_cast<int32_t>(players.size());
    t.lookerOnCount = static_cast<int32_t>(lookers.size());
    std::string out;
    Append(out, r);
    Append(out, t);
    for (const PlayerRecord& player : players)
        Append(out, player);
    for (const PlayerRecord& looker : lookers)
        Append(out, looker);
    std::string names(GbkCut(levelNames, kLevelNamesBytes));
    // Zero padding gives the names a fixed length, so the rooms head starts at the same distance
    // after the last looker however short the names are.
    names.resize(kLevelNamesBytes, '\0');
    out += names;
    RoomsListHead head{};
    head.count = r.roomsCount;
    head.mode = roomsMode;
    Append(out, head);
    for (const RoomListEntry& entry : rooms)
        Append(out, entry);
    return out;
}

std::string MatchStartData::Bytes() const
{
    // Bytes between the records stay zero.
    std::string out(kMatchStartDataBytes, '\0');
    std::copy_n(reinterpret_cast<const char*>(&room), sizeof room, out.begin());
    std::copy_n(reinterpret_cast<const char*>(&table), sizeof table, out.begin() + kMatchStartTableAt);
    std::copy_n(reinterpret_cast<const char*>(&own), sizeof own, out.begin() + kMatchStartPlayerAt);
    std::copy_n(reinterpret_cast<const char*>(&match), sizeof match, out.begin() + kMatchStartRecordAt);
    return out;
}

std::string HallFields::Join(int count) const
{
    const std::string fields[] = {
        std::to_string(gameId),      host,
        std::to_string(roomId),      std::to_string(hallWindow),
        std::to_string(value4),      std::to_string(userId),
        std::to_string(table),       std::to_string(seat),
        std::to_string(lookOn),      std::to_string(relaunched),
        title,                       std::to_string(port),
        std::to_string(roomOptions), std::to_string(roomConfigs),
        std::to_string(roomFlags),
    };
    std::string out;
    for (int i = 0; i < count && i < 15; ++i) {
        if (i > 0)
            out += '|';
        out += fields[i];
    }
    return out;
}

PlayerRecord MakePlayer(int32_t userId, int32_t seat, const std::string& name, int32_t lookOn)
{
    PlayerRecord player{};
    player.userId = userId;
    player.seat = seat;
    player.lookOn = lookOn;
    player.silver = 10000;
    player.score = 100;
    CopyToField(player.name, name);
    return player;
}

GameStartData TableStartData(const HallFields& fields)
{
    GameStartData data;
    data.room.roomId = fields.roomId;
    data.table.tableNo = fields.table;
    for (const gameserver::SeatDescription& seat : gameserver::DescribeTableSeats()) {
        // If no seat matches the fields' seat, the server's own user ids all stay.
        const int32_t userId = seat.seat == fields.seat ? fields.userId : seat.userId;
        PlayerRecord player = MakePlayer(userId, seat.seat, seat.name);
        player.tableNo = fields.table;
        player.sex = seat.sex;
        player.status = seat.characterId;
        player.score = seat.score;
        player.silver = seat.silver;
        player.level = seat.level;
        data.players.push_back(player);
    }
    return data;
}

}  // namespace hallstandin
