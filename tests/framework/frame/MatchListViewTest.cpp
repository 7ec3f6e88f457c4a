/*
 * Drives the ranking list view through the messages its rows and its menu send, and checks
 * highlight, selection, menu and clipboard. The fixture builds the view with its menu; Row then
 * adds rows and Send hands a message straight to the view, so its effects can be checked on the
 * next line. Highlight and selection are separate states: entering and leaving a row change the
 * first, a right press sets the second, and the menu commands work on the selected row.
 */
#include "framework/frame/MatchListView.h"

#include "engine/resources/ResourceModule.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/frame/MatchListBlock.h"
#include "platform/headless/RecordingClipboard.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using testing_support::HeadlessEngineTest;

class MatchListViewTest : public HeadlessEngineTest {
protected:
    MatchListViewTest()
    {
        RegisterImage(MatchListBlock::kSkin, 20, 10, {0x101010, 0x202020, 0x303030, 0x404040, 0x505050});
        Image(MatchListBlock::kSkin);
        NameKey key;
        // Four zero bytes stand for the selection sound, so that the view finds data under that
        // name.
        resources->AddData(&key, "SndSelectBlock.wav", std::make_unique<uint8_t[]>(4), 4);
        // The text field services are global and hold a bare pointer to a member of this fixture.
        // The destructor resets it, or it would dangle once the clipboard is gone.
        GetTextFieldServices().clipboard = &clipboard;
        view = new MatchListView();
        actor->AddObject(view);
        view->Create(100, 50, 0x409, 0x200);
        view->SetSize(100, 168);
        view->CreateMenu();
    }
    ~MatchListViewTest() override { GetTextFieldServices().clipboard = nullptr; }

    MatchListBlock* Row(int32_t userId, const char* name)
    {
        MatchRankingEntry entry{};
        entry.userId = userId;
        std::memcpy(entry.name, name, std::min(std::strlen(name), sizeof entry.name));
        auto* row = new MatchListBlock();
        // The row joins the view as a child object first, is created with the view's id, and then
        // enters the view's own list through AddRow.
        view->AddObject(row);
        row->Create(view->GetId(), 90, 24, entry, 1);
        view->AddRow(row);
        return row;
    }
    void Send(uint32_t code, uintptr_t param = 0)
    {
        EngineMessage message(view->GetId(), code, param, 0);
        view->OnMessage(message);
    }
    size_t Plays() const
    {
        size_t n = 0;
        // rfind with position 0 can match at the start alone, so this counts the calls whose text
        // begins with Play.
        for (const std::string& call : audio->Calls())
            n += call.rfind("Play", 0) == 0;
        return n;
    }

    testing_support::TestGameApp app;
    platform::RecordingClipboard clipboard;
    MatchListView* view = nullptr;
};

TEST_F(MatchListViewTest, LeavingTheSelectedRowKeepsItSelected)
{
    MatchListBlock* row = Row(5, "lin");
    Send(EV_BLOCK_ENTER, row->GetId());
    EXPECT_TRUE(row->IsHighlighted());
    Send(EV_BLOCK_RIGHT_PRESS, row->GetId());
    EXPECT_EQ(view->GetSelected(), row);
    Send(EV_BLOCK_LEAVE, row->GetId());
    EXPECT_FALSE(row->IsHighlighted());
    EXPECT_EQ(view->GetSelected(), row);
}

TEST_F(MatchListViewTest, SelectingPlaysTheSoundOnce)
{
    MatchListBlock* a = Row(5, "lin");
    MatchListBlock* b = Row(6, "wei");
    const size_t before = Plays();
    view->Select(a);
    view->Select(a);
    // Compared with the count taken before the first Select; the second Select of the same row
    // adds no sound.
    EXPECT_EQ(Plays(), before + 1);
    view->Select(b);
    EXPECT_FALSE(a->IsHighlighted());
    EXPECT_TRUE(b->IsHighlighted());
}

TEST_F(MatchListViewTest, MenuBesideTheRowWithCallDisabledForAnEntrantWithoutSeat)
{
    MatchListBlock* row = Row(5, "lin");
    Send(EV_BLOCK_RIGHT_PRESS, row->GetId());
    ASSERT_NE(view->GetMenu(), nullptr);
    EXPECT_TRUE(view->GetMenu()->IsShown());
    // The menu's x lies half a menu width plus 20 to the left of the view's right edge, while its
    // y is the row's.
    EXPECT_DOUBLE_EQ(view->GetMenu()->GetX(), view->GetRight() - MatchListView::kMenuWidth / 2.0 - 20);
    EXPECT_DOUBLE_EQ(view->GetMenu()->GetY(), row->GetY());
    auto* call = dynamic_cast<TextButton*>(view->FindObjectByName(MatchListView::kCallButtonName));
    ASSERT_NE(call, nullptr);
    // Row leaves every field but the id and the name at zero, and for such an entry the call
    // button takes no input.
    EXPECT_FALSE(call->IsInputEnabled());
    Send(EV_MATCH_MENU_HIDE);
    EXPECT_FALSE(view->GetMenu()->IsShown());
}

TEST_F(MatchListViewTest, CopyPutsTheNameOnTheClipboard)
{
    MatchListBlock* row = Row(5, "\xC1\xD6lin");
    Send(EV_BLOCK_RIGHT_PRESS, row->GetId());
    Send(EV_MATCH_MENU_COPY);
    EXPECT_EQ(clipboard.text, "\xC1\xD6lin");
}

TEST_F(MatchListViewTest, ClearingForgetsTheSelectionAndItsRows)
{
    MatchListBlock* row = Row(5, "lin");
    // The id is kept in a local because the row must not be touched after Clear.
    const uint32_t id = row->GetId();
    Send(EV_BLOCK_RIGHT_PRESS, id);
    view->Clear();
    EXPECT_EQ(view->GetSelected(), nullptr);
    EXPECT_EQ(view->FindRow(id), nullptr);
    // With nothing selected the three menu commands must do nothing; the empty clipboard at the
    // end shows it for the copy.
    Send(EV_MATCH_MENU_COPY);
    Send(EV_MATCH_MENU_CALL);
    Send(EV_MATCH_MENU_DETAIL);
    Send(EV_BLOCK_ENTER, id);  // a row of the cleared view gets nothing
    EXPECT_FALSE(clipboard.hasText);
}

}  // namespace
