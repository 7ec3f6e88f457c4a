#pragma once
// Small services of the library: integer powers, the time, random identifiers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Appends the bytes of pairs of hexadecimal digits (either case); false, with out
// unchanged, for an odd count or any other character.
bool HexToBytes(std::string_view hex, std::vector<unsigned char>& out);
// Only when text (a 32-byte buffer) is empty: writes 30 hexadecimal characters made
// from 32 random bytes and a terminating zero; returns whether it wrote one.
bool MakeRandomHexId(char text[32]);

// Shortens text into out (n bytes) with dots, never cutting a two-byte character:
// a text of up to n bytes is copied (zero added only when shorter than n); a longer
// one of 5 bytes or more fills exactly n bytes with its front, one or two dots and
// a zero. Texts longer than n but shorter than 5 bytes write nothing, and so does
// an n below 3, which cannot hold the dots.
void TruncateWithDots(std::string_view text, char* out, size_t n);

// The operating-system flags word (low byte the system, then product-type bits).
// This client runs on Linux and reports a fixed value: a workstation of the newest
// system the word names, 0x230000 (0x200000 | 0x30000). It is well above 16, so the
// socket's old-system test is false.
constexpr uint32_t kOsFlagsModernWorkstation = 0x230000;
constexpr uint32_t kOsProductWorkstation = 0x30000;
void GetOsFlags(uint32_t& flags);
// The product-type bits of the flags word: always a workstation here.
uint32_t GetProductTypeFlags();

namespace platform {
class NetworkInfo;
}
// Copies the 6-byte address of every Ethernet interface into out while it fits;
// returns their count (0 when there is none), -1 when the interfaces cannot be read.
int ReadMacAddresses(unsigned char* out, size_t size);
int ReadMacAddresses(unsigned char* out, size_t size, platform::NetworkInfo& network);
