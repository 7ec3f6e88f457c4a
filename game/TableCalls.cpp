/*
 * Turns plays, passes and players' calls into sounds, and hands back the text for a chat bubble
 * where one is due. Spoken calls meet in PlayVoice, which picks the voice from the seat's record
 * and gives the board a sound name. The message handlers check their raw values before the lookup
 * and answer seat -1 with no text when they refuse. They do not read CallSettings, so players' own
 * calls are spoken even with fangYan off.
 */
#include "game/TableCalls.h"

#include "engine/objects/ServiceObject.h"
#include "framework/app/CGameAppBase.h"
#include "game/PhraseTables.h"
#include "game/PlayCalls.h"
#include "rules/CardList.h"

#include <cstring>

namespace {

constexpr size_t kChatKindOffset = 8;
constexpr size_t kChatLineOffset = 36;

// Copies the bytes because the offset may be unaligned for an int32_t; a null or too short record
// reads as 0.
int32_t ReadWord(const uint8_t* record, size_t length, size_t offset)
{
    int32_t value = 0;
    if (record != nullptr && offset + 4 <= length)
        std::memcpy(&value, record + offset, 4);
    return value;
}

}  // namespace

int TableCalls::RandomBelow(int n)
{
    return n > 0 ? static_cast<int>(random_.Below(static_cast<uint32_t>(n))) : 0;
}

void TableCalls::PlayVoice(int seat, std::string_view call, bool dialect, bool later)
{
    CGameAppBase* app = GetApp();
    if (!IsValidSeat(seat) || call.empty() || app == nullptr)
        return;
    const std::string name = VoiceSoundName(app->GetSeatRecord(seat).sex != 0, dialect, call);
    if (later)
        player_.PlaySoundLater(name.c_str(), 1, nullptr);
    else
        player_.PlaySound(name.c_str(), 1, nullptr);
}

void TableCalls::AnnouncePlay(const PlayRecord& play, bool leading, const CardCombo& lastPlay,
                              const CallSettings& settings)
{
    // The sound of the play's type is independent of fangYan, which governs the spoken call alone.
    player_.PlaySound(PlaySoundName(play.play.type), 1, nullptr);
    if (!settings.fangYan)
        return;
    PlayVoice(play.seat, PlayCallName(play.play, leading, lastPlay, random_), true, false);
}

void TableCalls::AnnouncePass(int seat, const CallSettings& settings)
{
    if (!settings.rejectPassSound)
        player_.PlaySound("Snd_Pass", 1, nullptr);
    if (settings.fangYan)
        PlayVoice(seat, PassCallName(random_), true, false);
}

void TableCalls::AnnounceFinish(int seat, int place)
{
    PlayVoice(seat, FinishCallName(place), true, false);
}

SeatCall TableCalls::OnVoiceCall(int seat, int index)
{
    if (!IsValidSeat(seat) || index < 0 || index >= static_cast<int>(VoicedPhrases.size()))
        return {};
    const std::string_view phrase = VoicedPhrases[static_cast<size_t>(index)];
    PlayVoice(seat, phrase, true, false);
    return {seat, std::string(phrase)};
}

SeatCall TableCalls::OnQuickCall(int seat, int index)
{
    // Quick calls count from 1, unlike the voiced phrases: index 1 reads ShortCalls[0].
    if (!IsValidSeat(seat) || index < 1 || index > static_cast<int>(ShortCalls.size()))
        return {};
    const std::string_view call = ShortCalls[static_cast<size_t>(index - 1)];
    PlayVoice(seat, call, true, false);
    return {seat, std::string(call)};
}

SeatCall TableCalls::OnTableChat(const uint8_t* record, size_t length)
{
    CGameAppBase* app = GetApp();
    // A null record reads as kind 0 and is refused here, before the pointer arithmetic below. The
    // length test also keeps the subtraction of 36 from wrapping around.
    if (app == nullptr || length < kChatLineOffset || ReadWord(record, length, kChatKindOffset) != kChatKind)
        return {};
    const int32_t sender = ReadWord(record, length, 0);
    if (sender == 0 || !app->IsSeated(sender))
        return {};
    const int seat = app->GetPlayerSeat(sender);
    if (!IsValidSeat(seat))
        return {};
    const std::string text =
        TableChatText(reinterpret_cast<const char*>(record + kChatLineOffset), length - kChatLineOffset);
    // The whole line must equal a phrase to be spoken; the text is returned for the bubble either
    // way.
    for (std::string_view phrase : VoicedPhrases)
        if (phrase == text) {
            PlayVoice(seat, text, true, false);
            break;
        }
    return {seat, text};
}
