#include "game/QrCodeNotice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(QrCodeNoticeTest, FieldsAreReadOnlyInsideThePayload)
{
    std::vector<uint8_t> full(kQrLinkOffset + 300, 'L');
    const int32_t one = 1;
    const int32_t two = 2;
    std::memcpy(full.data(), &one, 4);
    std::memset(full.data() + kQrUrlOffset, 'U', (kQrLinkFlagOffset - kQrUrlOffset));  // unterminated
    std::memcpy(full.data() + kQrLinkFlagOffset, &two, 4);
    struct Case {
        size_t length;
        int32_t qrFlag;
        size_t urlBytes;
        int32_t linkFlag;
        size_t linkBytes;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {3, 1, 0, 0, 0},  // the missing bytes of a word read as 0
        {4, 1, 0, 0, 0},
        {4 + 10, 1, 10, 0, 0},
        {kQrLinkFlagOffset, 1, 255, 0, 0},
        {kQrLinkFlagOffset + 3, 1, 255, 2, 0},
        {kQrLinkOffset, 1, 255, 2, 0},
        {kQrLinkOffset + 7, 1, 255, 2, 7},
        {full.size(), 1, 255, 2, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // A block of its own length, so a read past it is seen under the sanitizer.
        std::vector<uint8_t> payload(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.length));
        const QrCodeNotice notice = ReadQrCodeNotice(payload.data(), payload.size());
        EXPECT_EQ(notice.qrFlag, c.qrFlag);
        EXPECT_EQ(notice.url, std::string(c.urlBytes, 'U'));
        EXPECT_EQ(notice.linkFlag, c.linkFlag);
        EXPECT_EQ(notice.link, std::string(c.linkBytes, 'L'));
    }
    // A terminated text ends at its zero.
    full[kQrLinkOffset + 5] = 0;
    EXPECT_EQ(ReadQrCodeNotice(full.data(), full.size()).link, "LLLLL");
    EXPECT_EQ(ReadQrCodeNotice(nullptr, 100).url, "");
}

}  // namespace
