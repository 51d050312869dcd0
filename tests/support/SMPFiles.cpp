/*
 * Supplies one fixed set of SMP test data in the forms a test needs: the groups of a logger frame,
 * the frame as text or bytes, and the parameters and constants as structs. WriteSMPCalibrationFile
 * writes a calibration file from those same structs, so what a reader gets from the file can be
 * compared with them.
 */
#include "support/SMPFiles.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace smptest {

std::vector<QString> ReferenceGroups()
{
    // Each group is five characters wide, hence the leading space in " 9000". With 22 groups the
    // frame is 134 characters: "S ", 110 for the groups, 21 separating spaces and the closing
    // character 29.
    const char *groups[] = {"40000", "10000", "46000", "31250", "12000", "28000", "15500", "30500",
        "11800", "27600", "15200", "33000", " 9000", "26000", "17000", "29000", "13000", "22000",
        "20500", "46000", "10000", "40000"};
    std::vector<QString> list;
    for (const char *group : groups)
        list.push_back(QString::fromLatin1(group));
    return list;
}

QString FrameText(const std::vector<QString> &Groups)
{
    return QStringLiteral("S ") + QStringList(Groups.begin(), Groups.end()).join(u' ') + QChar(29);
}

QByteArray FrameBytes(const std::vector<QString> &Groups)
{
    return FrameText(Groups).toLatin1();
}

TSMPparameters ReferenceParameters()
{
    TSMPparameters p;
    p.F_FOSC2 = 30000000.0;
    p.F_RSerieX = 0.5;
    p.F_LSerieX = 7e-08;
    p.F_RSerieY = 0.75;
    p.F_LSerieY = 6.5e-08;
    return p;
}

TSmpCalConst ReferenceConstants()
{
    TSmpCalConst k;
    // Coefficients not listed become zero, so this polynomial has p0 to p3 set and p4 to p9 at 0.
    k.ECConstantx = {0.002, 0.35, 0.01, -0.0005};
    k.ECConstanty = {0.001, 0.4, 0.02};
    k.WCConstantx = {0.5, -0.2, 0.05};
    k.WCConstanty = {0.25, -0.1};
    k.WCx0 = 2.0;
    k.WCx80 = 40.0;
    k.ECx80 = 0.5;
    k.WCy0 = 1.5;
    k.WCy80 = 45.0;
    k.ECy80 = 0.25;
    return k;
}

namespace {

void polynomialSection(QStringList &Lines, int Section, int Type, const std::array<double, 10> &P)
{
    Lines << QStringLiteral("[Signal%1]").arg(Section) << QStringLiteral("Type=%1").arg(Type)
          << QStringLiteral("CalType=2") << QStringLiteral("OutputFScale=1");
    // All ten keys are written, zeros included. Seventeen significant digits let a double read
    // back exactly: 0.35 is written as 0.34999999999999998.
    for (int k = 0; k < 10; ++k)
        Lines << QStringLiteral("p%1=%2").arg(k).arg(P[k], 0, 'g', 17);
}

} // namespace

void WriteSMPCalibrationFile(const QString &Path, bool WithWgCnst)
{
    const TSmpCalConst k = ReferenceConstants();
    const TSMPparameters p = ReferenceParameters();
    // Must match the number of [Signal] sections written below, as the ChannelList entries are
    // numbered from it.
    const int count = WithWgCnst ? 5 : 4;
    QStringList lines {QStringLiteral("[Instrument]"), QStringLiteral("Type=5"),
        QStringLiteral("SerialNumber=SMP.0042"), QStringLiteral("CalDate=01-06-2026"),
        QStringLiteral("ChannelList=ChannelList"), QStringLiteral("[ChannelList]"),
        QStringLiteral("Count=%1").arg(count)};
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Entry%1=Signal%1").arg(i);
    polynomialSection(lines, 1, 10001, k.ECConstantx);
    polynomialSection(lines, 2, 10002, k.ECConstanty);
    polynomialSection(lines, 3, 10003, k.WCConstantx);
    polynomialSection(lines, 4, 10004, k.WCConstanty);
    // These values are short enough for the default six digits of arg(), unlike the coefficients
    // above.
    if (WithWgCnst)
        lines << QStringLiteral("[Signal5]") << QStringLiteral("Type=10005")
              << QStringLiteral("CalType=6") << QStringLiteral("WCx0=%1").arg(k.WCx0)
              << QStringLiteral("WCx80=%1").arg(k.WCx80) << QStringLiteral("ECx80=%1").arg(k.ECx80)
              << QStringLiteral("WCy0=%1").arg(k.WCy0) << QStringLiteral("WCy80=%1").arg(k.WCy80)
              << QStringLiteral("ECy80=%1").arg(k.ECy80);
    lines << QStringLiteral("[SMPConst]") << QStringLiteral("FOscX=%1").arg(p.F_FOSC2, 0, 'g', 17)
          << QStringLiteral("LserialX=%1").arg(p.F_LSerieX, 0, 'g', 17)
          << QStringLiteral("RSerialX=%1").arg(p.F_RSerieX, 0, 'g', 17)
          << QStringLiteral("LSerialY=%1").arg(p.F_LSerieY, 0, 'g', 17)
          << QStringLiteral("RSerialY=%1").arg(p.F_RSerieY, 0, 'g', 17);
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the SMP calibration file");
    // join() puts line ends only between lines, so the last one is added here.
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

} // namespace smptest
