#include "framework/frame/CColorStripCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ColorStripTest, LitEqualToBaseGivesSixEqualBands)
{
    CColorStripCtrl strip;
    strip.SetColors(0x336699, 0x336699);
    for (uint32_t band : strip.GetBands())
        EXPECT_EQ(band, 0x336699u);
}

TEST(ColorStripTest, DefaultColoursStepTowardTheBaseAndStopThere)
{
    CColorStripCtrl strip;
    strip.SetColors(0x1A462E, 0x429473);
    // red 0x2E -> 0x73, green 0x46 -> 0x94, blue 0x1A -> 0x42: steps -23, -26, -13.
    EXPECT_EQ(strip.GetSteps(), (std::array<int32_t, 3>{-23, -26, -13}));
    const CColorStripCtrl::Bands expected{
        0x419473,  // blue 0x41 short of 0x42, red and green held at the base
        0x347A5C,  // band 1
        0x276045,  // band 2
        0x1A462E,  // lit
        0x276045,  // band 4 mirrors band 2
        0x347A5C,  // band 5 mirrors band 1
    };
    EXPECT_EQ(strip.GetBands(), expected);
}

TEST(ColorStripTest, FadingDownNeverPassesTheBase)
{
    CColorStripCtrl strip;
    strip.SetColors(0xFFFFFF, 0x000000);  // step 85 per channel
    EXPECT_EQ(strip.GetBands()[0], 0x000000u);
    EXPECT_EQ(strip.GetBands()[2], 0xAAAAAAu);
    EXPECT_EQ(strip.GetBands()[5], 0x555555u);
}

TEST(ColorStripTest, RotationToTheRightMakesTheLastBandTheFirst)
{
    CColorStripCtrl strip;
    strip.SetColors(0x1A462E, 0x429473);
    const CColorStripCtrl::Bands before = strip.GetBands();
    strip.OnTimer();
    const CColorStripCtrl::Bands& after = strip.GetBands();
    EXPECT_EQ(after[0], before[5]);
    for (int i = 1; i < CColorStripCtrl::kBandCount; ++i)
        EXPECT_EQ(after[i], before[i - 1]);
}

TEST(ColorStripTest, PaintGivesTheLastBandTheRestOfTheWidth)
{
    CColorStripCtrl::Bands bands{0x0000FF, 0x00FF00, 0xFF0000, 0x000001, 0x000002, 0x000003};
    std::vector<uint32_t> pixels(20 * 2, 0);
    CColorStripCtrl::Paint(bands, 0xFFFFFF, pixels.data(), 20, 0, 0, 20, 2);
    // 20 / 6 = 3 pixels a band; the last takes 15..19.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);   // red
    EXPECT_EQ(pixels[3], 0xFF00FF00u);   // green
    EXPECT_EQ(pixels[6], 0xFF0000FFu);   // blue
    EXPECT_EQ(pixels[14], 0xFF020000u);  // band 4
    EXPECT_EQ(pixels[19], 0xFF030000u);  // band 5 to the edge
    EXPECT_EQ(pixels[20 + 19], 0xFF030000u);
}

}  // namespace
