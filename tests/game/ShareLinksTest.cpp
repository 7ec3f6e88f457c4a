/*
 * Two link fields are read from payloads cut at various lengths, to show that neither the
 * payload's end nor the field's end is passed.
 */
#include "game/ShareLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ShareLinksTest, LinksAreReadOnlyInsideTheirFieldsAndThePayload)
{
    // Both fields unterminated.
    std::vector<uint8_t> full(kSharePayloadBytes, 0);
    std::memset(full.data() + kSharePageLinkAt, 'P', kShareLinkBytes);
    std::memset(full.data() + kSharePictureLinkAt, 'Q', kShareLinkBytes);
    struct Case {
        size_t length;
        size_t pageBytes;
        size_t pictureBytes;
    };
    // The page link starts at byte 4, so length 5 gives one character. A field without a zero
    // gives at most 127.
    const Case cases[] = {
        {0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {kSharePictureLinkAt, 127, 0}, {kSharePictureLinkAt + 9, 127, 9},
        {kSharePayloadBytes, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> payload(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.length));
        const ShareLinks info = ReadShareLinks(payload.data(), payload.size());
        EXPECT_EQ(info.pageLink, std::string(c.pageBytes, 'P'));
        EXPECT_EQ(info.pictureLink, std::string(c.pictureBytes, 'Q'));
    }
    // The 16 bytes are 14 of text, a zero and an 'x' that must not be read.
    std::memcpy(full.data() + kSharePageLinkAt, "http://g.test/\0x", 16);
    EXPECT_EQ(ReadShareLinks(full.data(), full.size()).pageLink, "http://g.test/");
}

}  // namespace
