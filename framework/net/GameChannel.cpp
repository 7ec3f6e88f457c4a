#include "framework/net/GameChannel.h"

#include "framework/net/ChannelKeyTable.h"

#include <cstring>

CGameChannel::CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
    : CGameChannel(key, keyBits, cipherFlags, compressFlags, ChannelKeyTable::Process())
{
}

CGameChannel::CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags,
                           const ChannelKeyTable& table)
    : table_(table)
{
    CGameChannel::SetCodecParams(key, keyBits, cipherFlags, compressFlags);
}

void CGameChannel::SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
{
    params_ = KvlCodecParams();
    params_.cipherFlags = cipherFlags;
    params_.compressFlags = compressFlags;
    if (!key) {
        key = table_.Key(0);
        keyBits = 128;
    }
    if (!key)
        return;
    size_t bytes = keyBits > 0 ? static_cast<size_t>(keyBits) / 8 : 0;
    if (bytes > params_.key.size())
        bytes = params_.key.size();
    std::memcpy(params_.key.data(), key, bytes);
    params_.keyBits = keyBits;
    params_.hasKey = true;
}

bool CGameChannel::SelectKey(int index, uint32_t cipherFlags, uint32_t compressFlags)
{
    const uint8_t* key = table_.Key(index);
    if (!key)
        return false;
    SetCodecParams(key, 128, cipherFlags, compressFlags);
    return true;
}
