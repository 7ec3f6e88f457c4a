/*
 * Checks a link element that lives in a rich text box: a click posts its text to the box, and
 * hovering sets the cursor and fades in an optional preview picture. The tests call the mouse
 * handlers directly and run frames to deliver posted messages and to advance the fade.
 */
#include "engine/widgets/RichLinkElement.h"

#include "engine/objects/PictureObject.h"
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

class RichLinkElementTest : public RichTextBoxTest {
protected:
    // The link joins the box before Create, and the box's id makes the box the receiver of the
    // click message.
    RichLinkElement* NewLink(TestBox* box, const char* text, const char* preview)
    {
        auto* link = new RichLinkElement();
        box->AddObject(link);
        link->Create(text, preview, box->GetId());
        return link;
    }
};

TEST_F(RichLinkElementTest, ClickPostsAnOwnedCopyOfTheLinkText)
{
    TestBox* box = NewBox(60, 40);
    RichLinkElement* link = NewLink(box, "http://a.example/", "");
    link->OnClick(1, 1);
    actor->RemoveObject(link, 0);  // the element goes before the message arrives
    Frame();
    EXPECT_EQ(box->clicked, std::vector<std::string>{"http://a.example/"});

    RichLinkElement* empty = NewLink(box, "", "");
    empty->OnClick(1, 1);
    Frame();
    // The count stays at 1: unlike the inline button, a link with empty text posts nothing.
    EXPECT_EQ(box->clicked.size(), 1u);
}

TEST_F(RichLinkElementTest, HoverFadesThePreviewInAndRestartsTheFade)
{
    RegisterImage("preview", 10, 10);
    TestBox* box = NewBox(60, 40);
    RichLinkElement* link = NewLink(box, "http://a/", "preview");
    PictureObject* preview = link->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->IsShown(), 0);

    link->OnHoverEnter(1, 1);
    EXPECT_EQ(preview->IsShown(), 1);
    EXPECT_DOUBLE_EQ(preview->GetAlpha(), 0.0);
    EXPECT_DOUBLE_EQ(preview->GetX(), box->GetTextCanvas()->GetX());
    EXPECT_DOUBLE_EQ(preview->GetDepth(), link->GetDepth() + 1e-7 + 1.0);
    // Four steps of 40 must end inside the fade, while the thirty further down must outlast it.
    for (int i = 0; i < 4; ++i)
        Frame(40);
    const double partway = preview->GetAlpha();
    EXPECT_GT(partway, 0.0);
    EXPECT_LT(partway, 1.0);
    link->OnHoverEnter(1, 1);
    EXPECT_DOUBLE_EQ(preview->GetAlpha(), 0.0);
    for (int i = 0; i < 30; ++i)
        Frame(40);
    EXPECT_DOUBLE_EQ(preview->GetAlpha(), 1.0);

    link->OnHoverLeave(1, 1);
    EXPECT_EQ(preview->IsShown(), 0);

    // The id is read before the removal, since the preview goes with its link and the pointer
    // can't be used afterwards.
    const uint32_t previewId = preview->GetId();
    actor->RemoveObject(link, 0);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(actor->FindObjectById(previewId), nullptr);
}

TEST_F(RichLinkElementTest, WithoutAPreviewHoverOnlySetsTheHandCursor)
{
    TestBox* box = NewBox(60, 40);
    RichLinkElement* link = NewLink(box, "http://a/", "");
    EXPECT_EQ(link->GetPreview(), nullptr);
    link->OnHoverEnter(1, 1);
    link->OnHoverLeave(1, 1);
    // Ending on a move makes the hand the last recorded cursor, whatever leaving has set.
    link->OnHoverMove(1, 1);
    ASSERT_FALSE(cursors.setCursors.empty());
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kHand);

    // With a cursor object the shape goes to it instead.
    auto* drawn = new service_test::Actor();
    actor->AddObject(drawn);
    drawn->SetName("object_cursor");
    const size_t before = cursors.setCursors.size();
    link->OnHoverMove(1, 1);
    EXPECT_EQ(cursors.setCursors.size(), before);
    ASSERT_FALSE(drawn->received.empty());
    EXPECT_EQ(drawn->received.back().code, EV_CURSOR_HAND);
}

}  // namespace
}  // namespace rich_text_test
