// Certified calibration files of a small cone (qc and fs, a module fitted), for tests that load
// the calibration in use.
#pragma once

#include <QString>

// Writes the cone file at Path, calibrated on CalDate ("dd-mm-yyyy"); gives Path back.
QString WriteCertifiedConeFile(
    const QString &Path, const QString &CalDate = QStringLiteral("14-03-2024"));
