#include "tools/gameserver/TableFaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameserver_test {
namespace {

using gameserver::FaultKind;
using gameserver::TableFaultOptions;
using gameserver::TableFaults;
using Action = TableFaultOptions::Action;

// What became of each unit ('P' a play, 'r' a reply, 'u' another notification): '.'
// sent, 'x' held back, 'c' a wrong CRC, 's' cut short, 'd' sent, then the connection
// closes.
std::string Outcome(TableFaultOptions options, const std::string& units)
{
    TableFaults faults(options);
    std::string out;
    for (char unit : units) {
        TableFaults::Decision d = faults.Before(unit == 'r', unit == 'P');
        char c = '.';
        if (!d.send)
            c = 'x';
        else if (d.closeAfter)
            c = 'd';
        else if (d.fault && d.fault->kind == FaultKind::WrongCrc)
            c = 'c';
        else if (d.fault && d.fault->kind == FaultKind::ShortData && d.fault->value == options.shortBytes)
            c = 's';
        else if (d.fault)
            c = '?';
        out.push_back(c);
    }
    return out;
}

TEST(TableFaultsTest, EachHookActsOnceItsPlaysWentOut)
{
    struct Case {
        Action action;
        int32_t afterPlays;
        const char* units;
        const char* outcome;
    };
    const Case cases[] = {
        {Action::None, 1, "uPuPuP", "......"},
        {Action::Stop, 2, "uPuPuPu", "....xxx"},
        {Action::Stop, 0, "uPuP", "...."},  // never reached
        {Action::Drop, 1, "uPuP", ".d.."},
        {Action::WrongCrc, 1, "uPuPu", "..c.."},
        {Action::WrongCrc, 2, "PPPP", "..c."},  // the unit after the second play
        {Action::WrongCrc, 1, "PrruP", "...c."},  // a notification, never a reply
        {Action::ShortPlay, 1, "PuuPP", "...s."},  // the next play, not the units between
        {Action::ShortPlay, 3, "PP", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " after " + std::to_string(c.afterPlays));
        TableFaultOptions options;
        options.action = c.action;
        options.afterPlays = c.afterPlays;
        options.shortBytes = 32;
        EXPECT_EQ(Outcome(options, c.units), c.outcome);
    }
}

TEST(TableFaultsTest, PlaysAreCountedWhateverTheHook)
{
    TableFaults faults;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(faults.Before(false, true).send);
        EXPECT_TRUE(faults.Before(true, false).send);
    }
    EXPECT_EQ(faults.PlaysSent(), 5);
}

}  // namespace
}  // namespace gameserver_test
