#pragma once
// Small services of the library: integer powers, the time, random identifiers.

#include <cstddef>
#include <cstdint>
#include <string>

// The number of halvings until n is 1 or less (floor of log2 n; 0 for n <= 1).
int IntLog2(int n);
// 2 to the power n: 1 for n <= 0; saturates at INT32_MAX for n >= 31.
int Pow2(int n);
// Seconds since 1970.
int64_t GetNowSeconds();

// Fills count random bytes from the operating system; true on success.
bool RandomBytes(unsigned char* out, size_t count);
// Appends each byte as two lowercase hexadecimal digits.
void BytesToHex(const unsigned char* bytes, size_t count, std::string& text);
// Only when text (a 32-byte buffer) is empty: writes 30 hexadecimal characters made
// from 32 random bytes and a terminating zero; returns whether it wrote one.
bool MakeRandomHexId(char text[32]);
