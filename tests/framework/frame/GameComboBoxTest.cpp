/*
 * Exercises the combo box made of an edit, a drop button and a list of earlier entries, all lying
 * on one stretched background. Entries go in through AddHistory, which also builds the list; the
 * list opens by message or by ToggleDropList and closes on a choice, a second toggle or the loss
 * of focus. The tests read the list items and the history separately, since both have to hold the
 * same texts in the same order.
 */
#include "framework/frame/GameComboBox.h"

#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameComboDropList.h"
#include "framework/frame/GameEditBox.h"
#include "tests/framework/frame/FrameBoxFixture.h"

#include <vector>

namespace frame_box_test {
namespace {

class GameComboBoxTest : public FrameBoxTest {
protected:
    GameComboBox* NewCombo()
    {
        auto* combo = new GameComboBox();
        actor->AddObject(combo);
        combo->SetPosition(50, 30);
        combo->SetWidth(80);
        return combo;
    }
    static std::vector<std::string> Items(GameComboBox* combo)
    {
        std::vector<std::string> items;
        // GetItem returns null past the last item, which ends the loop. The list itself is made by
        // the first AddHistory, so call this only after one.
        for (int i = 0; MenuItem* item = combo->GetDropList()->GetItem(i); ++i)
            items.push_back(item->GetText());
        return items;
    }
};

TEST_F(GameComboBoxTest, EditAndButtonShareTheBackground)
{
    GameComboBox* combo = NewCombo();
    ASSERT_NE(combo->GetEdit(), nullptr);
    ASSERT_NE(combo->GetDropButton(), nullptr);
    EXPECT_EQ(combo->GetWidth(), 80);
    // The button picture is 12 wide and takes that much from the edit's text width.
    EXPECT_EQ(combo->GetEdit()->GetTextWidth(), 80 - 12);
    EXPECT_DOUBLE_EQ(combo->GetEdit()->GetLeft(), combo->GetLeft() + 3);
    EXPECT_DOUBLE_EQ(combo->GetDropButton()->GetRight(), combo->GetRight() + 1);
    EXPECT_DOUBLE_EQ(combo->GetDropButton()->GetY(), combo->GetEdit()->GetY());
    // The picture's halves at both ends, a column from its middle stretched between them.
    CanvasObject* back = combo->GetBackground();
    // The 30 wide picture has three columns of 10. Pixel 0 falls in the left one, pixel 79 in the
    // right one, and pixel 40 in the stretched middle.
    EXPECT_EQ(back->GetPixel(0, 0) & 0xFFFFFF, AsPixel(kRegionColours[0]));
    EXPECT_EQ(back->GetPixel(40, 0) & 0xFFFFFF, AsPixel(kRegionColours[1]));
    EXPECT_EQ(back->GetPixel(79, 0) & 0xFFFFFF, AsPixel(kRegionColours[2]));
}

TEST_F(GameComboBoxTest, TheSeventhEntryPushesOutTheFirst)
{
    GameComboBox* combo = NewCombo();
    combo->ToggleDropList();  // no entry yet: nothing, not even a list
    EXPECT_EQ(combo->GetDropList(), nullptr);
    // Six entries fit, and a repeated text is kept as an entry of its own: "100" appears twice.
    for (const char* text : {"100", "200", "100", "300", "400", "500"})
        combo->AddHistory(text);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"100", "200", "100", "300", "400", "500"}));
    combo->AddHistory("600");
    const std::vector<std::string> expected{"200", "100", "300", "400", "500", "600"};
    EXPECT_EQ(Items(combo), expected);
    EXPECT_EQ(std::vector<std::string>(combo->GetHistory().begin(), combo->GetHistory().end()), expected);
    combo->AddHistory("700");
    // "700" pushes out "200", so the second "100" is now in front. Adding entries changes the list
    // but does not open it.
    EXPECT_EQ(Items(combo).front(), "100");
    EXPECT_EQ(combo->GetHistory().front(), "100");
    EXPECT_EQ(combo->GetDropList()->IsShown(), 0);
}

TEST_F(GameComboBoxTest, ListOpensUnderTheButtonAndClosesOnFocusLoss)
{
    GameComboBox* combo = NewCombo();
    combo->AddHistory("100");
    combo->AddHistory("250");
    EngineMessage drop(combo->GetId(), COMBO_MSG_DROP, 0, 0);
    combo->OnMessage(drop);
    GameComboDropList* list = combo->GetDropList();
    EXPECT_EQ(list->IsShown(), 1);
    EXPECT_DOUBLE_EQ(list->GetTop(), combo->GetDropButton()->GetBottom());
    EXPECT_DOUBLE_EQ(list->GetRight(), combo->GetDropButton()->GetRight());
    EXPECT_EQ(input->GetInputTarget(), list->GetId());
    // Moving the focus to the edit closes the list while frames run, not necessarily inside this
    // call, hence the two frames before the check.
    actor->SetFocus(combo->GetEdit()->GetId());
    Frame();
    Frame();
    EXPECT_EQ(list->IsShown(), 0);
    combo->ToggleDropList();
    combo->ToggleDropList();
    EXPECT_EQ(list->IsShown(), 0);
}

TEST_F(GameComboBoxTest, ChoosingAnEntryReplacesTheText)
{
    GameComboBox* combo = NewCombo();
    combo->AddHistory("250");
    combo->AddText("99");
    combo->ToggleDropList();
    MenuItem* item = combo->GetDropList()->GetItem(0);
    ASSERT_NE(item, nullptr);
    // The item's own click message is delivered by hand, which also proves that it is addressed to
    // the combo. The chosen "250" replaces the typed "99" instead of being appended to it.
    EngineMessage chosen = item->GetClickMessage();
    EXPECT_EQ(chosen.receiver, combo->GetId());
    combo->OnMessage(chosen);
    EXPECT_STREQ(combo->GetText().get(), "250");
    EXPECT_EQ(combo->GetDropList()->IsShown(), 0);
    combo->Clear();
    EXPECT_STREQ(combo->GetText().get(), "");
    combo->SetMaxLength(2);
    combo->AddText("12345");
    EXPECT_STREQ(combo->GetText().get(), "12");
}

TEST_F(GameComboBoxTest, RemovedItemsLeaveTheScene)
{
    GameComboBox* combo = NewCombo();
    combo->AddHistory("a");
    combo->AddHistory("b");
    GameComboDropList* list = combo->GetDropList();
    // The id is taken before the removal, because the item may no longer exist when the scene is
    // searched. Removing an unknown text changes nothing.
    const uint32_t first = list->GetItem(0)->GetId();
    list->RemoveItem("a");
    list->RemoveItem("missing");
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(actor->FindObjectById(first), nullptr);
    EXPECT_EQ(Items(combo), std::vector<std::string>{"b"});
    EXPECT_EQ(list->HasChild(first), 0);
}

}  // namespace
}  // namespace frame_box_test
