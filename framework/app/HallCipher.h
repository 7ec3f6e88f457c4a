#pragma once
// The cipher of the records exchanged with the hall: AES-128 in ECB mode under the
// HallRecord key, the same for both directions. The application's own records, the frame
// window's incoming records and the wait bar's sign answers all pass through here.

#include "framework/net/HallRecordKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Enciphers `length` bytes into an output of CKvlAes::EncipheredSize(length) bytes (the
// whole blocks and one more with the rest and zeros). Nonzero on success.
int EncryptHallRecord(size_t length, const uint8_t* input, uint8_t* output);
int EncryptHallRecord(size_t length, const uint8_t* input, uint8_t* output, const HallRecordKeyBytes& key);
// Deciphers `length` bytes into an output of the same length; refuses (0) a length that
// is not a multiple of 16.
int DecryptHallRecord(size_t length, uint8_t* output, const uint8_t* input);
int DecryptHallRecord(size_t length, uint8_t* output, const uint8_t* input, const HallRecordKeyBytes& key);

// The bytes the hall receives of a record: the first `length` enciphered bytes, or with
// `wholeBlocks` every block the cipher wrote for a length that is no multiple of 16.
// Empty when the cipher fails.
std::string EncipherHallRecord(std::string_view plain, bool wholeBlocks = false);
std::string EncipherHallRecord(std::string_view plain, bool wholeBlocks, const HallRecordKeyBytes& key);
// The plain record; empty when the length is no multiple of 16 or the cipher fails.
std::string DecipherHallRecord(std::string_view enciphered);
std::string DecipherHallRecord(std::string_view enciphered, const HallRecordKeyBytes& key);
