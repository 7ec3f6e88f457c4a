/*
 * Cuts two link texts out of a payload, each from its own fixed offset with the same field length.
 */
#include "game/ShareInfoRecord.h"

#include "game/PayloadFields.h"

ShareInfoRecord ReadShareInfo(const uint8_t* payload, size_t length)
{
    ShareInfoRecord info;
    info.pageLink = PayloadText(payload, length, kSharePageLinkAt, kShareLinkField);
    info.pictureLink = PayloadText(payload, length, kSharePictureLinkAt, kShareLinkField);
    return info;
}
