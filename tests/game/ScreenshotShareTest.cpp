/*
 * Screens painted in memory are captured to JPEG files, uploaded to a local HTTP server and shared
 * through a web page address, and each result is checked. TestScreen supplies the pixels,
 * DecodeJpeg reads the written file back, and QueryOf splits the share address into its
 * parameters. Uploads and page openings run on workers, so the tests wait for the answer or join
 * the workers before looking at what the server or the shell recorded.
 */
#include "game/ScreenshotShare.h"

#include "engine/core/EngineFiles.h"
#include "game/CImageUploader.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/JpegDecode.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"
#include "tests/support/TestHallStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::DecodeJpeg;

constexpr int kScreenWidth = 40;
constexpr int kScreenHeight = 30;
// The screen's four quadrants meet here.
constexpr int kSplitX = 14;
// The split is off centre in both directions, so a mirrored or flipped picture puts colours in the
// wrong places.
constexpr int kSplitY = 10;

struct Rgb {
    int r, g, b;
};
// Indexed by lower half, then right half. The colours lie far apart, so swapped channels or
// exchanged rows move a mean well beyond the tolerance of 16.
const Rgb kQuadrants[2][2] = {{{250, 20, 20}, {20, 240, 30}}, {{30, 40, 230}, {240, 240, 20}}};

Rgb ColourAt(int x, int y)
{
    // The comparisons serve as indexes 0 and 1: (14, 9) gives [0][1], the green quadrant.
    return kQuadrants[y >= kSplitY][x >= kSplitX];
}

// A screen of the four quadrants in the depth, rows in the given order, each 16-bit row
// padded to 4 bytes.
struct TestScreen {
    // The pixels pointer leads into this object's own bytes, so the object must outlive every use
    // of screen, and a copy would still point at the source's bytes.
    TestScreen(int bits, bool bottomUp)
    {
        screen.width = kScreenWidth;
        screen.height = kScreenHeight;
        screen.bitsPerPixel = bits;
        screen.bottomUp = bottomUp;
        // A 16-bit row takes 80 bytes, already a multiple of 4, and gets 4 more, making 84. Code
        // that worked the row length out from the width would drift by two pixels per row.
        const size_t stride = bits == 32 ? kScreenWidth * 4 : (kScreenWidth * 2 + 3) / 4 * 4 + 4;
        // At 32 bits the length is left at 0, so the capture has to work out 40 * 4 = 160 by
        // itself.
        screen.bytesPerRow = bits == 32 ? 0 : static_cast<int>(stride);
        // The filler is not zero, so padding or the unused fourth byte of a 32-bit pixel would
        // show up if it were taken for colour.
        bytes.assign(stride * kScreenHeight, 0xAB);
        for (int y = 0; y < kScreenHeight; ++y) {
            // In a bottom-up screen, picture row 0 is stored last, at index 29.
            uint8_t* row = bytes.data() + stride * static_cast<size_t>(bottomUp ? kScreenHeight - 1 - y : y);
            for (int x = 0; x < kScreenWidth; ++x) {
                const Rgb c = ColourAt(x, y);
                if (bits == 32) {
                    // Bytes are stored blue, green, red; the fourth keeps the filler.
                    row[x * 4] = static_cast<uint8_t>(c.b);
                    row[x * 4 + 1] = static_cast<uint8_t>(c.g);
                    row[x * 4 + 2] = static_cast<uint8_t>(c.r);
                } else {
                    // Five bits per channel with red on top. Colour (250, 20, 20) becomes 31, 2,
                    // 2, which is 0x7C42, stored low byte first as 42 7C.
                    const int word = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
                    row[x * 2] = static_cast<uint8_t>(word);
                    row[x * 2 + 1] = static_cast<uint8_t>(word >> 8);
                }
            }
        }
        screen.pixels = bytes.data();
    }
    std::vector<uint8_t> bytes;
    ScreenPixels screen;
};

// Percent-decoded query parameters of the address.
std::map<std::string, std::string> QueryOf(const std::string& url)
{
    // Pairs are split at '&' before anything is decoded, so an escaped '&' inside a value stays
    // part of it. A repeated name keeps its last value.
    std::map<std::string, std::string> values;
    const std::string query = url.substr(url.find('?') + 1);
    size_t from = 0;
    while (from <= query.size()) {
        size_t end = query.find('&', from);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(from, end - from);
        const size_t equals = pair.find('=');
        std::string value;
        for (size_t i = equals + 1; i < pair.size(); ++i) {
            if (pair[i] == '%' && i + 2 < pair.size() + 1) {
                // The two hex digits after the percent sign become one byte: %2F gives '/'. The
                // loop then steps over them.
                value += static_cast<char>(std::strtol(pair.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                // A plus sign is kept as it is and not turned into a space.
                value += pair[i];
            }
        }
        values[pair.substr(0, equals)] = value;
        from = end + 1;
    }
    return values;
}

class ScreenshotShareTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so no worker still uses app or shell when they go.
    ~ScreenshotShareTest() override { app.JoinWebPageWorkers(); }

    ShareSettings Settings(const std::string& imageHost, const std::string& shareHost) const
    {
        return ShareSettings{imageHost, shareHost, "来玩吧", "两副牌，四个人"};
    }

    // Members are destroyed in reverse order, so the folder is made first and outlives the objects
    // that may write into it, and hall goes before the app and shell it was given.
    testing_support::TempFolder home{true};
    platform::RecordingShell shell;
    testing_support::TestGameApp app;
    testing_support::TestHallStart hall{app, shell};
};

TEST_F(ScreenshotShareTest, TheGameAreaIsWrittenUnskewedInEveryDepth)
{
    struct Case {
        int bits;
        bool bottomUp;
    };
    const Case cases[] = {{32, false}, {32, true}, {16, false}, {16, true}};
    // Odd width; the quadrants meet at (9, 7) inside it.
    const EngineRect area{5, 3, 22, 19};
    for (const Case& c : cases) {
        // The trace number joins both fields: 321 is 32 bits, bottom-up.
        SCOPED_TRACE(c.bits * 10 + c.bottomUp);
        const TestScreen screen(c.bits, c.bottomUp);
        ASSERT_TRUE(ScreenshotShare::CaptureGameArea(screen.screen, area, "area.jpg", 75));
        const auto image = DecodeJpeg(home / "area.jpg");
        // 22 - 5 = 17 columns and 19 - 3 = 16 rows, as right and bottom are exclusive.
        ASSERT_EQ(image.width, 17);
        ASSERT_EQ(image.height, 16);
        // The mean of each quadrant's pixels away from its edges.
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                long sum[3] = {0, 0, 0};
                long count = 0;
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x) {
                        // Back to screen coordinates, where the split is defined: image column 9
                        // is screen column 14.
                        const int sx = x + area.left;
                        const int sy = y + area.top;
                        // JPEG blurs colours across an edge, so columns 12 to 16 and rows 8 to 12
                        // are left out. The upper left quadrant keeps 7 * 5 = 35 pixels.
                        if ((sx >= kSplitX) != (qx == 1) || (sy >= kSplitY) != (qy == 1) ||
                            std::abs(sx - kSplitX) < 3 || std::abs(sy - kSplitY) < 3)
                            continue;
                        const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += p[k];
                        ++count;
                    }
                // Guards the divisions below against an empty quadrant.
                ASSERT_GT(count, 0);
                const Rgb want = kQuadrants[qy][qx];
                // The tolerance covers the JPEG loss and the three low bits that 16-bit screens
                // drop.
                EXPECT_NEAR(sum[0] / count, want.r, 16) << qx << qy;
                EXPECT_NEAR(sum[1] / count, want.g, 16) << qx << qy;
                EXPECT_NEAR(sum[2] / count, want.b, 16) << qx << qy;
            }
    }
}

TEST_F(ScreenshotShareTest, AnEmptyAreaWritesNoFile)
{
    const TestScreen screen(32, false);
    // In order: right of the screen, below it, zero width, ending exactly at the corner (0, 0),
    // and left greater than right.
    const EngineRect areas[] = {{50, 0, 60, 10}, {0, 40, 10, 50}, {10, 10, 10, 20}, {-20, -20, 0, 0}, {12, 5, 4, 9}};
    for (const EngineRect& area : areas) {
        EXPECT_FALSE(ScreenshotShare::CaptureGameArea(screen.screen, area, "none.jpg", 75)) << area.left;
        EXPECT_FALSE(platform::PathExists(home / "none.jpg", false));
    }
    // An area reaching past the screen is cut to it.
    ASSERT_TRUE(ScreenshotShare::CaptureGameArea(screen.screen, EngineRect{-5, -5, 100, 100}, "cut.jpg", 75));
    EXPECT_EQ(DecodeJpeg(home / "cut.jpg").width, kScreenWidth);
}

TEST_F(ScreenshotShareTest, TheShareImageGoesIntoItsOwnFolder)
{
    ScreenshotShare share(app, Settings("", ""));
    EXPECT_EQ(share.ShareImagePath(), "tempforshare/vamu_7001.jpg");
    // The folder must not exist yet, which makes the capture below responsible for creating it.
    ASSERT_FALSE(platform::PathExists(home / "tempforshare", true));
    const TestScreen screen(32, false);
    // A null area means the whole screen, hence the full width of 40.
    ASSERT_TRUE(share.CaptureShareImage(screen.screen, nullptr));
    EXPECT_EQ(DecodeJpeg(home / "tempforshare/vamu_7001.jpg").width, kScreenWidth);
    const EngineRect area{2, 2, 12, 8};
    // The second capture replaces the first under the same name; its width is 12 - 2 = 10.
    ASSERT_TRUE(share.CaptureShareImage(screen.screen, &area));
    EXPECT_EQ(DecodeJpeg(home / "tempforshare/vamu_7001.jpg").width, 10);
}

TEST_F(ScreenshotShareTest, TheUploadRunsOnAWorkerAndGivesItsAnswer)
{
    // The answer ends with a line break, which reaches the caller unchanged but must not appear in
    // the page address.
    testing_support::HttpTestServer server({200, "http://img.test/1.jpg\r\n", false});
    ScreenshotShare share(app, Settings("127.0.0.1:" + std::to_string(server.Port()), "share.test"));
    const TestScreen screen(32, false);
    ASSERT_TRUE(share.Share(screen.screen, nullptr));
    std::string answer;
    int status = 0;
    ASSERT_TRUE(share.WaitAnswer(answer, status, std::chrono::seconds(10)));
    EXPECT_EQ(status, IMAGE_UPLOAD_DONE);
    EXPECT_EQ(answer, "http://img.test/1.jpg\r\n");
    // An answer can be taken once; WaitAnswer has already used it up.
    EXPECT_FALSE(share.TakeAnswer(answer, status));
    // Head and Body are read only after the server has finished with the request.
    server.Wait();
    EXPECT_EQ(server.Head().substr(0, server.Head().find("\r\n")), "POST /img/upload?gameid=470&type=1 HTTP/1.1");
    EXPECT_NE(server.Body().find("filename=\"vamu_7001.jpg\""), std::string::npos);

    // The answer goes into the page before the record's picture.
    share.OpenSharePage(ShareLinks{"http://game.test/p", "http://game.test/pic.png"}, answer);
    app.JoinWebPageWorkers();
    // An assertion, because the next line reads the first element.
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(QueryOf(shell.opened[0])["pics"], "http://img.test/1.jpg|http://game.test/pic.png");
}

TEST_F(ScreenshotShareTest, WithoutAnImageHostTheEmptyAnswerComesAtOnce)
{
    ScreenshotShare share(app, Settings("", "share.test"));
    // Filled beforehand so that the check for an empty answer proves it was overwritten.
    std::string answer = "stale";
    int status = 0;
    EXPECT_FALSE(share.TakeAnswer(answer, status));
    // The upload counts as started even with no host, and its answer is there without waiting.
    ASSERT_TRUE(share.UploadShareImage(470, 1));
    ASSERT_TRUE(share.TakeAnswer(answer, status));
    EXPECT_EQ(status, IMAGE_UPLOAD_NO_CONNECTION);
    EXPECT_EQ(answer, "");
}

TEST_F(ScreenshotShareTest, TheShareAddressCarriesExactlyTheTexts)
{
    ScreenshotShare share(app, Settings("", "https://share.test"));
    // The link holds a space, '&', '=', '#', '?' and four bytes of GBK text. Left unescaped, they
    // would split the query, cut it short or break the address.
    const ShareLinks info{"http://game.test/a b&c=d#top?\xD6\xD0\xCE\xC4", "http://game.test/p.png"};
    const std::string url = share.SharePageUrl(info, "http://img.test/1.jpg");
    ASSERT_EQ(url.rfind("https://share.test/cgi-bin/qzshare/cgi_qzshare_onekey?url=", 0), 0u) << url;
    // The first '?' starts the query, as the link's own must be escaped. Bytes from 0x80 up fail
    // this range whether char is signed or not.
    for (char c : url.substr(url.find('?') + 1))
        EXPECT_TRUE(c > 0x20 && c < 0x7F && c != '#' && c != ' ') << url;
    std::map<std::string, std::string> query = QueryOf(url);
    // Counted before the lookups, because operator[] adds a name that is not there.
    EXPECT_EQ(query.size(), 7u);
    EXPECT_EQ(query["url"], platform::GbkToUtf8(info.pageLink));
    EXPECT_EQ(query["site"], platform::GbkToUtf8(info.pageLink));
    EXPECT_EQ(query["showcount"], "1");
    EXPECT_EQ(query["title"], platform::GbkToUtf8("来玩吧"));
    EXPECT_EQ(query["summary"], platform::GbkToUtf8("两副牌，四个人"));
    EXPECT_EQ(query["desc"], platform::GbkToUtf8("本地最新最好玩最精彩的游戏在这里，大家还等什么？快来一起玩吧！"));
    EXPECT_EQ(query["pics"], "http://img.test/1.jpg|http://game.test/p.png");
    // No upload answer: the record's picture only.
    EXPECT_EQ(QueryOf(share.SharePageUrl(info, ""))["pics"], "http://game.test/p.png");
}

TEST_F(ScreenshotShareTest, OnlyAUsableShareHostOpensThePage)
{
    struct Case {
        std::string host;
        std::string start;  // of the opened address; empty: nothing opened
    };
    const Case cases[] = {
        {"share.test", "http://share.test/cgi-bin/"},
        {"share.test:8080", "http://share.test:8080/cgi-bin/"},
        {"https://share.test/", "https://share.test/cgi-bin/"},
        {"", ""},
        {"evil.test/x?y=", ""},
        {"a b.test", ""},
        {"file:///etc", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        shell.opened.clear();
        ScreenshotShare share(app, Settings("", c.host));
        share.OpenSharePage(ShareLinks{"http://game.test/", "http://game.test/p.png"}, "");
        // Joined for the refused hosts too, so that an empty list is a final result.
        app.JoinWebPageWorkers();
        if (c.start.empty()) {
            EXPECT_TRUE(shell.opened.empty());
        } else {
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0].rfind(c.start, 0), 0u) << shell.opened[0];
        }
    }
}

}  // namespace
