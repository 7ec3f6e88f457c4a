#pragma once
// The information box in the table's top-left corner: the base score of ordinary rooms,
// or the match's round, base score, format and description in match rooms. One canvas,
// made on first use for either kind and reused; it fades in at each deal start.

#include "engine/objects/ServiceObject.h"

#include <string>

class CanvasObject;
class NumberText;

class VamuInfoBox : public ServiceObject {
public:
    static constexpr int kBaseWidth = 143;
    static constexpr int kBaseHeight = 66;
    static constexpr const char* kMatchImage = "比赛信息框";
    // The match format whose box carries the round title.
    static constexpr const char* kRoundFormat = "定局淘汰";

    VamuInfoBox() = default;
    ~VamuInfoBox() override = default;

    // "基础分" and "%d分" in the base-score digits, at the area's corner, fading in.
    void ShowBaseScore(int baseScore, const EngineRect& area);
    // The match frame; its lines only when the own user has a match record.
    void ShowMatchInfo(int boutNumber, int baseScore, const EngineRect& area);

    CanvasObject* GetCanvas() const { return baseScoreCanvas; }

private:
    void Present(const EngineRect& area, bool fade);

    CanvasObject* baseScoreCanvas = nullptr;
    NumberText* baseScoreDigits = nullptr;
};
