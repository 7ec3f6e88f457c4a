/*
 * Enciphers and deciphers byte runs with OpenSSL's AES in ECB mode. CKvlAesBlock holds one context
 * per direction for one key, and its block calls all go through Run. CKvlAes::Crypt adds the size
 * rule and the zero padding, and takes its block object from a per-thread cache, so a key is
 * expanded again only after it has left that cache. ECB chains nothing from block to block, which
 * is why a context can serve call after call without a reset.
 */
#include "framework/net/KvlAes.h"

#include "framework/net/KvlZip.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

const EVP_CIPHER* CipherFor(int keyBits)
{
    switch (keyBits) {
    case 128:
        return EVP_aes_128_ecb();
    case 192:
        return EVP_aes_192_ecb();
    case 256:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

EVP_CIPHER_CTX* Context(void* p)
{
    return static_cast<EVP_CIPHER_CTX*>(p);
}

}  // namespace

CKvlAesBlock::CKvlAesBlock() = default;

CKvlAesBlock::~CKvlAesBlock()
{
    EVP_CIPHER_CTX_free(Context(encrypt_));
    EVP_CIPHER_CTX_free(Context(decrypt_));
}

// A null key or another key size is turned away before the old contexts are freed, so the earlier
// key then stays in use.
bool CKvlAesBlock::SetKey(const uint8_t* key, int keyBits)
{
    const EVP_CIPHER* cipher = CipherFor(keyBits);
    if (!cipher || !key)
        return false;
    EVP_CIPHER_CTX_free(Context(encrypt_));
    EVP_CIPHER_CTX_free(Context(decrypt_));
    encrypt_ = EVP_CIPHER_CTX_new();
    decrypt_ = EVP_CIPHER_CTX_new();
    if (!encrypt_ || !decrypt_ || EVP_EncryptInit_ex(Context(encrypt_), cipher, nullptr, key, nullptr) != 1 ||
        EVP_DecryptInit_ex(Context(decrypt_), cipher, nullptr, key, nullptr) != 1) {
        return false;
    }
    // Run needs as many bytes out as in. With padding on, OpenSSL would hold back the last block
    // when deciphering and the counts would not match.
    EVP_CIPHER_CTX_set_padding(Context(encrypt_), 0);
    EVP_CIPHER_CTX_set_padding(Context(decrypt_), 0);
    return true;
}

bool CKvlAesBlock::Run(void* context, const uint8_t* in, uint8_t* out, size_t n)
{
    if (!context || n % kAesBlock != 0)
        return false;
    // One update per piece; a piece stays within the library's int count.
    constexpr size_t kPiece = size_t{1} << 30;
    // 2^30 is a multiple of 16, so each piece holds whole blocks; n = 0 makes no call and
    // succeeds.
    for (size_t at = 0; at < n; at += kPiece) {
        int count = static_cast<int>(n - at < kPiece ? n - at : kPiece);
        int written = 0;
        if (EVP_CipherUpdate(Context(context), out + at, &written, in + at, count) != 1 || written != count)
            return false;
    }
    return true;
}

bool CKvlAesBlock::EncryptBlock(const uint8_t in[16], uint8_t out[16])
{
    return Run(encrypt_, in, out, kAesBlock);
}

bool CKvlAesBlock::DecryptBlock(const uint8_t in[16], uint8_t out[16])
{
    return Run(decrypt_, in, out, kAesBlock);
}

bool CKvlAesBlock::EncryptBlocks(const uint8_t* in, uint8_t* out, size_t n)
{
    return Run(encrypt_, in, out, n);
}

bool CKvlAesBlock::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t n)
{
    return Run(decrypt_, in, out, n);
}

namespace {

// The schedules of the last keys this thread used.
class KeyCache {
public:
    CKvlAesBlock* Find(const uint8_t* key, int keyBits)
    {
        size_t bytes = static_cast<size_t>(keyBits) / 8;
        for (Entry& entry : entries_)
            if (entry.block && entry.keyBits == keyBits && std::memcmp(entry.key, key, bytes) == 0)
                return entry.block.get();
        auto block = std::make_unique<CKvlAesBlock>();
        if (!block->SetKey(key, keyBits))
            return nullptr;
        // Slots are replaced in turn, and only once the new key is set: a fifth key takes slot 0
        // again. The returned pointer belongs to the cache and lasts until its slot is reused.
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        std::memcpy(entry.key, key, bytes);
        entry.keyBits = keyBits;
        entry.block = std::move(block);
        return entry.block.get();
    }

private:
    struct Entry {
        uint8_t key[32] = {};
        int keyBits = 0;
        std::unique_ptr<CKvlAesBlock> block;
    };
    std::array<Entry, 4> entries_;
    size_t next_ = 0;
};

CKvlAesBlock* ScheduleFor(const uint8_t* key, int keyBits)
{
    // Checked before the lookup, since Find derives the bytes to compare and copy from keyBits and
    // an entry has room for 32.
    if (!key || !CipherFor(keyBits))
        return nullptr;
    thread_local KeyCache cache;
    return cache.Find(key, keyBits);
}

}  // namespace

bool CKvlAes::Crypt(const uint8_t* key, int keyBits, const uint8_t* input, size_t n, uint8_t* output,
                    size_t& outputSize, uint32_t flags) const
{
    outputSize = EncipheredSize(n);
    if (!(flags & kKvlAesFlag) || ((flags & kKvlEncode) && (flags & kKvlDecode)))
        return false;
    if (!output)
        return true;
    if (!input && n > 0)
        return false;
    CKvlAesBlock* block = ScheduleFor(key, keyBits);
    if (!block)
        return false;
    if (flags & kKvlEncode) {
        // n = 20 gives whole = 16 and a last block of 4 bytes and 12 zeros, 32 bytes out; n = 32
        // gives 32 bytes and a block of zeros, 48 out.
        size_t whole = n - n % kAesBlock;
        // The rest is read before anything is written over it.
        uint8_t last[kAesBlock] = {};
        if (n > whole)
            std::memcpy(last, input + whole, n - whole);
        return (whole == 0 || block->EncryptBlocks(input, output, whole)) &&
               block->EncryptBlock(last, output + whole);
    }
    if (flags & kKvlDecode) {
        if (n % kAesBlock != 0)
            return false;
        if (n > 0 && !block->DecryptBlocks(input, output, n))
            return false;
        outputSize = n;
        return true;
    }
    return false;
}
