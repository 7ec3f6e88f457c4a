#pragma once
// The payload lengths every game id is tried with: nothing, one byte, one short of its
// record, the record, and more than it.

#include <cstddef>
#include <vector>

namespace game_test {

inline std::vector<size_t> PayloadLengths(size_t recordSize)
{
    std::vector<size_t> lengths = {0, 1};
    if (recordSize > 1)
        lengths.push_back(recordSize - 1);
    lengths.insert(lengths.end(), {recordSize, recordSize + 100});
    return lengths;
}

}  // namespace game_test
