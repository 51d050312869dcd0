/*
 * Checks the SHA-512 hash against the digests published for "abc" and for empty input, and the
 * order its calls need. Init starts a digest, any number of updates add bytes to it, and Final
 * gives the result and ends it; Burn ends it too. A call outside that order raises EDCP_hash.
 */
#include "platform/crypto/Sha512.h"

#include "platform/crypto/Exceptions.h"

#include <gtest/gtest.h>

using dcp::TDCP_sha512;

namespace {

QByteArray digestOf(const QByteArray &data)
{
    TDCP_sha512 hash;
    hash.Init();
    hash.Update(data);
    return hash.Final().toHex();
}

} // namespace

TEST(Sha512, GivesTheStandardDigests)
{
    EXPECT_EQ(digestOf("abc"),
        QByteArray("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                   "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    EXPECT_EQ(digestOf(QByteArray()),
        QByteArray("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                   "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"));
    // The size is in bits: 512 of them fill the 64-byte buffer used below.
    EXPECT_EQ(TDCP_sha512::HashSize(), 512);
    EXPECT_EQ(TDCP_sha512::Algorithm(), QStringLiteral("SHA512"));
}

TEST(Sha512, PiecesAddUpToTheWholeAndInitStartsAfresh)
{
    TDCP_sha512 hash;
    hash.Init();
    // The second Init must throw these bytes away, or the digest would not match.
    hash.Update("left-over", 9);
    hash.Init();
    const unsigned char salt[] = {1, 2, 3};
    hash.Update(salt, sizeof salt);
    hash.UpdateStr("pass phrase");
    unsigned char digest[64];
    hash.Final(digest);
    // The escape \x03 stops at the p, which is no hex digit, so the literal is the three salt
    // bytes and then the phrase.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest), 64).toHex(),
        digestOf(QByteArray("\x01\x02\x03pass phrase")));
}

TEST(Sha512, RefusesUseWithoutInit)
{
    TDCP_sha512 hash;
    EXPECT_THROW(hash.Update("x", 1), dcp::EDCP_hash);
    EXPECT_THROW(hash.Final(), dcp::EDCP_hash);
    hash.Init();
    hash.Final();
    // Final ends the digest: a second Final needs a new Init.
    EXPECT_THROW(hash.Final(), dcp::EDCP_hash);
    hash.Init();
    hash.Burn();
    EXPECT_FALSE(hash.Initialized());
    EXPECT_THROW(hash.UpdateStr("x"), dcp::EDCP_hash);
}
