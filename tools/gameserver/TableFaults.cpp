/*
 * Decides for a unit of the table whether it is sent, damaged or followed by a closed connection.
 * Plays are counted up to options_.afterPlays, where the chosen action takes effect at once or
 * arms a fault for a later unit. Stopping is final, while an armed fault is used up by the first
 * unit that fits.
 */
#include "tools/gameserver/TableFaults.h"

namespace gameserver {

TableFaults::Decision TableFaults::Before(bool isReply, bool isPlay)
{
    using Action = TableFaultOptions::Action;
    Decision decision;
    if (stopped_) {
        decision.send = false;
        return decision;
    }
    if (armed_ && options_.action == Action::WrongCrc && !isReply) {
        decision.fault = Fault{FaultKind::WrongCrc, 0, false};
        armed_ = false;
    } else if (armed_ && options_.action == Action::ShortPlay && isPlay) {
        decision.fault = Fault{FaultKind::ShortData, options_.shortBytes, false};
        armed_ = false;
        return decision;  // the damaged play counts for nothing
    }
    if (!isPlay)
        return decision;
    // The count is raised first, so afterPlays of 1 means the first play; testing for equality
    // keeps later plays from triggering again.
    if (++plays_ != options_.afterPlays)
        return decision;
    switch (options_.action) {
    case Action::Stop:
        stopped_ = true;
        break;
    case Action::Drop:
        decision.closeAfter = true;
        break;
    case Action::WrongCrc:
    case Action::ShortPlay:
        // Set after the armed checks above, so the play that triggers it still goes out whole.
        armed_ = true;
        break;
    case Action::None:
        break;
    }
    return decision;
}

}  // namespace gameserver
