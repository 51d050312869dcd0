/*
 * Encrypts and decrypts strings with OpenSSL's triple DES. Init stores the key and start vector,
 * and each string call builds its own library context from them, so no cipher state passes from
 * one call to the next. Encryption runs the cipher and then Base64; decryption undoes the two in
 * reverse order. Library failures come out as EDCP_cipher.
 */
#include "platform/crypto/TripleDes.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Exceptions.h"

#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace dcp {

namespace {

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

CipherCtx newContext()
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw EDCP_cipher(QStringLiteral("3DES: out of memory"));
    return ctx;
}

[[noreturn]] void libraryFailure()
{
    throw EDCP_cipher(QStringLiteral("3DES: the cipher library failed"));
}

} // namespace

TDCP_3des::~TDCP_3des()
{
    Burn();
}

void TDCP_3des::Init(const void *Key, int Size, const void *InitVector)
{
    // Clearing first means that an Init that throws leaves the object uninitialised, not still
    // running on its former key.
    Burn();
    if (Size != MaxKeySize())
        throw EDCP_cipher(QStringLiteral("3DES: key size must be 192 bits"));
    std::memcpy(key.data(), Key, key.size());
    if (InitVector != nullptr) {
        std::memcpy(iv.data(), InitVector, iv.size());
    } else {
        // No vector given: the encryption of a zero block under the key (one ECB block).
        CipherCtx ctx = newContext();
        const std::array<unsigned char, 8> zero {};
        int written = 0;
        // With padding off, the 8 zero bytes give exactly one 8-byte block, which fills iv, so no
        // final call is needed.
        if (EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr, key.data(), nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
            EVP_EncryptUpdate(ctx.get(), iv.data(), &written, zero.data(), int(zero.size())) != 1 ||
            written != int(iv.size())) {
            // The key was already copied in, so it is wiped before the throw.
            Burn();
            libraryFailure();
        }
    }
    initialized = true;
}

QByteArray TDCP_3des::cfb8(const QByteArray &input, bool encrypt) const
{
    if (!initialized)
        throw EDCP_cipher(QStringLiteral("Cipher not initialized"));
    QByteArray output(input.size(), '\0');
    if (input.isEmpty())
        return output;
    CipherCtx ctx = newContext();
    int written = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(input.constData());
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    // 8-bit CFB turns each byte into one byte, so the output is as long as the input and needs no
    // padding or final call.
    if (EVP_CipherInit_ex(
            ctx.get(), EVP_des_ede3_cfb8(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), out, &written, in, int(input.size())) != 1 ||
        written != input.size())
        libraryFailure();
    return output;
}

QByteArray TDCP_3des::EncryptString(const QByteArray &Str)
{
    return Base64Encode(cfb8(Str, true));
}

QByteArray TDCP_3des::DecryptString(const QByteArray &Str)
{
    // Checked here as well as in cfb8, so that a missing Init is reported ahead of bad Base64.
    if (!initialized)
        throw EDCP_cipher(QStringLiteral("Cipher not initialized"));
    return cfb8(Base64Decode(Str), false);
}

void TDCP_3des::Burn()
{
    // OPENSSL_cleanse is used because a compiler may drop a plain memset of memory that is not
    // read again. The cipher mode is kept.
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
    initialized = false;
}

} // namespace dcp
