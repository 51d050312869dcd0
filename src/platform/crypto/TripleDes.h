// The triple-DES cipher component (three 64-bit keys, encrypt-decrypt-encrypt) with its string
// routines, as the certificate check and the tests that issue certificates call them.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace dcp {

enum class TDCP_ciphermode : std::uint8_t { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR };

class TDCP_3des
{
public:
    TDCP_3des() = default;
    ~TDCP_3des();
    TDCP_3des(const TDCP_3des &) = delete;
    TDCP_3des &operator=(const TDCP_3des &) = delete;

    static QString Algorithm() { return QStringLiteral("3DES"); }
    // In bits.
    static constexpr int MaxKeySize() { return 192; }
    static constexpr int BlockSize() { return 64; }

    // Size is in bits and must be MaxKeySize(): certificates always use the full three keys.
    // InitVector is BlockSize() / 8 bytes, or null: the vector is then the encryption of an
    // all-zero block under the key. EDCP_cipher on a wrong size.
    void Init(const void *Key, int Size, const void *InitVector);
    bool Initialized() const { return initialized; }

    // Kept for callers that set it; the string routines below run in 8-bit CFB whatever it says,
    // because certificates already issued were made that way.
    TDCP_ciphermode CipherMode() const { return mode; }
    void SetCipherMode(TDCP_ciphermode value) { mode = value; }

    // Plain bytes in, Base64 text out (8-bit CFB). Each call starts from the vector of Init.
    // EDCP_cipher when not initialised.
    QByteArray EncryptString(const QByteArray &Str);
    // Base64 text in (see Base64Decode for what is ignored and what is refused), plain bytes out.
    // The exact inverse of EncryptString. EDCP_cipher when not initialised or on bad Base64.
    QByteArray DecryptString(const QByteArray &Str);

    // Wipes the key and vector; Init again before the next use.
    void Burn();

private:
    QByteArray cfb8(const QByteArray &input, bool encrypt) const;

    std::array<unsigned char, 24> key {};
    std::array<unsigned char, 8> iv {};
    bool initialized = false;
    TDCP_ciphermode mode = TDCP_ciphermode::cmCBC;
};

} // namespace dcp
