/*
 * Deciphers the certificates of a cone and its module, compares them with the device's own fields,
 * and drives the expiry warning window. Both certificate checks run through certificateMatches,
 * which gets its plain text from DecryptString and wants an exact date and serial number. The
 * expiry check stands apart from them: it reads the date, serial number and file name fields and
 * no certificate. It depends on NoodStopForm, and without a window it returns before it reads a
 * date.
 */
#include "record/NoodStop.h"

#include "platform/crypto/Sha512.h"
#include "platform/crypto/TripleDes.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CalDevice.h"
#include "record/RecordLog.h"

#include <QDate>

#include <cmath>
#include <optional>

TExpiryWarning *NoodStopForm = nullptr;

namespace {

constexpr int SaltSize = 8;
constexpr int SaltDigits = 3 * SaltSize;

// Failures leave here as exceptions; DecryptString catches them, so that its cleanup runs on both
// paths.
QString decryptOrThrow(
    const QString &text, const QString &passphrase, dcp::TDCP_sha512 &hash, dcp::TDCP_3des &cipher)
{
    QByteArray salt(SaltSize, '\0');
    // Salt byte i stands in characters 3i to 3i+2, so byte 2 comes from characters 6 to 8. The
    // mask keeps the low eight bits.
    for (qsizetype i = 0; i < SaltSize; ++i)
        salt[i] = char(rtl::StrToInt(text.mid(3 * i, 3)) & 0xff);

    // The salt goes into the digest before the pass phrase. The order is part of the key: with the
    // two updates swapped, existing certificates would no longer decipher.
    hash.Init();
    hash.Update(salt);
    hash.UpdateStr(rtl::ToAnsi(passphrase));
    const QByteArray key = hash.Final();

    // A SHA-512 digest is longer than a triple DES key, so the cipher's maximum decides here and
    // the tail of the digest stays unused.
    cipher.Init(
        key.constData(), Min(dcp::TDCP_3des::MaxKeySize(), dcp::TDCP_sha512::HashSize()), nullptr);
    cipher.SetCipherMode(dcp::TDCP_ciphermode::cmCBC);
    return rtl::FromAnsi(cipher.DecryptString(rtl::ToAnsi(text.mid(SaltDigits))));
}

bool certificateMatches(const QString &certificate, const QString &date, const QString &serial)
{
    if (certificate.isEmpty())
        return false;
    dcp::TDCP_sha512 hash;
    dcp::TDCP_3des cipher;
    const QString plain = DecryptString(certificate, CertificatePassPhrase, hash, cipher);
    // DecryptString reports a failure as an empty text, which would otherwise match an empty date
    // and an empty serial number below.
    if (plain.isEmpty())
        return false;
    // Without a comma the date part is empty and the serial part is the whole text.
    const qsizetype comma = plain.indexOf(QLatin1Char(','));
    const QString datePart = comma < 0 ? QString() : plain.left(comma);
    // Only the first comma separates, so "D,A,7" has the serial number "A,7".
    return datePart == date && plain.mid(comma + 1) == serial;
}

// The file's name after its last folder or drive delimiter.
QString fileNamePart(const QString &path)
{
    // Without any delimiter all three searches give -1, and the cut at 0 returns the whole path.
    const qsizetype delimiter = std::max({path.lastIndexOf(QLatin1Char('\\')),
        path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(delimiter + 1);
}

std::optional<rtl::TDateTime> calibrationDate(const QString &text)
{
    rtl::TFormatSettings settings;
    settings.ShortDateFormat = QStringLiteral("dd-mm-yyyy");
    settings.DateSeparator = QLatin1Char('-');
    rtl::TDateTime value = 0;
    if (!rtl::TryStrToDate(text, value, settings))
        return std::nullopt;
    return value;
}

// Now moved back 12 calendar months, keeping the time of day; a day that the month lacks
// (29 February) becomes its last day.
rtl::TDateTime expiryLimit()
{
    // The clock is read once, so the date and the time of day belong to the same moment even
    // around midnight.
    const rtl::TDateTime now = rtl::Now();
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(now, year, month, day);
    const int lastDay = QDate(year - 1, month, 1).daysInMonth();
    return rtl::EncodeDate(year - 1, month, std::min(day, lastDay)) + (now - std::floor(now));
}

QString expiredText(const QString &date)
{
    return QStringLiteral(", ") + _("date") + QStringLiteral(": ") + date;
}

} // namespace

int Min(int a, int b)
{
    return a < b ? a : b;
}

QString DecryptString(const QString &EncrytedString, const QString &passphrase,
    dcp::TDCP_sha512 &Hash, dcp::TDCP_3des &Cipher)
{
    QString result;
    try {
        result = decryptOrThrow(EncrytedString, passphrase, Hash, Cipher);
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote() << "A text was not decrypted:" << rtl::CaughtExceptionText();
        result.clear();
    }
    // The catch block does not return, so the caller's two objects are burnt after a failure as
    // well as after a success.
    Hash.Burn();
    Cipher.Burn();
    return result;
}

bool CheckCertificate(const TCalDevice *CalDevice)
{
    return CalDevice != nullptr &&
        certificateMatches(
            CalDevice->FCertificate, CalDevice->FCalDateStr, CalDevice->FSerialNumber);
}

bool CheckCertificateModule(const TCalDevice *CalDevice)
{
    return CalDevice != nullptr &&
        certificateMatches(CalDevice->FModuleCertificate, CalDevice->FModuleCalDateStr,
            CalDevice->FModuleSerialNumber);
}

bool CheckCalbrationDate(const TCalDevice *CalDevice)
{
    if (NoodStopForm == nullptr || CalDevice == nullptr)
        return true;

    const bool checkCone = !CalDevice->FCalDateStr.isEmpty();
    const bool checkModule = !CalDevice->FModuleCalDateStr.isEmpty() &&
        !CalDevice->FModuleSerialNumber.isEmpty() && !CalDevice->FModuleFilename.isEmpty();
    // An empty date gives no value here, which counts as unreadable only when the matching check
    // flag is set.
    const auto coneDate = calibrationDate(CalDevice->FCalDateStr);
    const auto moduleDate = calibrationDate(CalDevice->FModuleCalDateStr);
    // Past this test a set flag guarantees that its date holds a value; the dereferences below
    // rely on it.
    if ((checkCone && !coneDate) || (checkModule && !moduleDate)) {
        NoodStopForm->HideExpiryWarning();
        return false;
    }

    const rtl::TDateTime limit = expiryLimit();
    QString caption;
    bool expired = false;
    // The parsed date means midnight while the limit keeps the time of day, so a cone calibrated
    // exactly 12 months ago today already counts as expired once the day has begun.
    if (checkCone && *coneDate < limit) {
        caption = fileNamePart(CalDevice->FFilename) + expiredText(CalDevice->FCalDateStr);
        expired = true;
    }
    // Appended to the caption, so that one warning names the cone first and then the module when
    // both have expired.
    if (checkModule && *moduleDate < limit) {
        caption += QLatin1Char(' ') + CalDevice->FModuleSerialNumber +
            expiredText(CalDevice->FModuleCalDateStr);
        expired = true;
    }
    if (expired)
        NoodStopForm->ShowExpiryWarning(caption);
    else
        NoodStopForm->HideExpiryWarning();
    return true;
}
