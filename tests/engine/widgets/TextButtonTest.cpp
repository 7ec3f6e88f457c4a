/*
 * Checks the faces and click behaviour of text buttons and menu items by feeding mouse input
 * through the fixture and reading pixels of the button's label canvas. Each helper that moves or
 * presses also runs a frame, so messages have been handled and the face repainted before a check
 * looks. Clicks arrive in the actor's list of received messages, provided the click message names
 * the actor as its receiver. Some tests bypass the mouse and call OnMessage or SetState directly
 * to reach cases that real input would not produce in a fixed order.
 */
#include "engine/widgets/TextButton.h"

#include "engine/objects/CanvasObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace service_test {
namespace {

constexpr uint32_t kClickCode = 80000001;

class TextButtonTest : public ServiceTest {
protected:
    // The type parameter lets MenuItem go through the same set-up. A font size of 0 leaves the
    // size to the button, which fits the caption to its box. The closing frame paints the button
    // and puts it in place before input is sent.
    template <class T = TextButton>
    T* NewButton(const EngineMessage* click, const char* text = "OK", int fontSize = 0)
    {
        auto* button = new T();
        actor->AddObject(button);
        button->Create(text, 40, 20, fontSize, 0xffffff, 0x000000, click);
        button->SetPosition(40, 30);  // covers x 20..60, y 20..40
        button->Show();
        button->Invalidate();
        Frame();
        return button;
    }
    int Clicks() const
    {
        // Counts over the whole test, since the received list is not cleared between steps.
        return static_cast<int>(std::count_if(actor->received.begin(), actor->received.end(),
                                              [](const EngineMessage& m) { return m.code == kClickCode; }));
    }
    // Coordinates are relative to the label, and the mask drops the top byte so that colours
    // compare as plain 24-bit values.
    uint32_t Pixel(TextButton* b, int x, int y) { return b->GetLabel()->GetPixel(x, y) & 0xffffff; }
    void Move(int x, int y)
    {
        input->OnMouseMove(x, y, 0);
        Frame();
    }
    void Press(int x, int y)
    {
        input->OnLButtonDown(x, y, 1);
        Frame();
    }
    void Release(int x, int y)
    {
        input->OnLButtonUp(x, y, 0);
        Frame();
    }
    // The receiver is 0 until a test fills in the actor's id. The 7 is a marker that a receiver
    // can check to see that the parameter came through.
    EngineMessage click{0, kClickCode, 7, 0};
};

TEST_F(TextButtonTest, FacesFollowTheCursorAndAClickSendsTheMessage)
{
    click.receiver = actor->GetId();
    TextButton* b = NewButton(&click);
    EXPECT_EQ(b->GetKind(), OBJECT_KIND_WIDGET);
    EXPECT_EQ(Pixel(b, 0, 0), 0x000000u);  // black border
    EXPECT_EQ(Pixel(b, 1, 1), 0xffffffu);  // white background

    // Screen point 22,22 is point 2,2 of the button, whose corner lies at 20,20.
    Move(22, 22);
    EXPECT_EQ(Pixel(b, 0, 0), 0xffffffu);  // hover: inverted border
    EXPECT_EQ(Pixel(b, 1, 1), 0xffffffu);

    Press(22, 22);
    EXPECT_EQ(Pixel(b, 1, 1), 0x7f7f7fu);  // shaded toward black with weight 127
    EXPECT_EQ(Pixel(b, 0, 0), 0xffffffu);  // bright border drawn after the shade
    // A press alone sends nothing; the message goes out on the release.
    EXPECT_EQ(Clicks(), 0);

    Release(22, 22);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Pixel(b, 0, 0), 0xffffffu);  // back to hover
    EXPECT_EQ(Pixel(b, 1, 1), 0xffffffu);

    // This point is outside x 20..60 and y 20..40, so the normal face returns.
    Move(100, 80);
    EXPECT_EQ(Pixel(b, 0, 0), 0x000000u);
}

// The click goes out as a copy: a receiver that removes the button still reads the
// message it was handed.
TEST_F(TextButtonTest, AReceiverMayRemoveTheButtonItWasClickedBy)
{
    click.receiver = actor->GetId();
    for (bool menuItem : {false, true}) {
        TextButton* b = menuItem ? NewButton<MenuItem>(&click) : NewButton(&click);
        uintptr_t seen = 0;
        // The handler holds b by reference, and setting it to null both records the removal and
        // makes later messages fall through the guard.
        actor->onMessage = [&](EngineMessage& m) {
            if (m.code != kClickCode || b == nullptr)
                return;
            actor->RemoveObject(b, 0);
            b = nullptr;
            // Read after the removal on purpose: the value must still be 7 when the button is
            // gone.
            seen = m.param;
        };
        Move(22, 22);
        Press(22, 22);
        Release(22, 22);
        EXPECT_EQ(b, nullptr) << menuItem;
        EXPECT_EQ(seen, 7u) << menuItem;
        // The handler refers to locals of this round, so it must not outlive them.
        actor->onMessage = nullptr;
    }
}

TEST_F(TextButtonTest, WithoutAClickMessageClicksOnlyRepaint)
{
    TextButton* b = NewButton(nullptr);
    // Code 0 marks a button that has no click message.
    EXPECT_EQ(b->GetClickMessage().code, 0u);
    // Counts messages of any code, so an empty or zero-coded message would be noticed too.
    size_t before = actor->received.size();
    Move(30, 30);
    Press(30, 30);
    Release(30, 30);
    EXPECT_EQ(actor->received.size(), before);
    EXPECT_EQ(Pixel(b, 0, 0), 0xffffffu);
}

TEST_F(TextButtonTest, AReleaseOutsideTheButtonSendsNothing)
{
    click.receiver = actor->GetId();
    TextButton* b = NewButton(&click);
    Move(30, 30);
    Press(30, 30);
    b->GetLabel()->SetInputEnabled(1);
    // A click event whose point lies outside the body is ignored.
    InputState outside{};
    outside.x = 100;
    outside.y = 80;
    // The event carries the address of a local, which is enough because OnMessage is called
    // directly and returns before the local ends.
    EngineMessage event(b->GetId(), EV_CLICK, 0, MessageData(&outside));
    b->OnMessage(event);
    // A click event without data has no point to test and must be ignored, not read through.
    EngineMessage noPoint(b->GetId(), EV_CLICK, 0, 0);
    b->OnMessage(noPoint);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(TextButtonTest, DisabledButtonIsShadedAndTakesNoInputUntilEnabled)
{
    click.receiver = actor->GetId();
    TextButton* b = NewButton(&click);
    b->SetEnabled(0);
    EXPECT_EQ(b->GetLabel()->IsInputEnabled(), 0);
    // 0xcb is 203, about four fifths of 255. The border is black already and stays so.
    EXPECT_EQ(Pixel(b, 1, 1), 0xcbcbcbu);  // a fifth darker
    EXPECT_EQ(Pixel(b, 0, 0), 0x000000u);

    Move(30, 30);
    Press(30, 30);
    Release(30, 30);
    EXPECT_EQ(Clicks(), 0);
    // The mouse went over the button and pressed it, yet the disabled face is unchanged.
    EXPECT_EQ(Pixel(b, 1, 1), 0xcbcbcbu);

    // New text repaints the normal face; input stays off.
    b->SetText("New");
    EXPECT_EQ(b->GetText(), "New");
    EXPECT_EQ(Pixel(b, 1, 1), 0xffffffu);
    EXPECT_EQ(b->GetLabel()->IsInputEnabled(), 0);

    // Enabled under the cursor: the hover face.
    input->RefreshHover();
    // The cursor still rests at 30,30 from the disabled round, so the button is switched on
    // beneath it.
    b->SetEnabled(1);
    Frame();
    EXPECT_EQ(b->GetLabel()->IsInputEnabled(), 1);
    // One pixel further gives the button a real move to react to.
    Move(31, 31);
    EXPECT_EQ(Pixel(b, 0, 0), 0xffffffu);
    Press(31, 31);
    Release(31, 31);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(TextButtonTest, CaptionIsFittedToTheBox)
{
    TextButton* b = NewButton(nullptr, "A very long caption for a small box");
    CanvasObject* c = b->GetLabel();
    bool inked = false;
    // The scan keeps two pixels away from each edge, so the border cannot pass for ink; one pixel
    // that is not white is enough.
    for (int y = 2; y < 18 && !inked; ++y)
        for (int x = 2; x < 38 && !inked; ++x)
            inked = (c->GetPixel(x, y) & 0xffffff) != 0xffffffu;
    EXPECT_TRUE(inked);
    EXPECT_GT(c->GetFontInfo().size, 0);
    // The fitted size may not exceed the button's height of 20.
    EXPECT_LE(c->GetFontInfo().size, 20);

    b->SetTextColour(0x0000ff);
    EXPECT_EQ(c->GetTextColour() & 0xffffff, 0x0000ffu);
}

// Captions as a peer may send them: far too long, ending in half a character, only
// markup bytes, a line break, nothing. Each is kept as given and drawn inside the
// border, which stays whole.
TEST_F(TextButtonTest, WorstCaptionsStayInsideTheBorder)
{
    std::string wide;
    // 2000 two-byte characters, 4000 bytes for a box 40 pixels wide.
    for (int i = 0; i < 2000; ++i)
        wide += "\xb9\xfa";
    const std::string cases[] = {wide, "name\xb0", "<<<<>>>>", "two\nlines", "", std::string(300, ' ')};
    for (const std::string& caption : cases) {
        // A fixed size of 12 keeps the long captions from being shrunk to fit, so they have to be
        // clipped.
        TextButton* b = NewButton(nullptr, caption.c_str(), 12);
        EXPECT_EQ(b->GetText(), caption);
        CanvasObject* c = b->GetLabel();
        // Rows 0 and 19 and columns 0 and 39 are the outer pixels of the 40 x 20 box. The cursor
        // is not used here, so the border is the black of the normal face.
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(c->GetPixel(x, 0) & 0xffffff, 0u) << x;
            ASSERT_EQ(c->GetPixel(x, 19) & 0xffffff, 0u) << x;
        }
        for (int y = 0; y < 20; ++y) {
            ASSERT_EQ(c->GetPixel(0, y) & 0xffffff, 0u) << y;
            ASSERT_EQ(c->GetPixel(39, y) & 0xffffff, 0u) << y;
        }
        // The same caption goes in once more through SetText, which must keep it byte for byte as
        // Create did.
        b->SetText(caption.c_str());
        EXPECT_EQ(b->GetText(), caption);
    }
}

TEST_F(TextButtonTest, HandCursorGoesToTheCursorObjectWhenThereIsOne)
{
    TextButton* b = NewButton(nullptr);
    b->SetHandOnHover(1);
    EXPECT_EQ(b->IsHandOnHover(), 1);
    size_t setBefore = cursors.setCursors.size();
    Move(30, 30);
    EXPECT_GT(cursors.setCursors.size(), setBefore);  // the system cursor without one

    auto* drawn = new Actor();
    actor->AddObject(drawn);
    // The button finds the cursor object by this name, so it has to be set before the next moves.
    drawn->SetName("object_cursor");
    // The cursor is still on the button. Leaving first gives the arrow, entering again gives the
    // hand, in that order.
    Move(100, 80);
    Move(30, 30);
    std::vector<uint32_t> codes;
    // Other messages may reach the object as well, so just the two cursor codes are kept.
    for (const EngineMessage& m : drawn->received)
        if (m.code == EV_CURSOR_HAND || m.code == EV_CURSOR_ARROW)
            codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{EV_CURSOR_ARROW, EV_CURSOR_HAND}));
}

TEST_F(TextButtonTest, MenuItemHighlightsAndInvertsWhenPressed)
{
    MenuItem* item = NewButton<MenuItem>(nullptr);
    EXPECT_EQ(item->GetNext(), nullptr);
    CanvasObject* c = item->GetLabel();
    EXPECT_EQ((c->GetPixel(0, 0) & 0xffffff), 0xffffffu);  // no border in the normal face
    // States are set directly, without the mouse: 1 is the highlight, 2 pressed, 3 faded and 0
    // normal.
    item->SetState(1);
    EXPECT_EQ(c->GetFontInfo().weight, 700);
    const uint32_t highlighted = (c->GetPixel(0, 0) & 0xffffff);
    EXPECT_EQ(highlighted, 0xbb5b6cu);  // the highlight border (colour value order)
    const uint32_t inside = (c->GetPixel(1, 1) & 0xffffff);
    EXPECT_EQ(inside, 0xfecbcbu);  // tinted blue
    item->SetState(2);
    // The inverse of the highlighted inside: 0xffffff - 0xfecbcb = 0x013434.
    EXPECT_EQ((c->GetPixel(1, 1) & 0xffffff), 0x013434u);
    item->SetState(3);
    EXPECT_EQ(c->GetFontInfo().weight, 400);
    EXPECT_DOUBLE_EQ(c->GetAlpha(), 0.3);
    // Going back to normal must also undo the 0.3 alpha, or the item would stay faded.
    item->SetState(0);
    EXPECT_DOUBLE_EQ(c->GetAlpha(), 1.0);
}

}  // namespace
}  // namespace service_test
