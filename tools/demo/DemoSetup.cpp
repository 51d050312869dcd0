// Readies a first sounding without a rig: writes a demonstration cone whose calibration matches
// the simulated logger's channels, certified as the calibration bench certifies, into the
// instruments folder, where the instrument library lists it, and selects it in the settings. A
// cone that the settings already name and that exists is kept. Settings without a company get the
// demonstration's, so that its files name their owner.
#include "Certificates.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/SingleInstance.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "shell/AppStartUp.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

struct DemoChannel
{
    TSignalIdent ident;
    TSignalSource source;
    QStringList keys;
};

// The simulated logger reads about 450 mV of cone resistance, 50 mV of friction, 125 mV of pore
// pressure, 1200 and 1250 mV of inclination and 900 mV of temperature at rest; the calibration
// zeros sit there so that the start zero reading raises no warning. Areas are in cm², loads in
// kN and pore pressure in bar: 2500 mV is 100 MPa of cone resistance on the 10 cm² tip, 250 mV
// 1 MPa of friction on the 150 cm² sleeve, 1000 mV 2 MPa of pore pressure.
QStringList demoConeLines(const QString &calDate, const QString &serial)
{
    const QList<DemoChannel> channels {
        {TSignalIdent::qc, TSignalSource::ch1,
            {"Area=10", "UnitStr=MPa", "MaxValue=100", "MaxChart=40", "MinChart=-1",
                "FullscaleValueEng=100", "CalType=0", "ZeroValue=450", "p1x=100", "p1y=2500"}},
        {TSignalIdent::fs, TSignalSource::ch2,
            {"Area=150", "UnitStr=MPa", "MaxValue=1", "CalType=0", "ZeroValue=50", "p1x=15",
                "p1y=250"}},
        {TSignalIdent::u2, TSignalSource::ch3,
            {"UnitStr=MPa", "MaxValue=2", "CalType=0", "ZeroValue=125", "p1x=20", "p1y=1000"}},
        {TSignalIdent::i_x, TSignalSource::ch4, {"CalType=3", "p0y=700", "p1y=1200", "p2y=1700"}},
        {TSignalIdent::i_y, TSignalSource::ch5, {"CalType=3", "p0y=750", "p1y=1250", "p2y=1750"}},
        {TSignalIdent::Temperature, TSignalSource::ch6,
            {"UnitStr=C", "CalType=0", "ZeroValue=0", "p1x=10", "p1y=900"}},
    };
    QStringList lines {"[Instrument]", "Type=1", "SerialNumber=" + serial, "CalDate=" + calDate,
        "Certificate=" + IssueCertificate(calDate, serial),
        "Distance between tip and centre of friction sleeve=80", "Net area ratio=0.8",
        "Net area ratio sleeve=1", "", "[ChannelList]",
        QStringLiteral("Count=%1").arg(channels.size()), ""};
    for (qsizetype i = 0; i < channels.size(); ++i) {
        lines << QStringLiteral("[Signal%1]").arg(i + 1)
              << QStringLiteral("Type=%1").arg(GetSignalNumber(channels[i].ident))
              << "Channel=" + GetSignalChanName(channels[i].source) << channels[i].keys << "";
    }
    return lines;
}

const QString DemoCompany = QStringLiteral("Sondara Demonstration Crew");

// The folder in which the instrument library looks for calibration files, as the settings name it
// (made when missing).
QString instrumentsFolder()
{
    TMainSettings settings;
    TCpt cpt;
    TMainRunState runState;
    ReadSettings(settings, cpt, runState, TSettingsPorts());
    return settings.InstrumentDirStr;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    rtl::TIniFile settings(SettingsFileName());
    // The COM number the program opens for the logger, for the script that links the simulated
    // logger there.
    // Whether a copy of the program runs (exit status 0), for the script that must leave that
    // copy's logger link alone.
    if (app.arguments().contains(QStringLiteral("--program-running"))) {
        sys::TSingleInstanceLock lock(SingleInstanceLockName);
        const bool running = !lock.TryLock();
        std::printf("%s\n", running ? "running" : "not running");
        return running ? 0 : 1;
    }
    if (app.arguments().contains(QStringLiteral("--logger-port"))) {
        std::printf("%d\n",
            settings.ReadInteger(QStringLiteral("Communication"), QStringLiteral("Port"), 1));
        return 0;
    }
    const QString companyKey = QStringLiteral("Company executing the test");
    if (settings.ReadString(QStringLiteral("General"), companyKey, QString()).isEmpty()) {
        settings.WriteString(QStringLiteral("General"), companyKey, DemoCompany);
        std::printf("Demonstration company: %s\n", qPrintable(DemoCompany));
    }
    const QString named =
        settings.ReadString(QStringLiteral("LastCpt"), QStringLiteral("ConeFile"), QString());
    if (!named.isEmpty() && QFileInfo::exists(named)) {
        std::printf("Cone in use: %s\n", qPrintable(named));
        return 0;
    }
    const QString serial = QStringLiteral("DEMO.0001");
    const QString cone = QDir(instrumentsFolder()).filePath(serial + ".CAL");
    const QString calDate = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    try {
        rtl::WriteAnsiFile(cone, demoConeLines(calDate, serial));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Could not write the demonstration cone: %s\n", error.what());
        return 1;
    }
    settings.WriteString(QStringLiteral("LastCpt"), QStringLiteral("ConeFile"), cone);
    std::printf("Demonstration cone selected: %s\n", qPrintable(cone));
    return 0;
}
