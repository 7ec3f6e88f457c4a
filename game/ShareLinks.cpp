/*
 * Copies two fixed-size link fields of a share payload into strings the result owns.
 */
#include "game/ShareLinks.h"

#include "framework/util/BoundedBytes.h"

ShareLinks ReadShareLinks(const uint8_t* payload, size_t length)
{
    const BoundedBytes bytes(payload, length);
    ShareLinks info;
    // One byte less than the field: a link without a zero stops at 127.
    info.pageLink = std::string(bytes.Text(kSharePageLinkAt, kShareLinkBytes - 1));
    info.pictureLink = std::string(bytes.Text(kSharePictureLinkAt, kShareLinkBytes - 1));
    return info;
}
