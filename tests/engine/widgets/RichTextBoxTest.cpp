/*
 * Checks what a box sets up on creation, how added text turns into nodes, and what is kept or
 * released when the box is cleared or removed. Text is added with a working copy of the box's
 * format: tags change that copy for the rest of one call, and the next call starts from the box's
 * own format again. Node positions and sizes are compared with numbers derived from the font size,
 * a character being half as wide as it is high. Objects created by tags are followed by id, so the
 * tests can ask for them after they are gone.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace rich_text_test {
namespace {

TEST_F(RichTextBoxTest, CreateBuildsTheCanvasesAndTheFaces)
{
    TestBox* box = NewBox(100, 60, RTB_SELECT | RTB_EDIT);
    ASSERT_NE(box->GetBackgroundCanvas(), nullptr);
    ASSERT_NE(box->GetTextCanvas(), nullptr);
    ASSERT_NE(box->GetSelectionCanvas(), nullptr);
    ASSERT_NE(box->GetCaretCanvas(), nullptr);
    EXPECT_EQ(box->GetBody(), box->GetBackgroundCanvas());
    // The text canvas lies 0.01 above the background, and GetTextDepth gives the same depth, which
    // inline objects are placed at.
    EXPECT_DOUBLE_EQ(box->GetTextCanvas()->GetDepth(), box->GetBackgroundCanvas()->GetDepth() + 0.01);
    EXPECT_DOUBLE_EQ(box->GetTextDepth(), box->GetBackgroundCanvas()->GetDepth() + 0.01);
    EXPECT_EQ(box->GetTextWidth(), 100);
    EXPECT_EQ(box->GetTextHeight(), 60);
    EXPECT_EQ(box->GetFormat().size, 14);
    EXPECT_EQ(box->GetFaceCount(), 2);  // Clear keeps the first two faces counted
    EXPECT_EQ(box->IsFocusable(), 1);
    EXPECT_NE(box->GetSelectionCanvas()->GetFlags() & OBJ_FLAG_INVERT, 0u);
    const EngineRect rect = box->GetTextRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 60);
}

TEST_F(RichTextBoxTest, FaceTableNeverGrowsPastItsSlots)
{
    TestBox* box = NewBox(100, 60);
    int count = box->GetFaceCount();
    // Two entries are in use at the start, so this loop offers three names more than there are
    // free slots. The returned count has to stop at kFaceSlots. Each name string ends with its
    // round, while face5 is looked up after the loop.
    for (int i = count; i < RichTextBox::kFaceSlots + 3; ++i) {
        const std::string name = "face" + std::to_string(i);
        count = box->AddFontFace(name.c_str());
    }
    EXPECT_EQ(count, RichTextBox::kFaceSlots);
    EXPECT_EQ(box->FindFontFace("nowhere"), nullptr);
    const char* found = box->FindFontFace("face5");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "face5");
    // A character in a face the full table does not know is drawn in the default face.
    box->AddText("<face=nowhere>a");
    EXPECT_EQ(box->Nodes().back()->face, nullptr);
}

TEST_F(RichTextBoxTest, FacesNamedByTheTextKeepTheirOwnEntries)
{
    TestBox* box = NewBox(100, 60);
    box->AddText("<face=One>a");
    box->AddText("<face=Two>b");
    const auto nodes = box->Nodes();
    // The first node is read after the second face was added: a later entry must not overwrite the
    // name an earlier node points to.
    EXPECT_STREQ(nodes[0]->face, "One");
    EXPECT_STREQ(nodes[1]->face, "Two");
}

TEST_F(RichTextBoxTest, TagsNeverOutlastTheirText)
{
    TestBox* box = NewBox(100, 60);
    box->AddText("<c=255,e=b>a<>b");
    // A separate call, so this character shows whether a format leaks from one AddText into the
    // next.
    box->AddText("c");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->colour, 255u);
    EXPECT_EQ(nodes[0]->flags & RTN_BOLD, RTN_BOLD);
    EXPECT_EQ(nodes[1]->colour, 0x010101u);
    EXPECT_EQ(nodes[1]->flags & RTN_BOLD, 0u);
    EXPECT_EQ(nodes[2]->colour, 0x010101u);
    EXPECT_EQ(box->GetColour(), 0x010101u);

    // "<>" returns to the format the text started with, not to a default.
    box->SetTextColour(0x00FF00);
    box->AddText("<c=255>d<>e");
    EXPECT_EQ(box->Nodes().back()->colour, 0x00FF00u);
}

TEST_F(RichTextBoxTest, SizeIsCappedAtTheMaximum)
{
    TestBox* box = NewBox(100, 60);
    box->SetMaxFontSize(20);
    // 500 is cut to the maximum of 20, while 16 is below it and kept, giving a width of 8. Neither
    // changes the box's own size of 14.
    box->AddText("<size=500>a<size=16>b");
    const auto nodes = box->Nodes();
    EXPECT_EQ(nodes[0]->height, 20);
    EXPECT_EQ(nodes[1]->height, 16);
    EXPECT_EQ(nodes[1]->width, 8);
    EXPECT_EQ(box->GetFormat().size, 14);
}

TEST_F(RichTextBoxTest, EmptyTextDoesNothing)
{
    TestBox* box = NewBox(100, 60);
    EXPECT_EQ(box->AddText(""), 0);
    EXPECT_EQ(box->AddText(nullptr), 0);
    EXPECT_EQ(box->GetNodeCount(), 0);
    // Room for two characters and the terminator. The move hands the buffer to the box, so heap
    // must not be read afterwards.
    auto heap = std::make_unique<char[]>(3);
    std::memcpy(heap.get(), "xy", 3);
    box->AddTextAndFree(std::move(heap));
    EXPECT_EQ(box->GetNodeCount(), 2);
}

TEST_F(RichTextBoxTest, PlainBoxesAppendAtTheEndEditBoxesAtTheCaret)
{
    TestBox* plain = NewBox(100, 40);
    plain->AddText("abc");
    // Moving the caret to the first node has no effect on where a box without RTB_EDIT puts new
    // text.
    plain->SetCaretNode(plain->Nodes()[0]);
    plain->AddText("d");
    EXPECT_EQ(plain->Nodes().back()->data[0], 'd');

    TestBox* edit = NewBox(100, 40, RTB_EDIT);
    edit->AddText("abc");
    RichTextNode* third = edit->Nodes()[2];
    // New text goes in front of the caret node. X takes the place at 2 x 7 = 14 and the old third
    // node moves to 21; it stays the same node, so pointers to it remain usable.
    edit->SetCaretNode(third);
    edit->AddText("X");
    const auto nodes = edit->Nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[2]->data[0], 'X');
    EXPECT_EQ(nodes[2]->x, 14);
    EXPECT_EQ(nodes[3], third);
    EXPECT_EQ(nodes[3]->x, 21);
    EXPECT_EQ(edit->GetNodeCount(), 4);
    EXPECT_EQ(edit->GetLineCount(), 1);
}

TEST_F(RichTextBoxTest, AddedInlineObjectHearsTheAreaSizeWhenTooLarge)
{
    RegisterImage("big", 150, 10);
    TestBox* box = NewBox(100, 60);
    auto* object = new RichInlineObject();
    actor->AddObject(object);
    // With 0, 0 as the size the node gets the image's own width of 150. That is more than the
    // area's 100, yet the node is neither dropped nor narrowed.
    object->CreatePicture(Image("big"), 0, 0);
    box->AddInlineObject(object);
    // A null object adds no node, so the count below stays at 1.
    box->AddInlineObject(nullptr);
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->flags, RTN_OBJECT);
    EXPECT_EQ(nodes[0]->ObjectId(), object->GetId());
    EXPECT_EQ(nodes[0]->width, 150);
    // The qualified name calls the base class's GetDepth directly and bypasses any override in the
    // derived class.
    EXPECT_DOUBLE_EQ(object->EngineObject::GetDepth(), box->GetTextDepth());
}

TEST_F(RichTextBoxTest, ClearKeepsTheConfigurationAndReleasesObjects)
{
    RegisterImage("pic", 10, 10);
    TestBox* box = NewBox(100, 60, RTB_LINKS);
    box->SetMaxFontSize(30);
    box->SetLineSpacing(4);
    box->AddText("<url=http://a.example/><z=pic>x");
    // The address gives 17 characters, then come the picture and the x: 19 nodes, with the picture
    // at index 17.
    ASSERT_EQ(box->GetNodeCount(), 19);
    // The ids are read before Clear because the nodes that hold them go with it.
    const uint32_t linkId = box->GetNodeLink(box->Nodes()[0]);
    const uint32_t pictureId = box->Nodes()[17]->ObjectId();
    ASSERT_NE(actor->FindObjectById(linkId), nullptr);
    ASSERT_NE(actor->FindObjectById(pictureId), nullptr);
    box->Clear();
    // The objects are looked up after a few frames; the node and line counts concern the box
    // itself.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(actor->FindObjectById(linkId), nullptr);
    EXPECT_EQ(actor->FindObjectById(pictureId), nullptr);
    EXPECT_EQ(box->GetNodeCount(), 0);
    EXPECT_EQ(box->GetLineCount(), 0);
    EXPECT_EQ(box->GetStyleFlags(), uint32_t{RTB_LINKS});
    EXPECT_EQ(box->GetFaceCount(), 2);
    // Shows that both settings outlived Clear: 90 is capped at 30, and the second line starts at
    // 30 + 4 = 34.
    box->AddText("<size=90>a");
    EXPECT_EQ(box->Nodes()[0]->height, 30);
    box->AddText("\nb");
    EXPECT_EQ(box->Nodes().back()->lineTop, 34);
}

TEST_F(RichTextBoxTest, DestroyingTheBoxReleasesItsObjects)
{
    RegisterImage("pic", 10, 10);
    TestBox* box = NewBox(100, 60, RTB_LINKS);
    box->AddText("<url_text=http://a.example/,go><z=pic><m=pic>");
    // The two letters of the shown text are nodes 0 and 1, so the picture is node 2 and the
    // animation node 3. Nodes die with the box, hence the copies of the ids.
    const uint32_t linkId = box->GetNodeLink(box->Nodes()[0]);
    const uint32_t pictureId = box->Nodes()[2]->ObjectId();
    const uint32_t animationId = box->Nodes()[3]->ObjectId();
    Frame();
    actor->RemoveObject(box, 0);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(actor->FindObjectById(linkId), nullptr);
    EXPECT_EQ(actor->FindObjectById(pictureId), nullptr);
    EXPECT_EQ(actor->FindObjectById(animationId), nullptr);
}

TEST_F(RichTextBoxTest, SizeBelowOneIsIgnored)
{
    TestBox* box = NewBox(100, 60);
    // One bad side is enough for the whole call to be ignored: the valid width of 10 in the second
    // call is not taken over either.
    box->SetSize(0, 10);
    box->SetSize(10, -1);
    EXPECT_EQ(box->GetTextWidth(), 100);
    // Padding moves the text canvas by 4 but leaves the text width at 100.
    box->SetPadding(4, 2);
    EXPECT_EQ(box->GetTextWidth(), 100);
    EXPECT_DOUBLE_EQ(box->GetTextCanvas()->GetX(), box->GetX() + 4);
}

}  // namespace
}  // namespace rich_text_test
