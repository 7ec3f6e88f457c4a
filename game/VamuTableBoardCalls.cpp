// The board's captions and calls: the sound and spoken call of plays and passes, the
// pass label, the bomb animations over a play, the finishing announcements, and the
// players' voice calls, quick calls and voiced chat lines with their bubbles.

#include "engine/objects/PictureObject.h"
#include "game/CVamuApp.h"
#include "game/CVamuTableState.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuTableBoard.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t MSG_BOARD_BOMB_A_DONE = 80000169;
constexpr uint32_t MSG_BOARD_BOMB_B_DONE = 80000170;
constexpr const char* kPassLabel = "不出";

// A null application leaves the settings at their CallSettings defaults, so the announcing methods
// can pass GetVamuApplication() straight in without a check.
CallSettings SettingsOf(CVamuApp* app)
{
    CallSettings settings;
    if (app != nullptr) {
        settings.fangYan = app->FangYan != 0;
        settings.rejectPassSound = app->RejectPassSound != 0;
    }
    return settings;
}

}  // namespace

void VamuTableBoard::AnnouncePlay(const PlayRecord& play)
{
    CVamuTableState* state = GetTableState();
    const TableSnapshot* snapshot = state != nullptr ? state->GetSnapshot() : nullptr;
    CardCombo none{};
    ClearCombo(none);
    // A play leads when there is no snapshot or its last play seat is -1. Without a snapshot the
    // cleared combo stands in for the last play, so tableCalls gets a valid reference either way.
    const bool leading = snapshot == nullptr || snapshot->lastPlaySeat == -1;
    tableCalls.AnnouncePlay(play, leading, snapshot != nullptr ? snapshot->lastPlay : none,
                            SettingsOf(GetVamuApplication()));
}

void VamuTableBoard::AnnouncePass(int seat)
{
    tableCalls.AnnouncePass(seat, SettingsOf(GetVamuApplication()));
}

void VamuTableBoard::PlayVoice(int seat, const char* call, bool dialect, bool later)
{
    // A null call is turned into an empty string before it reaches tableCalls.
    tableCalls.PlayVoice(seat, call != nullptr ? call : "", dialect, later);
}

void VamuTableBoard::ShowPassLabel(int seat)
{
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->ShowLabel(kPassLabel);
}

void VamuTableBoard::PlayBombAnimation(bool big, VamuCardSprite* card)
{
    PictureObject* picture = big ? bombAnimationB : bombAnimationA;
    if (picture == nullptr || card == nullptr)
        return;
    // A picture with frames first drops its pending events, so an earlier run cannot interfere
    // with the new one. The done message names this board as receiver and comes back through
    // OnCallMessage, which hides the picture.
    if (picture->GetFrameCount() > 0) {
        CancelObjectEvents(picture->GetId());
        const EngineMessage done(GetId(), big ? MSG_BOARD_BOMB_B_DONE : MSG_BOARD_BOMB_A_DONE, 0, 0);
        Animate(picture, 1, -1, 0, 0, &done);
    }
    // The picture starts a quarter of the card's width to its left: a card at x 400 and 80 wide
    // puts it at 380.
    picture->SetPosition(card->GetX() - card->GetWidth() / 4, card->GetY());
    picture->Show();
    picture->Invalidate();
}

void VamuTableBoard::PlayBombFor(const CardCombo& play, VamuCardSprite* middle)
{
    // Both ends of the first range are included: 0x10 and 0x100 play the small animation, 0x101
    // the big one, and 0x0F none.
    if (play.type >= 0x10 && play.type <= 0x100)
        PlayBombAnimation(false, middle);
    else if (play.type > 0x100)
        PlayBombAnimation(true, middle);
}

void VamuTableBoard::AnnounceFinish(int seat, int place)
{
    // Any place other than first or second returns before the hands are laid out again, so it gets
    // neither badge nor sound.
    if (place != 1 && place != 2)
        return;
    for (int s = 0; s < seatCount; ++s)
        RelayoutSeatCards(s);
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->ShowPlaceBadge(place);
    tableCalls.AnnounceFinish(seat, place);
}

void VamuTableBoard::OnVoiceCall(int seat, int index)
{
    // A negative seat in the returned call means there is no bubble to show, and PlateOfSeat is
    // then not asked.
    const SeatCall call = tableCalls.OnVoiceCall(seat, index);
    if (VamuPlayerBoard* plate = call.seat >= 0 ? PlateOfSeat(call.seat) : nullptr)
        plate->ShowChatBubble(call.text.c_str());
}

void VamuTableBoard::OnQuickCall(int seat, int index)
{
    const SeatCall call = tableCalls.OnQuickCall(seat, index);
    if (VamuPlayerBoard* plate = call.seat >= 0 ? PlateOfSeat(call.seat) : nullptr)
        plate->ShowChatBubble(call.text.c_str());
}

void VamuTableBoard::OnTableChat(const uint8_t* record, size_t length)
{
    const SeatCall call = tableCalls.OnTableChat(record, length);
    if (VamuPlayerBoard* plate = call.seat >= 0 ? PlateOfSeat(call.seat) : nullptr)
        plate->ShowChatBubble(call.text.c_str());
}

void VamuTableBoard::OnShareInfo(const uint8_t* record, size_t length)
{
    if (record == nullptr)
        return;
    // Clearing the record first keeps bytes of a longer, earlier record from surviving behind a
    // shorter one. The copy stops at the size of the field, so surplus input is dropped.
    userInfoData = ShareInfoRecord{};
    std::memcpy(userInfoData.bytes, record, std::min(length, sizeof userInfoData.bytes));
}

bool VamuTableBoard::OnCallMessage(EngineMessage& message)
{
    // Returning false for other codes lets OnMessage offer the message to its next handler.
    if (message.code != MSG_BOARD_BOMB_A_DONE && message.code != MSG_BOARD_BOMB_B_DONE)
        return false;
    PictureObject* picture = message.code == MSG_BOARD_BOMB_B_DONE ? bombAnimationB : bombAnimationA;
    if (picture != nullptr) {
        CancelObjectEvents(picture->GetId());
        picture->Hide();
        picture->Invalidate();
    }
    return true;
}
