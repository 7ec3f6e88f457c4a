/*
 * Notices are sent through a QR code panel, and the objects, places, pixels and opened addresses
 * that result are compared with expected values. The fixture registers the panel's images and adds
 * the panel to the actor. Its ShowUrl helper first loads the decoder with the picture of the
 * notice's code, then gives the notice to the panel and runs a frame. ShowsCodeOf encodes the
 * address again and compares the shown pixels with it, so a picture left from an earlier notice is
 * found.
 */
#include "game/QrCodePanel.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/resources/ResourceModule.h"
#include "engine/widgets/ImageButton.h"
#include "game/QrCodeImage.h"
#include "tests/game/GamePanelFixture.h"
#include "tests/support/SignAnswerer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_test {
namespace {

// The two addresses are 17 and 44 bytes long and give different codes, so a picture left over from
// one fails the check for the other.
const std::string kUrlA = "http://a.test/q17";
const std::string kUrlB = "https://m.example.com/app/download?channel=7";

// The pixels of a 24-bit top-down BMP as the platform decoder gives them.
platform::DecodedImage DecodeBmp(const std::vector<uint8_t>& bmp)
{
    // Rows are read back to back with no padding skipped, so this fits only pictures whose row
    // length, width times 3, is already a multiple of 4.
    platform::DecodedImage image;
    int32_t width = 0;
    int32_t height = 0;
    // The BMP header keeps width and height as signed 32-bit values at bytes 18 and 22. Neither
    // offset is a multiple of 4, hence the copy instead of a cast pointer.
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    image.width = width;
    // A top-down BMP stores its height as a negative number, so -168 in the header means 168 rows.
    image.height = -height;
    platform::DecodedFrame frame;
    const uint8_t* p = bmp.data() + kBmpHeaderBytes;
    // The file holds blue, green, red; the frame wants opaque 0xAARRGGBB. Bytes 10 20 30 (hex)
    // become 0xFF302010.
    for (int i = 0; i < image.width * image.height; ++i, p += 3)
        frame.colours.push_back(0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
    image.frames.push_back(frame);
    return image;
}

QrCodeNotice Notice(int qrFlag, const std::string& url, int linkFlag, const std::string& link)
{
    return QrCodeNotice{qrFlag, url, linkFlag, link};
}

// Images are registered before the panel is constructed, and the panel starts without any notice,
// so each test decides what arrives first.
class QrCodePanelTest : public GamePanelTest {
protected:
    QrCodePanelTest()
    {
        RegisterButton(QrCodePanel::kButtonImage, 40, 40, 0x3080F0);
        RegisterImage(QrCodePanel::kPanelImage, QrCodePanel::kPanelWidth, QrCodePanel::kPanelHeight, {0xF0F0E0});
        // Fetched here, before a test puts a code picture into decoder.image.
        Image(QrCodePanel::kPanelImage);
        RegisterButton(QrCodePanel::kCloseImage, 20, 20, 0xC03030);
        RegisterButton(QrCodePanel::kWebsiteImage, 80, 24, 0x30A030);
        // The panel joins the actor's objects, which is how the tests find it by name; they never
        // delete it themselves.
        panel = new QrCodePanel(app);
        actor->AddObject(panel);
    }
    // The decoder hands out the code of the URL, as the platform's BMP decoder would.
    void ShowUrl(const QrCodeNotice& notice)
    {
        // An address that cannot be encoded gives an empty BMP. The decoder then keeps whatever
        // image it had.
        const std::vector<uint8_t> bmp = BuildQrBmp(EncodeQrSymbol(notice.url));
        if (!bmp.empty())
            decoder.image = DecodeBmp(bmp);
        // The decoder must be loaded before this call, since the panel may ask for the picture
        // while it handles the notice.
        panel->ShowUrl(notice);
        Frame();
    }
    // Whether the shown picture's pixels follow the URL's modules.
    ::testing::AssertionResult ShowsCodeOf(const std::string& url)
    {
        // A panel may exist without a code picture, so null is reported as a failed check and not
        // followed.
        PictureObject* code = panel->GetCode();
        if (code == nullptr)
            return ::testing::AssertionFailure() << "no picture";
        ImageFrameInfo info{};
        code->GetFrameInfo(&info);
        const QrSymbol symbol = EncodeQrSymbol(url);
        const int side = symbol.width * kQrModulePixels;
        // The size is checked before the pixels, because the sampling below computes its indexes
        // from side and would otherwise read outside the record.
        if (info.record == nullptr || info.record->width != side || info.record->height != side)
            return ::testing::AssertionFailure() << "picture of another size";
        const auto* pixels = reinterpret_cast<const uint32_t*>(info.record->pixels);
        for (int my = 0; my < symbol.width; ++my)
            for (int mx = 0; mx < symbol.width; ++mx) {
                // The lowest bit of a module tells dark from light; the other bits are masked off.
                const bool dark = symbol.modules[static_cast<size_t>(my * symbol.width + mx)] & 1;
                // One pixel per module is sampled, 4 right and 4 down from the module's corner.
                // Module (2, 1) is read at column 2 * kQrModulePixels + 4, row kQrModulePixels +
                // 4. The sample stays in its module only while kQrModulePixels is above 4.
                const uint32_t pixel = pixels[(my * kQrModulePixels + 4) * side + mx * kQrModulePixels + 4];
                // The top byte is ignored; dark must be pure black and light pure white.
                if ((pixel & 0xFFFFFF) != (dark ? 0u : 0xFFFFFFu))
                    return ::testing::AssertionFailure() << "module " << mx << "," << my;
            }
        return ::testing::AssertionSuccess();
    }

    QrCodePanel* panel = nullptr;
};

// Button and canvas are made by a notice, not by the constructor, so both getters return null
// until then.
TEST_F(QrCodePanelTest, CreationNamesThePanelAndMakesNothingYet)
{
    EXPECT_EQ(panel->GetKind(), 4);
    EXPECT_EQ(actor->FindObjectByName("module_erweima"), panel);
    EXPECT_EQ(panel->GetButton(), nullptr);
    EXPECT_EQ(panel->GetPanel(), nullptr);
    EXPECT_TRUE(panel->GetLink().empty());
}

TEST_F(QrCodePanelTest, ButtonAndPanelSitAtTheTablesTopRight)
{
    // Both flags are set, so one notice gives the code and the link.
    ShowUrl(Notice(1, kUrlA, 1, "https://m.example.com/"));
    ImageButton* button = panel->GetButton();
    CanvasObject* canvas = panel->GetPanel();
    PictureObject* code = panel->GetCode();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(code, nullptr);
    // The table's area is 0, 20 .. 800, 600.
    EXPECT_TRUE(button->IsShown());
    // Places are offsets from the area's right and top edges: 800 - 50 = 750 and 20 + 45 = 65. The
    // canvas likewise sits at 800 - 165 = 635 and 20 + 185 = 205.
    EXPECT_DOUBLE_EQ(button->GetX(), 750);
    EXPECT_DOUBLE_EQ(button->GetY(), 65);
    EXPECT_DOUBLE_EQ(button->GetDepth(), 60000);
    EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_ENTER), "SndTouchButton");
    EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_PRESS), "SndHitButton");
    EXPECT_FALSE(canvas->IsShown());
    EXPECT_DOUBLE_EQ(canvas->GetX(), 635);
    EXPECT_DOUBLE_EQ(canvas->GetY(), 205);
    EXPECT_DOUBLE_EQ(canvas->GetWidth(), 190);
    EXPECT_DOUBLE_EQ(canvas->GetHeight(), 284);
    EXPECT_DOUBLE_EQ(canvas->GetDepth(), 60200);
    EXPECT_DOUBLE_EQ(code->GetWidth(), 112);
    EXPECT_DOUBLE_EQ(code->GetHeight(), 112);
    // The code keeps a fixed offset from the canvas, 635 - 3 and 205 - 40, and a depth one higher.
    EXPECT_DOUBLE_EQ(code->GetX(), 632);
    EXPECT_DOUBLE_EQ(code->GetY(), 165);
    EXPECT_DOUBLE_EQ(code->GetDepth(), 60201);
    EXPECT_FALSE(code->IsShown());
    EXPECT_TRUE(ShowsCodeOf(kUrlA));
    // The close button and the website button follow the panel.
    std::vector<std::pair<double, double>> places;
    for (const EngineObject::ChildLink& link : canvas->GetChildLinks())
        if (dynamic_cast<ImageButton*>(link.child))
            places.emplace_back(link.child->GetX(), link.child->GetY());
    // The comparison depends on child order: the close button comes first, the website button
    // second.
    EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{708, 92}, {685, 323}}));

    // A new area moves both.
    table->SetArea(EngineRect{0, 0, 1000, 700});
    // Places are read after Relayout. The same offsets now give 1000 - 50 = 950 and 0 + 45 = 45.
    panel->Relayout();
    EXPECT_DOUBLE_EQ(button->GetX(), 950);
    EXPECT_DOUBLE_EQ(button->GetY(), 45);
    EXPECT_DOUBLE_EQ(canvas->GetX(), 835);
    EXPECT_DOUBLE_EQ(canvas->GetY(), 185);
    EXPECT_DOUBLE_EQ(code->GetX(), 832);
}

TEST_F(QrCodePanelTest, TheButtonShowsAndHidesThePanelAndCloseHidesIt)
{
    ShowUrl(Notice(1, kUrlA, 0, ""));
    ImageButton* button = panel->GetButton();
    CanvasObject* canvas = panel->GetPanel();
    button->Click();
    EXPECT_TRUE(canvas->IsShown());
    EXPECT_TRUE(panel->GetCode()->IsShown());
    button->Click();
    EXPECT_FALSE(canvas->IsShown());
    EXPECT_FALSE(panel->GetCode()->IsShown());
    // The panel is opened a third time so that the close message has something to hide.
    button->Click();
    ASSERT_TRUE(canvas->IsShown());
    EngineMessage close(panel->GetId(), QR_MSG_CLOSE, 0, 0);
    EXPECT_EQ(panel->OnMessage(close), 1);
    EXPECT_FALSE(canvas->IsShown());
}

// The two flags work independently: a notice without the QR flag must neither build nor rebuild
// the panel.
TEST_F(QrCodePanelTest, ALinkOnlyNoticeChangesOnlyTheLink)
{
    ShowUrl(Notice(0, kUrlA, 1, "https://m.example.com/x"));
    EXPECT_EQ(panel->GetButton(), nullptr);
    EXPECT_EQ(panel->GetPanel(), nullptr);
    EXPECT_EQ(panel->GetLink(), "https://m.example.com/x");

    ShowUrl(Notice(1, kUrlA, 0, "ignored"));
    const uint32_t canvasId = panel->GetPanel()->GetId();
    const int objectsBefore = objects->GetObjectCount();
    // A QR flag of -1 does not count as set. The decoder already holds the code of kUrlB here, so
    // a rebuild would show in the last check, which still expects kUrlA.
    ShowUrl(Notice(-1, kUrlB, 1, "https://m.example.com/y"));
    EXPECT_EQ(panel->GetLink(), "https://m.example.com/y");
    EXPECT_EQ(panel->GetPanel()->GetId(), canvasId);
    EXPECT_EQ(objects->GetObjectCount(), objectsBefore);
    EXPECT_TRUE(ShowsCodeOf(kUrlA));
}

TEST_F(QrCodePanelTest, SecondUrlReplacesThePanel)
{
    ShowUrl(Notice(1, kUrlA, 0, ""));
    // Ids are kept instead of pointers, because the second notice destroys these objects and their
    // pointers would dangle.
    const uint32_t buttonId = panel->GetButton()->GetId();
    const uint32_t firstCanvas = panel->GetPanel()->GetId();
    const uint32_t firstCode = panel->GetCode()->GetId();
    std::vector<uint32_t> firstButtons;
    for (const EngineObject::ChildLink& link : panel->GetPanel()->GetChildLinks())
        firstButtons.push_back(link.child->GetId());
    const int objectsAfterFirst = objects->GetObjectCount();

    ShowUrl(Notice(1, kUrlB, 0, ""));
    // One panel: the earlier canvas, its buttons and its picture are gone.
    EXPECT_EQ(objects->GetObjectCount(), objectsAfterFirst);
    EXPECT_EQ(actor->FindObjectById(firstCanvas), nullptr);
    EXPECT_EQ(actor->FindObjectById(firstCode), nullptr);
    for (uint32_t id : firstButtons)
        EXPECT_EQ(actor->FindObjectById(id), nullptr) << id;
    // The QR button is made once.
    EXPECT_EQ(panel->GetButton()->GetId(), buttonId);
    ASSERT_NE(panel->GetPanel(), nullptr);
    EXPECT_NE(panel->GetPanel()->GetId(), firstCanvas);
    // The new code shows, not the cached first one.
    EXPECT_TRUE(ShowsCodeOf(kUrlB));
    // The surviving button must act on the new canvas and picture, not on the destroyed ones.
    panel->GetButton()->Click();
    EXPECT_TRUE(panel->GetCode()->IsShown());
}

// A QR symbol holds at most 2953 bytes of such text, so 3000 cannot be encoded. Button and panel
// are still made, and callers of GetCode must expect null.
TEST_F(QrCodePanelTest, AnUnencodableUrlLeavesThePanelWithoutACode)
{
    ShowUrl(Notice(1, std::string(3000, 'x'), 0, ""));
    ASSERT_NE(panel->GetButton(), nullptr);
    EXPECT_NE(panel->GetPanel(), nullptr);
    EXPECT_EQ(panel->GetCode(), nullptr);
}

TEST_F(QrCodePanelTest, TheWebsiteButtonOpensOnlyWebPagesAndSignsOnlyListedHosts)
{
    // Only this host is listed, so only the first case expects uid and sign to be added; the
    // second keeps its own query unchanged.
    app.AddSignedHost("m.example.com");
    testing_support::SignAnswerer hall(app, *link);
    struct Case {
        std::string link;
        std::vector<std::string> opened;
    };
    // An empty list means nothing may open, although OnMessage still returns 1 for these links.
    const Case cases[] = {
        {"https://m.example.com/app", {"https://m.example.com/app?uid=7001&sign=S1"}},
        {"http://other.example.org/x?a=1", {"http://other.example.org/x?a=1"}},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The shell collects addresses over the whole test, so each case starts from an empty
        // list.
        shell.opened.clear();
        ShowUrl(Notice(1, kUrlA, 1, c.link));
        EngineMessage website(panel->GetId(), QR_MSG_WEBSITE, 0, 0);
        EXPECT_EQ(panel->OnMessage(website), 1);
        // Pages open on worker threads. Without the join, the list could be read too early and an
        // empty one would prove nothing.
        app.JoinWebPageWorkers();
        EXPECT_EQ(shell.opened, c.opened);
    }
}

}  // namespace
}  // namespace game_test
