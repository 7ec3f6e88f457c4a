/*
 * Works out samples in double arithmetic, nominally between -1 and 1, and turns them into 16-bit
 * values in Clip as the last step. Synthesise and SpeakCall return bare samples, which EncodeWav
 * wraps into a playable file. MusicLoop stands apart: it writes note events, not samples, and
 * returns a finished file. RIFF numbers go through PutLe and MIDI numbers through PutBe, as the
 * two formats use opposite byte orders. Phase and noise state are local to each call.
 */
#include "tools/resgen/Sound.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed-seed linear congruential generator: the same seed, the same noise.
struct Noise {
    uint32_t state;
    double Next()
    {
        // Unsigned overflow supplies the modulus of 2^32. The low eight bits are dropped because
        // they repeat with short periods in such a generator; the other 24 map to -1 up to just
        // below 1.
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

int16_t Clip(double v)
{
    // Clamping comes first because converting an out-of-range double to int16_t is undefined.
    return int16_t(std::clamp(v, -1.0, 1.0) * 32000.0);
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text)
{
    for (const char* p = text; *p; ++p)
        out.push_back(uint8_t(*p));
}

void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<int16_t> Synthesise(SoundRecipe recipe, uint32_t seed)
{
    Noise noise{seed * 2654435761u + 1};
    // Seven pitches, from 1.0 for seed 0 to about 1.43 for seed 6, then repeating. Chime and Sweep
    // use no noise, so seeds 3 and 10 give them identical samples; Applause uses only the noise.
    const double pitch = 1.0 + double(seed % 7) / 14.0;
    std::vector<int16_t> out;
    auto length = [&](double seconds) { out.resize(size_t(seconds * kSampleRate)); };
    switch (recipe) {
    case SoundRecipe::Click:
        length(0.04);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            out[i] = Clip(std::exp(-t * 160) * (0.6 * std::sin(2 * kPi * 2400 * pitch * t) + 0.3 * noise.Next()));
        }
        break;
    case SoundRecipe::Knock:
        length(0.12);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            out[i] = Clip(std::exp(-t * 45) * (0.8 * std::sin(2 * kPi * 180 * pitch * t) + 0.2 * noise.Next()));
        }
        break;
    case SoundRecipe::Chime:
        length(0.6);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate, f = 880 * pitch;
            out[i] = Clip(std::exp(-t * 5) * 0.5 *
                          (std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 1.5 * t) +
                           0.25 * std::sin(2 * kPi * f * 2 * t)));
        }
        break;
    case SoundRecipe::Sweep: {
        length(0.35);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            const double f = (300 + 1500 * t / 0.35) * pitch;
            // Phase is summed sample by sample because the frequency moves: sin(2*pi*f*t) with
            // this rising f would climb twice as fast. The min() below fades out the final 0.05 s.
            phase += 2 * kPi * f / kSampleRate;
            out[i] = Clip(0.5 * std::sin(phase) * std::min(1.0, (0.35 - t) * 20));
        }
        break;
    }
    case SoundRecipe::Applause: {
        length(1.2);
        double low = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            // Claps: bursts of noise at irregular but fixed times.
            const double beat = std::fmod(t * 23 + 0.3 * std::sin(t * 17), 1.0);
            low = 0.7 * low + 0.3 * noise.Next();
            out[i] = Clip(low * (beat < 0.25 ? 0.9 : 0.25) * std::min(1.0, (1.2 - t) * 3));
        }
        break;
    }
    }
    return out;
}

std::vector<int16_t> SpeakCall(std::string_view gbkText, bool octaveUp)
{
    std::vector<int16_t> out;
    const double base = octaveUp ? 220.0 : 110.0;
    double phase = 0;
    size_t at = 0;
    while (at < gbkText.size()) {
        const uint8_t lead = uint8_t(gbkText[at]);
        // A byte of 0x81 or above takes the next one with it; one left alone at the end counts as
        // single. A single byte is its own trail, so its pitch stays flat: 'A' (65) gives 110 * (1
        // + 5/12), about 156 Hz.
        const bool wide = lead >= 0x81 && at + 1 < gbkText.size();
        const uint8_t trail = wide ? uint8_t(gbkText[at + 1]) : lead;
        at += wide ? 2 : 1;
        // The contour: start and end pitch from the two bytes, a vowel colour from both.
        const double start = base * (1.0 + double(lead % 12) / 12.0);
        // For bytes B0 A1 on the lower base, the remainders 8 and 5 glide the pitch from about 183
        // to 156 Hz, and the formant is 500 + 1 * 120 = 620 Hz.
        const double end = base * (1.0 + double(trail % 12) / 12.0);
        const double formant = 500 + double((lead ^ trail) % 8) * 120;
        const size_t n = size_t(0.16 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double u = double(i) / double(n);
            const double f = start + (end - start) * u;
            phase += 2 * kPi * f / kSampleRate;
            const double envelope = std::sin(kPi * u);
            const double t = double(i) / kSampleRate;
            const double voice = 0.55 * std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase) +
                                 0.15 * std::sin(2 * kPi * formant * t) * std::sin(phase);
            out.push_back(Clip(envelope * voice * 0.8));
        }
        out.insert(out.end(), size_t(0.03 * kSampleRate), int16_t(0));
    }
    return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    const uint32_t data = uint32_t(samples.size() * 2);
    PutText(out, "RIFF");
    // The size leaves out its own field and the RIFF tag: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36.
    PutLe(out, 36 + data, 4);
    PutText(out, "WAVEfmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    PutText(out, "data");
    PutLe(out, data, 4);
    for (int16_t s : samples)
        PutLe(out, uint16_t(s), 2);
    return out;
}

std::vector<uint8_t> MusicLoop()
{
    std::vector<uint8_t> track;
    auto event = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
        // Variable-length delta time.
        uint8_t buffer[5];
        int n = 0;
        // Seven-bit groups are gathered lowest first and written out backwards, with the top bit
        // set on all but the last one written: 440 becomes 83 38 in hex. Five groups hold any
        // 32-bit delta.
        buffer[n++] = uint8_t(delta & 0x7F);
        while (delta >>= 7)
            buffer[n++] = uint8_t(0x80 | (delta & 0x7F));
        while (n > 0)
            track.push_back(buffer[--n]);
        for (uint8_t byte : bytes)
            track.push_back(byte);
    };
    event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us a quarter: 120 bpm
    event(0, {0xC0, 0});                               // channel 1: piano
    event(0, {0xC1, 32});                              // channel 2: acoustic bass
    // Triads of C major, A minor, F major and G major; the bass plays each first note two octaves
    // lower, 60 becoming 36.
    const uint8_t chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        const uint8_t* c = chords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            event(0, {0x91, uint8_t(c[0] - 24), 90});
            event(0, {0x90, c[0], 70});
            event(0, {0x90, c[1], 64});
            event(0, {0x90, c[2], 64});
            // The waits of 440 and 40 ticks add up to one quarter of 480, so the next beat starts
            // on time; the bass rings on through the gap between chords.
            event(440, {0x80, c[0], 0});
            event(0, {0x80, c[1], 0});
            event(0, {0x80, c[2], 0});
            event(40, {0x81, uint8_t(c[0] - 24), 0});
        }
    }
    event(0, {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> out;
    PutText(out, "MThd");
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);    // format 0
    PutBe(out, 1, 2);    // one track
    PutBe(out, 480, 2);  // ticks a quarter
    PutText(out, "MTrk");
    PutBe(out, uint32_t(track.size()), 4);
    for (uint8_t byte : track)
        out.push_back(byte);
    return out;
}

}  // namespace resgen
