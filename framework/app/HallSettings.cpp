/*
 * Finds the hall's files through the channel ini, settles the machine id and parses small texts.
 * Each path function builds on the one before it, from the ini path to the program path, its
 * folder and the advert file, and reads the ini anew on each call. The text functions keep no
 * state, and those that return views need the source text to outlive them.
 */
#include "framework/app/HallSettings.h"

#include "framework/util/GbkText.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlPath.h"
#include "framework/util/KvlUtil.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/NetworkInfo.h"
#include "platform/TextCodec.h"

namespace {

constexpr const char* kSystemSection = "SYSTEM";
constexpr size_t kMachineIdLength = 31;
constexpr size_t kAdapterBytes = 128;

}  // namespace

std::string GetChannelIniPath()
{
    // The name is appended directly, so SystemFolder has to end in a separator.
    return platform::Utf8ToGbk(platform::SystemFolder()) + "wnhb.ini";
}

std::string GetHallExePath()
{
    return platform::IniGetString(GetChannelIniPath(), kSystemSection, "ExePath", "");
}

std::string GetHallDir()
{
    std::string folder;
    ComposePath(GetHallExePath(), kPathDrive | kPathDirectory, folder);
    return folder;
}

std::string GetAdvertDomainFile()
{
    // Without a hall folder this becomes a path relative to the current directory.
    return GetHallDir() + "Share/advert/domain.dat";
}

std::string GetMachineId()
{
    return GetMachineId(platform::SystemNetworkInfo());
}

std::string GetMachineId(platform::NetworkInfo& network)
{
    // Zeroed because the whole buffer is turned into digits, not just the part that was read;
    // stray bytes would change the id between runs.
    unsigned char adapters[kAdapterBytes] = {};
    int count = ReadMacAddresses(adapters, sizeof adapters, network);
    std::string id;
    if (count <= 0) {
        id = GbkCut(platform::IniGetString(GetChannelIniPath(), kSystemSection, "UniqueID", ""), kMachineIdLength);
    } else {
        BytesToHex(adapters, sizeof adapters, id);
        // At two digits a byte, 31 characters cover the first 15 bytes and half of the sixteenth.
        id.resize(kMachineIdLength);
    }
    TrimBlanks(id);
    // Reached when no adapter was read and the ini has no usable id. The new id is returned even
    // if saving fails, but then the next run makes another.
    if (id.empty()) {
        char fresh[32] = {};
        MakeRandomHexId(fresh);
        id = fresh;
        platform::CreateDirectories(platform::SystemFolder());
        if (!platform::IniWriteString(GetChannelIniPath(), kSystemSection, "UniqueID", id)) {
            KvlLogWrite("the machine id could not be kept in %s", GetChannelIniPath().c_str());
        }
    }
    return id;
}

int SplitAtBar(std::string_view text, std::vector<std::string_view>& parts, int max,
               std::optional<std::string_view>* rest)
{
    if (rest) {
        rest->reset();
    }
    int count = 0;
    size_t pos = 0;
    bool ended = false;
    while (count < max && !ended) {
        size_t bar = pos;
        while (bar < text.size() && text[bar] != '|') {
            // Steps over both bytes of a GBK character, since the second may equal '|'. A lead
            // byte at the very end counts as one, which keeps the index inside the text.
            bar += IsGbkLeadByte(static_cast<unsigned char>(text[bar])) && bar + 1 < text.size() ? 2 : 1;
        }
        if (bar >= text.size()) {
            parts.push_back(text.substr(pos));
            pos = text.size();
            ended = true;
        } else {
            parts.push_back(text.substr(pos, bar - pos));
            pos = bar + 1;
        }
        ++count;
    }
    // "a|b|c" with max 2 gives "a" and "b" and leaves "c" as rest. "a|" with max 2 gives "a" and
    // an empty part; with max 1 it gives "a" and no rest.
    if (!ended && pos < text.size() && rest) {
        *rest = text.substr(pos);
    }
    return count;
}

int SplitAtBar(const char* text, std::vector<std::string_view>& parts, int max,
               std::optional<std::string_view>* rest)
{
    // A string_view must not be built from null, so null is answered here.
    if (!text) {
        if (rest) {
            rest->reset();
        }
        return 0;
    }
    return SplitAtBar(std::string_view(text), parts, max, rest);
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void TrimBlanks(std::string& text)
{
    // The copy is complete before the assignment, as the view points into the text being replaced.
    text = std::string(TrimBlanks(std::string_view(text)));
}

uint32_t ParseRgbText(std::string_view text, uint32_t defaultColour)
{
    if (text.empty()) {
        return defaultColour;
    }
    uint32_t values[3] = {0, 0, 0};
    size_t pos = 0;
    for (uint32_t& value : values) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        bool negative = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            ++pos;
        }
        // Any other character ends the parsing, so "1,2,3" yields 1, 0, 0.
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
            break;  // the numbers end here; the rest count 0
        }
        uint32_t number = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            number = number * 10 + static_cast<uint32_t>(text[pos] - '0');  // wraps; only 8 bits stay
            ++pos;
        }
        // 300 becomes 44 and -1 becomes 255.
        value = (negative ? 0u - number : number) & 0xFF;
    }
    // "255 128 0" gives 0x0080FF.
    return values[0] | values[1] << 8 | values[2] << 16;
}

std::string IntToText(int value)
{
    return std::to_string(value);
}
