/*
 * Turns player records into lists of positioned pictures and texts, then paints such a list on a
 * canvas. The match card takes a detour: MatchDetailFrom first repacks the player's match record
 * into the smaller card record, which MatchDetailCard then reads. Both card builders only produce
 * data and share the same helpers for the name, the lines and the character picture, so
 * DrawDetailCard needs no knowledge of which card it paints.
 */
#include "framework/frame/DetailCardContent.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/ServiceObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/util/GbkText.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPictureX = 10;
constexpr int kPictureY = 10;
constexpr int kPictureWidth = 135;
constexpr int kPictureHeight = 270;
constexpr int kNameSize = 14;
constexpr int kNameWeight = 700;
constexpr uint32_t kNameColour = 3725542;
constexpr int kLineSize = 12;
constexpr int kLineWeight = 400;
constexpr uint32_t kBrightColour = 6023382;
constexpr uint32_t kLineColour = 13495505;
constexpr int kGameLineX = 145;
constexpr int kGameFirstLineY = 70;
constexpr int kGameLineStep = 18;
constexpr int kMatchLabelX = 155;
constexpr int kMatchValueX = 205;

template <class... Args>
std::string Format(const char* format, Args... args)
{
    // Longer results are cut to 255 bytes plus the terminator. Arguments pass straight to
    // snprintf, so each must match its conversion; std::string parts are joined with + by the
    // callers instead.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

DetailCardText Line(std::string text, uint32_t colour, int x, int y)
{
    DetailCardText line;
    line.text = std::move(text);
    line.size = kLineSize;
    line.weight = kLineWeight;
    line.colour = colour;
    line.x = x;
    line.y = y;
    return line;
}

DetailCardText Name(std::string_view name, int cx, int cy)
{
    DetailCardText line = Line(std::string(name), kNameColour, cx, cy);
    line.size = kNameSize;
    line.weight = kNameWeight;
    line.centred = true;
    return line;
}

DetailCardPicture Character(const std::string& image)
{
    return DetailCardPicture{image, 0, kPictureX, kPictureY, kPictureWidth, kPictureHeight};
}

}  // namespace

MatchDetailRecord MatchDetailFrom(const MatchPlayerRecord& player)
{
    // Zeroing matters because the copies below leave gaps: bytes 100 to 103 and everything from
    // 136 on are never written. The numeric source offsets are tied to the layout of
    // MatchPlayerRecord, so moving a field there would silently fill the card with wrong values.
    MatchDetailRecord record{};
    auto* to = reinterpret_cast<uint8_t*>(&record);
    const auto* from = reinterpret_cast<const uint8_t*>(&player);
    // Covers userId, reserved4 and characterId, which sit at the same offsets in both records.
    std::memcpy(to, from, 20);
    std::memcpy(record.name, player.name, sizeof record.name);
    std::memcpy(record.secondName, player.secondName, sizeof record.secondName);
    std::memcpy(&record.level, from + 96, 4);
    std::memcpy(&record.levelPoints, from + 100, 4);
    std::memcpy(&record.nextLevelPoints, from + 264, 4);
    // Fills bytes 80 to 99: wins, losses, draws and the first two values of reserved92.
    std::memcpy(to + 80, from + 108, 20);
    // Fills bytes 104 to 135. The three match counts start 12 bytes in, so matchWins at 116 comes
    // from source offset 196.
    std::memcpy(to + 104, from + 184, 32);
    return record;
}

std::string DetailCardRate(int32_t part, int32_t wins, int32_t losses, int32_t draws, const char* noGames)
{
    // The sum is widened to 64 bits before adding, so large counts cannot overflow. For part 3
    // with 3 wins, 4 losses and 1 draw, 8 games give "37.50%".
    const int64_t games = static_cast<int64_t>(wins) + losses + draws;
    if (games <= 0)
        return noGames;
    return Format("%.2f%%", static_cast<double>(part) * 100.0 / static_cast<double>(games));
}

DetailCardContent GameDetailCard(const PlayerRecord& player, bool silverRoom, const std::string& characterImage)
{
    DetailCardContent card;
    card.pictures.push_back(Character(characterImage));
    card.texts.push_back(Name(FieldText(player.name), 195, 46));
    const std::string silver[2] = {Format("   银 子 ： %d 两", player.silver),
                                   "财富等级 ： " + CGameAppBase::GetWealthTitle(player.silver)};
    const std::string score[2] = {Format("   积 分 ： %d", player.score),
                                  "   级 别 ： " + std::string(FieldText(player.levelText))};
    std::vector<std::string> lines;
    // The room type only swaps the order of the two pairs; both are shown on either card.
    const std::string* first = silverRoom ? silver : score;
    const std::string* second = silverRoom ? score : silver;
    lines.insert(lines.end(), {first[0], first[1], second[0], second[1]});
    lines.push_back(Format("   经 验 ： %d", player.minutes));
    // Without games this rate reads "0.00%", while the win rate below reads "100%".
    lines.push_back("断 线 率 ： " + DetailCardRate(player.bouts, player.wins, player.losses, player.draws, "0.00%"));
    lines.push_back(Format("   网 速 ： %d", player.value116));
    lines.push_back(Format("   赢 局 ： %d", player.wins));
    lines.push_back(Format("   输 局 ： %d", player.losses));
    lines.push_back(Format("   和 局 ： %d", player.draws));
    lines.push_back("   胜 率 ： " + DetailCardRate(player.wins, player.wins, player.losses, player.draws, "100%"));
    // The first two lines, the pair chosen by the room type, are bright. Rows step by 18 pixels
    // from 70, so the eleventh line lands at 70 + 18 x 10 = 250.
    for (size_t i = 0; i < lines.size(); ++i)
        card.texts.push_back(Line(lines[i], i < 2 ? kBrightColour : kLineColour, kGameLineX,
                                  kGameFirstLineY + kGameLineStep * static_cast<int>(i)));
    return card;
}

DetailCardContent MatchDetailCard(const MatchDetailRecord& record, const std::string& characterImage)
{
    DetailCardContent card;
    card.pictures.push_back(Character(characterImage));
    card.pictures.push_back(DetailCardPicture{"bit_Duan", record.level, kMatchValueX, 65, -1, -1});
    card.texts.push_back(Name(FieldText(record.name), 190, 45));
    const struct {
        const char* label;
        int y;
        std::string value;
    } rows[] = {
        {"段位", 70, ""},
        {"段位分", 100, Format("%d/%d", record.levelPoints, record.nextLevelPoints)},
        {"赢", 130, Format("%d", record.wins)},
        {"输", 150, Format("%d", record.losses)},
        {"和", 170, Format("%d", record.draws)},
        {"胜率", 190, DetailCardRate(record.wins, record.wins, record.losses, record.draws, "100%")},
        {"本场", 220, Format("<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, record.matchWins, 65280, record.matchLosses,
                             1892862, record.matchDraws)},
    };
    for (const auto& row : rows) {
        card.texts.push_back(Line(row.label, kLineColour, kMatchLabelX, row.y));
        if (!row.value.empty())
            card.texts.push_back(Line(row.value, kLineColour, kMatchValueX, row.y));
    }
    return card;
}

void DrawDetailCard(CanvasObject& canvas, ServiceObject& owner, const DetailCardContent& content)
{
    // Pictures go first so that texts land on top of them. An empty name or an image without a
    // record is skipped, and the rest of the card is still drawn.
    for (const DetailCardPicture& picture : content.pictures) {
        if (picture.image.empty())
            continue;
        ImageFrameInfo image{};
        owner.GetImage(&image, picture.image.c_str(), picture.frame);
        if (image.record)
            canvas.DrawImage(image, picture.x, picture.y, picture.width, picture.height, 0, 1.0);
    }
    for (const DetailCardText& text : content.texts) {
        canvas.SetFont(text.size, text.weight, "宋体");
        canvas.SetTextColour(text.colour);
        if (text.centred)
            canvas.DrawTextCentred(text.x, text.y, text.text.c_str());
        else
            canvas.DrawText(text.x, text.y, text.text.c_str());
    }
}
