/*
 * Writes calibration files and padded files for tests, each returning the path it was given so
 * that a call can stand where a path is needed. The calibration files carry a certificate from
 * IssueCertificate, made from the same serial number as the file. A file that cannot be opened is
 * recorded as a test failure, but the path is still returned.
 */
#include "support/ConeFiles.h"

#include "platform/rtl/AnsiText.h"
#include "record/CPTUtilRouts.h"
#include "support/Certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

QString WriteCertifiedConeFile(const QString &Path, const QString &CalDate)
{
    const QString serial = QStringLiteral("XY7.2018.77");
    const QStringList lines {"[Instrument]", "Type=1", "SerialNumber=" + serial,
        "CalDate=" + CalDate, "Ec_Module=1", "Certificate=" + IssueCertificate(CalDate, serial),
        "[ChannelList]", "Count=2", "[Signal1]",
        QStringLiteral("Type=%1").arg(GetSignalNumber(TSignalIdent::qc)),
        "Channel=" + GetSignalChanName(TSignalSource::ch1), "CalType=0", "p1x=100", "p1y=48.25",
        "[Signal2]", QStringLiteral("Type=%1").arg(GetSignalNumber(TSignalIdent::fs)),
        "Channel=" + GetSignalChanName(TSignalSource::ch2), "CalType=0", "p1x=1", "p1y=40"};
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
    file.write(rtl::joinAnsiLines(lines));
    return Path;
}

QString WriteCalibrationFile(const QString &Path, const CalibrationFileSpec &Spec)
{
    QStringList lines {"[Instrument]", QStringLiteral("Type=%1").arg(Spec.Type),
        "SerialNumber=" + Spec.SerialNumber, "CalDate=" + Spec.CalDate,
        "Certificate=" +
            IssueCertificate(
                Spec.Certified ? Spec.CalDate : QStringLiteral("01-01-2000"), Spec.SerialNumber),
        "[ChannelList]", QStringLiteral("Count=%1").arg(Spec.Signals.size())};
    int number = 0;
    for (const auto &[ident, source] : Spec.Signals) {
        // Sections are numbered from 1 up to the Count written above, and each signal gets the
        // same SignalLines.
        lines << QStringLiteral("[Signal%1]").arg(++number)
              << QStringLiteral("Type=%1").arg(GetSignalNumber(ident))
              << "Channel=" + GetSignalChanName(source) << Spec.SignalLines;
    }
    lines << Spec.ExtraLines;
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
    file.write(rtl::joinAnsiLines(lines));
    return Path;
}

QString WritePaddedFile(const QString &Path, const QByteArray &Bytes, qint64 Size)
{
    const QByteArray head = "\r\n[Filler]\r\nText=";
    const QByteArray tail = "\r\n";
    // The head takes 17 bytes and the tail 2. For 10 bytes of content and a Size of 100, the
    // filler is 71. Too small a Size fails the check, and the file then comes out longer than
    // asked.
    const qint64 filler = Size - Bytes.size() - head.size() - tail.size();
    EXPECT_GE(filler, 0) << Path.toStdString();
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    file.write(Bytes + head + QByteArray(std::max<qint64>(filler, 0), 'x') + tail);
    return Path;
}
