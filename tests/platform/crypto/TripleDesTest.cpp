/*
 * Checks the Triple DES cipher through its string routines, which take and give Base64 on the
 * enciphered side, and then the Base64 decoder by itself. The key is the start of a SHA-512
 * digest. A cipher needs a successful Init before it handles a string, and Burn takes the key away
 * again.
 */
#include "platform/crypto/TripleDes.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Exceptions.h"
#include "platform/crypto/Sha512.h"

#include <gtest/gtest.h>

using dcp::TDCP_3des;

namespace {

// The key as certificates derive it: the digest of salt 1..8 and the pass phrase.
QByteArray certificateKey()
{
    dcp::TDCP_sha512 hash;
    hash.Init();
    hash.Update(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08"));
    hash.UpdateStr("Tm8vKpW2sLd7Q/ZyN4bGx9Ja1E+Uc6Hr3VnXi5==");
    // The digest is 64 bytes long; a key of 192 bits takes the first 24 of them.
    return hash.Final();
}

} // namespace

TEST(TripleDes, DeciphersAndEnciphersTheKnownCertificateText)
{
    const QByteArray key = certificateKey();
    TDCP_3des cipher;
    cipher.Init(key.constData(), TDCP_3des::MaxKeySize(), nullptr);
    // The text has 19 characters and the Base64 stands for 19 bytes, so nothing is padded up to
    // the cipher's 8-byte block.
    EXPECT_EQ(
        cipher.DecryptString("PCqugO+WHZiiEFEJeciGK1eI6Q=="), QByteArray("14-03-2024,XY7.1234"));
    EXPECT_EQ(
        cipher.EncryptString("14-03-2024,XY7.1234"), QByteArray("PCqugO+WHZiiEFEJeciGK1eI6Q=="));
}

TEST(TripleDes, StringRoutinesIgnoreTheCipherMode)
{
    const QByteArray key = certificateKey();
    TDCP_3des cipher;
    cipher.Init(key.constData(), 192, nullptr);
    EXPECT_EQ(cipher.CipherMode(), dcp::TDCP_ciphermode::cmCBC);
    for (auto mode : {dcp::TDCP_ciphermode::cmCBC, dcp::TDCP_ciphermode::cmCFB8bit,
             dcp::TDCP_ciphermode::cmOFB}) {
        // There is no new Init between the rounds: the same input must decipher alike under each
        // mode and on each repeated call, so a string call may not carry its chaining over to the
        // next.
        cipher.SetCipherMode(mode);
        EXPECT_EQ(cipher.DecryptString("PCqugO+WHZiiEFEJeciGK1eI6Q=="),
            QByteArray("14-03-2024,XY7.1234"));
    }
}

TEST(TripleDes, RoundTripsEveryLengthAndDependsOnKeyAndVector)
{
    const QByteArray key = certificateKey();
    // One changed key byte must be enough to change the cipher text.
    const QByteArray otherKey = QByteArray(key).replace(0, 1, "\x7f");
    const char vector[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    TDCP_3des plain, withVector, other;
    plain.Init(key.constData(), 192, nullptr);
    withVector.Init(key.constData(), 192, vector);
    other.Init(otherKey.constData(), 192, nullptr);
    QByteArray text;
    // Lengths 0 to 40 take in whole blocks (8, 16, up to 40) and each length of a last partial
    // block.
    for (int length = 0; length <= 40; ++length) {
        const QByteArray cipherText = plain.EncryptString(text);
        EXPECT_EQ(plain.DecryptString(cipherText), text) << length;
        EXPECT_EQ(withVector.DecryptString(withVector.EncryptString(text)), text) << length;
        // An empty text has nothing in it for a key or a vector to change.
        if (length > 0) {
            EXPECT_NE(withVector.EncryptString(text), cipherText) << length;
            EXPECT_NE(other.EncryptString(text), cipherText) << length;
        }
        text.append(char('A' + length));
    }
}

TEST(TripleDes, RefusesWrongKeySizesAndUseWithoutKey)
{
    const QByteArray key = certificateKey();
    TDCP_3des cipher;
    EXPECT_THROW(cipher.DecryptString("AAAA"), dcp::EDCP_cipher);
    EXPECT_THROW(cipher.Init(key.constData(), 128, nullptr), dcp::EDCP_cipher);
    EXPECT_THROW(cipher.Init(key.constData(), 256, nullptr), dcp::EDCP_cipher);
    // A refused size must leave the cipher without a key, not with part of one.
    EXPECT_FALSE(cipher.Initialized());
    cipher.Init(key.constData(), 192, nullptr);
    EXPECT_TRUE(cipher.Initialized());
    cipher.Burn();
    EXPECT_FALSE(cipher.Initialized());
    EXPECT_THROW(cipher.EncryptString("x"), dcp::EDCP_cipher);
}

TEST(Base64, IgnoresATrailingShortGroupAndRefusesBadText)
{
    struct Case
    {
        const char *text;
        const char *decoded; // null: refused
    };
    // Characters count in groups of four. A short group at the end is dropped, so "QUJDRE" gives
    // "ABC" and "QUJ" gives nothing. Padding may stand only at the very end, and "Q===" is refused
    // because one character carries 6 bits, less than a byte.
    const Case cases[] = {
        {"", ""},
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QUJDRA==", "ABCD"},
        {"QUJDR", "ABC"},
        {"QUJDRE", "ABC"},
        {"QUJDREV", "ABC"},
        {"QUJDRE=", "ABC"},
        {"QUJ", ""},
        {"QU=D", nullptr},
        {"QQ==QUJD", nullptr},
        {"QU!D", nullptr},
        {"QUJD QUJD", nullptr},
        {"Q===", nullptr},
    };
    for (const Case &c : cases) {
        if (c.decoded == nullptr)
            EXPECT_THROW(dcp::Base64Decode(c.text), dcp::EDCP_cipher) << c.text;
        else
            EXPECT_EQ(dcp::Base64Decode(c.text), QByteArray(c.decoded)) << c.text;
    }
    EXPECT_EQ(dcp::Base64Encode("ABCD"), QByteArray("QUJDRA=="));
}
