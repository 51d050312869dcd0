#include "formats/GefDissipationImport.h"

#include "formats/FormatsLog.h"
#include "formats/GEF_Import.h"
#include "formats/PPDReadTarget.h"
#include "platform/gef/GefDocument.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/FileNameCase.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <vector>

namespace {

// The first column holding one of the quantity numbers, in the order given; Otherwise when
// none does.
int columnOf(const gef::GefDocument &Gef, std::initializer_list<int> Quantities, int Otherwise)
{
    for (const int quantity : Quantities)
        for (int c = 1; c <= Gef.get_column(); ++c)
            if (Gef.get_columninfo_flag(c) == 1 && Gef.get_columninfo_nummer(c) == quantity)
                return c;
    return Otherwise;
}

struct Columns
{
    int time;
    int qc; // 0: none
    int porePressure;
};

Columns columnsOf(const gef::GefDocument &Gef)
{
    const int n = Gef.get_column();
    return {
        columnOf(Gef, {12}, 1), columnOf(Gef, {2}, n >= 3 ? 3 : 0), columnOf(Gef, {6, 5, 7}, 2)};
}

bool isDissipationReport(const gef::GefDocument &Gef)
{
    return Gef.get_reportcode_flag() == 1 &&
        Gef.get_reportcode_code().contains(QLatin1String("DIS"));
}

// The samples of rows First..Last; false when a row's time or pore pressure is no number.
bool readSamples(const gef::GefDocument &Gef, int First, int Last, std::vector<TDispValue> &Samples)
{
    const Columns columns = columnsOf(Gef);
    for (int row = First; row <= Last; ++row) {
        if (Gef.get_data_flag(columns.time, row) != 1 ||
            Gef.get_data_flag(columns.porePressure, row) != 1)
            return false;
        const double seconds = Gef.get_data(columns.time, row);
        // A time no test can have (negative, past the tick counter's range) is damage.
        if (seconds < 0 || seconds > 4294967.0)
            return false;
        TDispValue sample;
        sample.F_Value = Gef.get_data(columns.porePressure, row);
        sample.F_QcValue = columns.qc > 0 && Gef.get_data_flag(columns.qc, row) == 1
            ? Gef.get_data(columns.qc, row)
            : 0.0;
        // Milliseconds from a start at tick 0, so the test gives its seconds back.
        sample.F_TickCount = std::uint32_t(rtl::Round(seconds)) * 1000U;
        Samples.push_back(sample);
    }
    return true;
}

// The cone of the parent CPT file beside FName: "type.serial", or "." without one. A parent that
// is there but is no CPT file the reader can open is told (once, as what it is for this test);
// the test is shown without it.
QString parentCone(const gef::GefDocument &Gef, const QString &FName)
{
    if (Gef.get_parent_flag() != 1)
        return QStringLiteral(".");
    const QString parent =
        ExistingFileIgnoringCase(QFileInfo(FName).absolutePath(), Gef.get_parent_reference());
    if (parent.isEmpty())
        return QStringLiteral(".");
    TCpt sounding;
    bool read = false;
    try {
        read = ReadGEFFileAndMakeACPT(nullptr, parent, sounding);
    } catch (const rtl::Exception &) {
        read = false;
    }
    if (!read) {
        vcl::MessageDlg(_("The CPT file %1 that this dissipation test names is no CPT file that "
                          "can be opened; the test is shown without it.")
                            .arg(QFileInfo(parent).fileName()),
            vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
        return QStringLiteral(".");
    }
    const TConeInfoObject &cone = sounding.F_ConeInformation;
    return cone.F_MRVConeTypeStr + QLatin1Char('.') + cone.F_ConeSerialnr;
}

bool readDissipation(TPPDReadTarget *ChartForm, const QString &FName, TPPDTest &APPDTest)
{
    if (!QFileInfo(FName).isFile())
        return false;
    gef::GefDocument Gef;
    if (!Gef.read_gef(FName) || Gef.get_gefid_flag() != 1 || Gef.get_column_flag() != 1)
        return false;
    if (!isDissipationReport(Gef)) {
        vcl::MessageDlg(_("The file is not a GEF dissipation file."), vcl::TMsgDlgType::mtError,
            {vcl::TMsgDlgBtn::mbOK});
        return false;
    }
    const int first = Gef.get_firstscan_flag() == 1 ? std::max(1, Gef.get_firstscan()) : 1;
    if (Gef.get_lastscan_flag() != 1)
        return false;
    const int last = Gef.get_lastscan();
    if (last > Gef.get_scancount())
        return false; // cut off
    std::vector<TDispValue> samples;
    if (!readSamples(Gef, first, last, samples))
        return false;

    const QString cone = parentCone(Gef, FName);
    bool isNumber = false;
    const int number = Gef.get_testid().trimmed().toInt(&isNumber);
    APPDTest.FNumber = isNumber ? number : 0;
    APPDTest.FProjectID = Gef.get_projectid_flag() == 1 ? Gef.get_projectid_type() : QString();
    APPDTest.FStartTickCount = 0;
    QString parentName;
    if (Gef.get_parent_flag() == 1) {
        APPDTest.FDepth = rtl::SingleOr(Gef.get_parent_value() * 100, 0); // metres in the file
        parentName = Gef.get_parent_reference();
        APPDTest.F_CPTFileName = parentName;
    }
    if (ChartForm) {
        ChartForm->PPDStatusBar(cone, rtl::IntToStr(APPDTest.FNumber), APPDTest.FProjectID,
            rtl::FloatToStrF(APPDTest.FDepth / 100.0, rtl::TFloatFormat::ffFixed, 15, 2,
                rtl::UserFormatSettings()));
        ChartForm->PPDCPTFile(parentName);
        ChartForm->Viewqc_ppd();
    }
    for (const TDispValue &sample : samples) {
        APPDTest.AddPPRec(sample);
        if (ChartForm)
            ChartForm->AddPP_qcPoint(double(APPDTest.CalcTimeInSec(sample.F_TickCount)),
                sample.F_Value, sample.F_QcValue);
    }
    return true;
}

} // namespace

namespace formats {

bool ReadGEFFileAndMakeAPPD(TPPDReadTarget *ChartForm, const QString &FName, TPPDTest &APPDTest)
{
    try {
        return readDissipation(ChartForm, FName, APPDTest);
    } catch (const std::exception &) {
        // A damaged file never ends the program.
        qCWarning(lcFormats).noquote()
            << "Dissipation GEF file" << FName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

} // namespace formats
