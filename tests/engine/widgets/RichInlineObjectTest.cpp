/*
 * Builds pictures, animations and buttons as inline objects on a headless actor and checks their
 * size, plain text, frames and messages. A test first attaches an object through NewObject and
 * then gives it a body with one of the Create calls. A clicked button posts its link text to the
 * actor, whose handler stores a copy in clicks. Posted messages arrive when the engine runs a
 * frame, so the click checks come after a Frame call.
 */
#include "engine/widgets/RichInlineObject.h"

#include "engine/objects/PictureObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace service_test {
namespace {

class RichInlineObjectTest : public ServiceTest {
protected:
    RichInlineObjectTest()
    {
        // Four colours give the picture four frames, enough for the button states 0 to 3 that the
        // button test expects.
        RegisterImage("btn", 12, 8, {0x111111, 0x222222, 0x333333, 0x444444});
        // The posted text lives only while the message is handled.
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == RT_MSG_LINK_CLICKED)
                clicks.emplace_back(reinterpret_cast<const char*>(m.param));
        };
    }
    RichInlineObject* NewObject()
    {
        auto* object = new RichInlineObject();
        actor->AddObject(object);
        return object;
    }
    // The cast is unchecked. It holds once a Create call has succeeded; before that GetBody
    // returns the object itself, which is no PictureObject.
    static int Frame(RichInlineObject* object) { return static_cast<PictureObject*>(object->GetBody())->GetCurrentFrame(); }
    std::vector<std::string> Clicks(Actor*) { return clicks; }

    std::vector<std::string> clicks;
};

TEST_F(RichInlineObjectTest, SizeZeroTakesTheFrameSize)
{
    RichInlineObject* object = NewObject();
    EXPECT_STREQ(object->GetPlainText(), "[未知物体]");
    // The returned id is that of the inline object, not of the picture inside it, which GetBodyId
    // reports.
    EXPECT_EQ(object->CreatePicture(Image("btn"), 0, 0), object->GetId());
    EXPECT_EQ(object->GetWidthPx(), 12);
    EXPECT_EQ(object->GetHeightPx(), 8);
    EXPECT_STREQ(object->GetPlainText(), "[图片]");
    EXPECT_EQ(object->GetBodyId(), object->GetBody()->GetId());

    RichInlineObject* sized = NewObject();
    sized->CreatePicture(Image("btn"), 30, 5);
    EXPECT_EQ(sized->GetWidthPx(), 30);
    EXPECT_EQ(sized->GetHeightPx(), 5);

    RichInlineObject* missing = NewObject();
    // An unknown image name gives 0 and leaves the object without a body of its own.
    EXPECT_EQ(missing->CreateAnimation("nothing", 0, 0), 0u);
    EXPECT_EQ(missing->GetBody(), missing);
}

TEST_F(RichInlineObjectTest, AnimationCyclesItsFrames)
{
    RichInlineObject* object = NewObject();
    ASSERT_NE(object->CreateAnimation("btn", 0, 0), 0u);
    EXPECT_STREQ(object->GetPlainText(), "[动画]");
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        // The class's own Frame(object) hides the inherited one, so the engine step needs the
        // qualified name.
        ServiceTest::Frame(30);
        seen.insert(Frame(object));
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(RichInlineObjectTest, ButtonShowsItsStatesAndPostsItsLinkText)
{
    RichInlineObject* button = NewObject();
    ASSERT_NE(button->CreateButton("btn", actor->GetId(), 0, 0), 0u);
    EXPECT_STREQ(button->GetPlainText(), "[按钮]");
    button->SetLinkText("http://a/");
    // The steps build on each other. A click falls back to the hover frame 1, not to 0, and
    // enabling gives 1 even though the pointer left earlier.
    struct Step {
        uint32_t code;
        int frame;
    } steps[] = {{EV_MOUSE_ENTER, 1}, {EV_LBUTTON_DOWN, 2}, {EV_CLICK, 1}, {EV_MOUSE_LEAVE, 0}, {EV_DISABLED, 3},
                 {EV_ENABLED, 1}};
    for (const Step& s : steps) {
        EngineMessage m(button->GetId(), s.code, 0, 0);
        EXPECT_EQ(button->OnMessage(m), 0);
        EXPECT_EQ(Frame(button), s.frame) << s.code;
    }
    // Six steps set the cursor just twice, hand and then arrow, which fits entering and leaving.
    EXPECT_EQ(cursors.setCursors.size(), 2u);
    EXPECT_EQ(cursors.setCursors[0], platform::RecordingCursorHost::kHand);
    EXPECT_EQ(cursors.setCursors[1], platform::RecordingCursorHost::kArrow);

    // The posted text is the button's copy: it outlives a change of the link text.
    button->SetLinkText("http://b/");
    ServiceTest::Frame();
    EXPECT_EQ(Clicks(actor), std::vector<std::string>{"http://a/"});

    button->SetLinkText("");
    EngineMessage click(button->GetId(), EV_CLICK, 0, 0);
    button->OnMessage(click);
    ServiceTest::Frame();
    EXPECT_EQ(Clicks(actor).size(), 2u);  // an empty link text is posted too

    RichInlineObject* untargeted = NewObject();
    untargeted->CreateButton("btn", 0, 0, 0);
    // OnMessage takes a non-const reference, so the new message is assigned to an existing
    // variable first. With target id 0 nothing is posted and the count stays at 2.
    untargeted->OnMessage(click = EngineMessage(untargeted->GetId(), EV_CLICK, 0, 0));
    ServiceTest::Frame();
    EXPECT_EQ(Clicks(actor).size(), 2u);
}

TEST_F(RichInlineObjectTest, ClickedButtonsTakeInputAndPicturesDoNot)
{
    RichInlineObject* picture = NewObject();
    picture->CreatePicture(Image("btn"), 0, 0);
    EXPECT_EQ(picture->GetBody()->FindListener(EV_CLICK), nullptr);
    RichInlineObject* button = NewObject();
    button->CreateButton("btn", actor->GetId(), 0, 0);
    ASSERT_NE(button->GetBody()->FindListener(EV_CLICK), nullptr);
    // The body's click listener names the button as receiver, which brings clicks on the picture
    // to the button's OnMessage.
    EXPECT_EQ(button->GetBody()->FindListener(EV_CLICK)->receiver, button->GetId());
}

TEST_F(RichInlineObjectTest, ShowHideAndClip)
{
    RichInlineObject* object = NewObject();
    object->CreatePicture(Image("btn"), 0, 0);
    object->ShowInline();
    EXPECT_EQ(object->IsShown(), 1);
    object->HideInline();
    EXPECT_EQ(object->IsShown(), 0);
    object->SetClipRect(EngineRect{1, 2, 30, 40});
    EXPECT_EQ(object->GetClipRect(), (EngineRect{1, 2, 30, 40}));
    EngineMessage area(object->GetId(), RT_MSG_AREA_SIZE, 100, 50);
    EXPECT_EQ(object->OnMessage(area), 0);
}

}  // namespace
}  // namespace service_test
