/*
 * Appends numbers and chunks to a byte vector so a test can state a song as delta times and raw
 * event bytes. Each track body is built first and then passed to the file builder, which adds the
 * header and puts the measured length before each body.
 */
#pragma once
// Standard MIDI Files built in memory for the tests of the reader and the player.

#include <cstdint>
#include <utility>
#include <vector>

namespace midi_test {

using Bytes = std::vector<uint8_t>;

// High byte first, as MIDI files require: 6 becomes 00 00 00 06.
inline void Put32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

inline void PutVarLen(Bytes& out, uint32_t value)
{
    // Five groups of 7 bits cover all 32. They are collected lowest first and written highest
    // first, with bit 7 set on all but the last: 200 becomes 81 48. Zero still gives one byte.
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// A track body from {delta, bytes...} items; the end-of-track event is appended.
inline Bytes TrackBody(const std::vector<std::pair<uint32_t, Bytes>>& events, bool endOfTrack = true)
{
    Bytes body;
    for (const auto& [delta, bytes] : events) {
        PutVarLen(body, delta);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    if (endOfTrack) {
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    }
    return body;
}

inline Bytes MidiFile(const std::vector<Bytes>& tracks, uint16_t division = 96, uint16_t format = 1)
{
    Bytes file = {'M', 'T', 'h', 'd'};
    // The header length covers the three 16-bit fields that follow.
    Put32(file, 6);
    file.insert(file.end(), {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                             static_cast<uint8_t>(tracks.size() >> 8), static_cast<uint8_t>(tracks.size()),
                             static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
    for (const Bytes& body : tracks) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Put32(file, static_cast<uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

} // namespace midi_test
