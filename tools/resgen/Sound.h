#pragma once
// Synthesised sounds: 16-bit mono WAV at 22050 Hz from a recipe, voiced calls (one
// syllable per character, the pitch contour from the character's GBK bytes), and a
// small Standard MIDI File writer for the music loop. No randomness but a fixed-seed
// generator per sound, so the same recipe always gives the same bytes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace resgen {

constexpr int kSampleRate = 22050;

enum class SoundRecipe { Click, Knock, Chime, Sweep, Applause };

// The samples of a recipe; `seed` varies noise and pitch between sounds of one recipe.
std::vector<int16_t> Synthesise(SoundRecipe recipe, uint32_t seed);
// One short voiced syllable per character of the GBK text; `octaveUp` for the woman's voice.
std::vector<int16_t> SpeakCall(std::string_view gbkText, bool octaveUp);
// A RIFF WAVE file of the samples (PCM, 16-bit, mono, 22050 Hz).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);
// A format-0 Standard MIDI File: a short General MIDI loop (piano chords, a bass line).
std::vector<uint8_t> MusicLoop();

}  // namespace resgen
