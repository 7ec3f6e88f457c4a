#pragma once
// The table board on the whole headless engine (tests/support/HeadlessEngine.h) at
// 1024 x 768, with the generated packages of the program folder,
// a game application with four seated players, the board attached with its area set,
// and builders of the table records from a seeded deal of the rules library.
// Tests of test_game use it; the program folder's packages come from the build.

#include "engine/core/EngineLog.h"
#include "framework/util/KvlLog.h"
#include "game/CVamuApp.h"
#include "game/LocalDeal.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuTableBoard.h"
#include "platform/Files.h"
#include "platform/RandomSource.h"
#include "platform/Screen.h"
#include "platform/TextCodec.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/ScriptedTableServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#ifndef ZABRIK_PROGRAM_DIR
#error "the board harness needs ZABRIK_PROGRAM_DIR, the build's program folder"
#endif

namespace testing_support {

// The game application with the hall's fields of a seated table and four players.
class BoardApp : public CVamuApp {
public:
    static constexpr int kFirstUserId = 5001;

    // Own user kFirstUserId + ownSeat at that seat of table 3 in room 9; every seat taken
    // by user kFirstUserId + seat named "P<seat>".
    void SeatFour(int ownSeat)
    {
        gameId_ = 30;
        roomRecord_.roomId = 9;
        tableRecord_.tableNo = 3;
        seat_ = ownSeat;
        userId_ = kFirstUserId + ownSeat;
        lookOn_ = 0;
        for (int seat = 0; seat < 4; ++seat) {
            PlayerRecord& player = GetSeatPlayer(seat);
            player = PlayerRecord{};
            player.userId = kFirstUserId + seat;
            const std::string name = "P" + std::to_string(seat);
            std::memcpy(player.name, name.c_str(), name.size());
        }
    }
    void SetLookOn(int on) { lookOn_ = on; }
    void SetSmallScreen(int on) { smallScreen_ = on; }
    void SetRoomConfigs(int32_t configs) { roomRecord_.configs = configs; }
    void SetPlayingFlag(int on) { playing_ = on; }
    void SetMatch(int on) { match_ = on; }
    // The game records no replays; tests that record turn this on.
    int IsRecordingReplay() override { return recording; }
    int recording = 0;
};

// The usable screen of a desktop (1024 x 768) and a system folder of its own, while it
// lives.
class DesktopScreen {
public:
    explicit DesktopScreen(const TempFolder& system) : before_(platform::UsableScreenSize())
    {
        platform::SetUsableScreenSize({1024, 768});
        platform::SetSystemFolder(system.Path());
    }
    ~DesktopScreen()
    {
        platform::SetSystemFolder("");
        platform::SetUsableScreenSize(before_);
    }

private:
    platform::ScreenSize before_;
};

class BoardHarness : public HeadlessEngineTest {
protected:
    static constexpr int kTableWidth = 1024;
    static constexpr int kTableHeight = 768;

    BoardHarness()
    {
        paint->SetSize(kTableWidth, kTableHeight);
        objects->SetViewSize(kTableWidth, kTableHeight);
        objects->SetViewCentre(kTableWidth / 2, kTableHeight / 2);
        StartRunLog();
        LoadPackages();
        app.SeatFour(0);
        frame = new RecordingFrameObject();
        objects->AddObject(frame, nullptr);
        app.SetFrameObject(frame);
        subSystem = new Actor();
        subSystem->SetName("SubSystem");
        objects->AddObject(subSystem, nullptr);
        subSystem->onMessage = [this](EngineMessage& message) {
            if (message.code == EV_CHAT_NOTICE && message.param != 0)
                chatLines.emplace_back(reinterpret_cast<const char*>(message.param));
        };
    }
    ~BoardHarness() override
    {
        app.SetFrameObject(nullptr);
        app.Client().Disconnect();
        KvlLogClose();
    }

    // A card id of the first deck: face value 1 (the two) .. 13 (the ace), suit 0..3.
    static int CardOf(int value, int suit, int deck = 0) { return deck * 54 + suit * 13 + value - 1; }

    // The own hand holds exactly these ids, face up, arranged by the board; every other
    // card object is back in the pile.
    void GiveOwnHand(const std::vector<int>& ids)
    {
        for (VamuCardSprite* card : board->cards)
            if (card != nullptr) {
                card->Reset();
                card->Update();
            }
        for (size_t k = 0; k < ids.size() && k < kBoardCards; ++k) {
            VamuCardSprite* card = board->cards[k];
            card->BindInput(1);
            card->state = CARD_IN_HAND;
            card->owner = app.GetSeat();
            card->view = 0;
            card->faceUp = 1;
            card->cardId = ids[k];
            card->position = static_cast<int>(k);
        }
        board->ArrangeHand(board->sortType);
    }
    // The reading of the ids as one play of the types (empty when none).
    static CardCombo Reading(const std::vector<int>& ids, int types = kAllPlayTypes)
    {
        CVamuRules rules;
        rules.SetLevelFace(CVamuRules::BoardRules().GetLevelFace());
        CardCombo none{};
        ClearCombo(none);
        CardComboList list;
        ZeroComboList(list);
        if (!rules.FindAllCombinations(0, ids.data(), static_cast<int>(ids.size()), list, none, types) ||
            list.count == 0)
            return none;
        rules.PickStrongestCombination(list);
        return list.entries[0];
    }
    // The last play on the table: a seat (-1: the own seat leads) and its play.
    void SetLastPlay(int seat, const CardCombo& play)
    {
        TableSnapshot* snapshot = app.TableState().GetSnapshot();
        snapshot->lastPlaySeat = seat;
        snapshot->lastPlay = play;
    }
    // The ids of the own selected cards, ascending.
    std::vector<int> SelectedIds()
    {
        std::vector<int> ids;
        for (VamuCardSprite* card : board->OwnHand())
            if (card->selected)
                ids.push_back(card->cardId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Sends the board a message about a card, as its listeners do.
    void CardMessage(uint32_t code, VamuCardSprite* card)
    {
        EngineMessage message(board->GetId(), code, 0, reinterpret_cast<uintptr_t>(card));
        board->OnMessage(message);
    }
    void BoardMessage(uint32_t code, uintptr_t param = 0, uintptr_t data = 0)
    {
        EngineMessage message(board->GetId(), code, param, data);
        board->OnMessage(message);
    }

    // Every package of the program folder's skins folder.
    void LoadPackages()
    {
        const std::string skins = std::string(ZABRIK_PROGRAM_DIR) + "/skins";
        for (const std::string& name : platform::ListDirectory(skins))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zqr") == 0) {
                EXPECT_GT(resources->AddPackageFile(platform::Utf8ToGbk(skins + "/" + name)), 0) << name;
            }
    }

    // Attaches the board (of the game's class or one derived from it) and sets its area.
    template <class Board = VamuTableBoard>
    Board& AddBoard(EngineRect area = {0, 0, kTableWidth, kTableHeight})
    {
        Board* made = new Board();
        board = made;
        objects->AddObject(board, nullptr);
        board->SetArea(area);
        return *made;
    }
    // Seats the plates of the four seats and lays them out.
    void SeatPlates()
    {
        for (int seat = 0; seat < 4; ++seat)
            if (VamuPlayerBoard* plate = board->PlateOfSeat(seat)) {
                plate->SetSeat(seat);
                plate->LayoutBySeat();
            }
    }

    // A seeded deal of the rules library: the four hands, the level and the turned card.
    static DealtHands SeededDeal(uint64_t seed) { return SeededTable(seed, 0).hands; }

    // The records of a seeded deal as the server sends them to a seat: the deal start
    // (its head) and the table snapshot, with the hands they were made from.
    struct SeededRecords {
        std::vector<uint8_t> dealStart;
        std::vector<uint8_t> snapshot;
        DealtHands hands;
    };
    static SeededRecords SeededTable(uint64_t seed, int viewer)
    {
        CVamuRules rules;
        platform::RandomSource shuffle(seed);
        platform::RandomSource seats(seed + 1);
        rules.SetShuffleSource(shuffle);
        rules.SetRandomSource(seats);
        std::string error;
        SeededRecords out;
        EXPECT_TRUE(StartLocalDeal(rules, error)) << error;
        out.dealStart.assign(static_cast<size_t>(rules.DealStartSize()), 0);
        EXPECT_GT(rules.BuildDealStart(out.dealStart.data(), rules.DealStartSize(), viewer, false), 0);
        out.snapshot.assign(static_cast<size_t>(rules.SnapshotSize()), 0);
        EXPECT_GT(rules.BuildSnapshot(out.snapshot.data(), rules.SnapshotSize(), viewer, false), 0);
        out.hands = TakeDealtHands(rules);
        return out;
    }
    // The deal start stored in the table state as the notification handler stores it.
    void StoreDealStart(const std::vector<uint8_t>& record)
    {
        app.TableState().StoreDealStart(record.data(), record.size());
    }
    DealStartRecord& DealHead() { return app.TableState().GetDealStart(); }
    // The snapshot copied into the table state as the notification handler copies it.
    void StoreSnapshot(const std::vector<uint8_t>& record)
    {
        std::span<uint8_t> bytes = app.TableState().SnapshotBytes();
        std::fill(bytes.begin(), bytes.end(), 0);
        std::copy_n(record.begin(), std::min(record.size(), bytes.size()), bytes.begin());
    }

    // Puts the hands into the board's card objects as a finished deal leaves them: the
    // own hand face up in showing order, the others hidden (ids -1), each laid out.
    void LayOutDeal(const DealtHands& dealt)
    {
        const int own = app.GetSeat();
        size_t next = 0;
        for (int seat = 0; seat < 4; ++seat) {
            const std::vector<int>& hand = dealt.hands[static_cast<size_t>(seat)];
            for (size_t k = 0; k < hand.size() && next < kBoardCards; ++k) {
                VamuCardSprite* card = board->cards[next++];
                card->Reset();
                card->BindInput(1);
                card->state = CARD_IN_HAND;
                card->owner = seat;
                card->view = board->SeatToView(seat);
                card->selected = 0;
                card->faceUp = seat == own ? 1 : 0;
                card->cardId = seat == own ? hand[k] : -1;
                card->position = static_cast<int>(k);
            }
        }
        for (int seat = 0; seat < 4; ++seat)
            board->RelayoutSeatCards(seat);
    }

    // How many sounds the audio backend started so far.
    size_t SoundsStarted() const
    {
        size_t n = 0;
        for (const std::string& call : audio->Calls())
            n += call.rfind("Play ", 0) == 0;
        return n;
    }
    // The board with sound effects on (the settings' default is off).
    void AddSoundingBoardWithDeal(uint64_t seed)
    {
        app.SoundEffect = 1;
        AddBoard();
        SeatPlates();
        LayOutDeal(SeededDeal(seed));
    }

    // The engine run log's text (the log is written into the program folder).
    static std::string RunLog()
    {
        std::string text;
        platform::ReadWholeFile(platform::ProgramFolder() + "/" + kRunLogName, text);
        return text;
    }

    TempFolder system;
    DesktopScreen screen{system};
    BoardApp app;
    ScriptedTableServer table;
    RecordingFrameObject* frame = nullptr;
    Actor* subSystem = nullptr;
    // The chat notices the system-bar container received (GBK).
    std::vector<std::string> chatLines;
    // Whether a chat line (GBK) holds the UTF-8 text.
    bool ChatHas(const char8_t* text)
    {
        const std::string wanted = reinterpret_cast<const char*>(text);
        for (const std::string& line : chatLines)
            if (platform::GbkToUtf8(line).find(wanted) != std::string::npos)
                return true;
        return false;
    }
    VamuTableBoard* board = nullptr;
};

}  // namespace testing_support
