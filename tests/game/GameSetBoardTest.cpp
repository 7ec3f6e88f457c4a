#include "game/GameSetBoard.h"

#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "tests/game/GamePanelFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace game_test {
namespace {

// The tests derive the expected positions from the board's own left and top, so these sizes only
// have to leave room for the rows and buttons.
constexpr int kBodyWidth = 260;
constexpr int kBodyHeight = 220;
constexpr int kBoxSide = 16;

// Top to bottom.
constexpr GameSetting kRowOrder[] = {GameSetting::Music,           GameSetting::SoundEffect,
                                     GameSetting::FangYan,         GameSetting::RejectPassSound,
                                     GameSetting::RejectKanPaiAsk, GameSetting::HuanPai};

// Registers the board's pictures in its constructor, before any test creates a board that uses
// them. The box picture has two frames, the buttons four.
class GameSetBoardTest : public GamePanelTest {
protected:
    GameSetBoardTest()
    {
        RegisterImage(GameSetBoard::kBodyImage, kBodyWidth, kBodyHeight, {0xE0D0B0});
        Image(GameSetBoard::kBodyImage);
        RegisterImage(GameSetBoard::kBoxImage, kBoxSide, kBoxSide, {0xFFFFFF, 0x000000});
        Image(GameSetBoard::kBoxImage);
        RegisterButton(GameSetBoard::kOkImage, 60, 24, 0x2080C0);
        RegisterButton(GameSetBoard::kCancelImage, 60, 24, 0xC04020);
    }

    GameSetBoard* NewBoard()
    {
        // The board is handed to the actor, which later removes it by pointer. The redraw callback
        // is set after that and stores the value of HuanPai at the moment of the call, so a redraw
        // that ran before the setting was copied would record the old value.
        auto* board = new GameSetBoard(app);
        actor->AddObject(board);
        board->SetCardRedraw([this] { redrawnWithBigCards.push_back(app.HuanPai); });
        return board;
    }
    void ShowBoard(GameSetBoard& board)
    {
        // This toggles, so it must be called only while the board is hidden; on a shown board it
        // would hide it.
        board.ToggleShown();
        Frame();
    }
    // A real press of the left button at the point.
    void Press(double x, double y)
    {
        // The move comes first so that the pointer is over the target before the button goes down.
        // Each event gets a frame of its own, so the objects see move, press and release one after
        // another.
        input->OnMouseMove(static_cast<int>(x), static_cast<int>(y), 0);
        Frame();
        input->OnLButtonDown(static_cast<int>(x), static_cast<int>(y), 0);
        Frame();
        input->OnLButtonUp(static_cast<int>(x), static_cast<int>(y), 0);
        Frame();
    }
    int AppliedCount() const
    {
        // Counts from the start of the test, not since the last call, so a second OK is expected
        // to give 2.
        int n = 0;
        for (uint32_t code : table->received)
            n += code == GAMESET_MSG_APPLIED ? 1 : 0;
        return n;
    }

    // One entry for each redraw, holding HuanPai as it was then.
    std::vector<int> redrawnWithBigCards;
};

TEST_F(GameSetBoardTest, SixRowsInOrderWithTheApplicationsStates)
{
    app.Music = 1;
    app.SoundEffect = 0;
    app.FangYan = 1;
    app.RejectPassSound = 0;
    app.RejectKanPaiAsk = 1;
    app.HuanPai = 0;
    GameSetBoard* board = NewBoard();
    EXPECT_EQ(board->GetKind(), 4);
    EXPECT_FALSE(board->IsShown());
    EXPECT_DOUBLE_EQ(board->GetDepth(), 80000);
    const double left = board->GetLeft();
    const double top = board->GetTop();
    // In the order of kRowOrder. The values alternate, so two neighbouring rows that were swapped
    // would fail.
    const int expected[] = {1, 0, 1, 0, 1, 0};
    for (size_t k = 0; k < std::size(kRowOrder); ++k) {
        SCOPED_TRACE(k);
        CheckBox* box = board->GetBox(kRowOrder[k]);
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->GetX(), left + 40);
        // Rows are 23 apart, starting 45 below the top: the last one, k = 5, lies at top + 160.
        EXPECT_DOUBLE_EQ(box->GetY(), top + 45 + 23 * static_cast<double>(k));
        // The boxes lie a hair deeper in value than the board, so their depth has to follow the
        // board's own.
        EXPECT_DOUBLE_EQ(box->GetDepth(), board->GetDepth() + 0.01);
        EXPECT_EQ(box->IsChecked(), expected[k]);
    }
    ASSERT_NE(board->GetOkButton(), nullptr);
    ASSERT_NE(board->GetCancelButton(), nullptr);
    EXPECT_DOUBLE_EQ(board->GetOkButton()->GetX(), left + 84);
    EXPECT_DOUBLE_EQ(board->GetCancelButton()->GetX(), left + 176);
    EXPECT_DOUBLE_EQ(board->GetOkButton()->GetY(), top + 187);
    EXPECT_EQ(board->GetOkButton()->GetSound(IMAGE_BUTTON_SOUND_ENTER), "SndTouchButton");
    EXPECT_EQ(board->GetOkButton()->GetSound(IMAGE_BUTTON_SOUND_PRESS), "SndHitButton");
}

TEST_F(GameSetBoardTest, ALabelClickFlipsItsBoxLikeABoxClick)
{
    GameSetBoard* board = NewBoard();
    ShowBoard(*board);
    for (GameSetting setting : kRowOrder) {
        SCOPED_TRACE(static_cast<int>(setting));
        CheckBox* box = board->GetBox(setting);
        // Each setting is flipped twice, once by its box and once by its label, so it ends as it
        // began whatever the application's initial state was.
        const int before = box->IsChecked();
        Press(box->GetX(), box->GetY());
        EXPECT_EQ(box->IsChecked(), 1 - before) << "box";
        // The label's middle, right of the box.
        Press(board->GetX() + 40, box->GetY());
        EXPECT_EQ(box->IsChecked(), before) << "label";
    }
}

TEST_F(GameSetBoardTest, CancelRestoresTheBoxesAndKeepsTheSettings)
{
    struct Case {
        GameSetting setting;
        int initial;
    };
    // Unchecking music; checking big cards.
    const Case cases[] = {{GameSetting::Music, 1}, {GameSetting::HuanPai, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        // The application is shared by both cases, so its settings are put back before the next
        // board reads them.
        app.Music = 1;
        app.HuanPai = 0;
        GameSetBoard* board = NewBoard();
        ShowBoard(*board);
        // Changes the box alone; the application's value must still be the old one after Cancel.
        board->GetBox(c.setting)->Toggle();
        board->GetCancelButton()->Click();
        Frame();
        EXPECT_FALSE(board->IsShown());
        EXPECT_EQ(app.Music, 1);
        EXPECT_EQ(app.HuanPai, 0);
        // Shown again because the boxes are what the player would see next: they must hold the
        // application's values, not the abandoned change.
        ShowBoard(*board);
        EXPECT_EQ(board->GetBox(c.setting)->IsChecked(), c.initial);
        EXPECT_EQ(AppliedCount(), 0);
        EXPECT_TRUE(redrawnWithBigCards.empty());
        // Takes this case's board away, so the next case works with a single board.
        actor->RemoveObject(board, 0);
    }
}

TEST_F(GameSetBoardTest, OkCopiesTheSixStatesTellsTheTableAndRedrawsTheCards)
{
    app.SoundEffect = 1;
    app.Music = 1;
    GameSetBoard* board = NewBoard();
    ShowBoard(*board);
    // Every box flipped.
    for (GameSetting setting : kRowOrder)
        board->GetBox(setting)->Toggle();
    // Two settings started at 1 and the other four at their defaults of 0, so after flipping all
    // six each expected value below is the opposite of its start.
    board->GetOkButton()->Click();
    Frame();
    EXPECT_FALSE(board->IsShown());
    EXPECT_EQ(app.SoundEffect, 0);
    EXPECT_EQ(app.Music, 0);
    EXPECT_EQ(app.FangYan, 1);
    EXPECT_EQ(app.RejectPassSound, 1);
    EXPECT_EQ(app.RejectKanPaiAsk, 1);
    EXPECT_EQ(app.HuanPai, 1);
    EXPECT_EQ(AppliedCount(), 1);
    EXPECT_EQ(redrawnWithBigCards, std::vector<int>{1});

    // Without a change: applied and redrawn all the same.
    app.SoundEffect = 1;
    ShowBoard(*board);
    // The first OK left this box at 0, while the application was just set to 1. Checking it makes
    // the two agree, so this OK changes nothing and must still send its message and redraw.
    board->GetBox(GameSetting::SoundEffect)->SetChecked(1);
    board->GetOkButton()->Click();
    Frame();
    EXPECT_EQ(AppliedCount(), 2);
    EXPECT_EQ(app.SoundEffect, 1);
    EXPECT_EQ(redrawnWithBigCards, (std::vector<int>{1, 1}));
}

TEST_F(GameSetBoardTest, TheCardStyleButtonFlipsBigCardsAndApplies)
{
    app.HuanPai = 0;
    GameSetBoard* board = NewBoard();
    // The board is never shown here: the switch works on a hidden board, updates its box and
    // applies at once, without OK.
    board->SwitchCardStyle();
    EXPECT_EQ(app.HuanPai, 1);
    EXPECT_EQ(board->GetBox(GameSetting::HuanPai)->IsChecked(), 1);
    EXPECT_EQ(AppliedCount(), 1);
    EXPECT_EQ(redrawnWithBigCards, std::vector<int>{1});
    board->SwitchCardStyle();
    EXPECT_EQ(app.HuanPai, 0);
    EXPECT_FALSE(board->IsShown());
}

TEST_F(GameSetBoardTest, ToggleShowsAtItsDepthAndHides)
{
    GameSetBoard* board = NewBoard();
    // Moves the board away from its usual depth, to show that toggling sets 80000 again and does
    // not just keep the last value.
    board->SetDepth(10);
    board->ToggleShown();
    EXPECT_TRUE(board->IsShown());
    EXPECT_DOUBLE_EQ(board->GetDepth(), 80000);
    EXPECT_TRUE(board->GetBox(GameSetting::Music)->IsShown());
    board->ToggleShown();
    EXPECT_FALSE(board->IsShown());
    // The boxes are separate objects, so hiding the board has to hide them too.
    EXPECT_FALSE(board->GetBox(GameSetting::Music)->IsShown());
}

}  // namespace
}  // namespace game_test
