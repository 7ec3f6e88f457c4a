/*
 * Brings the music module in line with the two sound settings. A repeated call does not restart a
 * background sound that channel 0 already plays.
 */
#include "game/SoundSettings.h"

#include "engine/objects/ServiceObject.h"
#include "engine/sound/MusicModule.h"
#include "game/CVamuApp.h"

void ApplySoundSettings(ServiceObject& object, const CVamuApp& app)
{
    // Without a music module nothing changes, the mute state included.
    MusicModule* music = object.GetMusicModule();
    if (music == nullptr)
        return;
    const bool effects = app.SoundEffect != 0;
    object.SetMute(0);
    if (app.Music != 0) {
        // Channel 0 is the MIDI player, which plays the background sound.
        if (music->IsPlaying(0) == 0)
            object.PlaySound(kBackgroundSound, kBackgroundRepeats, nullptr);
    } else {
        object.FreeSound(kBackgroundSound);
    }
    if (!effects)
        object.SetMute(1);
}
