#pragma once
// The replay board of game rooms: the 108-byte header with the game id, the table block
// from the room and the table state, and player blocks from the seats' player records.

#include "framework/frame/ReplayBoard.h"

class ReplayBoardV1 : public ReplayBoard {
public:
    explicit ReplayBoardV1(CGameAppBase& app) : ReplayBoard(app, REPLAY_FORMAT_1) {}
    ~ReplayBoardV1() override = default;

    void StartRecording() override;
    void WriteTableBlock() override;
    void WritePlayerBlock(int seat) override;
    void RebuildTable() override;
    // Also kept disabled while stepping back is stopped.
    void UpdateButtons() override;
    // Game rooms: a deal start or the table's players start a recording (and are
    // recorded); game data, passes and plays are recorded; the deal result saves the file
    // and tells the chat where it went.
    void RecordNotification(int32_t id, const uint8_t* data, size_t length) override;
    bool IsReplayedId(int32_t id) const override;
};
