#pragma once
// The headless engine with the frame boxes' pictures: "InputBoxBkg" (30 x 24, its nine
// regions each in a colour of their own) and "btnQuickChat" (four frames of 12 x 16).

#include "engine/objects/InputModule.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

namespace frame_box_test {

// The skin's region colours (0xRRGGBB as the decoder gives them): row-major, top left first.
constexpr uint32_t kRegionColours[9] = {0x110000, 0x220000, 0x330000, 0x440000, 0x550000,
                                        0x660000, 0x770000, 0x880000, 0x990000};
constexpr int kSkinWidth = 30;
constexpr int kSkinHeight = 24;

class FrameBoxTest : public service_test::ServiceTest {
protected:
    FrameBoxTest()
    {
        platform::DecodedImage skin;
        skin.width = kSkinWidth;
        skin.height = kSkinHeight;
        platform::DecodedFrame frame;
        for (int y = 0; y < kSkinHeight; ++y)
            for (int x = 0; x < kSkinWidth; ++x)
                frame.colours.push_back(0xFF000000u | kRegionColours[(y / 8) * 3 + x / 10]);
        skin.frames.push_back(frame);
        RegisterImage("InputBoxBkg", kSkinWidth, kSkinHeight);
        decoder.image = skin;
        Image("InputBoxBkg");
        RegisterImage("btnQuickChat", 12, 16, {0x010101, 0x020202, 0x030303, 0x040404});
        Image("btnQuickChat");
    }
    // A typed character through the object's own handler.
    static InputState Typed(uint8_t lead, uint8_t trail = 0)
    {
        InputState state{};
        state.character[0] = lead;
        state.character[1] = trail;
        return state;
    }
    static InputState Pressed(uint32_t key)
    {
        InputState state{};
        state.keyDown = key;
        return state;
    }
    // 0xRRGGBB of a region colour as a canvas pixel reads it (0x00BBGGRR).
    static uint32_t AsPixel(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16); }
};

}  // namespace frame_box_test
