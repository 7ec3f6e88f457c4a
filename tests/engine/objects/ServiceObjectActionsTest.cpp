/*
 * Runs a service object's timed actions frame by frame on a fake clock. The actor starts an action
 * on target and usually passes the done message, which comes back to the actor when the action
 * ends and is counted by Completions. A start that is refused returns 0 and leaves no event
 * behind; a started one returns a non-zero id that can cancel it. Tests then step time with Frame
 * or Runs and check both the state reached and the number of live events.
 */
#include "engine/objects/ServiceObject.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace service_test {
namespace {

constexpr uint32_t kDone = 80000100;

class ServiceActionsTest : public ServiceTest {
protected:
    // The receiver is filled in afterwards, so that completions land in the actor's received list.
    // The target hangs under the actor as a shown 20 x 20 object.
    ServiceActionsTest() : done(0, kDone, 0, 0)
    {
        done.receiver = actor->GetId();
        target = new Actor();
        actor->AddObject(target);
        target->SetSize(20, 20);
        target->SetPosition(0, 0);
        target->Show();
    }

    // Frames far enough apart (30 ms) that every action runs in each.
    void Runs(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(30);
    }
    // Counts over the whole test and is never reset, so expectations in a test with several
    // actions add up.
    int Completions() const
    {
        int n = 0;
        for (const EngineMessage& m : actor->received)
            n += m.code == kDone ? 1 : 0;
        return n;
    }
    // A picture of a w x h image with `frames` frames, each shown `hundredths` / 100 s.
    PictureObject* Picture(const std::string& name, int w, int h, int frames, uint32_t hundredths)
    {
        // The decoder's image has to be set before the resource is looked up by Image below, so
        // that this name gets these frames and delays. The data is stored with its extension but
        // looked up without it.
        decoder.image = testing_support::FakeImageDecoder::Solid(w, h, std::vector<uint32_t>(frames, 0xFF0000));
        for (auto& frame : decoder.image.frames)
            frame.delayHundredths = hundredths;
        NameKey key;
        resources->AddData(&key, name + ".bmp", std::make_unique<uint8_t[]>(4), 4);
        return actor->CreatePicture(Image(name));
    }

    EngineMessage done;
    Actor* target = nullptr;
};

TEST_F(ServiceActionsTest, FadeRefusesAStepAwayFromTheEndAndEndsExactlyOnTheRunAfterReachingIt)
{
    target->SetAlpha(0.5);
    // Alpha 0.5 has to fall to 0.2, so a step of +0.1 leads away from the end and a step of 0
    // would never arrive. Both are refused, as is a null target.
    EXPECT_EQ(actor->FadeTo(target, 0.1, 0.2, 30, &done), 0u);
    EXPECT_EQ(actor->FadeTo(target, 0, 0.2, 30, &done), 0u);
    EXPECT_EQ(actor->FadeTo(nullptr, -0.1, 0.2, 30, &done), 0u);
    Frame();
    EXPECT_EQ(objects->CountLiveEvents(), 0);

    EXPECT_NE(actor->FadeTo(target, -0.1, 0.2, 10, &done), 0u);
    Runs(3);  // 0.4, 0.3, 0.2 (about)
    EXPECT_NEAR(target->GetAlpha(), 0.2, 1e-9);
    EXPECT_EQ(Completions(), 0);
    // Rounding can leave alpha a hair above 0.2 after three steps, so two more runs are given.
    // Whichever run ends the fade writes 0.2 itself, which is why this check is exact and the
    // earlier one is not.
    Runs(2);  // the run that sees alpha at or past the end sets it exactly
    EXPECT_EQ(target->GetAlpha(), 0.2);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(objects->CountLiveEvents(), 0);
}

TEST_F(ServiceActionsTest, PulseEndsRightAfterReachingTheUpperBoundTheCountedTime)
{
    target->SetAlpha(0.5);
    ASSERT_NE(actor->PulseAlpha(target, 0.4, 2, 30, 1.0, 0.3, &done), 0u);
    // 0.9, 1.0 (turn 1), 0.6, 0.3 (floor), 0.7, 1.0 (turn 2: done)
    std::vector<double> seen;
    // Stops early on completion, so the size check below also proves that the pulse did not end
    // before its sixth run.
    for (int i = 0; i < 6 && Completions() == 0; ++i) {
        Runs(1);
        seen.push_back(target->GetAlpha());
    }
    ASSERT_EQ(seen.size(), 6u);
    // Both bounds clamp: 0.9 + 0.4 would be 1.3 and is held at 1.0, and 0.6 - 0.4 would be 0.2 and
    // is held at 0.3.
    EXPECT_NEAR(seen[1], 1.0, 1e-9);
    EXPECT_NEAR(seen[3], 0.3, 1e-9);
    EXPECT_EQ(seen[5], 1.0);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(ServiceActionsTest, RotateSetsTheEndAngleAndASubDegreeStepNeverEnds)
{
    ASSERT_NE(actor->RotateTo(target, 10, 45, 0, &done), 0u);
    // Four steps give 40 degrees; the fifth would pass 45 and is set to it.
    Runs(5);
    EXPECT_EQ(target->GetAngle(), 45);
    EXPECT_EQ(Completions(), 1);

    auto* slow = new Actor();
    actor->AddObject(slow);
    ASSERT_NE(actor->RotateTo(slow, 0.5, 3, 0, &done), 0u);
    // Twenty half-degree steps would add up to 10 degrees, well past the end of 3, yet the event
    // is still live and the count stays at the first rotation's 1.
    Runs(20);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(objects->CountLiveEvents(), 1);
}

TEST_F(ServiceActionsTest, MoveStepsByTheTruncatedSpeedAndEndsAtTheEndPoint)
{
    ASSERT_NE(actor->MoveTo(target, 100, 0, 10, 0, 0, &done), 0u);
    Runs(9);
    EXPECT_EQ(target->GetX(), 90);
    EXPECT_EQ(Completions(), 0);
    // The tenth step lands on the end point, and the same run reports completion; no further run
    // is needed, unlike with a fade.
    Runs(1);
    EXPECT_EQ(target->GetX(), 100);
    EXPECT_EQ(Completions(), 1);

    target->SetPosition(0, 0);
    // 7.9 is cut to 7 whole units a run, so two runs give 14 rather than 15.8.
    actor->MoveTo(target, 100, 0, 7.9, 0, 0, &done);
    Runs(2);
    EXPECT_EQ(target->GetX(), 14);

    // A diagonal moves by the speed along the line to the end.
    auto* diagonal = new Actor();
    actor->AddObject(diagonal);
    diagonal->SetPosition(0, 0);
    // The way to (30, 40) is 50 long, so a speed of 10 covers a fifth of it: 6 across and 8 down.
    actor->MoveTo(diagonal, 30, 40, 10, 0, 0, nullptr);
    Runs(1);
    EXPECT_NEAR(diagonal->GetX(), 6, 1e-9);
    EXPECT_NEAR(diagonal->GetY(), 8, 1e-9);
}

TEST_F(ServiceActionsTest, MoveWithoutALimitAcceleratesWithoutBound)
{
    target->SetPosition(0, 0);
    // Starts at speed 0 and gains 5 in each run, so run i moves by 5 * i. Thirty runs total 2325,
    // far short of 100000, so the end point never cuts a stride.
    actor->MoveTo(target, 100000, 0, 0, 5, 0, nullptr);
    double previous = 0;
    double stride = 0;
    for (int i = 1; i <= 30; ++i) {
        Runs(1);
        stride = target->GetX() - previous;
        previous = target->GetX();
        EXPECT_EQ(stride, 5.0 * i);
    }
}

TEST_F(ServiceActionsTest, DelayCountsFromItsFirstRunAndWaitFromItsCreation)
{
    // A delay of 0 is done in its very first run.
    actor->Delay(0, &done);
    Frame();
    EXPECT_EQ(Completions(), 1);

    actor->Delay(100, &done);
    Frame(20);  // first run
    // 79 ms after the first run is still short of 100; the next 21 ms make it exactly 100, which
    // is enough.
    Frame(79);
    EXPECT_EQ(Completions(), 1);
    Frame(21);
    EXPECT_EQ(Completions(), 2);

    // The wait is at 20 and then 40 ms in the first two frames, below 50, and done at 60.
    actor->Wait(50, &done);
    Frame(20);
    Frame(20);
    EXPECT_EQ(Completions(), 2);
    Frame(20);
    EXPECT_EQ(Completions(), 3);

    // Time before the first run counts for a wait, not for a delay.
    actor->Wait(50, &done);
    actor->Delay(50, &done);
    // By the next frame 80 ms have passed since both were created. The wait is over, but the delay
    // only begins to count in that frame, so a single completion is added.
    clock.AdvanceMilliseconds(60);
    Frame(20);
    EXPECT_EQ(Completions(), 4);
}

TEST_F(ServiceActionsTest, RepeatMessageCatchesUpOnLateFramesAndRefusesAMissingReceiver)
{
    EngineMessage ping(target->GetId(), 80000007, 1, 2);
    // Refused in turn: no message, an interval of 0, and a receiver id that no object has.
    EXPECT_EQ(actor->RepeatMessage(100, 3, nullptr), 0u);
    EXPECT_EQ(actor->RepeatMessage(0, 3, &ping), 0u);
    EngineMessage nobody(987654, 80000007, 0, 0);
    EXPECT_EQ(actor->RepeatMessage(100, 3, &nobody), 0u);

    ASSERT_NE(actor->RepeatMessage(100, 3, &ping), 0u);
    Frame(20);  // first run, elapsed 0: nothing due
    EXPECT_TRUE(target->received.empty());
    // 350 ms after the first run the sends for 100, 200 and 300 ms are all due, so one frame
    // delivers all three. That uses up the count and ends the event.
    Frame(350);
    ASSERT_EQ(target->received.size(), 3u);
    EXPECT_EQ(target->received[2].param, 1u);
    EXPECT_EQ(objects->CountLiveEvents(), 0);
}

// Removes itself at the second message it handles and touches nothing of itself after.
class SelfRemover : public ServiceObject {
public:
    explicit SelfRemover(int* seen) : seen_(seen) {}
    int OnMessage(EngineMessage& message) override
    {
        if (message.code != 80000007)
            return ServiceObject::OnMessage(message);
        // The pointer is copied out first because the removal may destroy this object and seen_
        // with it.
        int* seen = seen_;
        if (++*seen == 2)
            RemoveObject(this, 0);
        return 1;
    }

private:
    // Points at the test's own counter, which can still be read after the object is gone.
    int* seen_;
};

TEST_F(ServiceActionsTest, RepeatMessageStopsWhenAHandlerRemovesItsReceiver)
{
    int seen = 0;
    auto* remover = new SelfRemover(&seen);
    actor->AddObject(remover);
    EngineMessage ping(remover->GetId(), 80000007, 0, 0);
    // A count of 0 sets no limit, so only the loss of the receiver can stop it. The receiver has
    // to be looked up again before each send, or the third would go to a removed object.
    actor->RepeatMessage(100, 0, &ping);
    Frame(20);
    Frame(1000);  // ten due at once; the second removes the receiver
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(objects->CountLiveEvents(), 0);
}

TEST_F(ServiceActionsTest, AnimateLoopsUntilCancelledOrRestsOnTheLastFrame)
{
    PictureObject* looping = Picture("Spin", 4, 4, 3, 5);  // 50 ms a frame
    ASSERT_EQ(looping->GetFrameCount(), 3);
    const uint64_t loop = actor->Animate(looping, 0, -1, 0, 999, &done);
    ASSERT_NE(loop, 0u);
    Frame(20);
    // 60 ms at 50 ms a frame is one whole frame plus 10 ms.
    Frame(60);  // 60 ms: frame 1
    EXPECT_EQ(looping->GetCurrentFrame(), 1);
    // Another 600 ms is four full loops of 150 ms, still without a completion. Cancelling later
    // ends the event without sending one either.
    Runs(20);
    EXPECT_EQ(Completions(), 0);
    actor->CancelEvent(loop);
    Frame();
    Frame();
    EXPECT_EQ(objects->CountLiveEvents(), 0);
    EXPECT_EQ(Completions(), 0);

    PictureObject* once = Picture("Once", 4, 4, 3, 5);
    actor->Animate(once, 0, 1, 0, 0, &done);
    Frame(20);
    Frame(100);
    EXPECT_EQ(once->GetCurrentFrame(), 2);
    Frame(60);  // 160 ms >= 150: done on the frame before the start frame
    EXPECT_EQ(once->GetCurrentFrame(), 2);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(ServiceActionsTest, AnimateModesThatSetAndStepFrames)
{
    PictureObject* picture = Picture("Steps", 4, 4, 4, 5);
    actor->Animate(picture, 3, 2, 0, 0, &done);
    // This mode sets its frame and completes in a single run.
    Frame();
    EXPECT_EQ(picture->GetCurrentFrame(), 2);
    EXPECT_EQ(Completions(), 1);

    // This mode moves on one frame in each run and wraps after the last. Three runs from frame 2
    // go 3, 0, 1, and the third also completes.
    actor->Animate(picture, 4, 3, 0, 10, &done);
    Runs(2);
    EXPECT_EQ(picture->GetCurrentFrame(), 0);  // 2 -> 3 -> 0
    Runs(1);
    EXPECT_EQ(picture->GetCurrentFrame(), 1);
    EXPECT_EQ(Completions(), 2);

    // The image replaced underneath: done at once.
    actor->Animate(picture, 0, -1, 0, 0, &done);
    // The looping mode does not complete by itself, so the completion seen next can only come from
    // the image being released.
    actor->ReleaseImage("Steps", 0);
    Frame();
    EXPECT_EQ(Completions(), 3);
}

TEST_F(ServiceActionsTest, ResizeNeverPassesTheEndSize)
{
    target->ResizeTo(10, 10);
    // 10 less a step of 20 would be -10; the size is cut at 0 and the action is done in that run.
    actor->ResizeTo(target, 10, 10, 0, 0, 20, 20, &done);
    Frame();
    EXPECT_EQ(target->GetWidth(), 0);
    EXPECT_EQ(Completions(), 1);

    target->ResizeTo(30, 30);
    actor->ResizeTo(target, 10, 10, 0, 0, 20, 20, &done);
    // 30 less 20 leaves 10, not yet at the end, so nothing completes. The next step would reach
    // -10 and is cut at 0.
    Runs(1);
    EXPECT_EQ(target->GetWidth(), 10);
    EXPECT_EQ(Completions(), 1);
    Runs(1);
    EXPECT_EQ(target->GetHeight(), 0);
    EXPECT_EQ(Completions(), 2);

    // Growing moves each side by its own step.
    target->ResizeTo(10, 10);
    // The first run adds 10 to the width and 1 to the height. Then the width goes from 20 to 25
    // instead of 30, while the height stops at 12 and does not grow along with it.
    actor->ResizeTo(target, 10, 10, 25, 12, 10, 1, nullptr);
    Runs(1);
    EXPECT_EQ(target->GetWidth(), 20);
    EXPECT_EQ(target->GetHeight(), 11);
    Runs(2);
    EXPECT_EQ(target->GetWidth(), 25);
    EXPECT_EQ(target->GetHeight(), 12);
}

TEST_F(ServiceActionsTest, FlipEndsAfterSevenRunsShowingTheBackImageAtFullWidth)
{
    PictureObject* card = Picture("Front", 40, 60, 1, 0);
    // Front is already loaded at this point, so changing the decoder's image affects only Back,
    // and the two records can be told apart below.
    decoder.image = testing_support::FakeImageDecoder::Solid(40, 60, {0x0000FF});
    NameKey key;
    resources->AddData(&key, "Back.bmp", std::make_unique<uint8_t[]>(4), 4);
    const ImageFrameInfo back = Image("Back");
    ImageFrameInfo front{};
    card->GetFrameInfo(&front);

    ASSERT_NE(actor->Flip(card, 30, 180, back, 0, &done), 0u);
    std::vector<double> widths;
    // Steps of 30 degrees from 0 through 180 make 180 / 30 + 1 = 7 runs. The width is full at both
    // ends and vanishes in the middle, at the fourth run.
    for (int i = 0; i < 7; ++i) {
        Runs(1);
        widths.push_back(card->GetWidth());
    }
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(widths[0], 40);
    EXPECT_NEAR(widths[3], 0, 1e-3);  // edge-on at 90 degrees
    EXPECT_EQ(widths[6], 40);
    ImageFrameInfo shown{};
    card->GetFrameInfo(&shown);
    EXPECT_EQ(shown.record, back.record);
    EXPECT_NE(shown.record, front.record);
}

TEST_F(ServiceActionsTest, ShowLaterRemoveLaterAndPlaySoundLaterActAtTheNextFrame)
{
    target->Hide();
    actor->ShowLater(target, 1, &done);
    EXPECT_FALSE(target->IsShown());
    Frame();
    EXPECT_TRUE(target->IsShown());

    char longName[40];
    std::memset(longName, 'a', sizeof(longName));
    // A terminator at index 32 makes a name of 32 characters, one too many. Moving it to index 31
    // gives 31 characters, the longest name accepted.
    longName[32] = 0;
    EXPECT_EQ(actor->PlaySoundLater(longName, 1, nullptr), 0u);
    longName[31] = 0;
    EXPECT_NE(actor->PlaySoundLater(longName, 1, nullptr), 0u);
    NameKey key;
    resources->AddData(&key, "chime.wav", std::make_unique<uint8_t[]>(4), 4);
    // The long name accepted above has no sound behind it, so the count of 1 after the frame is
    // this one.
    actor->PlaySoundLater("chime", 1, &done);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    Frame();
    EXPECT_EQ(music->GetPlayingCount(), 1u);

    const uint32_t id = target->GetId();
    // Takes two frames: the first runs the action and reports completion while the object still
    // exists, the second removes it.
    actor->RemoveLater(target, &done);
    Frame();
    EXPECT_EQ(Completions(), 2);  // the show and the removal; the sound has not ended
    EXPECT_NE(objects->FindById(id), nullptr);
    Frame();
    EXPECT_EQ(objects->FindById(id), nullptr);
}

// Removals travel by id: two later removals of one object, or one and a direct removal,
// remove it once and leave nothing behind that points at it.
TEST_F(ServiceActionsTest, RepeatedRemovalsOfOneObjectRemoveItOnce)
{
    const uint32_t id = target->GetId();
    actor->RemoveLater(target, nullptr);
    actor->RemoveLater(target, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(objects->FindById(id), nullptr);

    EngineObject* other = objects->CreateObject(nullptr);
    const uint32_t otherId = other->GetId();
    // The second argument of 1 puts the removal off, while 0 removes at once. After the direct
    // removal other is dangling, so only its saved id is used.
    actor->RemoveObject(other, 1);
    actor->RemoveLater(other, nullptr);
    actor->RemoveObject(other, 0); // gone before the later removals are even queued
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(objects->FindById(otherId), nullptr);
}

// The callback is a plain function without access to the test, so what it sees is kept at
// namespace scope.
int called = 0;
char calledWith[16];
void Record(void* data)
{
    ++called;
    // Copies 16 bytes whatever was passed, so callers have to supply at least that much data.
    std::memcpy(calledWith, data, sizeof(calledWith));
}

TEST_F(ServiceActionsTest, CallLaterCallsWithACopyAndRefusesTooMuchData)
{
    char text[16] = "copied";
    EXPECT_EQ(actor->CallLater(nullptr, text, 4), 0u);
    // One byte over the limit is refused. The stated size also exceeds the 16 bytes of text, so
    // the refusal has to come before any data is copied.
    EXPECT_EQ(actor->CallLater(Record, text, kCallLaterDataLimit + 1), 0u);
    ASSERT_NE(actor->CallLater(Record, text, sizeof(text)), 0u);
    // Overwrites the buffer between the call and the frame; the callback still sees the text as it
    // was when CallLater ran.
    std::strcpy(text, "changed");
    EXPECT_EQ(called, 0);
    Frame();
    EXPECT_EQ(called, 1);
    EXPECT_STREQ(calledWith, "copied");
}

TEST_F(ServiceActionsTest, CancelledActionsEndWithoutTheirCompletion)
{
    const uint64_t delay = actor->Delay(1000, &done);
    actor->MoveTo(target, 500, 500, 1, 0, 0, &done);
    Runs(1);
    actor->CancelEvent(delay);
    // Finds the move through the object it acts on, although the actor started it. The delay has
    // no such object and is cancelled by its event id.
    actor->CancelObjectEvents(target->GetId());
    Runs(2);
    EXPECT_EQ(objects->CountLiveEvents(), 0);
    EXPECT_EQ(Completions(), 0);
}

TEST_F(ServiceActionsTest, AGroupRunsItsStepsInTurn)
{
    target->SetAlpha(0);
    actor->BeginGroup();
    actor->FadeTo(target, 0.5, 1.0, 30, nullptr);
    // Actions started after this call wait until the ones before it have ended, so the delay does
    // not count while the fade is running.
    actor->NextGroup();
    actor->Delay(100, nullptr);
    actor->NextGroup();
    actor->RemoveLater(target, &done);
    actor->EndGroup();
    const uint32_t id = target->GetId();
    Runs(3);  // 0.5, 1.0, then the run that ends the fade
    EXPECT_EQ(target->GetAlpha(), 1.0);
    EXPECT_NE(objects->FindById(id), nullptr);
    // Room for the delay's first run and four more of 30 ms to pass 100 ms, then for the removal's
    // run and the frame in which the object goes.
    Runs(8);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(objects->FindById(id), nullptr);
}

TEST_F(ServiceActionsTest, ShadowIsASoftSilhouetteUnderTheObject)
{
    PictureObject* picture = Picture("Card", 10, 6, 1, 0);
    picture->SetPosition(50, 40);
    picture->Show();
    CanvasObject* shadow = actor->CreateShadow(picture);
    ASSERT_NE(shadow, nullptr);
    // One cell is added on each side for the soft edge: 10 + 2 by 6 + 2.
    EXPECT_EQ(shadow->GetSurfaceWidth(), 12);
    EXPECT_EQ(shadow->GetSurfaceHeight(), 8);
    // The picture's left edge is 50 - 5 = 45 and its top is 40 - 3 = 37. Adding half its size
    // gives the centre again, and the shadow's centre lies 2 further right and down.
    EXPECT_EQ(shadow->GetX(), 45 + 5 + 2);
    EXPECT_EQ(shadow->GetY(), 37 + 3 + 2);
    EXPECT_LT(shadow->GetDepth(), picture->GetDepth());
    EXPECT_TRUE(shadow->IsShown());
    EXPECT_EQ(picture->GetChildFlags(shadow->GetId()), LINK_FULL);

    const uint32_t* pixels = shadow->GetPixels();
    // Rows are 12 cells wide and alpha is the top byte of each pixel.
    const auto alpha = [&](int x, int y) { return pixels[y * 12 + x] >> 24; };
    EXPECT_EQ(alpha(5, 4), 255u);        // interior
    // Each alpha is the mean over the cell and its neighbours inside the grid, in whole numbers: 6
    // * 255 / 9 = 170, 3 * 255 / 6 = 127 and 255 / 4 = 63.
    EXPECT_EQ(alpha(1, 4), 170u);        // the image's edge: 6 of 9 cells
    EXPECT_EQ(alpha(0, 4), 127u);        // the grid's border: 3 of 6 cells (integer mean)
    EXPECT_EQ(alpha(0, 0), 63u);         // the corner: 1 of 4
    EXPECT_EQ(pixels[4 * 12 + 5] & 0xFFFFFF, 0u);  // black

    // Removing the object takes its shadow along.
    const uint32_t shadowId = shadow->GetId();
    actor->RemoveObject(picture, 0);
    EXPECT_EQ(objects->FindById(shadowId), nullptr);

    Actor plain;  // no drawable
    EXPECT_EQ(actor->CreateShadow(&plain), nullptr);
    EXPECT_EQ(actor->CreateShadow(nullptr), nullptr);
}

}  // namespace
}  // namespace service_test
