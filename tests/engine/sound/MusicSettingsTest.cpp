/*
 * Checks what ReadMusicSettings returns for settings files written into a temporary folder: the
 * defaults where a key is absent from its section, otherwise the value as written, without the
 * blanks around it.
 */
#include "engine/sound/MusicSettings.h"

#include "engine/sound/MusicModule.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(MusicSettings, DefaultsWithoutTheFileOrTheKeys)
{
    testing_support::TempFolder home(true);
    // One folder serves all passes and the write is skipped for a text without characters, so such
    // an entry has to come before those that write, or it would read their file.
    for (const char* text : {"", "[Other]\r\nSoundFont=x.sf2\r\n", "[Sound]\r\nVolume=3\r\n"}) {
        if (*text) {
            ASSERT_TRUE(platform::WriteWholeFile(home / MUSIC_SETTINGS_FILE, text));
        }
        const MusicSettings settings = ReadMusicSettings();
        EXPECT_EQ(settings.soundFont, MUSIC_DEFAULT_SOUNDFONT) << text;
        EXPECT_EQ(settings.midiDriver, "") << text;
    }
}

// Settings files as editors leave them: other line ends, blanks around names and
// values, a GBK path, a key twice, the section twice.
TEST(MusicSettings, ValuesAsTheFileHoldsThem)
{
    // Of two SoundFont lines the first wins (a.sf2), and jack under the repeated [Sound] is not
    // taken. Lower-case section and key names match too, and the last line needs no line end.
    struct Case {
        const char* text;
        const char* soundFont;
        const char* driver;
    } cases[] = {
        {"[Sound]\r\nSoundFont=/opt/gm.sf2\r\nMidiDriver=alsa\r\n", "/opt/gm.sf2", "alsa"},
        {"[Sound]\nSoundFont = /opt/gm.sf2 \nMidiDriver=pulseaudio", "/opt/gm.sf2", "pulseaudio"},
        {"[sound]\r\nsoundfont=\xd2\xf4\xc9\xab.sf2\r\n", "\xd2\xf4\xc9\xab.sf2", ""},
        {"[Sound]\r\nSoundFont=a.sf2\r\nSoundFont=b.sf2\r\n[Sound]\r\nMidiDriver=jack\r\n", "a.sf2", ""},
        {"[Sound]\r\nSoundFont=\r\n", "", ""},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder home(true);
        ASSERT_TRUE(platform::WriteWholeFile(home / MUSIC_SETTINGS_FILE, c.text));
        const MusicSettings settings = ReadMusicSettings();
        EXPECT_EQ(settings.soundFont, c.soundFont) << c.text;
        EXPECT_EQ(settings.midiDriver, c.driver) << c.text;
    }
}

}  // namespace
