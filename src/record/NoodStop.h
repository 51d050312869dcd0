// Calibration certificates and the 12-month expiry warning of the cone and module in use.
#pragma once

#include <QString>

class TCalDevice;

namespace dcp {
class TDCP_sha512;
class TDCP_3des;
} // namespace dcp

// The pass phrase of every cone and module certificate.
inline const QString CertificatePassPhrase =
    QStringLiteral("Tm8vKpW2sLd7Q/ZyN4bGx9Ja1E+Uc6Hr3VnXi5==");

// The expiry warning window as the check sees it, so this unit needs no window code.
class TExpiryWarning
{
public:
    virtual ~TExpiryWarning() = default;
    // Shows the window with this text in its cone information line.
    virtual void ShowExpiryWarning(const QString &coneInfo) = 0;
    // Clears the cone information line and hides the window.
    virtual void HideExpiryWarning() = 0;
};

// The warning window; start-up (or a test) sets it. Null: no warning is shown.
extern TExpiryWarning *NoodStopForm;

// A certificate is 24 digits (the 8 salt bytes, three decimal digits each) and the Base64 text
// of the enciphered plain text. Returns the plain text, or an empty text when anything fails
// (too short, a salt that is not a number, bad Base64, ...). Burns the cipher's key.
QString DecryptString(const QString &EncrytedString, const QString &passphrase,
    dcp::TDCP_sha512 &Hash, dcp::TDCP_3des &Cipher);

// Whether the cone certificate deciphers to exactly "<FCalDateStr>,<FSerialNumber>". A
// certificate that does not decipher is refused even when both fields are empty.
bool CheckCertificate(const TCalDevice *CalDevice);
// The same for the module's certificate, date and serial number.
bool CheckCertificateModule(const TCalDevice *CalDevice);

// Shows the warning window when the cone's calibration date, or the module's (when the module's
// date, serial number and file name are all set), lies more than 12 calendar months before now
// (rtl::Now), and hides it otherwise. The dates are read first: when one of them is not a
// "dd-mm-yyyy" date the window is hidden, nothing is shown and false is returned, so a damaged
// file never stops the caller half-way. Returns true when the dates could be checked (or there is
// no window or device).
bool CheckCalbrationDate(const TCalDevice *CalDevice);

int Min(int a, int b);
