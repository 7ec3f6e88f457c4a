/*
 * Creates a picture from a four-frame image with unequal delays, and checks the size it takes
 * over, how frame numbers wrap and how delays are summed.
 */
#include "engine/objects/PictureObject.h"

#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

namespace objects_test {
namespace {

// The record points at this object's own delays and pixels, and info points at the record, so a
// copied instance would still refer to the first one.
struct FourFrames {
    FourFrames()
    {
        record.width = 3;
        record.height = 2;
        record.frameCount = 4;
        record.flags = IMAGE_FLAG_DELAYS;
        record.delays = delays;
        record.pixels = pixels;
        record.byteSize = sizeof(pixels);
        record.colourKey = kNoColour;
        info.record = &record;
        info.width = 3;
        info.height = 2;
        info.matteColour = kNoColour;
    }
    uint32_t delays[4] = {10, 20, 40, 80};
    uint8_t pixels[3 * 2 * 4 * 4] = {};
    ImageRecord record{};
    ImageFrameInfo info{};
};

TEST_F(SceneTest, PictureTakesTheImageAndItsSize)
{
    FourFrames image;
    PictureObject* p = module->CreatePicture(image.info, root);
    EXPECT_TRUE(p->IsAttached());
    EXPECT_EQ(p->GetKind(), OBJECT_KIND_PICTURE);
    EXPECT_EQ(p->GetWidth(), 3.0);
    EXPECT_EQ(p->GetHeight(), 2.0);
    EXPECT_EQ(p->GetDrawable()->GetWidth(), 3);
    EXPECT_EQ(p->GetFrameCount(), 4);
    p->SetColourKey(0x123456);
    ImageFrameInfo out{};
    p->GetFrameInfo(&out);
    EXPECT_EQ(out.matteColour, 0x123456u);
    // 6 modulo 4 frames is 2, and the call returns that frame's delay, 40.
    EXPECT_EQ(p->SetFrame(6), 40u);  // frame 6 wraps to 2
    EXPECT_EQ(p->GetCurrentFrame(), 2);
}

TEST_F(SceneTest, SumFrameDelaysWrapsAnEndBelowTheStart)
{
    FourFrames image;
    PictureObject* p = module->CreatePicture(image.info, root);
    // The end frame is excluded: from 3 to 1 the sum takes frames 3 and 0, 80 + 10 = 90. An equal
    // start and end gives 0, not a whole loop.
    EXPECT_EQ(p->SumFrameDelays(3, 1), 80u + 10u);
    EXPECT_EQ(p->SumFrameDelays(1, 3), 20u + 40u);
    EXPECT_EQ(p->SumFrameDelays(2, 2), 0u);
    EXPECT_EQ(p->GetTotalDuration(), 150u);
}

}  // namespace
}  // namespace objects_test
