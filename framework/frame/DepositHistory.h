#pragma once
// The amounts a transfer dialog moved, oldest first, kept in the game ini as decimal
// numbers each followed by '|' (section "DEPOSIT", one key per dialog).

#include <cstdint>
#include <string>
#include <vector>

class DepositHistory {
public:
    static constexpr const char* kSection = "DEPOSIT";
    static constexpr size_t kLimit = 6;
    static constexpr int kMaxParts = 100;
    static constexpr size_t kValueBytes = 1024;

    // Every part of the stored value whose number is not 0, as stored.
    void Load(const std::string& iniPath, const std::string& key);
    // An amount already listed changes nothing (false); else the oldest goes once six are
    // listed, the amount is appended and the whole list written back.
    bool Add(int32_t amount);

    const std::vector<int32_t>& Amounts() const { return amounts_; }
    // "100|500|2000|".
    static std::string Format(const std::vector<int32_t>& amounts);
    static std::vector<int32_t> Parse(const std::string& value);

private:
    std::string iniPath_;
    std::string key_;
    std::vector<int32_t> amounts_;
};
