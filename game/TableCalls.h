#pragma once
// The table's voice: the sound and the spoken call of each play and pass, the voice
// and quick calls of the players and the voiced phrases of table chat lines, in each
// seat's own voice. Sounds play through the board; one generator, seeded once, chooses
// among the bomb and pass calls.

#include "platform/RandomSource.h"
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ServiceObject;

// What the player's settings ask of the calls.
struct CallSettings {
    bool fangYan = false;          // the plays and passes are called
    bool rejectPassSound = false;  // a pass plays no sound
};

// A call to show in a seat's chat bubble.
struct SeatCall {
    int seat = -1;
    std::string text;
};

class TableCalls {
public:
    static constexpr int kChatKind = 8;

    // Sounds play through `player` (the board).
    explicit TableCalls(ServiceObject& player) : player_(player) {}

    // Below n, from the board's own generator.
    int RandomBelow(int n);

    // Plays the seat's voice of the call, now or as a one-shot timed action; a seat
    // outside 0..3 or an empty call is silent.
    void PlayVoice(int seat, std::string_view call, bool dialect, bool later);
    // The play's sound, then, with the calls on, its call. `leading` and `lastPlay` as
    // the table stood before the play.
    void AnnouncePlay(const PlayRecord& play, bool leading, const CardCombo& lastPlay, const CallSettings& settings);
    void AnnouncePass(int seat, const CallSettings& settings);
    // The finishing call of the first and second places, whatever the settings.
    void AnnounceFinish(int seat, int place);

    // Game messages {seat, index}: spoken and answered for the seat's bubble; a seat
    // outside 0..3, a phrase index outside 0..19 or a call outside 1..9 gives no call.
    SeatCall OnVoiceCall(int seat, int index);
    SeatCall OnQuickCall(int seat, int index);
    // A table chat line (sender at +0, kind at +8, the line from +36, length bytes in
    // all): a line of a seated player speaks when it is a voiced phrase and is answered
    // for the sender's bubble; other lines give no call.
    SeatCall OnTableChat(const uint8_t* record, size_t length);

private:
    ServiceObject& player_;
    platform::RandomSource random_;
};
