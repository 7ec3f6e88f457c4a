/*
 * Supplies the socket's codec with keys from a key table of its own. SelectKey looks up an entry
 * and, like the constructor, hands over to SetCodecParams, which fills in a missing key before the
 * base class sees it.
 */
#include "framework/net/GameChannel.h"

CGameChannel::CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
    : CGameChannel(key, keyBits, cipherFlags, compressFlags, ChannelKeyTable::Process())
{
}

CGameChannel::CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags,
                           const ChannelKeyTable& table)
    : CKvlSocket(key, keyBits, cipherFlags, compressFlags, kCrcAlways, kMaxChunk), table_(table)
{
    // The base is built before table_ exists and cannot reach this override, so a null key is
    // resolved only here.
    CGameChannel::SetCodecParams(key, keyBits, cipherFlags, compressFlags);
}

void CGameChannel::SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
{
    if (!key) {
        key = table_.Key(0);
        keyBits = 128;
    }
    CKvlSocket::SetCodecParams(key, keyBits, cipherFlags, compressFlags);
}

bool CGameChannel::SelectKey(int index, uint32_t cipherFlags, uint32_t compressFlags)
{
    const uint8_t* key = table_.Key(index);
    // Without this check a bad index would pass on a null key, and SetCodecParams would quietly
    // select entry 0.
    if (!key)
        return false;
    SetCodecParams(key, 128, cipherFlags, compressFlags);
    return true;
}
