/*
 * Turns scenario text into StandInOptions, one directive a line. Each line is split into tokens,
 * wrapped in a LineCursor and handed to one long chain of word tests, and tokens left over
 * afterwards fail the whole text. Directives take effect in file order, and some read what earlier
 * lines stored: player, looker and cue use the user id, and cue also uses the table and the
 * players listed so far. Values that would otherwise depend on that order are copied once the last
 * line is read. After a failure the options keep whatever the lines before it had set.
 */
#include "tools/hallstandin/HallScenario.h"

#include "framework/util/GbkText.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tools/gameserver/ScenarioLine.h"

#include <sstream>

namespace hallstandin {

namespace {

using gameserver::LineCursor;

// Takes the next quoted text and converts it for the GBK records. The output is written only on
// success, so callers can try an optional text and keep the old value when it is absent.
bool TakeGbk(LineCursor& cursor, std::string& out)
{
    std::string text;
    if (!cursor.TakeText(text))
        return false;
    out = platform::Utf8ToGbk(text);
    return true;
}

// One directive; false with a reason.
bool ParseDirective(LineCursor& cursor, StandInOptions& options, std::string& reason)
{
    HallFields& fields = options.fields;
    std::string word;
    // The result is not tested because the caller skips lines without tokens, and a word that
    // matches nothing below ends as an unknown directive.
    cursor.TakeAnyWord(word);
    int32_t number = 0;
    // Reads straight into the field it is given, with no range check, and names the directive in
    // the reason on failure.
    auto integer = [&](int32_t& out) {
        if (cursor.TakeInt(out))
            return true;
        reason = word + " needs a number";
        return false;
    };
    if (word == "user")
        return integer(fields.userId);
    if (word == "table")
        return integer(fields.table);
    if (word == "seat")
        return integer(fields.seat);
    if (word == "game-id")
        return integer(fields.gameId);
    if (word == "room")
        return integer(fields.roomId);
    if (word == "port")
        return integer(fields.port);
    if (word == "room-options")
        return integer(fields.roomOptions);
    if (word == "room-configs")
        return integer(fields.roomConfigs);
    if (word == "room-flags")
        return integer(fields.roomFlags);
    if (word == "rooms-mode")
        return integer(options.game.roomsMode);
    if (word == "fields") {
        // StartClient passes this count to Join when it builds the client's argument.
        if (!integer(number))
            return false;
        options.fieldCount = number;
        return true;
    }
    if (word == "lookon") {
        fields.lookOn = 1;
        return true;
    }
    if (word == "relaunch-on-switch") {
        options.relaunchOnRoomSwitch = true;
        return true;
    }
    if (word == "host" || word == "title" || word == "levels") {
        std::string text;
        if (!TakeGbk(cursor, text)) {
            reason = word + " needs a text";
            return false;
        }
        (word == "host" ? fields.host : word == "title" ? fields.title : options.game.levelNames) = text;
        // The names travel in GameStartData while the flag sits in its room record, so both have
        // to be set together.
        if (word == "levels")
            options.game.room.levelNamesFlag = 1;
        return true;
    }
    if (word == "room-record") {
        // A reference, so a line that fails half way may already have changed the ids, and a
        // levelNamesFlag set earlier is kept.
        RoomRecord& room = options.game.room;
        std::string area, name, advert, notice;
        if (!cursor.TakeInt(room.roomId) || !cursor.TakeInt(room.areaId) || !TakeGbk(cursor, area) ||
            !TakeGbk(cursor, name)) {
            reason = "room-record needs ROOMID AREAID \"AREA\" \"ROOM\"";
            return false;
        }
        CopyToField(room.areaName, area);
        CopyToField(room.roomName, name);
        // The optional texts are told apart by place alone: a single extra text is the advert
        // host, and a notice host can be given only after one.
        if (TakeGbk(cursor, advert))
            CopyToField(room.advertHost, advert);
        if (TakeGbk(cursor, notice))
            CopyToField(room.noticeHost, notice);
        // The match data gets a copy as the room stands now. Later lines that change game.room do
        // not reach it.
        options.matchData.room = room;
        return true;
    }
    if (word == "player" || word == "looker") {
        int32_t user = 0, seat = 0;
        std::string name;
        if (!cursor.TakeInt(user) || !cursor.TakeInt(seat) || !TakeGbk(cursor, name)) {
            reason = word + " needs USER SEAT \"NAME\"";
            return false;
        }
        // The last argument is 1 for a looker and 0 for a player.
        PlayerRecord player = MakePlayer(user, seat, name, word == "looker" ? 1 : 0);
        // Silver comes before score, so a score needs a silver in front of it. With player 7 2 "A"
        // 500 the silver becomes 500 and the score stays as MakePlayer set it.
        if (cursor.TakeInt(number))
            player.silver = number;
        if (cursor.TakeInt(number))
            player.score = number;
        (word == "player" ? options.game.players : options.game.lookers).push_back(player);
        // Compares with the user id read so far, so the user line has to stand above the player or
        // looker it belongs to. If several lines carry that id, the last one becomes the own
        // record.
        if (user == fields.userId)
            options.matchData.own = player;
        return true;
    }
    if (word == "neighbour") {
        // Starts zeroed and joins the list only when all five numbers were read, so a bad line
        // adds no partial room.
        RoomListEntry entry{};
        if (!cursor.TakeInt(entry.roomId) || !cursor.TakeInt(entry.silverLow) || !cursor.TakeInt(entry.silverHigh) ||
            !cursor.TakeInt(entry.scoreLow) || !cursor.TakeInt(entry.scoreHigh)) {
            reason = "neighbour needs ROOMID SILVERLOW SILVERHIGH SCORELOW SCOREHIGH";
            return false;
        }
        options.game.rooms.push_back(entry);
        return true;
    }
    if (word == "match") {
        std::string name, award;
        if (!TakeGbk(cursor, name)) {
            reason = "match needs \"NAME\"";
            return false;
        }
        // From here on SendStartData sends matchData instead of the game data.
        options.match = true;
        CopyToField(options.matchData.match.matchName, name);
        if (TakeGbk(cursor, award))
            CopyToField(options.matchData.match.awardUrlBase, award);
        return true;
    }
    if (word == "start") {
        std::string mode;
        cursor.TakeAnyWord(mode);
        // The mode affects the start data alone. With none, the cues are still scheduled when the
        // client reports its window.
        if (mode == "normal")
            options.startMode = StartMode::Normal;
        else if (mode == "none")
            options.startMode = StartMode::None;
        else if (mode == "mismatch")
            options.startMode = StartMode::OwnMismatch;
        else if (mode == "short")
            options.startMode = StartMode::CutShort;
        else {
            reason = "start is normal, none, mismatch or short";
            return false;
        }
        return true;
    }
    if (word == "sign") {
        std::string mode;
        cursor.TakeAnyWord(mode);
        if (mode == "answer")
            options.signMode = SignMode::Answer;
        else if (mode == "none")
            options.signMode = SignMode::None;
        else if (mode == "other-user")
            options.signMode = SignMode::OtherUser;
        else if (mode == "late")
            options.signMode = SignMode::Late;
        else {
            reason = "sign is answer, none, other-user or late";
            return false;
        }
        // The delay is accepted after every mode, but it is used for late answers only.
        if (cursor.TakeInt(number))
            options.lateSignMs = number;
        return true;
    }
    if (word == "cue") {
        std::string kind;
        Cue cue;
        if (!cursor.TakeAnyWord(kind) || !ParseCueKind(kind, cue.kind) || !cursor.TakeInt(cue.delayMs)) {
            reason = "cue needs looker|left|detail|nothing|close and MS";
            return false;
        }
        // USER and SEAT are optional, so both variables hold their defaults before the reads,
        // which relies on a failed TakeInt leaving them alone. With user 1000 and nothing after
        // MS, the cue is about user 1200 in seat 0.
        int32_t user = fields.userId + 200;
        int32_t seat = 0;
        cursor.TakeInt(user);
        cursor.TakeInt(seat);
        cue.userId = user;
        cue.seat = seat;
        // Takes the table as set so far, so the table line belongs above the cues.
        cue.table = fields.table;
        cue.player = MakePlayer(user, seat, "looker", cue.kind == Cue::Kind::LookerOnJoined ? 1 : 0);
        // A detail cue sends the listed player's full record in place of the made-up one, provided
        // the player line stands above the cue. Lookers are not searched.
        for (const PlayerRecord& known : options.game.players)
            if (known.userId == user && cue.kind == Cue::Kind::PlayerDetail)
                cue.player = known;
        options.cues.push_back(cue);
        return true;
    }
    reason = "unknown directive " + word;
    return false;
}

}  // namespace

// Leaves kind unchanged when the word is unknown.
bool ParseCueKind(const std::string& word, Cue::Kind& kind)
{
    if (word == "looker")
        kind = Cue::Kind::LookerOnJoined;
    else if (word == "left")
        kind = Cue::Kind::PlayerLeft;
    else if (word == "detail")
        kind = Cue::Kind::PlayerDetail;
    else if (word == "nothing")
        kind = Cue::Kind::Nothing;
    else if (word == "close")
        kind = Cue::Kind::CloseLink;
    else
        return false;
    return true;
}

bool ParseHallScenario(const std::string& text, const std::string& fileName, StandInOptions& options,
                       std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so messages give the line's real place in the
        // file, starting at 1.
        ++number;
        std::vector<gameserver::Token> tokens;
        std::string reason;
        if (!gameserver::Tokenize(line, tokens, reason)) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        if (tokens.empty())
            continue;
        LineCursor cursor(std::move(tokens));
        // A directive can succeed and still leave tokens, as in seat 3 4, where the 4 is not
        // consumed. That fails here with its own reason, while a directive that failed keeps the
        // reason it gave.
        if (!ParseDirective(cursor, options, reason) || (reason.empty() && !cursor.AtEnd())) {
            if (reason.empty())
                reason = "too much on the line";
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // Done after the loop so that the table line may stand anywhere in the file as far as these
    // two records are concerned.
    options.game.table.tableNo = options.fields.table;
    options.matchData.table.tableNo = options.fields.table;
    // Zero counts as not given. An id from room-record wins, otherwise the room directive's number
    // is used, so room 12 alone gives the record id 12.
    if (options.game.room.roomId == 0)
        options.game.room.roomId = options.fields.roomId;
    return true;
}

// The disk path also serves as the file name in front of parse errors.
bool LoadHallScenario(const std::string& diskPath, StandInOptions& options, std::string& error)
{
    std::string text;
    if (!platform::ReadWholeFile(diskPath, text)) {
        error = diskPath + ": cannot be read";
        return false;
    }
    return ParseHallScenario(text, diskPath, options, error);
}

}  // namespace hallstandin
