#pragma once
// One row of the match ranking: an inline object of the ranking view holding a copy of
// the entrant's ranking entry, drawn as rank, name and score (or "出局" once he is out).

#include "engine/widgets/RichInlineObject.h"
#include "framework/app/MatchRecords.h"

#include <string_view>

class CanvasObject;

// Sent by a row's body to its receiver, param = the row's object id.
constexpr uint32_t EV_BLOCK_LEFT_PRESS = 1052;
constexpr uint32_t EV_BLOCK_RIGHT_PRESS = 1053;
constexpr uint32_t EV_BLOCK_ENTER = 1058;
constexpr uint32_t EV_BLOCK_LEAVE = 1059;

class MatchListBlock : public RichInlineObject {
public:
    static constexpr const char* kSkin = "MatchListBlock";
    static constexpr int kOwnStyle = 5;
    static constexpr uint32_t kTextColour = 0x415928;
    static constexpr uint32_t kHighlightColour = 0x407382;

    MatchListBlock() = default;
    ~MatchListBlock() override = default;

    int OnMessage(EngineMessage& message) override;

    // False when no body could be made.
    virtual bool Create(uint32_t receiverId, int width, int height, const MatchRankingEntry& entry, int style);
    virtual void Redraw();
    virtual void SetHighlight(int on);
    // The name within its field, cut on a whole character.
    virtual std::string_view GetName() const;
    virtual int32_t GetUserId() const { return entry_.userId; }

    int GetStyle() const { return style_; }
    int IsHighlighted() const { return highlight_; }
    CanvasObject* GetCanvas() const { return canvas_; }
    // The background frame and the third column's text for the row's state.
    int BackgroundFrame() const;
    std::string LastColumn() const;

private:
    CanvasObject* canvas_ = nullptr;
    MatchRankingEntry entry_{};
    int style_ = 0;
    int highlight_ = 0;
};
