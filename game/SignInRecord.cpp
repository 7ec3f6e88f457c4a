/*
 * Decodes the sign-in and exchange records at fixed offsets and derives each day's state and the
 * period text from the sign-in words.
 */
#include "game/SignInRecord.h"

#include "framework/util/BoundedBytes.h"

#include <algorithm>
#include <cstdio>

SignInRecord ReadSignInRecord(const uint8_t* data, size_t length)
{
    const BoundedBytes bytes(data, length);
    SignInRecord record;
    for (size_t i = 0; i < record.words.size(); ++i)
        record.words[i] = bytes.I32(4 * i);
    return record;
}

SignInDay SignInDayOf(const SignInRecord& record, int day)
{
    // With 2 days claimed and a claim open, days 0 and 1 are claimed and day 2 is claimable. With
    // 5 claimed, the clamp makes day 4 claimable, so this test must precede the claimed one.
    const int32_t claimed = record.DaysClaimed();
    if (record.ClaimOpen() && day == std::clamp(claimed, 0, kSignInDays - 1))
        return SignInDay::Claimable;
    return day < claimed ? SignInDay::Claimed : SignInDay::Open;
}

std::string SignInPeriodText(const SignInRecord& record)
{
    const int32_t a = record.FirstDay();
    const int32_t b = record.LastDay();
    char text[96];
    // 20240305 splits into 2024, 3 and 5.
    std::snprintf(text, sizeof text, "%d\xC4\xEA%d\xD4\xC2%d\xC8\xD5\xA1\xAA%d\xC4\xEA%d\xD4\xC2%d\xC8\xD5", a / 10000,
                  a / 100 % 100, a % 100, b / 10000, b / 100 % 100, b % 100);
    return text;
}

ExchangeNotice ReadExchangeNotice(const uint8_t* data, size_t length)
{
    const BoundedBytes bytes(data, length);
    return ExchangeNotice{bytes.I32(0), bytes.I32(16)};
}
