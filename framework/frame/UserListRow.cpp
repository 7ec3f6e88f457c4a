/*
 * Turns amounts and names into short cell texts. WealthTitle searches a fixed table, and
 * ShortenText cuts by whole GBK characters, so a two-byte character is not split.
 */
#include "framework/frame/UserListRow.h"

#include "framework/util/GbkText.h"

namespace {

struct WealthBound {
    int32_t least;
    const char* title;
};

// From the richest down; the bounds are 100 x 2^k.
constexpr WealthBound kWealth[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
    {1638400, "富豪"},     {819200, "董事长"},      {409600, "副董事长"},  {204800, "董事"},
    {102400, "总裁"},      {51200, "副总裁"},       {25600, "总经理"},     {12800, "副总经理"},
    {6400, "经理"},        {3200, "副经理"},        {1600, "主管"},        {800, "副主管"},
    {400, "正式工"},       {200, "合同工"},         {100, "临时工"},       {0, "待业"},
};

constexpr size_t kShortenRoom = 4;
constexpr size_t kShortenMinimum = 5;

// The length of the character at `at`: 2 for a lead byte with its second byte, else 1.
size_t CharacterLength(std::string_view text, size_t at)
{
    return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

const char* WealthTitle(int32_t silver)
{
    // The first bound reached wins, so the table must stay in descending order: 450 passes 800 and
    // stops at 400. Amounts below 0 match no bound.
    for (const WealthBound& bound : kWealth)
        if (silver >= bound.least)
            return bound.title;
    return "负债";
}

std::string ShortenText(std::string_view text, size_t n)
{
    if (text.size() <= n)
        return std::string(text);
    if (text.size() < kShortenMinimum || n < kShortenRoom)
        return std::string(GbkCut(text, n));
    // For n = 10, keep is 6. Eleven single-byte characters give 7 and "..", six two-byte ones give
    // 8 bytes and ".": both 9 bytes, within n.
    const size_t keep = n - kShortenRoom;
    size_t at = 0;
    size_t last = 1;
    while (at < text.size() && at + CharacterLength(text, at) <= keep) {
        last = CharacterLength(text, at);
        at += last;
    }
    if (at == keep && at < text.size()) {
        last = CharacterLength(text, at);
        at += last;
    }
    std::string result(text.substr(0, at));
    result += last == 2 ? "." : "..";
    return result;
}
