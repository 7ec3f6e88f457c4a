#pragma once
// The web-page record a test's fake hall link received, deciphered.

#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"

#include <cstring>
#include <optional>
#include <string>

namespace testing_support {

// None when the bytes do not decipher to a whole record.
inline std::optional<HallWebPageRecord> ReadHallWebPage(const std::string& enciphered)
{
    const std::string plain = DecipherHallRecord(enciphered);
    HallWebPageRecord record{};
    if (plain.size() != sizeof record)
        return std::nullopt;
    std::memcpy(&record, plain.data(), sizeof record);
    return record;
}

}  // namespace testing_support
