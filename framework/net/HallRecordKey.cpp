#include "framework/net/HallRecordKey.h"

#include "framework/net/ChannelKeyTable.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlUtil.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <vector>

bool LoadHallRecordKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath)
{
    std::string hex = platform::IniGetString(iniPath, kHallKeySection, kHallRecordKeyName,
                                             kShippedHallRecordKey);
    std::vector<unsigned char> key;
    if (hex.size() != out.size() * 2 || !HexToBytes(hex, key)) {
        error = std::string(iniPath) + ": " + kHallKeySection + "/" + kHallRecordKeyName +
                " is not 32 hexadecimal digits";
        return false;
    }
    std::copy(key.begin(), key.end(), out.begin());
    return true;
}

const HallRecordKeyBytes& ProcessHallRecordKey()
{
    static const HallRecordKeyBytes key = [] {
        HallRecordKeyBytes loaded{};
        std::string error;
        if (!LoadHallRecordKey(loaded, error))
            KvlLogWrite("%s", error.c_str());
        return loaded;
    }();
    return key;
}
