// Certified calibration files of a small cone (qc and fs, a module fitted), for tests that load
// the calibration in use, and calibration files of any make-up.
#pragma once

#include "record/CptTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Writes the cone file at Path, calibrated on CalDate ("dd-mm-yyyy"); gives Path back.
QString WriteCertifiedConeFile(
    const QString &Path, const QString &CalDate = QStringLiteral("14-03-2024"));

// A calibration file of the current layout: its instrument type, identity, certificate and one
// [Signal<n>] section per signal (identity and channel; each signal's section also gets the
// SignalLines).
struct CalibrationFileSpec
{
    int Type = 1;
    QString SerialNumber = QStringLiteral("XY7.2018.77");
    QString CalDate = QStringLiteral("14-03-2024");
    // False: the certificate is one the bench never issued for this file.
    bool Certified = true;
    std::vector<std::pair<TSignalIdent, TSignalSource>> Signals {
        {TSignalIdent::qc, TSignalSource::ch1}, {TSignalIdent::fs, TSignalSource::ch2}};
    QStringList SignalLines {
        QStringLiteral("CalType=0"), QStringLiteral("p1x=100"), QStringLiteral("p1y=50")};
    // Appended at the end as they are (further sections such as [conestats]).
    QStringList ExtraLines;
};

// Writes the file at Path (making its folder); gives Path back.
QString WriteCalibrationFile(const QString &Path, const CalibrationFileSpec &Spec);

// Writes Bytes at Path followed by an ini section of filler, so that the file holds Size bytes;
// gives Path back.
QString WritePaddedFile(const QString &Path, const QByteArray &Bytes, qint64 Size);
