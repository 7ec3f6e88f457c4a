/*
 * Tests a message box with an edit in it, whose OK answer carries the typed text as a heap block
 * that the receiver has to free. The actor's handler plays the receiver: it notes the param of
 * each answer, copies the text out and deletes the block. The tests click, run a Frame for
 * delivery and then look at params and texts.
 */
#include "framework/frame/GameNotifyBox.h"

#include "engine/widgets/EditBox.h"
#include "engine/widgets/RichTextBox.h"
#include "tests/framework/frame/MessageBoxFixture.h"

namespace message_box_test {
namespace {

class GameNotifyBoxTest : public MessageBoxTest {
protected:
    GameNotifyBoxTest()
    {
        // The receiver frees the OK message's block; its text is kept here.
        actor->onMessage = [this](EngineMessage& message) {
            // Other messages are left out, so their params are never taken for block pointers.
            if (message.code != kOkCode && message.code != kCancelCode)
                return;
            params.push_back(message.param);
            // A param of 0 means that no text came along and there is nothing to free.
            if (message.code == kOkCode && message.param != 0) {
                auto* block = MessagePointer<MessageParamBlock>(message.param);
                auto* text = dynamic_cast<TextParamBlock*>(block);
                ASSERT_NE(text, nullptr);
                // The string belongs to the block, so it is copied before the delete.
                texts.push_back(text->text);
                delete block;
            }
        };
    }
    GameNotifyBox* Show(const EngineMessage& ok, int lines = GameNotifyBox::kDefaultLines)
    {
        auto* box = NewBox<GameNotifyBox>();
        box->ShowNotify("请输入您的留言：", ok, Cancel(), lines);
        box->SetPosition(kViewWidth / 2, kViewHeight / 2);
        return box;
    }
    std::vector<uintptr_t> params;
    std::vector<std::string> texts;
};

TEST_F(GameNotifyBoxTest, SizeHoldsTheTextAndTheEdit)
{
    for (int lines : {3, 5}) {
        GameNotifyBox* box = Show(Ok(), lines);
        EXPECT_EQ(box->GetBoxFlags(), 0x5u);
        EXPECT_EQ(box->GetTextWidth(), 17 * kFont);
        // The edit counts as part of the text area: its lines plus 6 come on top of the four-line
        // minimum, so 3 lines give 7 * kFont + 6.
        EXPECT_EQ(box->GetTextHeight(), lines * kFont + 4 * kFont + 6);
        ASSERT_NE(box->GetEdit(), nullptr);
        EXPECT_EQ(box->GetEdit()->GetWidth(), 17 * kFont + 6);
        EXPECT_EQ(box->GetEdit()->GetHeight(), lines * kFont + 6);
        EXPECT_DOUBLE_EQ(box->GetEdit()->GetBottom(), box->GetTextCanvas()->GetBottom());
        EXPECT_NE(box->GetCloseButton(), nullptr);
        EXPECT_EQ(box->GetIcon(), nullptr);
        EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
        objects->RemoveObject(box->GetId());
    }
}

TEST_F(GameNotifyBoxTest, OkSendsTheEditTextAsABlockTheReceiverFrees)
{
    GameNotifyBox* box = Show(Ok());
    box->SetMaxLength(6);
    box->GetEdit()->AddText("abcdefgh");
    box->GetOkButton()->Click();
    // A second click must not send a second block; one text is expected, cut from eight letters to
    // six by the maximum length.
    box->GetOkButton()->Click();
    Frame();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "abcdef");
}

TEST_F(GameNotifyBoxTest, CancelSendsNoTextAndAnEmptyOkNoBlock)
{
    GameNotifyBox* box = Show(Ok());
    box->GetEdit()->AddText("abc");
    box->GetCancelButton()->Click();
    Frame();
    ASSERT_EQ(params.size(), 1u);
    // Cancel reaches the actor without a block even though the edit holds text.
    EXPECT_EQ(params[0], 0u);
    EXPECT_TRUE(texts.empty());

    // Nobody receives an empty OK message: no copy is left behind (the sanitizer build
    // reports a leak otherwise), and a receiver that is gone gets none either.
    box = Show(EngineMessage());
    box->GetEdit()->AddText("abc");
    box->GetOkButton()->Click();
    box = Show(EngineMessage(987654, kOkCode, 0, 0));
    box->GetEdit()->AddText("abc");
    box->GetOkButton()->Click();
    Frame();
    EXPECT_TRUE(texts.empty());
    // Still the single param from the Cancel above: neither OK got as far as the handler.
    EXPECT_EQ(params.size(), 1u);
}

}  // namespace
}  // namespace message_box_test
