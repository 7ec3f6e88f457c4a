/*
 * Checks a queue that hands out messages one at a time: Post copies the data block, a frame
 * delivers the message, and the next one waits until Next is called. The fixture's receiver
 * records what arrives and then frees the copy with FreeData, so a delivered block is the
 * receiver's to release. SetBusy makes the queue hold posts although nothing is on its way. Lost
 * receivers and removal of the queue must neither stall the remaining messages nor leak their
 * copies.
 */
#include "engine/widgets/EventQueueObject.h"

#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace objects_test {
namespace {

constexpr uint32_t kNotice = 80000100;

class EventQueueObjectTest : public SceneTest {
protected:
    EventQueueObjectTest()
    {
        queue = new EventQueueObject();
        root->AddObject(queue);
        receiver = Add(0, 0, 10, 10);
        receiver->onMessage = [this](EngineMessage& message) {
            // Other messages also reach this object, and their parameters must not be read as a
            // block pointer or freed. Codes from kNotice to kNotice + 10 are accepted.
            if (message.code < kNotice || message.code > kNotice + 10)
                return;
            // The parameter is the block's address and the data field its size in bytes. The bytes
            // are copied out before FreeData releases the block.
            std::string bytes;
            if (message.param != 0)
                bytes.assign(reinterpret_cast<const char*>(message.param), message.data);
            got.push_back({message.code, message.param, message.data, bytes});
            EventQueueObject::FreeData(message);
        };
    }

    // One delivery as it arrived. The block is already freed when a test looks at this, so param
    // is only good for comparing as a number and the content is read from bytes.
    struct Got {
        uint32_t code;
        uintptr_t param;
        uintptr_t data;
        std::string bytes;
    };

    EventQueueObject* queue = nullptr;
    ProbeObject* receiver = nullptr;
    std::vector<Got> got;
};

TEST_F(EventQueueObjectTest, MessagesWaitForTheReceiversAcknowledgement)
{
    const char first[] = "one";
    // The queue is idle, so this message goes out at once and makes it busy; the next two have to
    // wait behind it.
    queue->Post(receiver->GetId(), kNotice, first, 3);
    queue->Post(receiver->GetId(), kNotice + 1, "second", 6);
    queue->Post(receiver->GetId(), kNotice + 2, "third!", 6);
    EXPECT_TRUE(got.empty());  // posted, not sent
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, "one");
    EXPECT_NE(got[0].param, reinterpret_cast<uintptr_t>(first));  // a copy
    Frame();
    Frame();
    EXPECT_EQ(got.size(), 1u);  // nothing until Next
    // Next returns 1 when it posts a waiting message, which still needs a frame to arrive, and 0
    // when nothing was left and the queue turns idle.
    EXPECT_EQ(queue->Next(), 1);
    EXPECT_EQ(got.size(), 1u);
    Frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].code, kNotice + 1);
    EXPECT_EQ(got[1].bytes, "second");
    EXPECT_EQ(queue->Next(), 1);
    Frame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].bytes, "third!");
    EXPECT_EQ(queue->Next(), 0);
    EXPECT_FALSE(queue->IsBusy());
}

TEST_F(EventQueueObjectTest, NextOnAnIdleEmptyQueueStaysIdle)
{
    EXPECT_EQ(queue->Next(), 0);
    EXPECT_FALSE(queue->IsBusy());
    // A Next without a message before it must not upset the state: this post still goes straight
    // out.
    queue->Post(receiver->GetId(), kNotice, nullptr, 0);
    Frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(EventQueueObjectTest, EmptyBlockTravelsAsNoParam)
{
    // The size decides, not the pointer: with size 0 no copy is made, and the receiver has nothing
    // to free.
    queue->Post(receiver->GetId(), kNotice, "ignored", 0);
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].param, 0u);
    EXPECT_EQ(got[0].data, 0u);
}

TEST_F(EventQueueObjectTest, SetBusyHoldsLaterPostsUntilNext)
{
    EXPECT_EQ(queue->SetBusy(), queue);
    queue->Post(receiver->GetId(), kNotice, "x", 1);
    Frame();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    EXPECT_EQ(queue->Next(), 1);
    Frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(EventQueueObjectTest, MissingReceiverDoesNotStopTheQueue)
{
    queue->Post(999999, kNotice, "lost", 4);  // freed, not posted
    // If the queue stayed busy here, "a" would wait for an acknowledgement that no receiver can
    // give.
    EXPECT_FALSE(queue->IsBusy());
    queue->Post(receiver->GetId(), kNotice, "a", 1);
    // Queued behind "a", so its missing receiver is met inside Next and not inside Post.
    queue->Post(999999, kNotice + 1, "lost", 4);
    queue->Post(receiver->GetId(), kNotice + 2, "b", 1);
    Frame();
    EXPECT_EQ(queue->Next(), 1);  // skips the missing receiver, posts "b"
    Frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].bytes, "b");
}

// A receiver that goes between the post and the delivery: its copy is freed (the leak
// checker sees it go) and the queue goes on with the next message.
TEST_F(EventQueueObjectTest, AReceiverGoneAtDeliveryDoesNotStopTheQueue)
{
    ProbeObject* leaving = Add(20, 0, 10, 10);
    std::vector<char> block(32, 'z');
    queue->Post(leaving->GetId(), kNotice, block.data(), block.size());
    queue->Post(receiver->GetId(), kNotice + 1, "after", 5);
    EXPECT_TRUE(queue->IsBusy());
    module->RemoveObject(leaving->GetId());
    // Next is not called here: the failed delivery itself moves the queue on, and the second frame
    // gives "after" time to arrive.
    Frame();
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, kNotice + 1);
    EXPECT_EQ(got[0].bytes, "after");
    EXPECT_TRUE(queue->IsBusy()); // waiting for the receiver's Next
}

// Removed with a message on its way, the queue frees that copy too.
TEST_F(EventQueueObjectTest, RemovingTheQueueFreesTheMessageOnItsWay)
{
    std::vector<char> block(24, 'w');
    queue->Post(receiver->GetId(), kNotice, block.data(), block.size());
    module->RemoveObject(queue->GetId());
    Frame();
    EXPECT_TRUE(got.empty());
}

TEST_F(EventQueueObjectTest, RemovingTheQueueFreesQueuedCopies)
{
    // Being busy keeps both posts in the queue, one with a block and one without, so the cleanup
    // has to cope with each kind.
    queue->SetBusy();
    std::vector<char> block(40, 'q');
    queue->Post(receiver->GetId(), kNotice, block.data(), block.size());
    queue->Post(receiver->GetId(), kNotice + 1, nullptr, 0);
    EXPECT_EQ(queue->GetQueuedCount(), 2u);
    module->RemoveObject(queue->GetId());  // the leak checker sees the 40-byte copy go
    Frame();
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace objects_test
