#include "support/ConeFiles.h"

#include "platform/rtl/AnsiText.h"
#include "record/CPTUtilRouts.h"
#include "support/Certificates.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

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
