#pragma once
// The game's player plate: the name and character icon on "PlayerBoardSmall" (frames for
// the leading side and the pointer), laid along its table edge by view position, the
// points, the cards left, the pass and ready labels, the finishing-place badge, the
// auto-play, offline and match grade pictures, the character figure beside the plate and
// the chat bubble with emote faces.

#include "game/CardPlayerBoard.h"

#include <string_view>

constexpr const char* kPlateImage = "PlayerBoardSmall";
// The plate sends these to itself: the pointer over its body and off it, the end of the
// points' count, the end of the bubble's time.
constexpr uint32_t MSG_PLATE_ENTER = 80000001;
constexpr uint32_t MSG_PLATE_LEAVE = 80000002;
constexpr uint32_t MSG_PLATE_SCORE_COUNTED = 80000004;
constexpr uint32_t MSG_PLATE_BUBBLE_TIME_UP = 80000156;
// To the frame object, with the seat's user id: detail card and player menu.
constexpr uint32_t MSG_PLATE_LEFT_PRESS = 80000047;
constexpr uint32_t MSG_PLATE_RIGHT_PRESS = 80000048;

// Anchor kinds of GetAnchor.
constexpr int PLATE_ANCHOR_TURN = 1;

class VamuPlayerBoard : public CardPlayerBoard {
public:
    static constexpr int kFigureWidth = 135;
    static constexpr int kFigureHeight = 270;
    static constexpr uint32_t kFollowLinks = 0x180A2;
    static constexpr uint32_t kNameColour = 0x22D6F4;
    static constexpr int kBubbleWidth = 187;
    static constexpr int kBubbleHeight = 140;
    static constexpr int kBubbleTextWidth = 155;
    static constexpr int kBubbleTextHeight = 75;
    // The bubble's line width and line step (also an emote's cell).
    static constexpr int kBubbleLineWidth = 160;
    static constexpr int kBubbleLineStep = 48;
    static constexpr int kBubbleTextTop = 34;
    static constexpr uint32_t kBubbleMilliseconds = 5000;
    // Game areas up to this height show no bubble.
    static constexpr int kBubbleMinAreaHeight = 599;

    explicit VamuPlayerBoard(AreaObject& table) : CardPlayerBoard(table) {}
    ~VamuPlayerBoard() override = default;

    int OnMessage(EngineMessage& message) override;

    void Build(int v) override;
    void SetSeat(int s) override;
    void ClearPlate() override;
    void ResetForDeal() override;
    void Redraw() override;
    void LayoutBySeat() override;
    void PlaceLabel() override;
    void GetAnchor(CardPoint& out, int kind) override;
    void AddScore(int points) override;
    void SetAutoPlay(int flag) override;
    void SetOffline(int flag) override;
    void ShowFigure() override;
    void HideFigure() override;
    int IsFigureShown() override;

    void ShowDealPoints(int points);
    void ShowPlaceBadge(int place);
    void HidePlaceBadge();
    void SetSideMark(int flag);
    void ShowChatBubble(const char* text);
    void HideChatBubble();

    // The height of the plate image ("PlayerBoardSmall"), 0 when it is missing.
    int PlateImageHeight();
    // Whether the text holds one of the emote tags.
    static bool HasEmote(std::string_view text);

private:
    // The seat's character id (its record's status word); 0 without a seat.
    int CharacterId();
    void ListenOnBody();
    void PlaceScoreDigits();
    void PlaceBubble();
    // Back to the match grade badge, or nothing outside a match.
    void ShowGradeOrHide();
    // The state picture on the first frame of the image, pulsing.
    void PulseState(const char* imageName);
    void LayOutRichText(std::string_view text);
    void LayOutTextSegment(std::string_view text, int& x, int& y, int wideWidth, int narrowWidth);
    void AddEmote(std::string_view tag, int& x, int& y);
    // Detaches and removes (later) the bubble's emote pictures.
    void RemoveEmotes();
    int MeasureWidth(const char* text);
};
