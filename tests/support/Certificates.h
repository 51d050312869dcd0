// Issues calibration certificates for test files, the way the calibration bench does.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

using CertificateSalt = std::array<std::uint8_t, 8>;

inline constexpr CertificateSalt DefaultCertificateSalt {1, 2, 3, 4, 5, 6, 7, 8};

// The certificate of a file whose [Instrument] CalDate and SerialNumber are these.
QString IssueCertificate(const QString &calDate, const QString &serialNumber,
    CertificateSalt salt = DefaultCertificateSalt);

// A certificate of any plain text, for certificates that no bench would issue.
QString EncipherCertificateText(
    const QString &plain, CertificateSalt salt = DefaultCertificateSalt);
