#include "engine/objects/ServiceObject.h"

#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

namespace objects_test {
namespace {

struct CountedBlock : MessageParamBlock {
    explicit CountedBlock(int* counter) : count(counter) {}
    ~CountedBlock() override { ++*count; }
    int* count;
};

TEST_F(SceneTest, NotifyHostSendsToThePropertyObjectAndTheDefaultCodeFreesParam)
{
    core.SetDefaultProperties();
    auto* service = new ServiceObject();
    root->AddObject(service);
    ProbeObject* host = Add(0, 0, 1, 1);
    int freed = 0;
    service->NotifyHost(0, 0);  // no host yet
    EXPECT_TRUE(host->received.empty());
    core.SetIntProperty(16, static_cast<int32_t>(host->GetId()));
    service->NotifyHost(MessageData(new CountedBlock(&freed)), 5);
    ASSERT_EQ(host->received.size(), 1u);
    EXPECT_EQ(host->received[0].code, EV_FREE_PARAM);
    EXPECT_EQ(host->received[0].data, 5u);
    EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace objects_test
