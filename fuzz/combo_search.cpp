// Recognition and hint search over card lists and table plays taken from raw bytes:
// the table play comes from the server, so any value, count and id may reach the
// searches. Layout: 27 little-endian 16-bit ids, a 272-byte play record, a 32-bit
// flag word; missing bytes read as zero. The generic family reads the same cards.

#include "rules/CVamuRules.h"
#include "rules/ComboTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int16_t Int16()
    {
        const uint16_t lo = Byte();
        const uint16_t hi = Byte();
        return static_cast<int16_t>(lo | (hi << 8));
    }
    int32_t Int32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CVamuRules rules;
    ByteReader reader(data, size);
    int hand[kComboHandCards];
    for (int& id : hand)
        id = reader.Int16();
    CardCombo play;
    play.type = reader.Int32();
    play.beatMask = reader.Int32();
    play.value = reader.Int32();
    play.count = reader.Int32();
    for (int32_t& id : play.cards)
        id = reader.Int32();
    const int flags = reader.Int32();

    CardComboList list;
    ZeroComboList(list);
    rules.FindAllCombinations(0, hand, kComboHandCards, list, play, flags);
    if (list.count < 0 || list.count > kComboListCapacity)
        __builtin_trap();

    // The generic family's readers over the same cards, and the pick among them.
    static CCardRules generic(CVamuRules::GameCallbacks());
    CardComboList readings;
    ZeroComboList(readings);
    generic.FindCombinations(0, hand, kComboHandCards, readings, flags);
    if (readings.count < 0 || readings.count > kComboListCapacity)
        __builtin_trap();
    generic.PickStrongestCombination(readings);

    int histogram[kOrderHistogramSize] = {};
    rules.CountByOrder(hand, kComboHandCards, histogram, kOrderHistogramSize);
    CardCombo current = play;
    for (int step = 0; step < 200 && rules.NextHintPlay(hand, kComboHandCards, histogram, current, true);
         ++step)
        if (current.count < 0 || current.count > kComboMaxCards)
            __builtin_trap();

    int parts[16];
    for (int pass = 0; pass < 3; ++pass)
        if (rules.ListCompositeParts(hand, kComboHandCards, parts, 16, pass) > 16)
            __builtin_trap();
    return 0;
}
