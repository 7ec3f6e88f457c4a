#include "framework/frame/EmotePicker.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The container's side: records the texts routed to it.
class RecordingContainer : public ServiceObject {
public:
    // The text is copied into a string while the message is being handled, so the record does not
    // depend on how long the sender keeps its buffer. The message still goes on to the base class.
    int OnMessage(EngineMessage& message) override
    {
        if (message.code == EMOTE_MSG_ROUTE_TEXT || message.code == EMOTE_MSG_INSERT_TEXT)
            routed.emplace_back(message.code, reinterpret_cast<const char*>(message.param));
        return ServiceObject::OnMessage(message);
    }
    std::vector<std::pair<uint32_t, std::string>> routed;
};

class EmotePickerTest : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kView = 640;

    EmotePickerTest()
    {
        paint->SetSize(kView, kView);
        objects->SetViewSize(kView, kView);
        objects->SetViewCentre(kView / 2, kView / 2);
        for (const char* code : {"a000", "a001", "a002"}) {
            RegisterImage(std::string("zqfs") + code, 32, 32, {0x4080C0});
            Image(std::string("zqfs") + code);
            RegisterImage(std::string("zqf") + code, 32, 32, {0xC08040, 0x80C040});
            Image(std::string("zqf") + code);
        }
        RegisterImage(EmotePicker::kPreviousPicture, 20, 12, {0x101010, 0x202020, 0x303030, 0x404040});
        Image(EmotePicker::kPreviousPicture);
        RegisterImage(EmotePicker::kNextPicture, 22, 12, {0x101010, 0x202020, 0x303030, 0x404040});
        Image(EmotePicker::kNextPicture);
        container = new RecordingContainer();
        actor->AddObject(container);
        // The picker is not given a pointer to the container anywhere in these tests; this name is
        // what ties the two together, and without it no text would be recorded.
        container->SetName(EmotePicker::kContainer);
    }
    // Codes repeat after three entries, so entry i carries the text "#a00" followed by i % 3.
    // Entries are added before DrawPage, so that the drawn page contains them.
    EmotePicker* NewPicker(int entries)
    {
        auto* picker = new EmotePicker();
        actor->AddObject(picker);
        picker->Create(10, 8, 32, 2);
        for (int i = 0; i < entries; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "a%03d", i % 3);
            picker->AddEntry(code, std::string("#") + code, i);
        }
        picker->DrawPage();
        picker->SetPosition(kView / 2, kView / 2);
        picker->Show();
        return picker;
    }
    RecordingContainer* container = nullptr;
};

TEST_F(EmotePickerTest, PagesAndTheirButtons)
{
    // 77 entries leave cells 77 to 79 of the 80 empty. The two pixels read below are cell centres:
    // column 9 of row 7 is the empty cell 79, column 6 of row 7 is cell 76, the last filled one.
    EmotePicker* picker = NewPicker(77);
    EXPECT_EQ(picker->GetGrid()->GetWidth(), 360);
    EXPECT_EQ(picker->GetGrid()->GetHeight(), 288);
    EXPECT_EQ(picker->GetPageCount(), 1);
    EXPECT_FALSE(picker->GetPreviousButton()->IsShown());
    EXPECT_FALSE(picker->GetNextButton()->IsShown());
    // The last three cells stay white inside; a filled cell shows its preview.
    EXPECT_EQ(picker->GetGrid()->GetPixel(9 * 36 + 18, 7 * 36 + 18) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(picker->GetGrid()->GetPixel(6 * 36 + 18, 7 * 36 + 18) & 0xFFFFFF, 0xFFFFFFu);

    // 80 entries, exactly as many as the grid has cells, already count as two pages and bring up
    // both buttons.
    EmotePicker* two = NewPicker(80);
    EXPECT_EQ(two->GetPageCount(), 2);
    EXPECT_TRUE(two->GetPreviousButton()->IsShown());
    EXPECT_TRUE(two->GetNextButton()->IsShown());
    EXPECT_DOUBLE_EQ(two->GetNextButton()->GetRight(), two->GetGrid()->GetRight());
    EXPECT_DOUBLE_EQ(two->GetNextButton()->GetTop(), two->GetGrid()->GetBottom());
    EXPECT_DOUBLE_EQ(two->GetPreviousButton()->GetRight(), two->GetNextButton()->GetLeft());
    EngineMessage next(two->GetId(), EMOTE_MSG_NEXT_PAGE, 0, 0);
    two->OnMessage(next);
    // The second step finds no further page and leaves the index at 1; stepping back twice stops
    // at 0 in the same way.
    two->OnMessage(next);
    EXPECT_EQ(two->GetPage(), 1);
    EngineMessage previous(two->GetId(), EMOTE_MSG_PREVIOUS_PAGE, 0, 0);
    two->OnMessage(previous);
    two->OnMessage(previous);
    EXPECT_EQ(two->GetPage(), 0);
}

TEST_F(EmotePickerTest, CellsOnlyInsideTheGrid)
{
    EmotePicker* picker = NewPicker(77);
    struct Case {
        int x, y, cell;
    };
    // Cells are numbered row by row: (0, 287) is row 7, column 0, so 70. The far edges 360 and 288
    // are already outside. The point (-35, 10) matters because integer division would round -35 /
    // 36 to 0, so the sign has to be tested before dividing. CellAt looks at bounds alone, which
    // is why the unfilled cell 79 is still returned.
    const Case cases[] = {
        {0, 0, 0}, {35, 35, 0}, {36, 0, 1}, {359, 0, 9}, {360, 0, -1}, {0, 287, 70}, {0, 288, -1},
        {-1, 0, -1}, {-35, 10, -1}, {10, -1, -1}, {359, 287, 79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker->CellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
    // A press on the right edge, on an empty cell or left of the grid routes nothing.
    picker->PickEntry(360, 10);
    // This is cell 79, inside the grid but without an entry. A press that routes nothing also
    // leaves the picker open, whereas a successful one hides it.
    picker->PickEntry(9 * 36 + 5, 7 * 36 + 5);
    picker->PickEntry(-5, 10);
    picker->InsertEntry(360, 10);
    EXPECT_TRUE(container->routed.empty());
    EXPECT_TRUE(picker->IsShown());
}

TEST_F(EmotePickerTest, LeftPressRoutesRightPressInserts)
{
    EmotePicker* picker = NewPicker(77);
    picker->PickEntry(36 + 5, 5);
    ASSERT_EQ(container->routed.size(), 1u);
    EXPECT_EQ(container->routed[0].first, EMOTE_MSG_ROUTE_TEXT);
    EXPECT_EQ(container->routed[0].second, "#a001");
    EXPECT_FALSE(picker->IsShown());
    picker->Show();
    // Column 2 of row 1 is cell 12, and 12 % 3 = 0 gives the code a000. The picker had to be shown
    // again first, because the left press closed it.
    picker->InsertEntry(2 * 36 + 5, 36 + 5);
    ASSERT_EQ(container->routed.size(), 2u);
    EXPECT_EQ(container->routed[1].first, EMOTE_MSG_INSERT_TEXT);
    EXPECT_EQ(container->routed[1].second, "#a000");  // cell 12
}

TEST_F(EmotePickerTest, PreviewBuiltOncePerCellAtItsCorner)
{
    EmotePicker* picker = NewPicker(77);
    picker->ShowPreview(5, 5);
    ASSERT_NE(picker->GetPreviewCanvas(), nullptr);
    PictureObject* preview = picker->GetPreviewPicture();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(picker->GetHovered(), 0);
    // First three columns: one pitch in from the top-right corner.
    EXPECT_DOUBLE_EQ(picker->GetPreviewCanvas()->GetX(), picker->GetRight() - 36);
    EXPECT_DOUBLE_EQ(picker->GetPreviewCanvas()->GetY(), picker->GetTop() + 36);
    // The emote pictures are 32 wide, so the preview shows them at one and a half times their
    // size.
    EXPECT_EQ(preview->GetWidth(), 48);
    EXPECT_TRUE(picker->GetHighlight()->IsShown());
    EXPECT_DOUBLE_EQ(picker->GetHighlight()->GetX(), picker->GetLeft() + 18);
    // Moving within the cell changes nothing: the same objects, nothing redrawn.
    picker->GetPreviewCanvas()->SetPixel(40, 40, 0x123456);
    picker->ShowPreview(30, 30);
    EXPECT_EQ(picker->GetPreviewPicture(), preview);
    EXPECT_EQ(picker->GetPreviewCanvas()->GetPixel(40, 40) & 0xFFFFFF, 0x123456u);
    // From the fourth column on: the top-left corner; the objects are reused.
    picker->ShowPreview(3 * 36 + 5, 5);
    EXPECT_EQ(picker->GetHovered(), 3);
    EXPECT_EQ(picker->GetPreviewPicture(), preview);
    EXPECT_DOUBLE_EQ(picker->GetPreviewCanvas()->GetX(), picker->GetLeft() + 36);
    // An empty cell hides the highlight and the preview.
    picker->ShowPreview(9 * 36 + 5, 7 * 36 + 5);
    EXPECT_FALSE(picker->GetHighlight()->IsShown());
    EXPECT_FALSE(picker->GetPreviewCanvas()->IsShown());
}

TEST_F(EmotePickerTest, TooFewCellsHideThePicker)
{
    auto* picker = new EmotePicker();
    actor->AddObject(picker);
    // Two cells are too few for a usable picker, so it stays hidden with no pages. With zero
    // columns, below, not even a grid is made, and GetGrid returns null.
    picker->Create(1, 2, 32, 2);
    EXPECT_EQ(picker->GetPageCount(), 0);
    EXPECT_FALSE(picker->IsShown());
    auto* none = new EmotePicker();
    actor->AddObject(none);
    none->Create(0, 8, 32, 2);
    EXPECT_EQ(none->GetGrid(), nullptr);
}

}  // namespace
