/*
 * Builds server payloads at fixed byte offsets, hands them to the app's handlers and checks what
 * lands in the seat and match records. Payload size is passed along with the data, and the
 * handlers are expected to take only entries that fit whole, whatever count the payload claims.
 * Steps inside one test share the same app object, so own seat and records carry over and the
 * order of the steps matters. Some tests also check which calls reach the frame object and with
 * what bytes.
 */
#include "tests/framework/app/RecordsFixture.h"

namespace records_test {
namespace {

// A 211028 payload: table at +4, count at +8, user ids from +12, entries from +64.
Bytes TablePlayers(int table, int count, const std::vector<NetPlayerRecord>& entries)
{
    // The count is a separate argument from the entries, so a payload can claim more than it
    // carries. Put grows the buffer past these 64 bytes as entries are added.
    Bytes data(64);
    PutWord(data, 4, table);
    PutWord(data, 8, count);
    // Thirteen ids of 4 bytes from offset 12 end exactly at 64. A fourteenth would lie over the
    // first entry.
    for (size_t i = 0; i < entries.size() && i < 13; ++i)
        PutWord(data, 12 + 4 * i, entries[i].userId);
    for (size_t i = 0; i < entries.size(); ++i)
        Put(data, 64 + 136 * i, entries[i]);
    return data;
}

// Ids and seats both rise by one per entry. The default of 101 puts the own user first; a start of
// 99 puts that user at index 2.
std::vector<NetPlayerRecord> Entries(int n, int firstUser = 101)
{
    std::vector<NetPlayerRecord> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(NetPlayer(firstUser + i, i, "玩家"));
    return entries;
}

TEST_F(RecordsTest, NetAndPlayerRecordsConvertBothWays)
{
    // Must come before the conversion, which looks up levelText from the numeric level.
    app->SetLevelName(3, "高手");
    NetPlayerRecord net = NetPlayer(555, 2, "张三", "小张");
    net.flags = 0x1001;
    net.value8 = 12;
    net.sex = 1;
    net.value24 = 24;
    net.value28 = 28;
    net.status = 32;
    net.silver = 840;
    net.level = 3;
    net.score = 920;
    net.value96 = 96;
    net.wins = 1;
    net.losses = 2;
    net.draws = 3;
    net.bouts = 6;
    net.seconds = 125;
    PlayerRecord p;
    std::memset(&p, 0x5A, sizeof p);  // every byte is written
    app->NetToPlayerRecord(p, net);
    EXPECT_EQ(p.userId, 555);
    EXPECT_EQ(p.flags, 0x1001u);
    EXPECT_EQ(p.value8, 12);
    EXPECT_STREQ(p.name, "张三");
    EXPECT_STREQ(p.secondName, "小张");
    EXPECT_EQ(p.sex, 1);
    EXPECT_EQ(p.value72, 24);
    EXPECT_EQ(p.value116, 28);
    EXPECT_EQ(p.status, 32);
    EXPECT_EQ(p.silver, 840);
    EXPECT_EQ(p.level, 3);
    EXPECT_STREQ(p.levelText, "高手");
    EXPECT_EQ(p.score, 920);
    // Whole minutes only: 125 / 60 gives 2. The full 125 stays in seconds, so the way back loses
    // nothing.
    EXPECT_EQ(p.minutes, 2);  // 125 s
    EXPECT_EQ(p.value112, 96);
    EXPECT_EQ(p.bouts, 6);
    EXPECT_EQ(p.seconds, 125);
    EXPECT_EQ(p.tableNo, 7);
    EXPECT_EQ(p.seat, 2);
    // Both fields held the 0x5A fill before the call, so the zeros show that the conversion clears
    // them.
    EXPECT_EQ(p.lookOn, 0);
    EXPECT_EQ(p.cardViewRefused, 0);

    NetPlayerRecord back;
    std::memset(&back, 0x5A, sizeof back);
    app->PlayerToNetRecord(back, p);
    // Compares the raw bytes, including those after the end of each text. Since back was filled
    // with 0x5A, a byte that PlayerToNetRecord leaves unwritten fails here.
    EXPECT_EQ(std::memcmp(&back, &net, sizeof net), 0);

    // p still holds the level text from the first conversion, so an unknown level has to empty it
    // and not just skip the copy.
    net.level = 4;  // no name for this level
    app->NetToPlayerRecord(p, net);
    EXPECT_STREQ(p.levelText, "");
}

TEST_F(RecordsTest, MatchRecordToSeatRecordTakesTheOwnSeat)
{
    MatchPlayerRecord m{};
    m.userId = 101;
    m.flags = 1;
    m.value8 = 8;
    m.value12 = 12;
    m.value16 = 16;
    CopyToField(m.name, "选手");
    m.silver = 192;
    m.score = 188;
    m.wins = 196;
    m.bouts = 208;
    m.value212 = 212;
    m.value216 = 216;
    // Starts from a used record, which tells fields that are cleared (lookOn) from fields that are
    // left alone (score stays 77 although the match record has 188).
    PlayerRecord p = Player(1, 1, "x");
    p.score = 77;
    p.lookOn = 1;
    // The last two arguments are seat and table. User 101 is the own user, so the app's own seat
    // and table are updated along with the record.
    app->MatchPlayerToSeatRecord(p, m, 5, 33);
    EXPECT_EQ(p.userId, 101);
    EXPECT_EQ(p.sex, 8);
    EXPECT_EQ(p.value72, 12);
    EXPECT_EQ(p.status, 16);
    EXPECT_STREQ(p.name, "选手");
    EXPECT_EQ(p.silver, 192);
    EXPECT_EQ(p.score, 77);  // not set
    EXPECT_EQ(p.wins, 196);
    EXPECT_EQ(p.value112, 212);
    EXPECT_EQ(p.seconds, 216);
    EXPECT_EQ(p.tableNo, 33);
    EXPECT_EQ(p.seat, 5);
    EXPECT_EQ(p.lookOn, 0);  // bytes 148..171 zero
    EXPECT_EQ(app->GetSeat(), 5);
    EXPECT_EQ(app->GetOwnTable(), 33);
    // Another user's record must not move the own seat, which stays 5 although this one is given
    // seat 6.
    m.userId = 102;
    app->MatchPlayerToSeatRecord(p, m, 6, 34);
    EXPECT_EQ(app->GetSeat(), 5);
}

TEST_F(RecordsTest, CountsSeatsAndTextsFromTheServerStayInTheirFields)
{
    // A count of 12 with 12 entries: eight seats, the own user at index 2.
    std::vector<NetPlayerRecord> twelve = Entries(12, 99);
    Bytes data = TablePlayers(9, 12, twelve);
    app->OnTablePlayers(data.data(), data.size());
    EXPECT_EQ(app->GetTablePlayerCount(), 8);
    EXPECT_EQ(app->GetSeat(), 2);
    EXPECT_EQ(app->GetOwnTable(), 9);
    EXPECT_EQ(app->GetTableNo(), 9);
    // Ids 99 to 106 fill the eight seats; 107 to 110 are dropped.
    for (int seat = 0; seat < 8; ++seat)
        EXPECT_EQ(app->GetSeatUserId(seat), 99 + seat) << seat;

    // Cut in the middle of the third entry: two seats.
    data = TablePlayers(9, 4, Entries(4));
    // The size is now 386 bytes, and (386 - 64) / 136 leaves two whole entries although the header
    // says 4.
    data.resize(64 + 136 * 2 + 50);
    // A wrong seat on purpose: the 0 expected below must come from finding the own user at index
    // 0.
    app->seat_ = 3;
    app->OnTablePlayers(data.data(), data.size());
    EXPECT_EQ(app->GetTablePlayerCount(), 2);
    EXPECT_EQ(app->GetSeatUserId(1), 102);
    // Seat 2 held user 101 after the previous payload, so this shows that old records do not
    // survive a shorter table.
    EXPECT_EQ(app->GetSeatUserId(2), 0);
    EXPECT_EQ(app->GetSeat(), 0);

    // Without the own user id (a looker-on): the own seat stays.
    app->seat_ = 3;
    data = TablePlayers(9, 2, Entries(2, 500));
    app->OnTablePlayers(data.data(), data.size());
    EXPECT_EQ(app->GetSeat(), 3);
    // Short of everything.
    app->OnTablePlayers(data.data(), 3);
    // Three bytes do not even reach the count at offset 8, so it reads as zero.
    EXPECT_EQ(app->GetTablePlayerCount(), 0);
    app->OnTablePlayers(nullptr, 0);

    // 211700: an entry for seat 9 is skipped.
    Bytes table(68);
    // This header is 68 bytes long, with the table number at 8 and the own seat at 12. The own
    // seat is given directly and not searched for by user id.
    PutWord(table, 8, 4);
    PutWord(table, 12, 1);
    PutWord(table, 16, 3);
    Put(table, 68, NetPlayer(301, 2, "甲"));
    Put(table, 68 + 136, NetPlayer(302, 9, "乙"));
    Put(table, 68 + 272, NetPlayer(303, -1, "丙"));
    app->OnTableData(table.data(), table.size());
    EXPECT_EQ(app->GetSeat(), 1);
    EXPECT_EQ(app->GetTableNo(), 4);
    // Entries go to the seat each one carries, not to their position: the first entry lands in
    // seat 2. Seat -1 is refused just like 9.
    EXPECT_EQ(app->GetSeatUserId(2), 301);
    EXPECT_FALSE(app->IsSeated(302));
    EXPECT_FALSE(app->IsSeated(303));

    // 211910: a 52-byte name of two-byte characters is cut at 30 bytes (15 characters).
    SeatFour();
    Bytes names(52 * 8);
    std::string wide;
    for (int i = 0; i < 26; ++i)
        wide += "中";
    // Fills the second 52-byte slot to its last byte, so there is no terminating zero for the copy
    // to stop at.
    std::memcpy(names.data() + 52, wide.data(), 52);
    std::memcpy(names.data(), "abc", 3);
    app->SetSeatNames(names.data(), names.size());
    // The field has room for 31 bytes and a zero, as the match table test shows with single-byte
    // text. Byte 31 here would be the first half of a character, so the cut falls back to 30.
    EXPECT_EQ(std::string(app->seatPlayers_[1].name), wide.substr(0, 30));
    EXPECT_STREQ(app->seatPlayers_[1].secondName, "二");  // untouched
    EXPECT_STREQ(app->seatPlayers_[0].name, "abc");
    EXPECT_EQ(app->seatPlayers_[4].name[0], '\0');  // an empty seat keeps nothing
    // A short block changes only the names it holds whole.
    app->SetSeatNames(names.data(), 60);
    // Sixty bytes hold the first slot and only 8 bytes of the second, so seat 1 keeps the name
    // from the call before.
    EXPECT_STREQ(app->seatPlayers_[0].name, "abc");
    EXPECT_EQ(std::string(app->seatPlayers_[1].name), wide.substr(0, 30));

    // 211510: an unterminated level text is cut to 15 bytes and a zero.
    Bytes bout(48 + 40, 'A');
    std::memset(bout.data(), 0, 48);
    // The seat is at offset 4, the level at 44 and the level text starts at 48, followed by 40
    // letters without a zero.
    PutWord(bout, 4, 3);
    PutWord(bout, 44, 6);
    app->OnBoutScores(bout.data(), bout.size());
    EXPECT_EQ(std::string(app->seatPlayers_[3].levelText), std::string(15, 'A'));
    EXPECT_EQ(app->seatPlayers_[3].level, 6);
    PutWord(bout, 4, 9);  // seat outside the records
    app->OnBoutScores(bout.data(), bout.size());
    app->OnBoutScores(bout.data(), 2);

    // UpdateOtherPlayers with a count of 20: eight entries at most, not the own seat.
    Bytes others(60);
    // Three limits meet here: the count says 20, the buffer holds ten entries and there are eight
    // seats. The smallest one wins.
    PutWord(others, 8, 20);
    for (int i = 0; i < 10; ++i)
        Put(others, 60 + 136 * i, NetPlayer(600 + i, i, "他"));
    // Seat 1 still has user 102 from SeatFour. Had its entry been taken, it would read 601.
    app->seat_ = 1;
    app->UpdateOtherPlayers(others.data(), others.size());
    EXPECT_EQ(app->GetSeatUserId(0), 600);
    EXPECT_EQ(app->GetSeatUserId(1), 102);  // the own seat's entry is not taken
    EXPECT_EQ(app->GetSeatUserId(7), 607);
}

TEST_F(RecordsTest, MatchTableDataIsClampedToEightRecords)
{
    app->match_ = 1;
    MatchTableHeader header{};
    header.roomId = 71;
    header.matchId = 72;
    header.tableNo = 73;
    // Twelve is claimed and twelve records really follow, so only the size of the arrays can limit
    // the count to eight.
    header.playerCount = 12;
    Bytes data;
    Put(data, 0, header);
    for (int i = 0; i < 12; ++i) {
        MatchPlayerRecord m{};
        m.userId = 700 + i;
        std::memset(m.name, 'n', sizeof m.name);  // unterminated
        Put(data, 244 + 288 * i, m);
    }
    EXPECT_EQ(app->OnMatchTableData(data.data(), data.size()), 1);
    EXPECT_EQ(app->GetRoomId(), 71);
    EXPECT_EQ(app->GetMatchId(), 72);
    EXPECT_EQ(app->GetTableNo(), 73);
    EXPECT_EQ(app->GetTablePlayerCount(), 8);
    EXPECT_EQ(app->GetSeatUserId(7), 707);
    // The seat is the record's index in the payload, and the table number comes from the header.
    EXPECT_EQ(app->seatPlayers_[7].seat, 7);
    EXPECT_EQ(app->seatPlayers_[7].tableNo, 73);
    // An unterminated name is cut to 31 bytes and a zero in both the seat record and the match
    // record.
    EXPECT_EQ(std::string(app->seatPlayers_[7].name), std::string(31, 'n'));
    EXPECT_EQ(std::string(app->matchPlayers_[0].name), std::string(31, 'n'));

    // Cut after three and a half records.
    data.resize(244 + 288 * 3 + 100);
    app->OnMatchTableData(data.data(), data.size());
    // The header still says 12, but (1208 - 244) / 288 gives three whole records. Index 3 held
    // user 703 from the first call and has to be emptied.
    EXPECT_EQ(app->GetTablePlayerCount(), 3);
    EXPECT_EQ(app->GetSeatUserId(3), 0);
    EXPECT_EQ(app->matchPlayers_[3].userId, 0);
}

TEST_F(RecordsTest, MatchSeatDataReadsWhatTheReplyHolds)
{
    app->match_ = 1;
    // No own seat yet, so the 0 expected below is set by the handler.
    app->seat_ = -1;
    Bytes reply(328);
    PutWord(reply, 0, 101);
    // The match state starts at 260, between the record's first part and the word at 296, so the
    // reply is not a straight image of the match record. The stage is the state's third word.
    PutWord(reply, 260 + 8, 500);  // the match stage
    PutWord(reply, 296, 4711);     // the word for record +264
    app->OnMatchSeatData(reply.data(), reply.size());
    EXPECT_EQ(app->GetSeat(), 0);
    EXPECT_EQ(app->matchPlayers_[0].userId, 101);
    EXPECT_EQ(app->matchPlayers_[0].value264, 4711);
    EXPECT_EQ(app->GetMatchStage(), 500);
    EXPECT_EQ(app->GetSeatUserId(0), 101);
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"OnMatchSeatData"});

    // A reply of 100 bytes: the match state and the word at +296 read as zeros.
    reply.resize(100);
    app->OnMatchSeatData(reply.data(), reply.size());
    // The stage was 500 after the full reply, so zero shows that the missing part is cleared and
    // not left as it was. The user id lies within the 100 bytes and is still read.
    EXPECT_EQ(app->GetMatchStage(), 0);
    EXPECT_EQ(app->matchPlayers_[0].value264, 0);
    EXPECT_EQ(app->matchPlayers_[0].userId, 101);
}

TEST_F(RecordsTest, EnterAndMatchRepliesReachTheFrameObject)
{
    app->seat_ = -1;
    Bytes data{1, 2, 3};
    app->OnEnterGameOk(data.data(), data.size());
    EXPECT_EQ(app->GetSeat(), 0);
    EXPECT_EQ(app->IsPlaying(), 0);
    app->seat_ = -1;
    app->OnEnterLookOnOk(data.data(), data.size());
    EXPECT_EQ(app->GetSeat(), 0);
    EXPECT_EQ(app->IsPlaying(), 1);
    // Without this, the 1 expected after OnEnterGameRunning could be left over from
    // OnEnterLookOnOk.
    app->ClearPlaying();
    // A seat that is already known must survive OnEnterGameRunning, unlike the -1 that the two
    // calls above turn into 0.
    app->seat_ = 2;
    app->OnEnterGameRunning(data.data(), data.size());
    EXPECT_EQ(app->GetSeat(), 2);
    EXPECT_EQ(app->IsPlaying(), 1);
    app->OnMatchNoSignUp(data.data(), 1);
    app->OnMatchWashout(nullptr, 0);
    app->OnMatchStartedAlready(nullptr, 0);
    app->OnMatchEnded(nullptr, 0);
    app->OnMatchSystemCancel(nullptr, 0);
    app->OnMatchSelfCancel(nullptr, 0);
    app->OnMatchSignUpChecking(nullptr, 0);
    app->OnMatchSignUpRejected(nullptr, 0);
    app->OnMatchLate(nullptr, 0);
    // The frame's method names differ from the app's in places: OnMatchStartedAlready arrives as
    // OnMatchStarted, and OnMatchSignUpRejected as OnMatchRejected. The order must match the calls
    // exactly.
    const std::vector<std::string> expected = {
        "OnEnterGameOk",    "OnEnterLookOnOk",     "OnEnterGameRunning",  "OnMatchNoSignUp",
        "OnMatchWashout",   "OnMatchStarted",      "OnMatchEnd",          "OnMatchSystemCancel",
        "OnMatchSelfCancel", "OnMatchSignUpCheck", "OnMatchRejected",     "OnMatchLate",
    };
    EXPECT_EQ(frame->CallNames(), expected);
    EXPECT_EQ(frame->calls[0].data, data);
    // OnMatchNoSignUp got the same three-byte buffer with a length of 1, so only its first byte
    // may be passed on.
    EXPECT_EQ(frame->calls[3].data, Bytes{1});
}

TEST_F(RecordsTest, TableInfoAndReplayPlayerBlocks)
{
    Bytes info(68);
    PutWord(info, 0, 31);
    PutWord(info, 4, 32);
    PutWord(info, 8, 3);
    // The word at 16 holds the room options, where 0x4 marks a silver room, and the word at 64
    // holds the room configs, where 0x1000 is bit 12.
    PutWord(info, 16, 0x4);
    PutWord(info, 64, 0x1000);
    app->SetTableInfo(info.data(), info.size());
    EXPECT_EQ(app->GetRoomId(), 31);
    EXPECT_EQ(app->GetTableNo(), 32);
    EXPECT_EQ(app->GetTablePlayerCount(), 3);
    EXPECT_TRUE(app->IsSilverRoom());
    EXPECT_TRUE(app->IsRoomConfigBit12());

    Bytes block(128);
    PutWord(block, 0, 808);
    PutWord(block, 12, 3);
    // Copies two characters of two bytes each; the zero-filled block supplies the terminator.
    std::memcpy(block.data() + 28, "回放", 4);
    std::memset(block.data() + 84, 'L', 16);  // an unterminated level text
    PutWord(block, 76, 1234);
    PutWord(block, 100, 99);
    PutWord(block, 124, 3600);
    PlayerRecord p;
    app->PlayerFromReplayBlock(p, block.data(), block.size());
    EXPECT_EQ(p.userId, 808);
    EXPECT_EQ(p.seat, 3);
    EXPECT_STREQ(p.name, "回放");
    EXPECT_EQ(p.silver, 1234);
    EXPECT_EQ(p.score, 99);
    EXPECT_EQ(p.seconds, 3600);
    EXPECT_EQ(std::string(p.levelText), std::string(15, 'L'));
    // Thirty bytes cover the user id and two bytes of the name. Silver lies at 76, so it must read
    // as 0 and not keep the 1234 that p has from the call above.
    app->PlayerFromReplayBlock(p, block.data(), 30);  // cut inside the name
    EXPECT_EQ(p.userId, 808);
    EXPECT_EQ(p.silver, 0);
}

}  // namespace
}  // namespace records_test
