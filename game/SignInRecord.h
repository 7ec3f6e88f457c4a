#pragma once
// The daily sign-in record of game messages 19840342 and 19840343 (thirteen 32-bit words)
// and the exchange notice record of notifications 400001 and 400002.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint32_t GAME_MSG_SIGN_IN_ANSWER = 19840342;
inline constexpr uint32_t GAME_MSG_SIGN_IN_PANEL = 19840343;
inline constexpr uint32_t NOTIFY_COUPON = 400001;
inline constexpr uint32_t NOTIFY_EXCHANGE_COUPON = 400002;
inline constexpr int kSignInDays = 5;

struct SignInRecord {
    std::array<int32_t, 13> words{};

    int32_t Enabled() const { return words[0]; }
    int32_t FirstDay() const { return words[1]; }  // yyyymmdd
    int32_t LastDay() const { return words[2]; }
    // Today's reward can still be claimed while the two differ.
    bool ClaimOpen() const { return words[3] != words[4]; }
    int32_t DaysClaimed() const { return words[5]; }
    int32_t Points() const { return words[6]; }
    int32_t Reward(int day) const { return words[7 + static_cast<size_t>(day % kSignInDays)]; }
};

enum class SignInDay { Open, Claimable, Claimed };

// What arrived, zero-filled to the record's 52 bytes.
SignInRecord ReadSignInRecord(const uint8_t* data, size_t length);
// Days 0 .. claimed - 1 are claimed; while a claim is open the day at min(max(claimed, 0), 4)
// is claimable instead; the rest are open.
SignInDay SignInDayOf(const SignInRecord& record, int day);
// "%d年%d月%d日—%d年%d月%d日" of the period's first and last day (GBK).
std::string SignInPeriodText(const SignInRecord& record);

struct ExchangeNotice {
    int32_t userId = 0;  // +0
    int32_t value = 0;   // +16: the activity id (400001) or the number of tickets (400002)
};

ExchangeNotice ReadExchangeNotice(const uint8_t* data, size_t length);
