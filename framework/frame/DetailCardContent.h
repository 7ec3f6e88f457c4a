#pragma once
// What the player detail card shows, as data: its pictures and its text lines with font,
// colour and place, built from the player's record (the game card) or the match record
// (the match card), then drawn onto the card's canvas.

#include "framework/app/MatchRecords.h"
#include "framework/app/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CanvasObject;
class ServiceObject;

// The match version's record of the card (160 bytes).
struct MatchDetailRecord {
    int32_t userId;            // 0
    int32_t reserved4[3];      // 4
    int32_t characterId;       // 16
    char name[32];             // 20
    char secondName[16];       // 52
    int32_t level;             // 68: the "bit_Duan" frame
    int32_t levelPoints;       // 72
    int32_t nextLevelPoints;   // 76
    int32_t wins;              // 80
    int32_t losses;            // 84
    int32_t draws;             // 88
    int32_t reserved92[3];     // 92
    int32_t reserved104[3];    // 104
    int32_t matchWins;         // 116
    int32_t matchLosses;       // 120
    int32_t matchDraws;        // 124
    int32_t reserved128[8];    // 128
};
static_assert(sizeof(MatchDetailRecord) == 160);

struct DetailCardText {
    std::string text;
    int size = 12;
    int weight = 400;
    uint32_t colour = 0;
    int x = 0;
    int y = 0;
    bool centred = false;  // (x, y) is the text's centre, else its top-left
};

struct DetailCardPicture {
    std::string image;
    int frame = 0;
    int x = 0;
    int y = 0;
    int width = -1;  // -1: the image's own size
    int height = -1;
};

struct DetailCardContent {
    std::vector<DetailCardPicture> pictures;
    std::vector<DetailCardText> texts;
};

// The record of the match card built from the player's match record.
MatchDetailRecord MatchDetailFrom(const MatchPlayerRecord& player);

// part / (wins + losses + draws) x 100 as "%.2f%%"; noGames when the sum is 0 or less.
std::string DetailCardRate(int32_t part, int32_t wins, int32_t losses, int32_t draws, const char* noGames);

// The game card: the character picture, the name and eleven lines (silver first in a
// silver room).
DetailCardContent GameDetailCard(const PlayerRecord& player, bool silverRoom, const std::string& characterImage);
// The match card: the character picture, the name, the level picture and the counts.
DetailCardContent MatchDetailCard(const MatchDetailRecord& record, const std::string& characterImage);

// Draws the content on the canvas, its pictures from the owner's images.
void DrawDetailCard(CanvasObject& canvas, ServiceObject& owner, const DetailCardContent& content);
