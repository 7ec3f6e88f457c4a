#pragma once
// Script hooks on what the table sends, counted in plays (notifications 221170): once
// the n-th play went out, the table goes silent, or the next notification carries a
// wrong CRC, or the next play arrives with only part of its data, or the connection
// closes after that play. Runs on the server's thread only.

#include "tools/gameserver/Scenario.h"

#include <cstdint>
#include <optional>

namespace gameserver {

constexpr int32_t kNotifyPlayId = 221170;

class TableFaults {
public:
    // What becomes of one unit of the table.
    struct Decision {
        bool send = true;
        std::optional<Fault> fault;  // damage to this unit
        bool closeAfter = false;     // the connection closes once it is written
    };

    explicit TableFaults(TableFaultOptions options = {}) : options_(options) {}

    // Called for every unit the table sends, in order: a reply, or a notification
    // (isPlay for a 221170).
    Decision Before(bool isReply, bool isPlay);
    int32_t PlaysSent() const { return plays_; }

private:
    TableFaultOptions options_;
    int32_t plays_ = 0;
    bool armed_ = false;
    bool stopped_ = false;
};

}  // namespace gameserver
