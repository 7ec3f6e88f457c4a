/*
 * Turns hexadecimal key texts into a table of fixed-size entries and produces the ini text they
 * can be read from. Load reads the file and passes its text to Parse, which falls back to the
 * built-in key for each name that is absent. Process keeps one table for the whole process, while
 * Defaults bypasses the ini altogether.
 */
#include "framework/net/ChannelKeyTable.h"

#include "framework/net/HallRecordKey.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlUtil.h"
#include "platform/Files.h"
#include "platform/IniText.h"

#include <algorithm>

namespace {

const char* const kShippedKeys[kChannelKeyCount] = {
    "c09683d495dcfde34e0b53126e5a9462",
    "6b044b2cade27132e871d90204b64763",
    "1b4872b358c7266c124d6b1c3461ff7a",
    "836d394b0e7bbb0c413d0c3932e97dc0",
};

bool ParseKey(const std::string& hex, ChannelKeyTable::Entry& entry)
{
    // The key fills only the first 16 of the entry's 128 bytes; the rest stay zero.
    entry.fill(0);
    std::vector<unsigned char> bytes;
    if (hex.size() != kChannelKeyBytes * 2 || !HexToBytes(hex, bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), entry.begin());
    return true;
}

std::string KeyName(int index)
{
    return "Key" + std::to_string(index);
}

}  // namespace

ChannelKeyTable ChannelKeyTable::Defaults()
{
    ChannelKeyTable table;
    for (const char* hex : kShippedKeys) {
        Entry entry;
        ParseKey(hex, entry);
        table.entries_.push_back(entry);
    }
    return table;
}

bool ChannelKeyTable::Load(ChannelKeyTable& out, std::string& error, std::string_view iniPath)
{
    std::string bytes;
    platform::ReadWholeFile(platform::ResolvePath(iniPath), bytes);  // a missing file: the shipped keys
    return Parse(platform::IniText(bytes), out, error, iniPath);
}

bool ChannelKeyTable::Parse(const platform::IniText& ini, ChannelKeyTable& out, std::string& error,
                            std::string_view iniName)
{
    ChannelKeyTable table;
    for (int i = 0; i < kChannelKeyCount; ++i) {
        // The shipped key replaces only an absent name. A value that is present but malformed is
        // an error, so a typing mistake does not silently select another key.
        const std::string hex = ini.Get(kChannelKeySection, KeyName(i)).value_or(kShippedKeys[i]);
        Entry entry;
        if (!ParseKey(hex, entry)) {
            error = std::string(iniName) + ": " + KeyName(i) + " is not 32 hexadecimal digits";
            return false;
        }
        table.entries_.push_back(entry);
    }
    // out is replaced only after all four keys have parsed; on failure the caller's table stays as
    // it was.
    out = std::move(table);
    return true;
}

const ChannelKeyTable& ChannelKeyTable::Process()
{
    // A function-local static is initialised once even when several threads arrive together. After
    // a failed load Count() is 0, so Key gives null for any index.
    static const ChannelKeyTable table = [] {
        ChannelKeyTable loaded;
        std::string error;
        if (!Load(loaded, error))
            KvlLogWrite("%s", error.c_str());  // the reason only, never a key
        return loaded;
    }();
    return table;
}

const uint8_t* ChannelKeyTable::Key(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return entries_[static_cast<size_t>(index)].data();
}

std::string ChannelKeyIniDefaultContent()
{
    std::string text = "; Cipher keys of the game channel, picked by index (the game server uses Key2).\r\n";
    text += "[";
    text += kChannelKeySection;
    text += "]\r\n";
    for (int i = 0; i < kChannelKeyCount; ++i)
        text += KeyName(i) + "=" + kShippedKeys[i] + "\r\n";
    // Both remaining keys belong under this one section header, because HallRecordKey.cpp looks
    // them up in kHallKeySection.
    text += "; Cipher key of the records exchanged with the hall.\r\n";
    text += "[";
    text += kHallKeySection;
    text += "]\r\n";
    text += std::string(kHallRecordKeyName) + "=" + kShippedHallRecordKey + "\r\n";
    text += "; Cipher key of the HTML views' list of allowed hosts.\r\n";
    text += std::string(kDomainListKeyName) + "=" + kShippedDomainListKey + "\r\n";
    return text;
}

bool WriteDefaultChannelKeyIni()
{
    std::string path = platform::ResolvePath(kChannelKeyIniName);
    // An existing file counts as success and is left untouched, so edited keys survive.
    if (platform::PathExists(path, false))
        return true;
    return platform::WriteWholeFile(path, ChannelKeyIniDefaultContent());
}
