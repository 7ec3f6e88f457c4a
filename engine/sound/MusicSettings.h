#pragma once
// What the program's settings say about music: the General MIDI SoundFont and the audio
// driver of the MIDI synthesizer (section MUSIC_SETTINGS_SECTION of MUSIC_SETTINGS_FILE).

#include <string>

struct MusicSettings {
    std::string soundFont;   // MUSIC_DEFAULT_SOUNDFONT when the settings name none
    std::string midiDriver;  // empty: the synthesizer's default
};

MusicSettings ReadMusicSettings();
