/*
 * Writes one GEF file for each dissipation test of a sounding. WritePPDGEFFiles walks the tests
 * and hands each to WriteDispGefFile, which opens a document, has it filled and writes it to disk.
 * The filling goes through writeDocument: table size first, then header, scan range, columns,
 * reference records and one data row per sample. Header values come partly from the sounding and
 * partly from the shared MainSettings, which must be set beforehand. Exceptions are held back
 * until the file is written and the remaining tests have had their turn.
 */
#include "formats/GefDissipationFiles.h"

#include "formats/FormatsLog.h"
#include "formats/GefRoutines.h"
#include "platform/gef/GefDocument.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"

#include <exception>

namespace {

using S = TSignalIdent;

// GEF's quantity numbers of the dissipation file's columns.
constexpr int ElapsedTimeQuantity = 12;
constexpr int TipResistanceQuantity = 2;

// The number follows the filter position in the settings. The dissipation import accepts all
// three, looking for 6 first, then 5, then 7.
int porePressureQuantity(TPositionPPfilter Position)
{
    switch (Position) {
    case TPositionPPfilter::pf_U1:
        return 5;
    case TPositionPPfilter::pf_U3:
        return 7;
    case TPositionPPfilter::pf_U2:
        break;
    }
    // Reached for pf_U2 and for a value outside the enumeration, so the column has a pore pressure
    // number in either case.
    return 6;
}

// The import looks for the parent in the dissipation file's own folder, so a reference that kept
// its folder would not be found there.
QString fileNamePart(const QString &path)
{
    // lastIndexOf gives -1 for a separator that is absent, so a bare name starts at 0 and stays
    // whole. In "C:\a/b.gef" the separators are at 2 and 4, and the text from 5 on is "b.gef".
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

void writeHeader(gef::GefDocument &Gef, const TPPDTest &Test, const TCpt &ACpt)
{
    const TMainSettings &settings = *MainSettings;
    Gef.set_os(QStringLiteral("WIN32"));
    // The parent keeps its depth in metres, as the CPT file's child records do.
    Gef.set_parent(fileNamePart(ACpt.FFileName), rtl::DecimalOfSingle(float(Test.FDepth / 100.0)),
        QStringLiteral("m"), _("penetration length"), 1, QString());
    Gef.set_projectid(ACpt.F_JobNumber, QString(), QString());
    Gef.set_testid(rtl::IntToStr(Test.FNumber));
    Gef.set_companyid(
        settings.Company_executing, settings.CompanyAddressStr, settings.CompanyLandCode);
    // The file date is the day the sounding started, not that of the test or of writing.
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(ACpt.F_StartDate, year, month, day);
    Gef.set_filedate(year, month, day);
    Gef.set_fileowner(settings.Company_executing);
    Gef.set_reportcode(QStringLiteral("GEF-DISS-Report"), 1, 0, 0, QString());
    Gef.set_procedurecode(QStringLiteral("GEF-CPT-Report"), 1, 1, 0, QStringLiteral("-"));

    Gef.set_measurementtext(3, ACpt.F_Location, NameLocationStr);
    Gef.set_measurementtext(4, GetVirtualConeTypeStrRout(&ACpt), ConeTypeSerialStr);
    Gef.set_measurementtext(5, GetPenetrationEquipmentStr(ACpt), PenetraEquipStr);
    Gef.set_measurementtext(6, ISO22476klasse1Str, AppliesStandardStr);
    Gef.set_measurementtext(9, _("ground level"), _("fixed horizontal reference level"));

    const TConeInfoObject &cone = ACpt.F_ConeInformation;
    // An FArea of 10 is written as 1000 mm². Without a calibration for channel 1 the record is
    // still written, with area 0.
    const float area = cone.F_Channel1Cal ? float(cone.F_Channel1Cal->FArea * 100) : 0.0F;
    Gef.set_measurementvar(1, area, QString::fromUtf8("mm²"), _("nom. surface area cone tip"));
    if (GetASignal(&ACpt, S::u2)) {
        // The net area ratios of the two electric cone designs.
        if (cone.F_ConeType == TConeType::ctSubtraction)
            Gef.set_measurementvar(3, 0.85F, QStringLiteral("-"), AreaQuotientStr);
        else if (cone.F_ConeType == TConeType::ctCompression)
            Gef.set_measurementvar(3, 0.81F, QStringLiteral("-"), AreaQuotientStr);
    }
    Gef.set_measurementvar(12, 0, QStringLiteral("-"), _("electrical penetration test"));
    if (ACpt.F_PreDrill != 0 && settings.DepthStart == TDepthStart::dsPreDrillDepth)
        Gef.set_measurementvar(13, ACpt.F_PreDrill, QStringLiteral("m"), _("pre-excavated depth"));
    // GetWaterLevelValue reads a comma as a point, so "1,25" gives 1.25; text that is no number
    // gives 0.
    if (!ACpt.FWaterLevel.isEmpty())
        Gef.set_measurementvar(14, float(GetWaterLevelValue(ACpt)), QStringLiteral("m"),
            _("groundwater level with respect to datum in ZID"));
}

// A null Temperature leaves out column 4. The choice must agree with the column count and the
// cells in writeDocument, which test the same pointer.
void writeColumns(gef::GefDocument &Gef, const TSignal *Temperature)
{
    const TMainSettings &settings = *MainSettings;
    // Time, pore pressure and tip resistance stand in columns 1, 2 and 3, the places where the
    // import falls back when it finds no matching quantity number.
    Gef.set_columninfo(1, QStringLiteral("s"), _("Time"), ElapsedTimeQuantity);
    Gef.set_columninfo(2, QStringLiteral("MPa"), _("Pore pressure"),
        porePressureQuantity(settings.PositionPPfilter));
    Gef.set_columninfo(3, QStringLiteral("MPa"), _("Tip resistance"), TipResistanceQuantity);
    if (Temperature)
        Gef.set_columninfo(
            4, QString::fromUtf8("°C"), TemperatureStr, GetQunatityNumber(Temperature));
}

void writeReference(gef::GefDocument &Gef, const TCpt &ACpt)
{
    const TMainSettings &settings = *MainSettings;
    if (settings.ZIDNumber == 0)
        Gef.set_measurementtext(8, settings.OwnRefLevelValueStr, _("own reference level"));
    // x east-west and y north-south whatever the system, as in the CPT file.
    if (settings.UseXYCoor) {
        Gef.set_xyid(
            settings.XYIDNumber, settings.CoorEastWest, settings.CoorNorthSouth, 0.05, 0.05);
        if (settings.XYIDNumber == 0)
            Gef.set_measurementtext(7, settings.OwnCoorSysValueStr, _("own coordinate system"));
    } else {
        // Without coordinates a fixed record with zero coordinates is written, whatever system
        // number the settings hold.
        Gef.set_xyid(31000, 0, 0, 1.0, 1.0);
    }
    Gef.set_zid(settings.ZIDNumber, rtl::DecimalOfSingle(ACpt.F_GroundLevel), 0.001);
}

void writeDocument(gef::GefDocument &Gef, const TPPDTest &Test, const TCpt &ACpt)
{
    const TSignal *temperature = GetASignal(&ACpt, S::Temperature);
    // This one count sizes the table, sets the last scan and ends the loop. The import rejects a
    // file whose last scan exceeds its number of records, so the three must stay equal.
    const auto rows = int(Test.FPPDVarsList.size());
    Gef.init_gef_for_editing(temperature ? 4 : 3, rows);
    writeHeader(Gef, Test, ACpt);
    Gef.set_firstscan(1);
    Gef.set_lastscan(rows);
    writeColumns(Gef, temperature);
    writeReference(Gef, ACpt);
    for (int row = 1; row <= rows; ++row) {
        // Rows count from 1 and the list from 0: row 1 takes element 0.
        const TDispValue &sample = Test.FPPDVarsList[std::size_t(row - 1)];
        // Ticks become seconds through the test itself, since its start tick is the zero point.
        // With a start at tick 0, as the import sets it, tick 5000 is 5 s.
        Gef.set_data(1, row, double(Test.CalcTimeInSec(sample.F_TickCount)));
        Gef.set_data(2, row, sample.F_Value);
        Gef.set_data(3, row, sample.F_QcValue);
        if (temperature)
            Gef.set_data(4, row, sample.F_Temperature);
    }
}

} // namespace

namespace formats {

bool WriteDispGefFile(const TPPDTest &ADissipation, const TCpt &ACpt, const QString &FileName,
    const QString & /*ParentFileName*/)
{
    if (ADissipation.FPPDVarsList.empty())
        return false;
    gef::GefDocument Gef;
    Gef.init_gef();
    InitGefStrings();
    std::exception_ptr failure;
    try {
        writeDocument(Gef, ADissipation, ACpt);
    } catch (...) {
        // Holding the exception here lets the writing and freeing below run before the caller
        // hears of it.
        failure = std::current_exception();
    }
    // Whatever was set reaches the file, also after a failed step.
    Gef.write_gef(FileName);
    Gef.free_gef();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

bool WritePPDGEFFiles(TCpt &ACpt)
{
    std::exception_ptr firstFailure;
    for (const std::unique_ptr<TPPDTest> &test : ACpt.FPPDList) {
        if (!test)
            continue;
        // One test's failure must not cost the others their files.
        try {
            // The result is ignored: a test without samples gives false, gets no file and does not
            // count as a failure.
            WriteDispGefFile(*test, ACpt, test->FPPDMRVFileName, QStringLiteral("test"));
        } catch (...) {
            // The first failure goes to the caller; the log keeps the others.
            if (!firstFailure)
                firstFailure = std::current_exception();
            else
                qCCritical(lcFormats).noquote() << "Dissipation GEF file" << test->FPPDMRVFileName
                                                << "not written:" << rtl::CaughtExceptionText();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    // The length of the list decides, not the number of files written, so a sounding whose tests
    // all lack samples still gives true.
    return !ACpt.FPPDList.empty();
}

} // namespace formats
