#pragma once
// AES in ECB mode for the codec's cipher layer and the hall records.

#include <cstddef>
#include <cstdint>

constexpr uint32_t kKvlAesFlag = 0x100;
constexpr size_t kAesBlock = 16;

// One AES key schedule (128-, 192- or 256-bit keys), kept for as many calls as use it.
class CKvlAesBlock {
public:
    CKvlAesBlock();
    ~CKvlAesBlock();
    CKvlAesBlock(const CKvlAesBlock&) = delete;
    CKvlAesBlock& operator=(const CKvlAesBlock&) = delete;

    bool SetKey(const uint8_t* key, int keyBits);
    bool EncryptBlock(const uint8_t in[16], uint8_t out[16]);
    bool DecryptBlock(const uint8_t in[16], uint8_t out[16]);
    // Whole blocks at once (n a multiple of 16); in may be out.
    bool EncryptBlocks(const uint8_t* in, uint8_t* out, size_t n);
    bool DecryptBlocks(const uint8_t* in, uint8_t* out, size_t n);

private:
    bool Run(void* context, const uint8_t* in, uint8_t* out, size_t n);
    void* encrypt_ = nullptr;  // EVP_CIPHER_CTX
    void* decrypt_ = nullptr;
};

class CKvlAes {
public:
    // Output size n - n % 16 + 16 for enciphering; with a null output only the size
    // is given. Bit 1 enciphers the whole blocks and one more block with the rest
    // and zeros (16 zeros when n is a multiple of 16) into an output of that size;
    // bit 2 deciphers an input of whole blocks into n bytes. Fails unless the flags
    // hold 0x100, for other key sizes, or for a partial block when deciphering. The
    // output may be the input (in place). Each thread keeps the schedules of the last
    // few keys it used.
    bool Crypt(const uint8_t* key, int keyBits, const uint8_t* input, size_t n, uint8_t* output,
               size_t& outputSize, uint32_t flags) const;
    static size_t EncipheredSize(size_t n) { return n - n % kAesBlock + kAesBlock; }
};
