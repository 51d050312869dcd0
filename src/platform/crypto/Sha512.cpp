/*
 * Wraps an OpenSSL digest context whose pointer doubles as the state: it is set between Init and
 * Final or Burn, and null otherwise. Update and Final throw when it is null, and a failed Init
 * leaves it null.
 */
#include "platform/crypto/Sha512.h"

#include "platform/crypto/Exceptions.h"

#include <openssl/evp.h>

namespace dcp {

TDCP_sha512::~TDCP_sha512()
{
    Burn();
}

void TDCP_sha512::Init()
{
    Burn();
    ctx = EVP_MD_CTX_new();
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr) != 1) {
        Burn();
        throw EDCP_hash(QStringLiteral("SHA512: cannot start the digest"));
    }
}

void TDCP_sha512::Update(const void *Buffer, qsizetype Size)
{
    if (ctx == nullptr)
        throw EDCP_hash(QStringLiteral("Hash not initialized"));
    // An empty buffer never reaches the library, so its pointer may be null.
    if (Size > 0 && EVP_DigestUpdate(ctx, Buffer, size_t(Size)) != 1)
        throw EDCP_hash(QStringLiteral("SHA512: update failed"));
}

void TDCP_sha512::Final(void *Digest)
{
    if (ctx == nullptr)
        throw EDCP_hash(QStringLiteral("Hash not initialized"));
    const bool ok = EVP_DigestFinal_ex(ctx, static_cast<unsigned char *>(Digest), nullptr) == 1;
    // Freed before the result is checked, so the object needs a new Init after a failure too.
    Burn();
    if (!ok)
        throw EDCP_hash(QStringLiteral("SHA512: final failed"));
}

QByteArray TDCP_sha512::Final()
{
    QByteArray digest(HashSize() / 8, '\0');
    Final(digest.data());
    return digest;
}

void TDCP_sha512::Burn()
{
    EVP_MD_CTX_free(ctx); // clears the state before freeing it
    ctx = nullptr;
}

} // namespace dcp
