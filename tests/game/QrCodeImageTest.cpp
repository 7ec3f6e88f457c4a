/*
 * Follows a text through its two stages, first to a square of QR modules and then to a 24-bit BMP
 * held in memory, and checks that image as a named resource. Header and pixels are compared byte
 * by byte with values worked out here. Input that cannot be encoded must give an empty result at
 * each stage, so that nothing gets registered.
 */
#include "game/QrCodeImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/resources/ResourceModule.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // Lowest byte first. The top byte is widened before the shift, since shifting a promoted int
    // by 24 could reach its sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

const std::string kUrl17 = "http://a.test/q17";  // 17 characters

TEST(QrCodeImageTest, SeventeenCharactersGiveAVersionOneSymbol) {
    ASSERT_EQ(kUrl17.size(), 17u);
    const QrSymbol symbol = EncodeQrSymbol(kUrl17);
    // A version one symbol is 21 modules wide.
    EXPECT_EQ(symbol.width, 21);
    EXPECT_EQ(symbol.modules.size(), 21u * 21u);
}

TEST(QrCodeImageTest, HeaderIsExact) {
    const std::vector<uint8_t> bmp = BuildQrBmp(EncodeQrSymbol(kUrl17));
    // 21 modules of 8 pixels make 168. A row is 504 bytes, already a multiple of four, so the BMP
    // needs no row padding.
    const uint32_t pixelBytes = 168u * 168u * 3u;
    ASSERT_EQ(bmp.size(), pixelBytes + 54u);
    std::vector<uint8_t> want(54, 0);
    want[0] = 'B';
    want[1] = 'M';
    // Pairs of byte offset and value; header bytes not listed must be zero. The negative height
    // means that the rows run from top to bottom.
    const uint32_t fields[][2] = {{2, pixelBytes + 54}, {10, 54}, {14, 40}, {18, 168},
                                  {22, static_cast<uint32_t>(-168)}};
    for (const auto& f : fields)
        for (int i = 0; i < 4; ++i) want[f[0] + i] = static_cast<uint8_t>(f[1] >> (8 * i));
    want[26] = 1;   // planes
    want[28] = 24;  // bits per pixel
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.begin() + 54), want);
    EXPECT_EQ(static_cast<int32_t>(U32(bmp, 22)), -168);
}

TEST(QrCodeImageTest, BlocksFollowTheModules) {
    const QrSymbol symbol = EncodeQrSymbol(kUrl17);
    const std::vector<uint8_t> bmp = BuildQrBmp(symbol);
    const size_t rowBytes = 168 * 3;
    int dark = 0;
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 168; ++x) {
            // The lowest bit of a module says dark. Pixel x 10, y 17 belongs to module 2 * 21 + 1
            // = 43.
            const bool isDark = symbol.modules[(y / 8) * 21 + x / 8] & 1;
            const uint8_t* p = bmp.data() + 54 + rowBytes * y + x * 3;
            const uint8_t v = isDark ? 0x00 : 0xFF;
            ASSERT_TRUE(p[0] == v && p[1] == v && p[2] == v) << "pixel " << x << "," << y;
            dark += isDark;
        }
    }
    // The top-left finder pattern: its corner module is dark, the row below the pattern light.
    EXPECT_TRUE(symbol.modules[0] & 1);
    // Row 7, column 0: the light border under the seven-row pattern. Together with the corner it
    // would reveal inverted colours.
    EXPECT_FALSE(symbol.modules[7 * 21] & 1);
    EXPECT_GT(dark, 0);
}

TEST(QrCodeImageTest, EmptyOrShortSymbolGivesNoImage) {
    EXPECT_TRUE(BuildQrBmp(QrSymbol{}).empty());
    QrSymbol shortSymbol;
    shortSymbol.width = 21;
    // A width of 21 needs 441 modules, so the image must be refused before any are read.
    shortSymbol.modules.assign(20, 1);  // fewer modules than the width says
    EXPECT_TRUE(BuildQrBmp(shortSymbol).empty());
}

TEST(QrCodeImageTest, TooLongTextGivesNoSymbolAndRegistersNothing) {
    const std::string huge(8000, 'x');  // beyond the largest symbol
    EXPECT_EQ(EncodeQrSymbol(huge).width, 0);
    ResourceModule resources;
    EXPECT_FALSE(RegisterQrImage(resources, huge));
    // A failed encoding leaves no empty entry behind.
    EXPECT_EQ(resources.GetResourceCount(), 0u);
}

TEST(QrCodeImageTest, RegistersTheBmpInMemory) {
    ResourceModule resources;
    ASSERT_TRUE(RegisterQrImage(resources, kUrl17));
    const NameKey key = ResourceModule::KeyOfPath(kQrImageFile);
    ASSERT_TRUE(resources.HasResource(key));
    const uint8_t* data = resources.GetResourceData(key);
    ASSERT_NE(data, nullptr);
    const std::vector<uint8_t> want = BuildQrBmp(EncodeQrSymbol(kUrl17));
    // Compares as many bytes as the expected image has; the stored length itself is not looked at.
    EXPECT_EQ(std::memcmp(data, want.data(), want.size()), 0);
    // A second URL replaces the bytes under the same name.
    ASSERT_TRUE(RegisterQrImage(resources, "https://b.test/another/longer/address"));
    EXPECT_EQ(resources.GetResourceCount(), 1u);
    const std::vector<uint8_t> second = BuildQrBmp(EncodeQrSymbol("https://b.test/another/longer/address"));
    // The data is fetched again, because the earlier pointer belongs to the replaced bytes.
    EXPECT_EQ(std::memcmp(resources.GetResourceData(key), second.data(), second.size()), 0);
}

}  // namespace
