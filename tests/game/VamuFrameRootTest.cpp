#include "game/VamuFrameRoot.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/paint/SpriteBlitter.h"
#include "game/VamuSystemBars.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::BoardApp;
using testing_support::DesktopScreen;
using testing_support::HeadlessEngineTest;
using testing_support::TempFolder;

constexpr uint32_t kPattern = 0x336699;
constexpr uint32_t kLogo = 0xAA1100;
constexpr uint32_t kCorners[4] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
const char* const kCornerNames[4] = {"TableCornerLT", "TableCornerRT", "TableCornerLB", "TableCornerRB"};

// A real root frame object on the headless engine, with a real game application on a
// 1280 x 800 work area. The program folder is the engine's temporary folder.
class VamuFrameRootTest : public HeadlessEngineTest {
protected:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;

    VamuFrameRootTest()
    {
        host.usableScreen = {0, 0, 1280, 800};
        app.SetWindowHost(&host);
        app.SeatFour(0);
        Resize(kWidth, kHeight);
    }
    ~VamuFrameRootTest() override { app.SetFrameObject(nullptr); }

    void Resize(int w, int h)
    {
        paint->SetSize(w, h);
        objects->SetViewSize(w, h);
        objects->SetViewCentre(w / 2, h / 2);
    }
    // Registers a w x h picture of one colour and decodes it at once.
    void Picture(const std::string& name, int w, int h, uint32_t colour)
    {
        RegisterImage(name, w, h, {colour});
        Image(name);
    }
    void Create()
    {
        root = new VamuFrameRoot();
        app.SetFrameObject(root);
        objects->AddObject(root, nullptr);
    }
    // The back buffer's pixel as 0xRRGGBB.
    uint32_t At(int x, int y)
    {
        SpriteSurface surface{};
        paint->GetSurface(&surface);
        return surface.pixels[y * surface.width + x] & 0xFFFFFF;
    }
    // Every back-buffer pixel that is not the pattern's, by colour.
    std::map<uint32_t, std::vector<std::pair<int, int>>> NotPattern()
    {
        SpriteSurface surface{};
        paint->GetSurface(&surface);
        std::map<uint32_t, std::vector<std::pair<int, int>>> found;
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                if (const uint32_t p = surface.pixels[y * surface.width + x] & 0xFFFFFF; p != kPattern)
                    found[p].push_back({x, y});
        return found;
    }
    void TableSkin()
    {
        Picture("TablePatten", 64, 64, kPattern);
        Picture("logo", 100, 40, kLogo);
        for (int i = 0; i < 4; ++i)
            Picture(kCornerNames[i], 20 + i, 10 + i, kCorners[i]);
    }
    // The pixels a picture of w x h at (x, y) covers.
    static std::vector<std::pair<int, int>> Block(int x, int y, int w, int h)
    {
        std::vector<std::pair<int, int>> block;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                block.push_back({i, j});
        return block;
    }
    // The decoration's pictures for the table area: the logo and the four corners.
    static std::map<uint32_t, std::vector<std::pair<int, int>>> Expected(const EngineRect& a)
    {
        std::map<uint32_t, std::vector<std::pair<int, int>>> expected;
        expected[kLogo] = Block(a.left + (a.right - a.left) / 2 - 50, a.top + (a.bottom - a.top) * 3 / 7 - 20, 100, 40);
        expected[kCorners[0]] = Block(a.left, a.top, 20, 10);
        expected[kCorners[1]] = Block(a.right - 21, a.top, 21, 11);
        expected[kCorners[2]] = Block(a.left, a.bottom - 12, 22, 12);
        expected[kCorners[3]] = Block(a.right - 23, a.bottom - 13, 23, 13);
        return expected;
    }

    TempFolder system;
    DesktopScreen screen{system};
    platform::ScriptedWindowHost host;
    BoardApp app;
    VamuFrameRoot* root = nullptr;
};

TEST_F(VamuFrameRootTest, DecorationTilesTheWholeScreen)
{
    TableSkin();
    Create();
    // The first pass has no table yet: the pattern only, over the whole back buffer.
    EXPECT_TRUE(NotPattern().empty());

    root->Layout();
    AreaObject* board = root->GetMainGame();
    ASSERT_NE(board, nullptr);
    const EngineRect area = board->GetArea();
    EXPECT_EQ(area.left, 4);
    EXPECT_EQ(area.top, 25);
    EXPECT_EQ(area.bottom, kHeight - 4);
    EXPECT_EQ(NotPattern(), Expected(area));

    // A smaller screen: the pattern again everywhere, the logo at 3/7 of the new table.
    Resize(800, 500);
    root->Layout();
    const EngineRect smaller = board->GetArea();
    EXPECT_EQ(smaller.bottom, 496);
    EXPECT_EQ(NotPattern(), Expected(smaller));
    EXPECT_EQ(At(799, 499), kPattern);
}

TEST_F(VamuFrameRootTest, AMissingPatternTilesNothingAndTheRestIsDrawn)
{
    Picture("logo", 100, 40, kLogo);
    actor->ClearScreen(0x000000);
    Create();
    root->Layout();
    const EngineRect a = root->GetMainGame()->GetArea();
    EXPECT_EQ(At(a.left + (a.right - a.left) / 2, a.top + (a.bottom - a.top) * 3 / 7), kLogo);
    EXPECT_EQ(At(0, kHeight - 1), 0x000000u);
}

TEST_F(VamuFrameRootTest, ChildrenAreTheTableBoardAndTheSideBarsAtTheFrameWidth)
{
    Create();
    EXPECT_STREQ(root->GetName(), GameFrameBase::kName);
    EXPECT_NE(dynamic_cast<VamuTableBoard*>(root->GetMainGame()), nullptr);
    EXPECT_EQ(root->FindObjectByName("MainGame"), root->GetMainGame());
    EXPECT_NE(dynamic_cast<VamuSystemBars*>(root->GetSubSystem()), nullptr);
    EXPECT_EQ(root->FindObjectByName("SubSystem"), root->GetSubSystem());
    EXPECT_EQ(root->GetSideBarFullWidthValue(), root->GetSideBarWidth());
    EXPECT_EQ(root->GetSideBarWidthValue(), root->GetSideBarWidth());
    EXPECT_EQ(root->GetSideBarWidth(), 282);
}

// Copies the build's skins into the program folder, but those named in `leaveOut`.
void CopySkins(const std::string& programFolder, const std::vector<std::string>& leaveOut)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(ZABRIK_PROGRAM_DIR) / "skins";
    const fs::path to = fs::path(programFolder) / "skins";
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end())
            fs::copy_file(entry.path(), to / name);
    }
}

TEST_F(VamuFrameRootTest, PackagesAreRegisteredInTheirOrder)
{
    CopySkins(folder.Path(), {});
    Create();
    std::vector<std::string> names;
    for (const auto& file : resources->GetOpenFiles())
        names.push_back(std::filesystem::path(file->diskPath).filename().string());
    // Names on disk are UTF-8.
    const std::vector<std::string> expected = {
        "advertback.bmp",       "frame.zqr",           "common.zqr",
        "checkin.zqr",          "jw_sound.zqr",        reinterpret_cast<const char*>(u8"聊天框资源包.zqr"),
        "zqface_pipopipo.zqr",  "zqfaces_pipopipo.zqr", "exchact.zqr",
    };
    EXPECT_EQ(names, expected);
    // The frame package's pieces replace the fall-back colour.
    ASSERT_NE(root->GetFrameLeft(), nullptr);
    EXPECT_NE(root->GetFrameLeft()->GetPixel(1, 300) & 0xFFFFFF, 0x4CB122u);
    // The loose file goes by its file name.
    EXPECT_TRUE(resources->HasResource(ResourceModule::KeyOfPath("advertback.bmp")));
}

TEST_F(VamuFrameRootTest, WithoutTheFramePackageThePiecesFallBack)
{
    CopySkins(folder.Path(), {"frame.zqr"});
    Create();
    ASSERT_NE(root->GetFrameTop(), nullptr);
    EXPECT_EQ(root->GetFrameTop()->GetHeight(), 25);
    EXPECT_EQ(root->GetFrameLeft()->GetWidth(), 3);
    EXPECT_EQ(root->GetFrameRight()->GetWidth(), 3);
    EXPECT_EQ(root->GetFrameBottom()->GetHeight(), 3);
    EXPECT_EQ(root->GetFrameLeft()->GetPixel(1, 300) & 0xFFFFFF, 0x4CB122u);
    EXPECT_EQ(root->GetFrameTop()->GetPixel(500, 10) & 0xFFFFFF, 0x4CB122u);
}

TEST_F(VamuFrameRootTest, FirstEliminationRoundShowsRoundOneInMatchRooms)
{
    CopySkins(folder.Path(), {});
    Create();
    EXPECT_EQ(root->GetEliminationText(), nullptr);
    root->ShowFirstEliminationRound();  // a game room: nothing to show

    app.SetFrameObject(nullptr);
    objects->RemoveObject(root->GetId());
    app.SetMatch(1);
    Create();
    BitmapFontText* text = root->GetEliminationText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsShown(), 0);
    root->ShowFirstEliminationRound();
    EXPECT_EQ(text->IsShown(), 1);
    // Every character found its glyph in the generated strips.
    ImageFrameInfo word{};
    ImageFrameInfo digit{};
    root->GetImage(&word, "word_washturn", 0);
    root->GetImage(&digit, "digit_waitmatchstart", 0);
    ASSERT_NE(word.record, nullptr);
    ASSERT_NE(digit.record, nullptr);
    EXPECT_EQ(word.record->frameCount, 6);
    EXPECT_EQ(text->GetCanvas()->GetWidth(), 6 * word.width + digit.width);
}

}  // namespace
