/*
 * Builds certificate text for test files by enciphering a calibration date and serial number with
 * Triple DES. The key is a SHA-512 hash of the salt followed by the pass phrase.
 */
#include "Certificates.h"

#include "platform/crypto/Sha512.h"
#include "platform/crypto/TripleDes.h"
#include "platform/rtl/AnsiText.h"
#include "record/NoodStop.h"

QString IssueCertificate(const QString &calDate, const QString &serialNumber, CertificateSalt salt)
{
    return EncipherCertificateText(calDate + QLatin1Char(',') + serialNumber, salt);
}

QString EncipherCertificateText(const QString &plain, CertificateSalt salt)
{
    QString digits;
    QByteArray saltBytes;
    for (std::uint8_t byte : salt) {
        // Each salt byte becomes three decimal digits, so the default salt gives
        // 001002003004005006007008. These 24 digits precede the cipher text, because the key
        // cannot be rebuilt without the salt.
        digits += QStringLiteral("%1").arg(byte, 3, 10, QLatin1Char('0'));
        saltBytes.append(char(byte));
    }
    dcp::TDCP_sha512 hash;
    hash.Init();
    hash.Update(saltBytes);
    hash.UpdateStr(rtl::ToAnsi(CertificatePassPhrase));
    const QByteArray key = hash.Final();
    dcp::TDCP_3des cipher;
    cipher.Init(key.constData(), dcp::TDCP_3des::MaxKeySize(), nullptr);
    const QByteArray text = cipher.EncryptString(rtl::ToAnsi(plain));
    cipher.Burn();
    return digits + QString::fromLatin1(text);
}
