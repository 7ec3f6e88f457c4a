/*
 * Gives the message box tests their pictures, a place to put a box and a way to count its answers.
 * A test makes a box with NewBox, passes it the messages from Ok and Cancel, and reads from the
 * actor's received list what came back. The skins and buttons have plain, distinct colours, so a
 * test can tell from a pixel which part or frame was drawn.
 */
#pragma once
// The headless engine on a 640 x 480 view with the message boxes' pictures, and the
// application parsed from a hall command line with a recording shell and a fake hall link.

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameMessageBox.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TestGameApp.h"
#include "tests/support/TestHallStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace message_box_test {

// The two codes must differ, because Count tells the answers apart by code alone.
constexpr uint32_t kOkCode = 9001;
constexpr uint32_t kCancelCode = 9002;
constexpr int kFont = 14;
constexpr int kSkinSide = 30;
constexpr int kSkinBorder = 10;
constexpr uint32_t kSkinColour = 0x3C6E8C;
constexpr uint32_t kBackgroundColour = 0xF0F4E8;

class MessageBoxTest : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 480;

    MessageBoxTest()
    {
        paint->SetSize(kViewWidth, kViewHeight);
        objects->SetViewSize(kViewWidth, kViewHeight);
        objects->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
        RegisterSkin("系统信息框模板");
        RegisterSkin("系统通知框模板");
        RegisterButton("系统信息框_确定", 60, 24, 0x2080C0);
        RegisterButton("系统信息框_取消", 62, 24, 0xC04020);
        RegisterButton("系统信息框_关闭", 16, 16, 0x802020);
        RegisterButton("同意", 56, 22, 0x20A040);
        RegisterButton("拒绝", 58, 22, 0xA02040);
        RegisterImage("系统通知框_头像背景", 40, 40, {0xC0C0C0});
        Image("系统通知框_头像背景");
        RegisterImage("portrait", 32, 32, {0x604020, 0x406020, 0x204060});
        Image("portrait");
    }
    // Runs before the members are destroyed, so workers still busy with a web page end while the
    // application and the shell exist.
    ~MessageBoxTest() override { app.JoinWebPageWorkers(); }

    // A skin of kSkinSide with a transparent middle inside a border of kSkinBorder (frame
    // 0) and a plain background (frame 1).
    void RegisterSkin(const std::string& name)
    {
        platform::DecodedImage image;
        image.width = kSkinSide;
        image.height = kSkinSide;
        platform::DecodedFrame skin;
        platform::DecodedFrame background;
        for (int y = 0; y < kSkinSide; ++y)
            for (int x = 0; x < kSkinSide; ++x) {
                // With a side of 30 and a border of 10 the middle covers 10 to 19 in both
                // directions. Its pixels are 0, alpha included; the border has alpha 0xFF.
                const bool middle = x >= kSkinBorder && x < kSkinSide - kSkinBorder && y >= kSkinBorder &&
                                    y < kSkinSide - kSkinBorder;
                skin.colours.push_back(middle ? 0u : 0xFF000000u | kSkinColour);
                background.colours.push_back(0xFF000000u | kBackgroundColour);
            }
        image.frames = {skin, background};
        RegisterImage(name, kSkinSide, kSkinSide);
        // The decoder gets the two-frame picture before Image asks for the skin by its name.
        decoder.image = image;
        Image(name);
    }
    void RegisterButton(const std::string& name, int width, int height, uint32_t colour)
    {
        // Four frames: the colour, two variants with bits added, and grey. For 0x2080C0 the
        // variants are 0x3090D0 and 0x20A0E0.
        RegisterImage(name, width, height, {colour, colour | 0x101010, colour | 0x202020, 0x808080});
        Image(name);
    }

    // Box can be any engine object that is constructed from the application alone. The caller gets
    // it already attached to the actor.
    template <typename Box>
    Box* NewBox()
    {
        auto* box = new Box(app);
        actor->AddObject(box);
        return box;
    }
    EngineMessage Ok() const { return EngineMessage(actor->GetId(), kOkCode, 0, 0); }
    EngineMessage Cancel() const { return EngineMessage(actor->GetId(), kCancelCode, 0, 0); }
    // The answers the actor received so far.
    int Count(uint32_t code) const
    {
        int n = 0;
        for (const EngineMessage& m : actor->received)
            n += m.code == code ? 1 : 0;
        return n;
    }
    // Adds both kinds, so a box that answers twice, or once each way, shows up as 2.
    int Answers() const { return Count(kOkCode) + Count(kCancelCode); }

    // The order matters: hall is constructed from app and shell and is destroyed before them, and
    // link only borrows the pointer that hall holds.
    platform::RecordingShell shell;
    testing_support::TestGameApp app;
    testing_support::TestHallStart hall{app, shell};
    platform::FakeHallLink* link = hall.link;
};

}  // namespace message_box_test
