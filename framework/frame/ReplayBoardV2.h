#pragma once
// The replay board of match rooms: the 172-byte header with the match name and id, the
// table block from the match table header and player blocks from the match records.

#include "framework/frame/ReplayBoard.h"

class ReplayBoardV2 : public ReplayBoard {
public:
    explicit ReplayBoardV2(CGameAppBase& app) : ReplayBoard(app, REPLAY_FORMAT_2) {}
    ~ReplayBoardV2() override = default;

    void StartRecording() override;
    void WriteTableBlock() override;
    void WritePlayerBlock(int seat) override;
    void RebuildTable() override;
    // Then uploads the written file when the match table asks for it.
    std::string SaveReplay(int write, bool& written) override;
    // Match rooms: the match table starts a recording (without being recorded); deal
    // starts, table snapshots and game data are recorded; the deal result saves the file.
    void RecordNotification(int32_t id, const uint8_t* data, size_t length) override;
    bool IsReplayedId(int32_t id) const override;
};
