/*
 * Tests a question box with optional OK and Cancel buttons and an optional countdown that answers
 * Cancel when it runs out. An answer or a timeout posts at most one message to the actor, then the
 * box fades out and removes itself. Since the box can vanish during any frame, the fixture
 * remembers its id and looks it up before using the pointer. Run advances time in small frames,
 * and Send delivers a code directly to the box.
 */
#include "engine/widgets/PromptBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/TextButton.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace service_test {
namespace {

constexpr uint32_t kAnsweredOk = 80000120;
constexpr uint32_t kAnsweredCancel = 80000121;

class PromptBoxTest : public ServiceTest {
protected:
    PromptBoxTest()
    {
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == kAnsweredOk || m.code == kAnsweredCancel)
                answers.push_back(m.code);
        };
    }
    PromptBox* NewBox(bool withOk, bool withCancel, int countdown)
    {
        auto* box = new PromptBox();
        actor->AddObject(box);
        boxId = box->GetId();
        // A null message means that the box gets no such button.
        box->Create(100, 60, withOk ? &ok : nullptr, withCancel ? &cancel : nullptr, countdown);
        box->SetPosition(60, 45);
        box->Show();
        return box;
    }
    bool BoxExists() { return objects->FindById(boxId) != nullptr; }
    // Frames of `step` ms for `milliseconds`; `seen` gets each new countdown value.
    void Run(int milliseconds, PromptBox* box = nullptr, std::vector<int>* seen = nullptr, int step = 50)
    {
        // Time advances in whole steps and can overshoot: 100 ms in steps of 40 makes three
        // frames, 120 ms in all.
        for (int t = 0; t < milliseconds; t += step) {
            Frame(step);
            // The existence check has to come first, because the box may have been removed in the
            // frame just run.
            if (box && seen && BoxExists() && (seen->empty() || seen->back() != box->GetSeconds()))
                seen->push_back(box->GetSeconds());
        }
    }
    void Send(PromptBox* box, uint32_t code)
    {
        EngineMessage message(box->GetId(), code, 0, 0);
        box->OnMessage(message);
    }

    EngineMessage ok{0, kAnsweredOk, 0, 0};
    EngineMessage cancel{0, kAnsweredCancel, 0, 0};
    std::vector<uint32_t> answers;
    uint32_t boxId = 0;

    // Runs after the constructor and before each test body, so both messages have their receiver
    // before NewBox passes their addresses on.
    void SetUp() override
    {
        ok.receiver = actor->GetId();
        cancel.receiver = actor->GetId();
    }
};

TEST_F(PromptBoxTest, CountdownsAreCappedAndOnlyPositiveOnesTick)
{
    struct Case {
        int countdown;
        bool canvas;
        int seconds;
    };
    // 150 lies above the cap of 99 and 99 exactly on it; 1 is the smallest countdown that ticks,
    // and 0 and -5 give no countdown canvas.
    for (const Case& c : {Case{150, true, 99}, Case{99, true, 99}, Case{1, true, 1}, Case{0, false, 0},
                          Case{-5, false, 0}}) {
        PromptBox* box = NewBox(true, true, c.countdown);
        EXPECT_EQ(box->GetCountdownCanvas() != nullptr, c.canvas) << c.countdown;
        EXPECT_EQ(box->GetSeconds(), c.seconds) << c.countdown;
        EXPECT_EQ(box->GetExtraChild(), nullptr);
        if (!c.canvas) {
            Run(3000);
            EXPECT_TRUE(BoxExists()) << "no tick, no close";
            EXPECT_TRUE(answers.empty());
        }
        // The box with countdown 1 would otherwise run out during the three seconds of the next
        // case and put a Cancel into the answers that have to be empty.
        actor->RemoveObject(box, 0);
    }
}

TEST_F(PromptBoxTest, ACountdownOfThreeAnswersCancelAtTheFourthTick)
{
    PromptBox* box = NewBox(true, true, 3);
    std::vector<int> seen{box->GetSeconds()};
    // Ticks come once a second. By 3.9 s three of them have taken the display from 3 to 0 without
    // an answer; the fourth, at 4 s, falls into the next 400 ms.
    Run(3900, box, &seen);
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(answers.empty());
    Run(400);
    EXPECT_EQ(answers, std::vector<uint32_t>{kAnsweredCancel});
    Run(1500);
    EXPECT_FALSE(BoxExists()) << "faded out and removed";
    EXPECT_EQ(answers, std::vector<uint32_t>{kAnsweredCancel});
}

TEST_F(PromptBoxTest, OkAtZeroPostsOnlyOk)
{
    PromptBox* box = NewBox(true, true, 1);
    // One tick has passed and the display is at 0. The tick that would answer Cancel is still
    // pending at 2 s.
    Run(1100);
    ASSERT_EQ(box->GetSeconds(), 0);
    Send(box, EV_PROMPT_OK);
    Run(3000);
    EXPECT_EQ(answers, std::vector<uint32_t>{kAnsweredOk}) << "the pending tick does nothing";
    EXPECT_FALSE(BoxExists());
}

TEST_F(PromptBoxTest, RunningOutWithoutACancelMessageClosesSilently)
{
    NewBox(true, false, 1);
    // The countdown of 1 runs out at the second tick, after 2 s. OK must not be sent in place of
    // the absent Cancel.
    Run(2500);
    EXPECT_TRUE(answers.empty());
    Run(1000);
    EXPECT_FALSE(BoxExists());
}

TEST_F(PromptBoxTest, TheBoxAnswersOnce)
{
    PromptBox* box = NewBox(true, true, 5);
    Send(box, EV_PROMPT_OK);
    EXPECT_TRUE(box->IsClosing());
    Send(box, EV_PROMPT_OK);
    Send(box, EV_PROMPT_CANCEL);
    // Once the box is closing, a tick is ignored just like a further answer.
    Send(box, EV_PROMPT_TICK);
    Run(200);
    // The fade may already have ended after 200 ms, so the pointer is used only if the box is
    // still there.
    if (BoxExists()) {
        Send(box, EV_PROMPT_CANCEL);  // while it fades out
    }
    Run(3000);
    EXPECT_EQ(answers, std::vector<uint32_t>{kAnsweredOk});
}

TEST_F(PromptBoxTest, ClosingDuringTheFadeInFadesOutFromWhereItIs)
{
    const uint64_t fade = actor->ShowPromptBox("question", &ok, &cancel, 0);
    EXPECT_NE(fade, 0u);
    // This relies on the box getting the id right after the actor's; another object created
    // between them would make the cast give null.
    auto* box = dynamic_cast<PromptBox*>(objects->FindById(actor->GetId() + 1));
    ASSERT_NE(box, nullptr);
    boxId = box->GetId();
    // Three frames of 40 ms stop in the middle of the fade-in, which the two checks on the alpha
    // confirm.
    Run(100, nullptr, nullptr, 40);  // partly faded in
    const double reached = box->GetAlpha();
    ASSERT_GT(reached, 0.0);
    ASSERT_LT(reached, 1.0);
    Send(box, EV_PROMPT_CANCEL);
    double last = reached;
    for (int i = 0; i < 40 && BoxExists(); ++i) {
        Frame(40);
        if (!BoxExists())
            break;
        // The alpha may pause but never rise: a fade-in still running beside the fade-out would
        // push it up again.
        EXPECT_LE(box->GetAlpha(), last) << "the fade-in does not go on";
        last = box->GetAlpha();
    }
    EXPECT_FALSE(BoxExists());
    EXPECT_EQ(answers, std::vector<uint32_t>{kAnsweredCancel});
}

TEST_F(PromptBoxTest, DraggingThePanelMovesEveryPart)
{
    PromptBox* box = NewBox(true, true, 5);
    std::vector<EngineObject*> parts = {box->GetPanel(), box->GetOkButton(), box->GetCancelButton(),
                                        box->GetCountdownCanvas()};
    std::vector<std::pair<double, double>> before;
    for (EngineObject* part : parts)
        before.push_back({part->GetX(), part->GetY()});
    // Only the last two fields, the movement by 5 and 7, matter to the drag.
    InputMotion motion{0, 0, 5, 7};
    EngineMessage drag(box->GetId(), EV_LDRAG, 0, MessageData(&motion));
    box->OnMessage(drag);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->GetX(), before[i].first + 5) << i;
        EXPECT_EQ(parts[i]->GetY(), before[i].second + 7) << i;
    }
    // The panel's own drag reaches the box.
    const EngineMessage* listener = box->GetPanel()->FindListener(EV_LDRAG);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->receiver, box->GetId());
    EXPECT_EQ(listener->code, EV_DRAG_MOVE);
}

TEST_F(PromptBoxTest, ButtonsCarryTheirCaptionsAndClickCodes)
{
    PromptBox* box = NewBox(true, true, 0);
    ASSERT_NE(box->GetOkButton(), nullptr);
    ASSERT_NE(box->GetCancelButton(), nullptr);
    // The comparison is by bytes, so this file has to be saved in the encoding that the button's
    // text uses.
    EXPECT_EQ(box->GetOkButton()->GetText(), "确定");
    EXPECT_EQ(box->GetCancelButton()->GetText(), "取消");
    EXPECT_EQ(box->GetOkButton()->GetClickMessage().code, EV_PROMPT_OK);
    EXPECT_EQ(box->GetCancelButton()->GetClickMessage().code, EV_PROMPT_CANCEL);
    EXPECT_EQ(box->GetOkButton()->GetWidth(), 80.0);
    EXPECT_GT(box->GetOkButton()->GetDepth(), box->GetPanel()->GetDepth());
    PromptBox* bare = NewBox(false, false, 0);
    EXPECT_EQ(bare->GetOkButton(), nullptr);
    EXPECT_EQ(bare->GetCancelButton(), nullptr);
}

}  // namespace
}  // namespace service_test
