#pragma once
// The "+N" that flies from the table towards the plate of the player who took a trick:
// a small canvas with the points in their digits, rising 60 pixels and fading out, with
// the winning sound. Made on first use; the end of the flight is told to the board.

#include "engine/objects/ServiceObject.h"

#include <cstdint>

class CanvasObject;
class NumberText;

// The board's message at the end of a flight.
constexpr uint32_t EV_POINTS_FLIGHT_DONE = 80000162;

class PointsFlight : public ServiceObject {
public:
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 40;
    static constexpr int kRise = 60;

    explicit PointsFlight(uint32_t receiver) : receiver_(receiver) {}
    ~PointsFlight() override = default;

    // Nothing but the first-use making for points below 1.
    void FlyPoints(int points, const EnginePoint& target);
    void HideFlight();

    CanvasObject* GetCanvas() const { return pointsFlyIn; }
    NumberText* GetDigits() const { return playerScoreDigits; }

private:
    void Create();

    uint32_t receiver_;
    CanvasObject* pointsFlyIn = nullptr;
    NumberText* playerScoreDigits = nullptr;
};

// Counts the points on the table up to the pending points, 5 every 100 ms, and shows
// them; nothing for no pending points.
void ShowTrickPoints(NumberText* digits, int pending);
