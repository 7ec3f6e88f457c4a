#include "framework/net/KvlAes.h"

#include "framework/net/KvlZip.h"

#include <openssl/evp.h>

#include <cstring>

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
    EVP_CIPHER_CTX_set_padding(Context(encrypt_), 0);
    EVP_CIPHER_CTX_set_padding(Context(decrypt_), 0);
    return true;
}

bool CKvlAesBlock::Run(void* context, const uint8_t in[16], uint8_t out[16])
{
    if (!context)
        return false;
    int written = 0;
    return EVP_CipherUpdate(Context(context), out, &written, in, static_cast<int>(kAesBlock)) == 1 &&
           written == static_cast<int>(kAesBlock);
}

bool CKvlAesBlock::EncryptBlock(const uint8_t in[16], uint8_t out[16])
{
    return Run(encrypt_, in, out);
}

bool CKvlAesBlock::DecryptBlock(const uint8_t in[16], uint8_t out[16])
{
    return Run(decrypt_, in, out);
}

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
    CKvlAesBlock block;
    if (!block.SetKey(key, keyBits))
        return false;
    if (flags & kKvlEncode) {
        size_t whole = n / kAesBlock;
        for (size_t i = 0; i < whole; ++i)
            if (!block.EncryptBlock(input + i * kAesBlock, output + i * kAesBlock))
                return false;
        uint8_t last[kAesBlock] = {};
        std::memcpy(last, input + whole * kAesBlock, n % kAesBlock);
        return block.EncryptBlock(last, output + whole * kAesBlock);
    }
    if (flags & kKvlDecode) {
        if (n % kAesBlock != 0)
            return false;
        for (size_t at = 0; at < n; at += kAesBlock)
            if (!block.DecryptBlock(input + at, output + at))
                return false;
        outputSize = n;
        return true;
    }
    return false;
}
