/*
 * Exercises the chat box from outside: how an emote index string is cut into entries, what a new
 * box sets on its view, and when the emote picker opens, where it stands and when it closes. The
 * index case needs no engine; the others run on the chat fixture. What the picker depends on
 * (index, button, container) is put in place before the first toggle, because that toggle makes
 * the picker and later ones reuse it. The focus case presses the mouse through the input module
 * and runs frames before it checks the result.
 */
#include "framework/frame/ChatBox.h"

#include "engine/objects/InputModule.h"
#include "tests/framework/frame/ChatFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace chat_test {
namespace {

class ChatBoxTest : public ChatTest {
protected:
    // The emote index as the game's packages hold it: no terminating NUL of its own.
    void RegisterIndex(const std::string& text)
    {
        // Exactly text.size() bytes are allocated, so a reader that looked for a terminator would
        // run past the block.
        auto bytes = std::make_unique<uint8_t[]>(text.size());
        std::memcpy(bytes.get(), text.data(), text.size());
        NameKey key;
        resources->AddData(&key, ChatBox::kEmoteIndex, std::move(bytes), static_cast<uint32_t>(text.size()));
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_FALSE(key.IsZero());
    }
};

TEST(ChatBoxIndexTest, IndexItemsBecomeEntriesWithinTheirBytes)
{
    // The NUL is added as a char because a literal converted to std::string would end at it. Eight
    // items give seven entries: "skip" has no '=' and is dropped, "d=x" counts as 0, "=4" keeps an
    // empty code, and the item behind the NUL is still read.
    const std::string text = std::string("a=1|b=22|skip|c=-3|d=x|=4|e=5") + '\0' + "|f=6";
    const std::vector<EmoteEntry> entries = ReadEmoteIndex(text);
    struct Want {
        const char* code;
        int value;
    };
    const Want want[] = {{"a", 1}, {"b", 22}, {"c", -3}, {"d", 0}, {"", 4}, {"e", 5}, {"f", 6}};
    // Must be an ASSERT: the loop below indexes want by the entries' count.
    ASSERT_EQ(entries.size(), std::size(want));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].code, want[i].code) << i;
        EXPECT_EQ(entries[i].text, std::string("#") + want[i].code) << i;
        EXPECT_EQ(entries[i].value, want[i].value) << i;
    }
    EXPECT_TRUE(ReadEmoteIndex("").empty());
    EXPECT_TRUE(ReadEmoteIndex("|||").empty());
}

TEST_F(ChatBoxTest, CreationGivesTheViewItsChatSettings)
{
    ChatBox* box = NewChatBox(240, 120);
    ChatTextView* view = box->GetView();
    ASSERT_NE(view, nullptr);
    // Masked, so the view may carry further style bits without failing here.
    EXPECT_EQ(view->GetStyleFlags() & ChatBox::kViewStyle, static_cast<uint32_t>(ChatBox::kViewStyle));
    EXPECT_EQ(view->GetOption(), ChatBox::kViewOption);
    EXPECT_EQ(view->IsShown(), 1);
    EXPECT_EQ(view->GetFormat().size, 12);
    EXPECT_DOUBLE_EQ(view->GetX(), box->GetX());
    EXPECT_DOUBLE_EQ(view->GetY(), box->GetY());
    EXPECT_EQ(box->GetPicker(), nullptr);
    box->AddLine("<size=99>x");
    EXPECT_EQ(Runs(*view).back().size, ChatBox::kMaxFontSize);
    box->Clear();
    EXPECT_EQ(view->FirstNode(), nullptr);
}

TEST_F(ChatBoxTest, TheEmoteButtonTogglesThePickerFilledFromTheIndex)
{
    // The code appears twice and both entries stay, so duplicates are not merged; "x" has no '='
    // and adds nothing, which leaves two.
    RegisterIndex(std::string(kSmile) + "=0|" + kSmile + "=1|x");
    ChatBox* box = NewChatBox(240, 120);
    ImageButton* button = NewEmoteButton(100, 400);
    box->ToggleEmotePicker();
    EmotePicker* picker = box->GetPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->GetEntries().size(), 2u);
    EXPECT_EQ(picker->GetEntries()[1].text, std::string("#") + kSmile);
    EXPECT_EQ(picker->IsShown(), 1);
    EXPECT_EQ(picker->HasFocus(), 1);
    EXPECT_EQ(button->IsLatched(), 1);
    // Without a container the picker stands at the box's right and bottom edges.
    EXPECT_DOUBLE_EQ(picker->GetX(), std::trunc(box->GetRight() - picker->GetWidth() / 2 - 50));
    // Positions are centres, so half the height is taken off to put the picker's lower edge on the
    // box's; trunc keeps the position on whole pixels.
    EXPECT_DOUBLE_EQ(picker->GetY(), std::trunc(box->GetBottom() - picker->GetHeight() / 2));
    // The qualified call reads the base class's depth, whatever the picker's own class declares
    // under that name.
    EXPECT_DOUBLE_EQ(picker->EngineObject::GetDepth(), 10000);

    box->ToggleEmotePicker();
    EXPECT_EQ(picker->IsShown(), 0);
    EXPECT_EQ(button->IsLatched(), 0);
    box->ToggleEmotePicker();
    EXPECT_EQ(box->GetPicker(), picker);  // made once
    EXPECT_EQ(picker->IsShown(), 1);
    EXPECT_EQ(picker->GetEntries().size(), 2u);
    EXPECT_EQ(button->IsLatched(), 1);
}

// The container's side: its area and input bar.
class Host : public ServiceObject, public ChatBoxHost {
public:
    EngineRect GetBarArea() override { return {400, 0, 640, 480}; }
    int GetInputBarHeight() override { return 60; }
};

TEST_F(ChatBoxTest, ThePickerStandsAboveTheContainersInputBar)
{
    auto* host = new Host();
    actor->AddObject(host);
    // Nothing but this name ties the host to the box, so it has to be set before the toggle.
    host->SetName(EmotePicker::kContainer);
    ChatBox* box = NewChatBox();
    box->ToggleEmotePicker();
    EmotePicker* picker = box->GetPicker();
    ASSERT_NE(picker, nullptr);
    // 640 - 180 - 50 = 410 across, and below 480 - 60 - 144 = 276 down: the host's right and
    // bottom edges count here, not the box's.
    EXPECT_DOUBLE_EQ(picker->GetX(), 640 - 360 / 2 - 50);
    EXPECT_DOUBLE_EQ(picker->GetY(), 480 - 60 - 288 / 2);
}

TEST_F(ChatBoxTest, LosingThePickersFocusToTheButtonLeavesTheToggleToIt)
{
    ChatBox* box = NewChatBox(240, 120);
    ImageButton* button = NewEmoteButton(100, 440);
    box->ToggleEmotePicker();
    EmotePicker* picker = box->GetPicker();
    ASSERT_NE(picker, nullptr);
    Frame();
    // A press on the emote button takes the focus: the button's own click decides.
    input->OnLButtonDown(100, 440, 0);
    // The press only reaches the picker as frames run, so the checks wait for two of them.
    Frame();
    Frame();
    EXPECT_EQ(picker->HasFocus(), 0);
    EXPECT_EQ(picker->IsShown(), 1);
    EXPECT_EQ(button->IsLatched(), 1);
    input->OnLButtonUp(100, 440, 0);
    Frame();

    // A press anywhere else hides the picker and unlatches the button.
    box->ToggleEmotePicker();
    // The picker is still shown but without focus: the first toggle hides it and this one shows it
    // again with the focus, which the next press then takes away.
    box->ToggleEmotePicker();
    ASSERT_EQ(picker->HasFocus(), 1);
    input->OnLButtonDown(20, 20, 0);
    Frame();
    Frame();
    EXPECT_EQ(picker->IsShown(), 0);
    EXPECT_EQ(button->IsLatched(), 0);
}

}  // namespace
}  // namespace chat_test
