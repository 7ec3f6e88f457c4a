/*
 * Tests built on this header call the application directly and then read what it sent. Messages to
 * the named actors collect in their received lists, and the frame object keeps lists of its own
 * calls and boxes, so a test acts first and looks at those lists afterwards. SeatFour fills the
 * application's player tables, while the record builders and Put shape the bytes of an incoming
 * packet. When setup itself sends messages, ClearReceived belongs between the setup and the step
 * being tested.
 */
#pragma once
// An application with four seats in a headless engine: a recording frame object and
// recorder objects as the board, the system-bar container and its bars; record
// builders for the server's player entries.

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/util/GbkText.h"
#include "tests/engine/objects/ServiceObjectFixture.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/StubTableState.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"

#include "platform/Files.h"
#include "rules/TableRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace records_test {

using Bytes = std::vector<uint8_t>;

using StubTableState = testing_support::StubTableState;

// The using-declarations make inherited members public, so tests can set and read the
// application's state without going through messages.
class RecordsApp : public testing_support::TestGameApp {
public:
    using CGameAppBase::levelNames_;
    using CGameAppBase::mainWindow_;
    using CGameAppBase::matchId_;
    using CGameAppBase::matchPlayers_;
    using CGameAppBase::matchRanking_;
    using CGameAppBase::matchState_;
    using CGameAppBase::matchTableHeader_;
    using CGameAppBase::roomsList_;
    using CGameAppBase::roomsMode_;
    using CGameAppBase::scoreCount_;

    // Hands out the member itself, so this is never null, unlike the notify and client objects
    // below, which stay null until a test sets them.
    CTableStateSink* GetTableState() override { return &tableState; }
    CGameNotify* GetNotify() override { return notifyObject; }
    CGameClient* GetClient() override { return clientObject; }
    bool SendRoomSwitch(int targetRoom) override
    {
        // The request is only noted and reported as a success; no room changes.
        switches.push_back(targetRoom);
        return true;
    }

    StubTableState tableState;
    std::vector<int> switches;
    CGameNotify* notifyObject = nullptr;
    CGameClient* clientObject = nullptr;
};

inline NetPlayerRecord NetPlayer(int userId, int seat, const char* name, const char* secondName = "")
{
    // Value initialisation zeroes the fields not set here, so a test that needs another one must
    // fill it in afterwards.
    NetPlayerRecord r{};
    r.userId = userId;
    r.seat = seat;
    r.tableNo = 7;
    CopyToField(r.name, name);
    CopyToField(r.secondName, secondName);
    return r;
}

inline PlayerRecord Player(int userId, int seat, const char* name, const char* secondName = "", uint32_t flags = 0)
{
    // lookOn stays zero here, which is why SeatFour sets it by hand for the lookers-on.
    PlayerRecord r{};
    r.userId = userId;
    r.seat = seat;
    r.flags = flags;
    CopyToField(r.name, name);
    CopyToField(r.secondName, secondName);
    return r;
}

template <class T>
void Put(Bytes& data, size_t offset, const T& value)
{
    // The buffer grows but never shrinks, and a gap is filled with zeros: four bytes put at offset
    // 6 of an empty buffer give 10 bytes, the first six zero. Fields can therefore be written in
    // any order.
    if (data.size() < offset + sizeof value)
        data.resize(offset + sizeof value);
    // A byte copy works at an offset that is not aligned for T.
    std::memcpy(data.data() + offset, &value, sizeof value);
}

inline void PutWord(Bytes& data, size_t offset, int32_t value)
{
    // The int32_t parameter fixes the width at four bytes, whatever integer type the caller
    // passes.
    Put(data, offset, value);
}

class RecordsTest : public service_test::ServiceTest {
protected:
    RecordsTest()
    {
        platform::SetSystemFolder(system.Path());
        app = std::make_unique<RecordsApp>();
        frame = new testing_support::RecordingFrameObject();
        // The fixture keeps plain pointers to the frame object and the actors and deletes none of
        // them; they are handed to the object list.
        objects->AddObject(frame, nullptr);
        subSystem = AddActor("SubSystem");
        board = AddActor("MainGame");
        advertBar = AddActor("AdvertBar");
        userListBar = AddActor("UserListBar");
        inputBar = AddActor("InputBar");
        Frame();
        app->SetFrameObject(frame);
        // The same user and seat as the first player in SeatFour, so the application's own user is
        // the one at seat 0.
        app->userId_ = 101;
        app->seat_ = 0;
        app->gameId_ = 55;
    }
    ~RecordsTest() override
    {
        // The application lets go of the frame object and is destroyed first, while the base
        // fixture's engine objects still exist.
        app->SetFrameObject(nullptr);
        app.reset();
        platform::SetSystemFolder("");
    }

    service_test::Actor* AddActor(const char* name)
    {
        auto* actor = new service_test::Actor();
        actor->SetName(name);
        objects->AddObject(actor, nullptr);
        return actor;
    }
    static std::vector<uint32_t> Codes(const service_test::Actor* actor)
    {
        std::vector<uint32_t> codes;
        // Keeps codes from 80000000 to 89999999 in the order received, so other engine messages an
        // actor gets do not disturb a comparison.
        for (const EngineMessage& m : actor->received)
            if (m.code >= 80000000 && m.code < 90000000)
                codes.push_back(m.code);
        return codes;
    }
    void ClearReceived()
    {
        for (service_test::Actor* a : {subSystem, board, advertBar, userListBar, inputBar})
            a->received.clear();
        frame->calls.clear();
        frame->boxes.clear();
    }

    // Users 101 to 104 at seats 0 to 3; lookers-on 201 and 103 (also seated).
    void SeatFour()
    {
        app->seatPlayers_[0] = Player(101, 0, "甲");
        app->seatPlayers_[1] = Player(102, 1, "乙", "二");
        app->seatPlayers_[2] = Player(103, 2, "丙");
        app->seatPlayers_[3] = Player(104, 3, "丁", "", kPlayerFlagMember);
        app->lookerOns_[0] = Player(201, 1, "观", "", kPlayerFlagAdmin);
        app->lookerOns_[0].lookOn = 1;
        // User 103 is in both tables at seat 2, but the admin flag is set only in the looker-on
        // entry, so a test can tell which entry was used.
        app->lookerOns_[1] = Player(103, 2, "丙", "", kPlayerFlagAdmin);
        app->lookerOns_[1].lookOn = 1;
        app->tableRecord_.playerCount = 4;
    }

    testing_support::TempFolder system;
    std::unique_ptr<RecordsApp> app;
    testing_support::RecordingFrameObject* frame = nullptr;
    service_test::Actor* subSystem = nullptr;
    service_test::Actor* board = nullptr;
    service_test::Actor* advertBar = nullptr;
    service_test::Actor* userListBar = nullptr;
    service_test::Actor* inputBar = nullptr;
};

}  // namespace records_test
