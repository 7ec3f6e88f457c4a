#pragma once
// The match list bar at the top of a match room's side bars: the match's title and a
// clock line with the deal number and the time the match has run (before the start, the
// number of players signed up).

#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class CanvasObject;
class MatchListView;
class NumberText;
class PictureObject;

// The own standing in the match as the application last reported it: the own rank, the
// number of players still in and the own ranking state (-1, -2 and -4: not ranked normally).
struct MatchStanding {
    int32_t ownRank = 0;
    int32_t playersIn = 0;
    int32_t ownState = 0;
};

class MatchListBar : public Widget {
public:
    static constexpr const char* kName = "MatchListBar";
    static constexpr const char* kSkin = "SystemMatchListBar";
    static constexpr uint32_t kBodyLinks = 0x1BC0EB;
    static constexpr uint32_t kClockLinks = 0x1980A2;
    static constexpr uint32_t EV_MATCH_CLOCK_TICK = 80000001;
    static constexpr uint32_t kClockInterval = 1000;
    static constexpr int kClockWidth = 230;
    static constexpr int kClockHeight = 20;
    static constexpr int kTitleHeight = 40;
    static constexpr const char* kRankDigits = "digitUserRank";
    static constexpr const char* kRestDigits = "digitUserRest";
    static constexpr const char* kDivision = "bitDivision";
    static constexpr const char* kDetailTarget = "SubSystem";
    static constexpr uint32_t EV_OWN_DETAIL = 19840401;
    static constexpr uint32_t EV_AVATAR_PRESSED = 80000002;
    static constexpr int kAvatarSize = 48;
    static constexpr int kViewHeight = 168;

    MatchListBar() = default;
    ~MatchListBar() override = default;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    virtual void Layout();
    // Clears the view, counts the digits toward the standing and appends one row for each
    // ranking entry of the application.
    virtual void RebuildRanking();
    virtual void PlaceRankDigits();
    virtual void SetStanding(const MatchStanding& standing) { standing_ = standing; }
    virtual void DrawTitle();
    // The own seat's character picture, 48 x 48; an empty canvas without one.
    virtual void DrawAvatar();
    // Restarts the count from 0; a running clock is cancelled first.
    virtual void StartMatchClock();
    virtual void StopMatchClock();
    // `elapsedValue` is the application's elapsed-time value: negative while a running match
    // reports its elapsed seconds, then the clock runs on from its magnitude.
    virtual void SyncMatchClock(int32_t elapsedValue);
    virtual void DrawMatchClock();
    virtual void ShowSignUpCount(int count);

    CanvasObject* GetTitleCanvas() const { return title_; }
    CanvasObject* GetAvatar() const { return avatar_; }
    MatchListView* GetView() const { return view_; }
    NumberText* GetRankDigits() const { return rank_; }
    NumberText* GetRestDigits() const { return rest_; }
    PictureObject* GetDivision() const { return division_; }
    // The row style of ranking entry i.
    static int RowStyle(int index, bool promotion, int promotedCount);
    // The counting step toward a target, never 0.
    static int32_t CountStep(int32_t current, int32_t target);
    CanvasObject* GetClockCanvas() const { return clock_; }
    int64_t GetElapsedSeconds() const { return elapsed_; }
    uint64_t GetClockEvent() const { return clockEvent_; }

    // The clock line's text for s seconds; with a deal number (0 or more) it leads the line.
    static std::string ClockText(int64_t seconds, int deal);
    // The title's font unit for a name of `length` bytes on a canvas `width` wide.
    static int TitleUnit(int width, size_t length);

private:
    void RunClock();
    void CreateParts();
    void RequestOwnDetail();

    MatchListView* view_ = nullptr;
    NumberText* rank_ = nullptr;
    NumberText* rest_ = nullptr;
    PictureObject* division_ = nullptr;
    CanvasObject* avatar_ = nullptr;
    MatchStanding standing_{};

    CanvasObject* title_ = nullptr;
    CanvasObject* clock_ = nullptr;
    uint64_t clockEvent_ = 0;
    int64_t elapsed_ = 0;
};
