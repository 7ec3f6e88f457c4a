/*
 * Reads the SoundFont and the MIDI driver from the settings file, falling back to the default
 * SoundFont and an empty driver name for missing entries.
 */
#include "engine/sound/MusicSettings.h"

#include "engine/sound/MusicModule.h"
#include "platform/IniFile.h"

MusicSettings ReadMusicSettings()
{
    MusicSettings settings;
    settings.soundFont = platform::IniGetString(MUSIC_SETTINGS_FILE, MUSIC_SETTINGS_SECTION, MUSIC_SOUNDFONT_KEY,
                                                MUSIC_DEFAULT_SOUNDFONT);
    settings.midiDriver = platform::IniGetString(MUSIC_SETTINGS_FILE, MUSIC_SETTINGS_SECTION, MUSIC_MIDI_DRIVER_KEY, "");
    return settings;
}
