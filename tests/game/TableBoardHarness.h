#pragma once
// The headless engine with what the table board's parts read around them: an application
// with four seated players and the game's table state, a frame object that names
// character pictures, and a "MainGame" area object that holds the game area.

#include "engine/objects/AreaObject.h"
#include "engine/resources/ResourceModule.h"
#include "engine/widgets/NumberText.h"
#include "game/CVamuTableState.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/TestGameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace board_test {

class HarnessApp : public testing_support::TestGameApp {
public:
    CTableStateSink* GetTableState() override { return &table; }
    using CGameAppBase::matchPlayers_;
    using CGameAppBase::matchTableHeader_;
    CVamuTableState table;
};

// Character pictures are "Character<id>Type<kind>" once the test registered them.
class HarnessFrame : public testing_support::RecordingFrameObject {
public:
    std::string GetCharacterImageName(int characterId, int sizeKind) override
    {
        char name[48];
        std::snprintf(name, sizeof name, "Character%dType%d", characterId, sizeKind == 1 ? 1 : 3);
        return name;
    }
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message);
        return RecordingFrameObject::OnMessage(message);
    }
    std::vector<EngineMessage> received;
};

class TableBoardHarness : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 720;
    // The game area: left 10, top 20, 1000 x 680.
    static constexpr EngineRect kArea{10, 20, 1010, 700};

    TableBoardHarness()
    {
        paint->SetSize(kWidth, kHeight);
        objects->SetViewSize(kWidth, kHeight);
        objects->SetViewCentre(kWidth / 2, kHeight / 2);
        board = new AreaObject();
        actor->AddObject(board);
        board->SetName("MainGame");
        board->SetArea(kArea);
        frame = new HarnessFrame();
        actor->AddObject(frame);
        app.SetFrameObject(frame);
        app.userId_ = 100;
        app.seat_ = 0;
        const char* names[4] = {"Own", "Left", "Partner", "Right"};
        for (int s = 0; s < 4; ++s) {
            PlayerRecord& r = app.seatPlayers_[s];
            r.userId = 100 + s;
            r.status = 7 + s;
            r.seat = s;
            std::memcpy(r.name, names[s], std::strlen(names[s]));
        }
    }
    ~TableBoardHarness() override { app.SetFrameObject(nullptr); }

    void SetArea(const EngineRect& area) { board->SetArea(area); }
    // Registers a picture of one colour per frame and decodes it at once.
    void Picture(const std::string& name, int w, int h, std::vector<uint32_t> frames = {0x123456})
    {
        RegisterImage(name, w, h, std::move(frames));
        Image(name);
    }
    // A sound resource whose bytes are its name, so the stream played tells which it is.
    void Sound(const std::string& name)
    {
        auto bytes = std::make_unique<uint8_t[]>(name.size());
        std::memcpy(bytes.get(), name.data(), name.size());
        NameKey key;
        resources->AddData(&key, name + ".wav", std::move(bytes), static_cast<uint32_t>(name.size()));
    }
    // The names of the sounds started so far, in order.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> names;
        for (const std::string& call : audio->Calls())
            if (call.rfind("Play ", 0) == 0)
                names.push_back(audio->StreamBytes(static_cast<platform::AudioChannel>(std::stoul(call.substr(5)))));
        return names;
    }
    // The board's two shared digit fonts.
    void DigitPens()
    {
        Picture("digit_Pen", 10, 16, {0x0A0000, 0x0A0001, 0x0A0002, 0x0A0003, 0x0A0004, 0x0A0005, 0x0A0006,
                                      0x0A0007, 0x0A0008, 0x0A0009, 0x0A000A, 0x0A000B});
        Picture("digit_Pen2", 10, 16, std::vector<uint32_t>(10, 0x0B0000));
        auto* pen = new NumberText();
        board->AddObject(pen);
        pen->CreateDigits("digit_Pen", 2);
        pen->AddGlyph("+", Image("digit_Pen", 10));
        pen->AddGlyph("-", Image("digit_Pen", 11));
        pen->SetName("DigitPen");
        pen->Hide();
        auto* pen2 = new NumberText();
        board->AddObject(pen2);
        pen2->CreateDigits("digit_Pen2", 2);
        pen2->SetName("DigitPen2");
        pen2->Hide();
    }
    ImageFrameInfo Image(const std::string& name, int frame)
    {
        ImageFrameInfo info{};
        actor->GetImage(&info, name.c_str(), frame);
        return info;
    }
    using HeadlessEngineTest::Image;

    // A canvas pixel as 0xRRGGBB, as the test pictures give their colours.
    static uint32_t Rgb(CanvasObject* canvas, int x, int y)
    {
        const uint32_t p = canvas->GetPixel(x, y);
        return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }

    HarnessApp app;
    AreaObject* board = nullptr;
    HarnessFrame* frame = nullptr;
};

}  // namespace board_test
