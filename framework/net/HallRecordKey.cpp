/*
 * Reads two further cipher keys from the ini section kHallKeySection, each with a shipped default.
 * The two Load functions differ only in the name and default they give LoadKey. The two Process
 * functions each keep their own key, read at first use, so later changes to the file have no
 * effect on a running program.
 */
#include "framework/net/HallRecordKey.h"

#include "framework/net/ChannelKeyTable.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlUtil.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <vector>

namespace {

bool LoadKey(const char* name, const char* shipped, HallRecordKeyBytes& out, std::string& error,
             std::string_view iniPath)
{
    std::string hex = platform::IniGetString(iniPath, kHallKeySection, name, shipped);
    std::vector<unsigned char> key;
    // Two digits make one byte, so the length is checked against the array before the copy. out is
    // written only once the whole text has parsed.
    if (hex.size() != out.size() * 2 || !HexToBytes(hex, key)) {
        error = std::string(iniPath) + ": " + kHallKeySection + "/" + name + " is not 32 hexadecimal digits";
        return false;
    }
    std::copy(key.begin(), key.end(), out.begin());
    return true;
}

HallRecordKeyBytes LoadOnce(bool (*load)(HallRecordKeyBytes&, std::string&, std::string_view))
{
    HallRecordKeyBytes loaded{};
    std::string error;
    // A call through a function pointer cannot use default arguments, so the file name is given
    // here.
    if (!load(loaded, error, "KvlChannel.ini"))
        KvlLogWrite("%s", error.c_str());
    return loaded;
}

}  // namespace

bool LoadHallRecordKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath)
{
    return LoadKey(kHallRecordKeyName, kShippedHallRecordKey, out, error, iniPath);
}

const HallRecordKeyBytes& ProcessHallRecordKey()
{
    static const HallRecordKeyBytes key = LoadOnce(&LoadHallRecordKey);
    return key;
}

bool LoadDomainListKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath)
{
    return LoadKey(kDomainListKeyName, kShippedDomainListKey, out, error, iniPath);
}

const HallRecordKeyBytes& ProcessDomainListKey()
{
    static const HallRecordKeyBytes key = LoadOnce(&LoadDomainListKey);
    return key;
}
