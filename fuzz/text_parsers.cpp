// Short texts from outside files and peers: ini files (reading, writing and deleting,
// the channel key table's hexadecimal keys), GBK <-> UTF-8 conversion, resource names
// and kinds, and the address and host checks. The first byte picks the parser and the
// parts of the input; the rest is the text.

#include "engine/resources/ExtensionKindTable.h"
#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/net/ChannelKeyTable.h"
#include "framework/util/KvlPath.h"
#include "platform/IniText.h"
#include "platform/Shell.h"
#include "platform/Socket.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The text is the file; the last line-free pieces of it name a section and a key.
void IniParts(std::string_view text, uint8_t pick)
{
    platform::IniText ini(text);
    const size_t cut = text.size() * (pick >> 4) / 16;
    const std::string_view section = text.substr(cut, (text.size() - cut) / 2);
    const std::string_view key = text.substr(cut + section.size());
    ini.Get(section, key);
    ini.GetInt(section, key, -1);
    ini.Keys(section);
    ini.Keys(kChannelKeySection);
    ChannelKeyTable keys;
    std::string error;
    ChannelKeyTable::Parse(ini, keys, error, "fuzz.ini");
    // A value written is read back as written when it has no line break, no quotes
    // around it and no blanks at its ends; the section and key must be names.
    const bool plainName = section.find_first_of("[]=;\r\n\t ") == std::string_view::npos &&
                           key.find_first_of("[]=;\r\n\t ") == std::string_view::npos && !key.empty() &&
                           !section.empty();
    if (ini.Set(section, key, "v 1") && plainName) {
        const platform::IniText again(ini.Bytes());
        Check(again.Get(section, key).value_or("") == "v 1");
    }
    ini.Set(section, key, std::nullopt);
    ini.DeleteSection(section);
    platform::IniText(ini.Bytes()).Keys(section);
}

void Codec(std::string_view text)
{
    const std::string utf8 = platform::GbkToUtf8(text);
    const std::string gbk = platform::Utf8ToGbk(utf8);
    // What one conversion made converts back to itself.
    Check(platform::GbkToUtf8(gbk) == utf8);
    platform::Utf8ToGbk(text);
}

void Names(std::string_view text)
{
    KindExtension(text);
    const std::string withName = ResourceNameText(text, "name");
    Check(withName.compare(0, 4, "name") == 0);
    ResourceNameText(text);
    std::string composed;
    for (int flags = 0; flags < 16; flags += 5)
        ComposePath(text, flags, composed);
}

void Hosts(std::string_view text, uint8_t pick)
{
    platform::Shell::IsWebAddress(text);
    uint32_t address = 0;
    platform::ParseIPv4(std::string(text), address);
    const std::string terminated(text);
    std::string host;
    CopyHostPart(host, terminated.c_str(), static_cast<int>(pick) - 2);
    Check(host.size() <= terminated.size());
    const std::vector<std::string> list = {"example.com", std::string(text.substr(0, 12))};
    IsHostListed(FilterSubject(text), list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] & 3) {
    case 0: IniParts(text, data[0]); break;
    case 1: Codec(text); break;
    case 2: Names(text); break;
    case 3: Hosts(text, data[0]); break;
    }
    return 0;
}
