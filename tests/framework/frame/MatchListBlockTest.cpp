/*
 * Checks one row of the match ranking list: the text of its last column, the background frame and
 * font that follow from style and highlight, the cut of a long name, and the answer to an area
 * resize. The fixture gives the skin five frames of different colours, so a pixel read back from
 * the canvas tells which frame was painted. The tests fill a record with Entry and turn it into a
 * row on the actor with NewBlock.
 */
#include "framework/frame/MatchListBlock.h"

#include "engine/objects/CanvasObject.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing_support::HeadlessEngineTest;

class MatchListBlockTest : public HeadlessEngineTest {
protected:
    MatchListBlockTest()
    {
        RegisterImage(MatchListBlock::kSkin, 20, 10, {0x101010, 0x202020, 0x303030, 0x404040, 0x505050});
        Image(MatchListBlock::kSkin);
    }
    MatchListBlock* NewBlock(const MatchRankingEntry& entry, int style)
    {
        auto* block = new MatchListBlock();
        actor->AddObject(block);
        // A failed Create is reported here but the row is still returned, since gtest's fatal
        // assertions cannot stand in a function that returns a value.
        EXPECT_TRUE(block->Create(actor->GetId(), 120, 24, entry, style));
        return block;
    }
    static MatchRankingEntry Entry(int32_t outFlag, int32_t state)
    {
        MatchRankingEntry entry{};
        entry.userId = 77;
        entry.score = 1250;
        entry.rank = 3;
        entry.outFlag = outFlag;
        entry.state = state;
        // Copies no terminator; the zeroes from the value initialisation end the name.
        std::memcpy(entry.name, "lin", 3);
        return entry;
    }
};

TEST_F(MatchListBlockTest, OutFlagShowsOutUnlessTheStateKeepsTheScore)
{
    EXPECT_EQ(NewBlock(Entry(1, -4), 1)->LastColumn(), "1250");
    EXPECT_EQ(NewBlock(Entry(1, 0), 1)->LastColumn(), "出局");
    EXPECT_EQ(NewBlock(Entry(0, 0), 1)->LastColumn(), "1250");
}

TEST_F(MatchListBlockTest, HighlightUsesFrameZeroAndItsColour)
{
    MatchListBlock* own = NewBlock(Entry(0, 0), MatchListBlock::kOwnStyle);
    EXPECT_EQ(own->BackgroundFrame(), 1);
    EXPECT_EQ(own->GetCanvas()->GetFontInfo().weight, 700);
    MatchListBlock* other = NewBlock(Entry(0, 0), 3);
    EXPECT_EQ(other->BackgroundFrame(), 3);
    EXPECT_EQ(other->GetCanvas()->GetFontInfo().weight, 400);
    EXPECT_EQ(other->GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, 0x404040u);  // frame 3
    other->SetHighlight(1);
    EXPECT_EQ(other->BackgroundFrame(), 0);
    EXPECT_EQ(other->GetCanvas()->GetTextColour() & 0xFFFFFF, MatchListBlock::kHighlightColour);
    EXPECT_EQ(other->GetCanvas()->GetPixel(0, 0) & 0xFFFFFF, 0x101010u);  // frame 0
}

TEST_F(MatchListBlockTest, NameStaysWithinItsFieldOnAWholeCharacter)
{
    MatchRankingEntry entry = Entry(0, 0);
    // Fills the field to its last byte, so no terminator is left and the row has to stop at the
    // field's size.
    std::memset(entry.name, 'a', sizeof entry.name);
    entry.name[31] = static_cast<char>(0xB0);  // a lead byte whose second byte lies past the field
    MatchListBlock* block = NewBlock(entry, 1);
    EXPECT_EQ(block->GetName(), std::string(31, 'a'));
}

TEST_F(MatchListBlockTest, AreaWidthResizesTheRow)
{
    MatchListBlock* block = NewBlock(Entry(0, 0), 1);
    EngineMessage size(block->GetId(), RT_MSG_AREA_SIZE, 200, 50);
    block->OnMessage(size);
    // The message carries 200 and 50, but the row takes the width alone and stays 24 high.
    EXPECT_EQ(block->GetCanvas()->GetSurfaceWidth(), 200);
    EXPECT_EQ(block->GetCanvas()->GetSurfaceHeight(), 24);
}

}  // namespace
