/*
 * Runs hall records through AES and sizes the results. The string functions allocate the output
 * and call the buffer functions, which make a fresh CKvlAes for each call; overloads without a key
 * fetch the process key and pass it on. Failure travels up as 0 from the buffer functions and as
 * an empty string from the others, so an empty result can also mean empty input.
 */
#include "framework/app/HallCipher.h"

#include "framework/net/KvlAes.h"
#include "framework/net/KvlZip.h"

namespace {

constexpr int kHallKeyBits = 128;

}  // namespace

int EncryptHallRecord(size_t length, const uint8_t* input, uint8_t* output, const HallRecordKeyBytes& key)
{
    size_t written = 0;
    return CKvlAes().Crypt(key.data(), kHallKeyBits, input, length, output, written, kKvlAesFlag | kKvlEncode) ? 1
                                                                                                               : 0;
}

int EncryptHallRecord(size_t length, const uint8_t* input, uint8_t* output)
{
    return EncryptHallRecord(length, input, output, ProcessHallRecordKey());
}

// The output comes before the input here, the reverse of EncryptHallRecord.
int DecryptHallRecord(size_t length, uint8_t* output, const uint8_t* input, const HallRecordKeyBytes& key)
{
    if (length % kAesBlock != 0) {
        return 0;
    }
    size_t written = 0;
    return CKvlAes().Crypt(key.data(), kHallKeyBits, input, length, output, written, kKvlAesFlag | kKvlDecode) ? 1
                                                                                                               : 0;
}

int DecryptHallRecord(size_t length, uint8_t* output, const uint8_t* input)
{
    return DecryptHallRecord(length, output, input, ProcessHallRecordKey());
}

std::string EncipherHallRecord(std::string_view plain, bool wholeBlocks, const HallRecordKeyBytes& key)
{
    // The buffer must have the full enciphered size even when the result is cut afterwards,
    // because the cipher writes whole blocks.
    std::string out(CKvlAes::EncipheredSize(plain.size()), '\0');
    if (!EncryptHallRecord(plain.size(), reinterpret_cast<const uint8_t*>(plain.data()),
                           reinterpret_cast<uint8_t*>(out.data()), key)) {
        return {};
    }
    // With 20 plain bytes the cipher writes 32: wholeBlocks keeps all 32, otherwise 20 remain, a
    // length DecryptHallRecord refuses. A 32-byte record stays at 32 either way.
    size_t keep = plain.size();
    if (wholeBlocks && keep % kAesBlock != 0) {
        keep = out.size();
    }
    out.resize(keep);
    return out;
}

std::string EncipherHallRecord(std::string_view plain, bool wholeBlocks)
{
    return EncipherHallRecord(plain, wholeBlocks, ProcessHallRecordKey());
}

std::string DecipherHallRecord(std::string_view enciphered, const HallRecordKeyBytes& key)
{
    std::string out(enciphered.size(), '\0');
    if (!DecryptHallRecord(enciphered.size(), reinterpret_cast<uint8_t*>(out.data()),
                           reinterpret_cast<const uint8_t*>(enciphered.data()), key)) {
        return {};
    }
    return out;
}

std::string DecipherHallRecord(std::string_view enciphered)
{
    return DecipherHallRecord(enciphered, ProcessHallRecordKey());
}
