/*
 * Checks the whole table board: the objects it creates, where it lays them out, how seats map to
 * views, its sound settings and the picture it draws. Most tests add a board through the harness,
 * change its area or the app's state, and compare the board's fields with tables of expected
 * values. The layout tests use an area whose top is 25 and not 0, so that a place computed without
 * the top offset shows up as a different number. The last two tests lay out a seeded deal, which
 * makes the drawn frame repeatable, and examine the composed pixels and the run log.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "engine/widgets/ToolTip.h"
#include "tests/support/BoardHarness.h"
#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

// A board that keeps the codes of the messages it handles.
class RecordingBoard : public VamuTableBoard {
public:
    // Stores the code before the base class handles it, so a message keeps its place in the list
    // whatever its handling goes on to send.
    int OnMessage(EngineMessage& message) override
    {
        codes.push_back(message.code);
        return VamuTableBoard::OnMessage(message);
    }
    std::vector<uint32_t> codes;
};

class VamuTableBoardTest : public BoardHarness {
protected:
    ImageRecord* Record(const char* name)
    {
        // Zeroed first, so the record stays null unless GetImage fills it in. Callers compare the
        // pointer, which identifies the image without looking at its pixels.
        ImageFrameInfo info{};
        board->GetImage(&info, name, 0);
        return info.record;
    }
    // The casts cut off fractions, so an object centred at 377.5 compares as 377.
    static CardPoint At(EngineObject* object)
    {
        return {static_cast<int>(object->GetX()), static_cast<int>(object->GetY())};
    }
    // The anchor of a number text (its body is aligned to it).
    static CardPoint Anchor(EngineObject* object)
    {
        return {static_cast<int>(object->EngineObject::GetX()), static_cast<int>(object->EngineObject::GetY())};
    }
};

TEST_F(VamuTableBoardTest, CreationBuildsEveryObjectOnceAndKeepsIt)
{
    // While a deal runs the board does not reset the table: the cards stay hidden.
    app.TableState().SetTableStatus(kStatusPlaying);
    board = new VamuTableBoard();
    objects->AddObject(board, nullptr);
    EXPECT_EQ(board->GetName(), std::string(kMainGameName));
    EXPECT_EQ(board->FindObjectByName(kMainGameName), board);
    // A set of pointers exposes a sprite that was stored in two slots, which the null checks alone
    // would miss.
    std::set<VamuCardSprite*> distinct;
    for (int i = 0; i < kBoardCards; ++i) {
        VamuCardSprite* card = board->cards[static_cast<size_t>(i)];
        ASSERT_NE(card, nullptr) << i;
        EXPECT_FALSE(card->IsShown()) << i;
        distinct.insert(card);
    }
    EXPECT_EQ(distinct.size(), 108u);
    // The array has more slots than there are cards, so code that walks all the slots must expect
    // nulls at the end.
    for (int i = kBoardCards; i < kBoardCardSlots; ++i)
        EXPECT_EQ(board->cards[static_cast<size_t>(i)], nullptr);
    for (VamuCardSprite* point : board->pointCards) {
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->state, CARD_POINT);
        EXPECT_EQ(point->cardId, -1);
        EXPECT_EQ(point->shown, 0);
        EXPECT_FALSE(point->IsShown());
    }
    ASSERT_NE(board->turnedCard, nullptr);
    EXPECT_FALSE(board->turnedCard->IsShown());
    // Pointers are compared before and after three changes of area: a layout may move the sprites
    // but must not build new ones, or pointers held elsewhere would go stale.
    const auto before = board->cards;
    board->SetArea({0, 0, 1024, 768});
    board->SetArea({0, 0, 1280, 600});
    board->SetArea({0, 0, 800, 600});
    EXPECT_EQ(board->cards, before);
    // Still -1 after the layouts: resizing during a deal does not put the cards in the pile
    // either.
    EXPECT_EQ(board->cards[0]->position, -1);

    struct Digits {
        const char* name;
        double depth;
    };
    for (const Digits& d : {Digits{"DigitPen", 10500}, Digits{"DigitPen2", 10500}}) {
        EngineObject* digits = board->FindObjectByName(d.name);
        ASSERT_NE(dynamic_cast<NumberText*>(digits), nullptr) << d.name;
        // The base class's depth is read here, as NumberText may answer GetDepth for its aligned
        // body.
        EXPECT_EQ(digits->EngineObject::GetDepth(), d.depth) << d.name;
    }
    auto* pen = static_cast<NumberText*>(board->FindObjectByName("DigitPen"));
    // This pen also needs glyphs for both signs, beyond the digits.
    EXPECT_NE(pen->FindGlyph('+'), nullptr);
    EXPECT_NE(pen->FindGlyph('-'), nullptr);
    ASSERT_NE(board->clockDigits, nullptr);
    EXPECT_EQ(board->clockDigits->EngineObject::GetDepth(), 10500);
    ASSERT_NE(board->pointsDigits, nullptr);
    EXPECT_EQ(board->pointsDigits->GetSuffix(), "分");
    EXPECT_EQ(board->pointsDigits->EngineObject::GetDepth(), 1000);
    ASSERT_NE(board->background, nullptr);
    EXPECT_TRUE(board->background->IsShown());
    EXPECT_EQ(board->background->GetDepth(), -999990);
    for (PictureObject* bomb : {board->bombAnimationA, board->bombAnimationB}) {
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->GetDepth(), 52000);
    }
    ASSERT_NE(board->slogan, nullptr);
    EXPECT_FALSE(board->slogan->IsShown());
    EXPECT_EQ(board->seatCount, 4);
    EXPECT_EQ(board->sortType, 1);
    // The value for no exchange activity; pressing the exchange button in this state gives a
    // notice and no dialog.
    EXPECT_EQ(board->exchangeValue, -1);
    EXPECT_EQ(board->autoPlayTicks, 2u);
    for (int view = 0; view < 4; ++view) {
        ASSERT_NE(board->PlateAtView(view), nullptr);
        EXPECT_EQ(board->PlateAtView(view)->view, view);
        // Plates are named by view and not by seat, so a name lookup must go through the view
        // number.
        EXPECT_EQ(board->PlateAtView(view)->GetName(), "玩家姓名板" + std::to_string(view));
    }
    // Views run from 0 to 3, and a view past them gives null.
    EXPECT_EQ(board->PlateAtView(4), nullptr);
    for (PictureObject* ticket : board->ticketAnimations) {
        ASSERT_NE(ticket, nullptr);
        // Depths are tied to the exchange button: with the button at 10000, the ticket pictures
        // get 9990 and the digits 9991, so a change to the button's depth moves them all.
        EXPECT_EQ(ticket->GetDepth(), board->exchangeButton->GetDepth() - 10);
    }
    ASSERT_NE(board->ticketDigits, nullptr);
    EXPECT_EQ(board->ticketDigits->EngineObject::GetDepth(), board->ticketAnimations[0]->GetDepth() + 1);
}

// With no deal running, the cards are stacked by index: card 0 has depth 0 and card 107 has depth
// -107, which gives each card a depth of its own.
TEST_F(VamuTableBoardTest, WithoutADealTheCardsLieInThePileByIndex)
{
    AddBoard();
    for (int i = 0; i < kBoardCards; ++i) {
        VamuCardSprite* card = board->cards[static_cast<size_t>(i)];
        EXPECT_EQ(card->state, CARD_IN_PILE);
        EXPECT_EQ(card->position, i);
        EXPECT_EQ(card->GetDepth(), -i);
    }
    // No seat has played yet. Seat 0 is a real seat, so -1 has to stand for none.
    EXPECT_EQ(app.TableState().GetSnapshot()->lastPlaySeat, -1);
}

TEST_F(VamuTableBoardTest, EveryButtonHasItsImageToolTipMessageAndUserData)
{
    AddBoard();
    struct Row {
        // A pointer to member lets one loop check nineteen fields; the row names the field and the
        // loop applies it to the board.
        ImageButton* CardTableBoard::*field;
        const char* image;
        const char* toolTip;
        uint32_t message;
        // The value that travels in the click message's data. It is 1 except for the ask-card-view
        // and ungroup buttons, which send 0.
        uintptr_t userData;
        bool pixelHit;
    };
    const Row rows[] = {
        {&CardTableBoard::startButton, "btn_StartGame", nullptr, 80000004, 1, false},
        {&CardTableBoard::throwButton, "btnThrow", nullptr, 80000126, 1, true},
        {&CardTableBoard::passButton, "btnPass", nullptr, 80000127, 1, true},
        {&CardTableBoard::hintButton, "btnRemaind", nullptr, 80000128, 1, true},
        {&CardTableBoard::singlesButton, "btn_Sort1", "单张", 80000134, 1, true},
        {&CardTableBoard::pairsButton, "btn_Sort2", "对子", 80000135, 1, true},
        {&CardTableBoard::fiveTenKingButton, "btn_5TK", "510K", 80000173, 1, true},
        {&CardTableBoard::bombsButton, "btn_SortBomb", "炸弹", 80000138, 1, true},
        {&CardTableBoard::sizeSortButton, "btn_SortBig", "大小排序", 80000137, 1, true},
        {&CardTableBoard::countSortButton, "btn_SortType", "张数排序", 80000139, 1, true},
        {&CardTableBoard::autoPlayButton, "btn_AutoPlay", nullptr, 80000141, 1, true},
        {&CardTableBoard::askCardViewButton, "btn_AskCardView", nullptr, 80000129, 0, true},
        {&CardTableBoard::groupButton, "理牌", "将选中的牌放到左边", 80000171, 1, true},
        {&CardTableBoard::ungroupButton, "恢复", "恢复已理牌位置", 80000172, 0, true},
        {&CardTableBoard::voiceButton, "语音", nullptr, 80000157, 1, true},
        {&CardTableBoard::pointsButton, "btn_KanFen", nullptr, 80000167, 1, true},
        {&CardTableBoard::signInButton, "Sign_签到按钮", nullptr, 80000175, 1, true},
        {&CardTableBoard::exchangeButton, "btn_ExchAct", nullptr, 80000177, 1, true},
        {&CardTableBoard::cardStyleButton, "btn_huanpai", nullptr, 80000178, 1, true},
    };
    for (const Row& row : rows) {
        ImageButton* button = board->*row.field;
        ASSERT_NE(button, nullptr) << row.image;
        ImageFrameInfo shown{};
        button->GetPicture()->GetFrameInfo(&shown);
        // Checked before the comparison, because an image missing on both sides would give two
        // null records that compare as equal.
        EXPECT_NE(shown.record, nullptr) << row.image;
        EXPECT_EQ(shown.record, Record(row.image)) << row.image;
        const EngineMessage& click = button->GetClickMessage();
        // Clicks go to the board by its object id, so the id must be the one the board has now.
        EXPECT_EQ(click.receiver, board->GetId()) << row.image;
        EXPECT_EQ(click.code, row.message) << row.image;
        EXPECT_EQ(click.param, 0u) << row.image;
        EXPECT_EQ(click.data, row.userData) << row.image;
        EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_ENTER), "SndTouchButton");
        EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_PRESS), "SndHitButton");
        EXPECT_EQ(button->GetDepth(), 10000) << row.image;
        // The start button alone is hit by its rectangle; the others test the picture's pixels, so
        // their transparent corners let a press through.
        EXPECT_EQ((button->GetPicture()->GetFlags() & OBJ_FLAG_PIXEL_HIT) != 0, row.pixelHit) << row.image;
        const EngineMessage* enter = button->FindListener(EV_MOUSE_ENTER);
        // A listener for the enter event is not enough: its receiver is looked up and must really
        // be a ToolTip.
        EXPECT_EQ(enter != nullptr && dynamic_cast<ToolTip*>(board->FindObjectById(enter->receiver)) != nullptr,
                  row.toolTip != nullptr)
            << row.image;
    }
}

TEST_F(VamuTableBoardTest, ARightPressOnNothingReachesTheBoardTwice)
{
    RecordingBoard& recording = AddBoard<RecordingBoard>();
    // Lets the messages of creation pass before the list is cleared, so that just the presses are
    // recorded.
    Frame();
    recording.codes.clear();
    input->OnRButtonDown(5, 300, 0);
    Frame();
    input->OnLButtonDown(5, 300, 0);
    Frame();
    // The right press gives the first two codes, its own and then the general press; the left
    // press gives the last one. Code that handles the general press therefore also runs for the
    // right button.
    EXPECT_EQ(recording.codes,
              (std::vector<uint32_t>{MSG_BOARD_INPUT_RIGHT, MSG_BOARD_PRESS, MSG_BOARD_PRESS}));
}

TEST_F(VamuTableBoardTest, LayoutCentresEveryObjectOfTheArea)
{
    // The area is given as left, top, right and bottom, so it is 1030 wide and 730 - 25 = 705
    // high.
    AddBoard({0, 25, 1030, 730});
    // 1030 x 705: size index 3 (132-pixel cards), plates 40 high.
    EXPECT_EQ(board->GetIntProperty(PROPERTY_OWN_CARD_HEIGHT), 132);
    EXPECT_EQ(board->GetIntProperty(PROPERTY_PLATE_HEIGHT), 40);
    // The cards, the plate and a gap of 30 leave 528, and the notice then comes to 528 - 18 + 28 =
    // 538.
    const int passNoticeY = (730 - 132 - 40 - 30) - 36 / 2 + 28;
    struct Place {
        EngineObject* object;
        CardPoint at;
        const char* what;
    };
    // The lower right row starts 17 in from both edges and steps 28 to the left: 1013, 985, 957
    // and so on to 873. Group and ungroup share one place, as do the sign-in button and its shine.
    // The start button lies three quarters down: 705 * 3 / 4 is 528 in whole numbers, plus the top
    // of 25 gives 553. The clock digits wait at -1000, outside the area.
    const Place places[] = {
        {board->background, {515, 377}, "background"},
        {board->bombsButton, {1013, 713}, "bombs"},
        {board->fiveTenKingButton, {985, 713}, "510K"},
        {board->pairsButton, {957, 713}, "pairs"},
        {board->singlesButton, {929, 713}, "singles"},
        {board->countSortButton, {901, 713}, "count sort"},
        {board->sizeSortButton, {873, 713}, "size sort"},
        {board->signInButton, {40, 662}, "sign-in"},
        {board->signInShine, {40, 662}, "sign-in shine"},
        {board->cardStyleButton, {993, 630}, "card style"},
        {board->voiceButton, {993, 655}, "voice"},
        {board->groupButton, {993, 680}, "group"},
        {board->ungroupButton, {993, 680}, "ungroup"},
        {board->pointsButton, {933, 655}, "points"},
        {board->autoPlayButton, {933, 680}, "auto-play"},
        {board->askCardViewButton, {43, 710}, "ask card view"},
        {board->passNotice, {515, passNoticeY}, "pass notice"},
        {board->exchangeButton, {1030 - 45 - 100, 65}, "exchange"},
        {board->ticketAnimations[0], {1030 - 45 - 234, 65}, "ticket 1"},
        {board->ticketAnimations[2], {1030 - 45 - 234, 65}, "ticket 3"},
        {board->startButton, {515, 25 + 705 * 3 / 4}, "start"},
        {board->slogan, {515, 25 + 705 * 3 / 4 + 25 + 20}, "slogan"},
        {board->clockDigits, {-1000, -1000}, "clock"},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.object, nullptr) << p.what;
        EXPECT_EQ(At(p.object), p.at) << p.what;
    }
    // The points digits are anchored 5 left of and 15 above the centre that the background uses,
    // (515, 377).
    EXPECT_EQ(Anchor(board->pointsDigits), (CardPoint{510, 362}));
    EXPECT_EQ(Anchor(board->ticketDigits), (CardPoint{1030 - 45 - 234 - 3, 65}));
    EXPECT_EQ(Anchor(board->clockDigits), (CardPoint{-1000, -1000}));
}

TEST_F(VamuTableBoardTest, StartAreaMovesBesideTheOwnFigure)
{
    AddBoard({0, 25, 1030, 730});
    // 25 + 528 = 553, the height that a plain layout gives the start button.
    const int y = 25 + 705 * 3 / 4;
    EXPECT_EQ(At(board->startButton), (CardPoint{515, y}));
    EXPECT_EQ(At(board->slogan), (CardPoint{515, y + 45}));
    // Showing the button also moves it: it goes from 553 up to 528, and the slogan from 598 to
    // 573, though the slogan stays hidden.
    board->ShowStartButton();
    EXPECT_TRUE(board->startButton->IsShown());
    EXPECT_FALSE(board->slogan->IsShown());
    EXPECT_EQ(At(board->startButton), (CardPoint{515, 705 * 3 / 4}));
    EXPECT_EQ(At(board->slogan), (CardPoint{515, 25 + 705 * 3 / 4 + 20}));

    // The own figure stands in the middle, so from here on the start area has to make room to the
    // right.
    board->PlateAtView(0)->figure->Show();
    EXPECT_EQ(board->IsFigureShownAt(0), 1);
    EXPECT_EQ(board->IsFigureShownAt(1), 0);
    // A view outside 0 to 3 counts as having no figure and is not an error.
    EXPECT_EQ(board->IsFigureShownAt(7), 0);
    board->PlaceStartArea();
    // The button moves 127 aside and the slogan 135, while both keep their heights from the plain
    // layout.
    EXPECT_EQ(At(board->startButton), (CardPoint{515 + 127, y}));
    EXPECT_EQ(At(board->slogan), (CardPoint{515 + 135, y + 45}));
    board->ShowStartButton();
    // Beside the figure the height is taken from the bottom edge: 730 - 40 for the plate - 135 =
    // 555.
    EXPECT_EQ(At(board->startButton), (CardPoint{515 + 127, 730 - 40 - 135}));
    EXPECT_EQ(At(board->slogan), (CardPoint{515 + 135, 25 + 730 - 40 - 135 + 20}));
    board->LayoutStartButton();
    // LayoutStartButton steps 125 aside where PlaceStartArea and ShowStartButton step 127, so the
    // place depends on which of them ran last.
    EXPECT_EQ(At(board->startButton), (CardPoint{515 + 125, 730 - 40 - 135}));
}

TEST_F(VamuTableBoardTest, SeatsAndViewsTurnAroundTheOwnSeat)
{
    // The seats are set before the board is added, and the own seat is 3 and not 0, so that seat
    // and view numbers differ in each case.
    app.SeatFour(3);
    AddBoard();
    struct Case {
        int seat, view, previousView, nextView, nextTurn, partner;
    };
    // Own seat 3: seat 0 is on the left (view 1), 1 at the top, 2 on the right.
    const Case cases[] = {{3, 0, 1, 3, 2, 0}, {0, 1, 2, 0, 3, 0}, {1, 2, 3, 1, 0, 1}, {2, 3, 0, 2, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(board->SeatToView(c.seat), c.view) << c.seat;
        EXPECT_EQ(board->ViewToSeat(c.view), c.seat) << c.seat;
        EXPECT_EQ(board->ViewOfPreviousSeat(c.seat), c.previousView) << c.seat;
        EXPECT_EQ(board->ViewOfNextSeat(c.seat), c.nextView) << c.seat;
        EXPECT_EQ(board->NextTurnSeat(c.seat), c.nextTurn) << c.seat;
        EXPECT_EQ(board->IsPartner(c.seat), c.partner) << c.seat;
    }
    // Seat 7 is outside the table and must not be wrapped round to a real one.
    EXPECT_EQ(board->IsPartner(7), 0);
    EXPECT_EQ(board->PlateOfSeat(0), board->PlateAtView(1));
}

TEST_F(VamuTableBoardTest, SoundSettingsMuteAndStartTheMusicOnce)
{
    struct Case {
        int effects, music;
        bool muted, playing;
    };
    AddBoard();
    // The order matters, as each case starts from the state the last one left. Effects off mutes
    // the output but does not stop the music, so 0 and 1 gives music that is playing and muted.
    // The repeated case checks that applying the same settings twice changes nothing.
    const Case cases[] = {{1, 0, false, false}, {1, 1, false, true}, {1, 1, false, true},
                          {0, 1, true, true},   {0, 0, true, false}, {1, 1, false, true}};
    size_t opens = midi->CountCalls("Open");
    for (const Case& c : cases) {
        // Must be read before the settings are applied, since they may start or stop the music.
        const bool wasPlaying = music->IsPlaying(0) != 0;
        app.SoundEffect = c.effects;
        app.Music = c.music;
        board->ApplySoundSettings();
        EXPECT_EQ(music->IsMuted() != 0, c.muted) << c.effects << c.music;
        EXPECT_EQ(music->IsPlaying(0) != 0, c.playing) << c.effects << c.music;
        // Music that already plays is not started again.
        if (wasPlaying) {
            EXPECT_EQ(midi->CountCalls("Open"), opens);
        }
        // Taken anew after each case, because a start from silence does open the device and would
        // spoil the next comparison.
        opens = midi->CountCalls("Open");
    }
    // Effects off frees the music between an unmute and a mute.
    app.SoundEffect = 0;
    app.Music = 0;
    board->ApplySoundSettings();
    EXPECT_EQ(music->IsPlaying(0), 0u);
    EXPECT_NE(music->IsMuted(), 0);
}

// ---- the rendered table ----

// The surface's colours as an opaque picture.
void WritePng(const std::string& path, const SpriteSurface& surface)
{
    // Copies width times height pixels in one run, which relies on rows that follow each other
    // without padding.
    std::vector<uint32_t> opaque(surface.pixels, surface.pixels + surface.width * surface.height);
    for (uint32_t& pixel : opaque)
        pixel |= 0xFF000000u;
    const std::vector<uint8_t> png = zqrtool::EncodePng(
        zqrtool::ArgbToRgba(opaque.data(), static_cast<uint32_t>(surface.width), static_cast<uint32_t>(surface.height)));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST_F(VamuTableBoardTest, ASeededDealRendersAsItsGolden)
{
    AddBoard({0, 0, 1024, 768});
    SeatPlates();
    LayOutDeal(SeededDeal(3));
    board->ShowStartButton();
    for (int i = 0; i < 3; ++i)
        Frame();
    // Redraws the whole table, so the frame does not depend on which parts the earlier frames
    // happened to repaint.
    board->RedrawAll();
    Frame();
    // The composed frame is the presenter's bitmap.
    SpriteSurface surface{};
    surface.pixels = static_cast<uint32_t*>(presenter.BitmapPixels());
    surface.width = presenter.GetWidth();
    surface.height = presenter.GetHeight();
    ASSERT_NE(surface.pixels, nullptr);
    // The size is checked before the copy below, which reads a fixed 1024 * 768 pixels.
    ASSERT_EQ(surface.width, 1024);
    ASSERT_EQ(surface.height, 768);
    // Only the colour bytes: the surface's alpha byte is not part of the picture.
    std::vector<uint32_t> colours(surface.pixels, surface.pixels + 1024 * 768);
    for (uint32_t& pixel : colours)
        pixel &= 0xFFFFFF;
    // The checksum runs over the pixels as bytes in memory, four for each, with the masked byte as
    // zero.
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(colours.data()), uInt(colours.size() * 4)));
    // Looked at: the frame's top bar with its six buttons, borders and table pattern, four
    // plates, three hidden hands with their rest counters, the own hand face up.
    constexpr uint32_t kGolden = 0x62fb995e;
    // On a mismatch the picture is written out before the failure is reported, so a deliberate
    // change in drawing can be looked at before its new checksum is put into kGolden.
    if (crc != kGolden) {
        const std::string path = testing::TempDir() + "vamu_table_board_seed3.png";
        WritePng(path, surface);
        ADD_FAILURE() << "CRC " << std::hex << crc << "; the picture is at " << path;
    }
}

TEST_F(VamuTableBoardTest, ADealtTableAsksForNoMissingResource)
{
    AddBoard({0, 0, 1024, 768});
    SeatPlates();
    LayOutDeal(SeededDeal(5));
    board->ShowStartButton();
    // A second size makes the board lay itself out again, so images chosen by size are asked for
    // at both sizes.
    board->SetArea({0, 0, 1280, 600});
    Frame();
    const std::string log = RunLog();
    // The search text must match the log's own wording, odd grammar included. If it were corrected
    // here alone, the search would find nothing and the test would pass whatever was missing.
    EXPECT_EQ(log.find("does not exists"), std::string::npos) << log;
}

}  // namespace
