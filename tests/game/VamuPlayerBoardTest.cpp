/*
 * Checks a player's plate on the table board through a fixture that paints its pictures in flat,
 * distinct colours, so that one pixel tells which picture and frame was drawn. Tests get their
 * plates mostly from one helper that adds, builds, seats and lays them out, then call the plate
 * and read back positions, pixels and child objects. Timed behaviour is driven by stepping frames,
 * and game state is changed directly in the shared application object before the call that depends
 * on it.
 */
#include "game/VamuPlayerBoard.h"

#include "game/CardSprite.h"
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "tests/game/TableBoardHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using board_test::TableBoardHarness;

constexpr int kPlateW = 300;
constexpr int kPlateH = 40;
// The index is twice the side mark, plus one while the pointer is over the plate, so mark 1 with
// the pointer away gives 2 * 1 + 0 = 2, colour 0x303030.
constexpr uint32_t kPlateFrames[4] = {0x101010, 0x202020, 0x303030, 0x404040};
constexpr uint32_t kIconColour = 0x00AA00;

class VamuPlayerBoardTest : public TableBoardHarness {
protected:
    VamuPlayerBoardTest()
    {
        Picture(kPlateImage, kPlateW, kPlateH,
                {kPlateFrames[0], kPlateFrames[1], kPlateFrames[2], kPlateFrames[3]});
        Picture("Character7Type1", 32, 32, {kIconColour});
        Picture("Character7Type3", 135, 270, {0x0000AA});
        Picture("animation_AutoPlay", 32, 32, {0x111111, 0x121212});
        Picture("animation_Offline", 32, 32, {0x131313});
        Picture("bit_Duan", 32, 32, {0x200000, 0x210000, 0x220000, 0x230000});
        Picture("名次", 64, 64, {0x300000, 0x310000});
        Picture("不出", 64, 32);
        Picture("chat", VamuPlayerBoard::kBubbleWidth, VamuPlayerBoard::kBubbleHeight,
                {0x400000, 0x410000, 0x420000, 0x430000, 0x440000});
        Picture("zqf嗯哈", 40, 40, {0x500000, 0x510000});
        Picture("ScoreDigit", 10, 14, std::vector<uint32_t>(10, 0x600000));
        Picture("ScoreUnite", 14, 14);
        Picture("digit_restcard", 10, 14, std::vector<uint32_t>(10, 0x700000));
        Picture("word_zhang", 14, 14);
    }

    // The view picks the place on the screen and the seat picks the player, and the two may
    // differ. Each call adds a further plate to the same actor, so a test that loops over views
    // has several plates standing at once.
    VamuPlayerBoard* Plate(int view, int seat)
    {
        auto* plate = new VamuPlayerBoard(*board);
        actor->AddObject(plate);
        plate->Build(view);
        plate->SetSeat(seat);
        plate->LayoutBySeat();
        return plate;
    }
    // Passes the time in 10 ms frames, so timers and animations advance in small moves instead of
    // one jump. A length that is no multiple of 10 is rounded up: 25 gives three frames, 30 ms.
    void Step(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 10)
            Frame(10);
    }
    int32_t Left() const { return kArea.left; }
    int32_t Top() const { return kArea.top; }
    int32_t W() const { return kArea.right - kArea.left; }
    int32_t H() const { return kArea.bottom - kArea.top; }
};

TEST_F(VamuPlayerBoardTest, RedrawPicksTheFrameOfSideMarkAndPointer)
{
    VamuPlayerBoard* plate = Plate(0, 0);
    struct Case {
        int sideMark;
        uint32_t pointer;  // message sent last, 0 none
        uint32_t colour;
    };
    // The rows run on one plate and build on each other: the first sends no message and so shows
    // the initial state, and the third has to send a leave because the second left the pointer on
    // the plate.
    const Case cases[] = {
        {0, 0, kPlateFrames[0]},
        {0, MSG_PLATE_ENTER, kPlateFrames[1]},
        {1, MSG_PLATE_LEAVE, kPlateFrames[2]},
        {1, MSG_PLATE_ENTER, kPlateFrames[3]},
        {1, MSG_PLATE_LEAVE, kPlateFrames[2]},
    };
    for (const Case& c : cases) {
        plate->SetSideMark(c.sideMark);
        if (c.pointer != 0) {
            EngineMessage m(plate->GetId(), c.pointer, 0, 0);
            plate->OnMessage(m);
        }
        EXPECT_EQ(Rgb(plate->body, 3, 3), c.colour) << c.sideMark << " " << c.pointer;
    }
    // The icon stands at (80, height - 33) in its own size.
    EXPECT_EQ(Rgb(plate->body, 80, kPlateH - 33), kIconColour);
    // The 32-pixel icon starts at (80, 7), so its last column is 80 + 31 = 111 and its last row 7
    // + 31 = 38, which is the plate height less 2.
    EXPECT_EQ(Rgb(plate->body, 111, kPlateH - 2), kIconColour);
    EXPECT_NE(Rgb(plate->body, 79, kPlateH - 33), kIconColour);
    EXPECT_NE(Rgb(plate->body, 112, kPlateH - 33), kIconColour);
}

TEST_F(VamuPlayerBoardTest, NameIsCentredOnThePlate)
{
    VamuPlayerBoard* plate = Plate(0, 0);
    CanvasObject* body = plate->body;
    // Box glyphs in the name's colour fill a band around the middle.
    int minX = kPlateW, maxX = -1;
    for (int y = 0; y < kPlateH; ++y)
        for (int x = 0; x < kPlateW; ++x) {
            const uint32_t p = body->GetPixel(x, y) & 0xFFFFFF;
            if (p != kPlateFrames[0] && p != kIconColour) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    ASSERT_GE(maxX, minX);
    EXPECT_NEAR((minX + maxX) / 2.0, kPlateW / 2.0, 4);
}

TEST_F(VamuPlayerBoardTest, LayoutBySeatPlacesPlatesAndFiguresForTheFourViews)
{
    struct Case {
        int view;
        double x, y, angle, figureX, figureY;
    };
    const double h = kPlateH;
    // View 0 is the bottom edge, 1 the left, 2 the top and 3 the right. The plate's centre lies
    // half its height, 20, inside the edge, with one pixel of shift in views 1 and 2: left + 19
    // and top + 21. The figure starts at the plate's inner edge, so its centre is a further 67.5
    // away at the sides, half of its width 135, and 135 at top and bottom, half of its height 270.
    const Case cases[] = {
        {0, Left() + W() / 2.0, Top() + H() - h / 2, 0, Left() + W() / 2.0, Top() + H() - h - 135},
        {1, Left() + h / 2 - 1, Top() + H() / 2.0, 270, Left() + h - 1 + 67.5, Top() + H() / 2.0},
        {2, Left() + W() / 2.0, Top() + h / 2 + 1, 0, Left() + W() / 2.0, Top() + h + 1 + 135},
        {3, Left() + W() - h / 2, Top() + H() / 2.0, 90, Left() + W() - h - 67.5, Top() + H() / 2.0},
    };
    for (const Case& c : cases) {
        VamuPlayerBoard* plate = Plate(c.view, c.view);
        EXPECT_DOUBLE_EQ(plate->GetX(), c.x) << c.view;
        EXPECT_DOUBLE_EQ(plate->GetY(), c.y) << c.view;
        EXPECT_DOUBLE_EQ(plate->GetAngle(), c.angle) << c.view;
        EXPECT_DOUBLE_EQ(plate->figure->GetX(), c.figureX) << c.view;
        EXPECT_DOUBLE_EQ(plate->figure->GetY(), c.figureY) << c.view;
        EXPECT_EQ(plate->GetName(), std::string("玩家姓名板") + std::to_string(c.view));
    }
}

TEST_F(VamuPlayerBoardTest, SidePlateKeepsItsScoreDigitsBesideTheName)
{
    app.table.GetSnapshot()->seats[1].pointsWon = 30;
    VamuPlayerBoard* plate = Plate(1, 1);
    plate->ShowDealPoints(30);
    NumberText* digits = plate->scoreDigits;
    // Along the turned plate: same x as the plate, offset by half the digits, the name
    // offset (width / 2 + 56) and 10 from the plate's left end, which now points down.
    const double along = -kPlateW / 2.0 + digits->GetWidth() / 2 + kPlateW / 2.0 + 56 + 10;
    EXPECT_NEAR(digits->GetX(), plate->GetX(), 1.0);
    // In the expected distance the two half plate widths cancel, which leaves half the digits'
    // width plus 66. The turn sends this offset along y, and the absolute value compares only how
    // far the digits are from the plate's centre.
    EXPECT_NEAR(std::abs(digits->GetY() - plate->GetY()), along, 1.0);
    EXPECT_DOUBLE_EQ(digits->GetAngle(), 270);
    // Laid out again, the digits stay where they were.
    const double y = digits->GetY();
    plate->LayoutBySeat();
    EXPECT_NEAR(digits->GetY(), y, 1.0);
}

TEST_F(VamuPlayerBoardTest, LabelPlacesFollowTheMetricAndTheFigure)
{
    struct Case {
        int view;
        int metric;
        int x, y;
    };
    // Seat 0 shows its figure; character 1 has none.
    for (int seat = 1; seat < 4; ++seat)
        app.seatPlayers_[seat].status = 1;
    // At the sides and the top the label stands 90 plus the metric from the edge: 90 + 110 = 200
    // and 90 + 132 = 222. In view 0 it stands beside the figure instead, level with the figure's
    // centre and 127 right of the middle, beyond the figure's half width of 67.5.
    const Case cases[] = {
        {0, 110, Left() + W() / 2 + 127, Top() + H() - kPlateH - 135},
        {1, 110, Left() + 200, Top() + H() / 2},
        {1, 132, Left() + 222, Top() + H() / 2},
        {2, 132, Left() + W() / 2, Top() + 222},
        {3, 110, Left() + W() - 200, Top() + H() / 2},
    };
    for (const Case& c : cases) {
        actor->SetIntProperty(PROPERTY_OWN_CARD_HEIGHT, c.metric);
        VamuPlayerBoard* plate = Plate(c.view, c.view);
        plate->ShowLabel("不出");
        ASSERT_NE(plate->label, nullptr);
        EXPECT_EQ(plate->label->GetX(), c.x) << c.view << " " << c.metric;
        EXPECT_EQ(plate->label->GetY(), c.y) << c.view << " " << c.metric;
        EXPECT_TRUE(plate->label->IsShown());
    }
}

TEST_F(VamuPlayerBoardTest, PlaceBadgesAndAnchors)
{
    // P is 65, the own card height plus the plate height, and the anchors build on it: view 1
    // stands at 65 + 30 = 95 from the left edge and view 0 at 65 + 48 = 113 above the bottom edge.
    const int P = 40 + 25;
    actor->SetIntProperty(PROPERTY_OWN_CARD_HEIGHT, 40);
    actor->SetIntProperty(PROPERTY_PLATE_HEIGHT, 25);
    struct Case {
        int view;
        int badgeX, badgeY;
        CardPoint anchor;
    };
    const Case cases[] = {
        {0, Left() + W() / 2, Top() + H() - 100, {Left() + W() / 2 - 80, Top() + H() - P - 48}},
        {1, Left() + 95, Top() + H() / 2, {Left() + P + 30, Top() + H() / 2}},
        {2, Left() + W() / 2, Top() + 100, {Left() + W() / 2, Top() + P + 30}},
        {3, Left() + W() - 95, Top() + H() / 2, {Left() + W() - P - 30, Top() + H() / 2}},
    };
    for (const Case& c : cases) {
        VamuPlayerBoard* plate = Plate(c.view, c.view);
        plate->ShowPlaceBadge(2);
        ASSERT_NE(plate->placeBadge, nullptr);
        EXPECT_EQ(plate->placeBadge->GetX(), c.badgeX);
        EXPECT_EQ(plate->placeBadge->GetY(), c.badgeY);
        EXPECT_EQ(plate->placeBadge->GetCurrentFrame(), 1);
        CardPoint anchor{};
        plate->GetAnchor(anchor, PLATE_ANCHOR_TURN);
        EXPECT_EQ(anchor, c.anchor) << c.view;
    }
    VamuPlayerBoard* own = Plate(0, 0);
    CardPoint anchor{};
    own->GetAnchor(anchor, 0);
    EXPECT_EQ(anchor, (CardPoint{Left() + W() / 2 - 200, Top() + H() - P - 48}));
    // While looking on, the turn anchor of view 0 moves to the middle. The same plate is asked
    // again, so the flag has to be read at the call and not kept from the build.
    app.lookOn_ = 1;
    own->GetAnchor(anchor, PLATE_ANCHOR_TURN);
    EXPECT_EQ(anchor, (CardPoint{Left() + W() / 2, Top() + H() - P - 48}));
    // Places the game does not deal show no badge.
    for (int place : {0, 3, 4}) {
        // A new plate for each place makes sure no badge is left from an earlier round. The badge
        // object is made when a badge is first shown, so a refused place leaves the pointer null.
        VamuPlayerBoard* plate = Plate(1, 1);
        plate->ShowPlaceBadge(place);
        EXPECT_EQ(plate->placeBadge, nullptr) << place;
    }
}

TEST_F(VamuPlayerBoardTest, AddScoreCountsUpEveryHundredMillisecondsThenLaysOut)
{
    VamuPlayerBoard* plate = Plate(0, 0);
    NumberText* digits = plate->scoreDigits;
    digits->SetValue(20);
    app.table.GetSnapshot()->seats[0].pointsWon = 45;
    plate->AddScore(25);
    // Only changes are recorded. From 20 the count climbs by 6 to 26, 32, 38 and 44, then by the
    // remaining 1 to stop on 45 without passing it; the last three of the eight rounds add
    // nothing.
    std::vector<int32_t> seen;
    for (int i = 0; i < 8; ++i) {
        Step(100);
        if (seen.empty() || seen.back() != digits->GetValue())
            seen.push_back(digits->GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{26, 32, 38, 44, 45}));
    EXPECT_TRUE(digits->IsShown());
    EXPECT_NEAR(digits->GetX(), plate->GetLeft() + digits->GetWidth() / 2 + kPlateW / 2 + 56 + 10, 1.0);

    // Once the seat's points are gone, the end of a count hides the digits.
    app.table.GetSnapshot()->seats[0].pointsWon = 0;
    plate->AddScore(5);
    Step(400);
    EXPECT_FALSE(digits->IsShown());
    // Nothing for no points.
    plate->AddScore(0);
    EXPECT_FALSE(digits->IsShown());
}

TEST_F(VamuPlayerBoardTest, DealPointsAreShownAtOnce)
{
    VamuPlayerBoard* plate = Plate(2, 2);
    NumberText* digits = plate->scoreDigits;
    plate->ShowDealPoints(0);
    EXPECT_FALSE(digits->IsShown());
    plate->ShowDealPoints(85);
    EXPECT_EQ(digits->GetValue(), 85);
    EXPECT_TRUE(digits->IsShown());
    plate->ResetForDeal();
    EXPECT_EQ(digits->GetValue(), 0);
    EXPECT_FALSE(digits->IsShown());
}

TEST_F(VamuPlayerBoardTest, StatePicturePulsesAndFallsBackToTheGradeBadge)
{
    VamuPlayerBoard* plate = Plate(0, 0);
    PictureObject* state = plate->statePicture;
    ASSERT_NE(state, nullptr);
    plate->SetAutoPlay(1);
    EXPECT_TRUE(state->IsShown());
    Frame(10);
    double lowest = 1.0;
    int swings = 0;
    double previous = state->GetAlpha();
    bool falling = false;
    // Sixty rounds of 200 ms watch twelve seconds, long enough for the animation to finish. The
    // start of each fall is counted once: falling stays set through equal readings and is cleared
    // only by a rise.
    for (int i = 0; i < 60; ++i) {
        Step(200);
        const double a = state->GetAlpha();
        lowest = std::min(lowest, a);
        if (a < previous && !falling) {
            ++swings;
            falling = true;
        } else if (a > previous) {
            falling = false;
        }
        previous = a;
    }
    EXPECT_NEAR(lowest, 0.3, 0.05);
    // Three turns at full alpha: the first at the start, then two dips to 0.3, and the
    // picture rests at full alpha.
    EXPECT_EQ(swings, 2);
    EXPECT_DOUBLE_EQ(state->GetAlpha(), 1.0);

    // Grade 2 in a match: the badge frame 2; outside a match: hidden.
    app.match_ = 1;
    app.matchPlayers_[0].seatFlag = 1;
    app.matchPlayers_[0].seatValue = 2;
    plate->SetAutoPlay(0);
    EXPECT_TRUE(state->IsShown());
    // Frame 2 does not exist in the two-frame auto-play picture or the one-frame offline picture,
    // so this number also shows that the object has been given another picture. The alpha must be
    // full again, whatever the pulse did before.
    EXPECT_EQ(state->GetCurrentFrame(), 2);
    EXPECT_DOUBLE_EQ(state->GetAlpha(), 1.0);
    plate->SetOffline(1);
    EXPECT_TRUE(plate->IsOffline());
    plate->SetOffline(0);
    EXPECT_EQ(state->GetCurrentFrame(), 2);
    app.match_ = 0;
    plate->SetOffline(0);
    EXPECT_FALSE(state->IsShown());
    plate->SetAutoPlay(0);
    EXPECT_FALSE(state->IsShown());
}

TEST_F(VamuPlayerBoardTest, ChatBubbleLaysOutTextAndEmotes)
{
    VamuPlayerBoard* plate = Plate(0, 0);
    plate->ShowChatBubble("我来#嗯哈");
    ASSERT_TRUE(plate->bubble->IsShown());
    ASSERT_EQ(plate->emotes.size(), 1u);
    auto* face = dynamic_cast<PictureObject*>(actor->FindObjectById(plate->emotes[0]));
    ASSERT_NE(face, nullptr);
    CanvasObject* text = plate->bubbleText;
    // Two wide characters, then the face on the same line.
    const int wide = 15;  // the box glyphs' advance of a two-byte character at size 15
    // The face takes 48 pixels and is placed by its centre: 2 * 15 for the text plus 24 gives 54
    // from the text's left edge.
    EXPECT_NEAR(face->GetX(), text->GetLeft() + 2 * wide + 24, 2.0);
    EXPECT_NEAR(face->GetY(), text->GetTop() + VamuPlayerBoard::kBubbleTextTop - 10, 0.5);
    EXPECT_TRUE(text->HasChild(face->GetId()));
    // The face is animated: its frame moves on.
    const int frame0 = face->GetCurrentFrame();
    bool moved = false;
    for (int i = 0; i < 40 && !moved; ++i) {
        Step(50);
        moved = face->GetCurrentFrame() != frame0;
    }
    EXPECT_TRUE(moved);

    // A tag cut short is text; a tag without a picture is dropped, the rest laid out.
    plate->ShowChatBubble("#嗯");
    EXPECT_TRUE(plate->emotes.empty());
    EXPECT_FALSE(VamuPlayerBoard::HasEmote("#嗯"));
    // A tag is # with two characters. #白眼 has no picture in the fixture and vanishes, 好 is laid
    // out as text, and the second tag still gives its face.
    plate->ShowChatBubble("#白眼好#嗯哈");
    EXPECT_EQ(plate->emotes.size(), 1u);
    // A lead byte at the end stays within the text.
    plate->ShowChatBubble("#嗯哈\xB0");
    EXPECT_EQ(plate->emotes.size(), 1u);
}

TEST_F(VamuPlayerBoardTest, LongBubbleTextWrapsOneLineStepLower)
{
    VamuPlayerBoard* plate = Plate(2, 2);
    CanvasObject* text = plate->bubbleText;
    // Box glyphs 15 pixels wide: ten fit in the 160-pixel line, the eleventh goes one
    // line step lower, which lies below the 75-pixel text canvas.
    const auto inked = [&](int x0, int x1) {
        for (int y = 0; y < text->GetSurfaceHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if ((text->GetPixel(x, y) & 0xFFFFFF) != 0)
                    return true;
        return false;
    };
    plate->ShowChatBubble("一二三四五六七八九十百#嗯哈");
    // The tenth character covers columns 135 to 149. An eleventh on this line would end at 165,
    // past 160, so nothing may be drawn from column 150 on.
    EXPECT_TRUE(inked(135, 150));
    EXPECT_FALSE(inked(150, text->GetSurfaceWidth()));
    EXPECT_TRUE(plate->emotes.empty());
    // Faces take 48 pixels: after two characters two faces fit, the third wraps below.
    plate->ShowChatBubble("我来#嗯哈#嗯哈#嗯哈");
    // 30 + 48 + 48 = 126 fits into 160, while a third face would end at 174. The two that fit have
    // their centres at 54 and 102.
    ASSERT_EQ(plate->emotes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* face = dynamic_cast<PictureObject*>(actor->FindObjectById(plate->emotes[i]));
        ASSERT_NE(face, nullptr);
        EXPECT_NEAR(face->GetX(), text->GetLeft() + 30 + 48 * static_cast<int>(i) + 24, 2.0);
    }
}

TEST_F(VamuPlayerBoardTest, ANewCallReplacesTheBubbleAndRestartsItsTimer)
{
    VamuPlayerBoard* plate = Plate(1, 1);
    plate->ShowChatBubble("#嗯哈");
    const uint32_t first = plate->emotes.at(0);
    Step(2000);
    plate->ShowChatBubble("我来");
    EXPECT_TRUE(plate->emotes.empty());
    Step(100);
    EXPECT_EQ(actor->FindObjectById(first), nullptr);
    // At 6.1 s the second call is 4.1 s old and its bubble still stands; at 7.3 s it is 5.3 s old
    // and gone. A timer left running from the first call would have closed the bubble by 5.3 s,
    // before the first of these checks.
    Step(4000);
    EXPECT_TRUE(plate->bubble->IsShown());  // 6.1 s after the first call
    Step(1200);
    EXPECT_FALSE(plate->bubble->IsShown());

    // No bubble on a game area 599 pixels high.
    SetArea(EngineRect{0, 0, 1000, 599});
    plate->ShowChatBubble("我来");
    EXPECT_FALSE(plate->bubble->IsShown());
}

TEST_F(VamuPlayerBoardTest, ShortenNameKeepsWholeCharacters)
{
    VamuPlayerBoard plate(*board);
    struct Case {
        const char* in;
        const char* out;
    };
    // Nine bytes or fewer pass unchanged; longer names keep at most eight bytes and gain two dots.
    // The length is counted in bytes, so 我们大家好的 with 12 bytes keeps four two-byte characters.
    const Case cases[] = {
        {"abcdefghij", "abcdefgh.."},
        {"abcdefghi", "abcdefghi"},
        {"abcdefg我们", "abcdefg.."},  // the 8th byte starts a two-byte character
        {"我们大家好的", "我们大家.."},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        plate.ShortenName(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(VamuPlayerBoardTest, PressesGoToTheFrameObjectWithTheSeatsUserId)
{
    // View 0 with seat 2 keeps the two apart: the id 102 reported below belongs to the seat, not
    // to the view.
    VamuPlayerBoard* plate = Plate(0, 2);
    struct Received {
        uint32_t code;
        uintptr_t param;
    };
    std::vector<Received> got;
    const int x = static_cast<int>(plate->GetX());
    const int y = static_cast<int>(plate->GetY());
    input->OnMouseMove(x, y, 0);
    Frame();
    EXPECT_TRUE(plate->hover);
    input->OnLButtonDown(x, y, 0);
    input->OnLButtonUp(x, y, 0);
    Frame();
    input->OnRButtonDown(x, y, 0);
    input->OnRButtonUp(x, y, 0);
    Frame();
    for (const auto& call : frame->received)
        if (call.code == MSG_PLATE_LEFT_PRESS || call.code == MSG_PLATE_RIGHT_PRESS)
            got.push_back({call.code, call.param});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, MSG_PLATE_LEFT_PRESS);
    EXPECT_EQ(got[0].param, 102u);
    EXPECT_EQ(got[1].code, MSG_PLATE_RIGHT_PRESS);
    EXPECT_EQ(got[1].param, 102u);
    input->OnMouseMove(2, 2, 0);
    Frame();
    EXPECT_FALSE(plate->hover);
}

TEST_F(VamuPlayerBoardTest, ClearedPlateIsEmptyAndHidden)
{
    VamuPlayerBoard* plate = Plate(3, 3);
    plate->SetSideMark(1);
    plate->ShowLabel("不出");
    plate->ShowPlaceBadge(1);
    plate->ClearPlate();
    EXPECT_EQ(plate->seat, -1);
    EXPECT_EQ(plate->sideMark, 0);
    EXPECT_FALSE(plate->IsShown());
    // Clearing hides the label and the badge but keeps the objects, so they can still be asked
    // here.
    EXPECT_FALSE(plate->label->IsShown());
    EXPECT_FALSE(plate->placeBadge->IsShown());
    EXPECT_FALSE(plate->IsFigureShown());
    plate->SetSeat(-1);
    EXPECT_FALSE(plate->IsShown());
}

}  // namespace
