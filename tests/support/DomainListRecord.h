#pragma once
// The hall's enciphered domain list for tests: one 64-byte record of a host name,
// enciphered with the shipped domain-list key.

#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/net/KvlAes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace testing_support {

inline HallRecordKeyBytes ShippedDomainListKey()
{
    HallRecordKeyBytes key{};
    std::string error;
    EXPECT_TRUE(LoadDomainListKey(key, error, "no-such-keys.ini"));
    return key;
}

// The name, zeros after it unless it fills the record.
inline std::string DomainListRecord(std::string_view name)
{
    uint8_t plain[kDomainRecordSize] = {};
    std::memcpy(plain, name.data(), std::min(name.size(), sizeof plain));
    uint8_t out[kDomainRecordSize + kAesBlock] = {};
    size_t size = sizeof out;
    EXPECT_TRUE(CKvlAes().Crypt(ShippedDomainListKey().data(), 128, plain, sizeof plain, out, size, 0x101));
    return std::string(reinterpret_cast<const char*>(out), kDomainRecordSize);
}

}  // namespace testing_support
