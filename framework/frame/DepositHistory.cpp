/*
 * Keeps a short list of distinct amounts in memory and mirrors it to one ini key. Load sets the
 * file and key that later calls to Add write to, so it has to come first for anything to be
 * stored.
 */
#include "framework/frame/DepositHistory.h"

#include "framework/app/HallSettings.h"
#include "engine/core/EngineText.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <string_view>

std::vector<int32_t> DepositHistory::Parse(const std::string& value)
{
    // The ini reader hands over the whole line; the stored value is bounded as written.
    const std::string bounded = value.substr(0, kValueBytes - 1);
    std::vector<std::string_view> parts;
    SplitAtBar(std::string_view(bounded), parts, kMaxParts);
    std::vector<int32_t> amounts;
    for (std::string_view part : parts) {
        const int32_t amount = TextToInt(part);
        // Zero parts are dropped: "100|0|500|" gives 100 and 500.
        if (amount != 0)
            amounts.push_back(amount);
    }
    return amounts;
}

std::string DepositHistory::Format(const std::vector<int32_t>& amounts)
{
    std::string value;
    for (int32_t amount : amounts)
        value += std::to_string(amount) + "|";
    return value;
}

void DepositHistory::Load(const std::string& iniPath, const std::string& key)
{
    iniPath_ = iniPath;
    key_ = key;
    amounts_ = Parse(platform::IniGetString(iniPath_, kSection, key_, ""));
}

bool DepositHistory::Add(int32_t amount)
{
    if (std::find(amounts_.begin(), amounts_.end(), amount) != amounts_.end())
        return false;
    // One amount goes per call, so a stored list of eight stays at eight.
    if (amounts_.size() >= kLimit)
        amounts_.erase(amounts_.begin());
    amounts_.push_back(amount);
    // Without a Load the path is empty and the list lives in memory only.
    if (!iniPath_.empty())
        platform::IniWriteString(iniPath_, kSection, key_, Format(amounts_));
    return true;
}
