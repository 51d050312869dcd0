// The borehole plan without its window: the test positions, where each one sits on the plan
// panel, the BorePlan XML file, and the CSV import.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <vector>

class QIODevice;
namespace workbook {
class Worksheet;
}

enum class TBoreHoleState : std::uint8_t { BH_not_measured, BH_measured, BH_Distortion_measure };

// One numbered test position of the plan.
struct TBoreHoleData
{
    TBoreHoleState f_BoreHoleState = TBoreHoleState::BH_not_measured;
    // Plan units (metres in practice); Y counts upwards.
    double f_X_Offset = 0;
    double f_Y_Offset = 0;
    double f_User_X_coordinate = 0;
    double f_User_Y_coordinate = 0;
    int f_BoreholeNumber = 0;
    // The sounding measured here; empty until measured.
    QString f_Boreholefile;

    bool operator==(const TBoreHoleData &) const = default;
};

// Fill colours of the markers (0x00BBGGRR).
constexpr std::uint32_t BoreHoleNotMeasuredColor = 0xFFFFFF;
constexpr std::uint32_t BoreHoleMeasuredColor = 0x4F5491;
constexpr std::uint32_t BoreHoleDistortionColor = 0xFF00FF;
// The position chosen for the next sounding; never saved.
constexpr std::uint32_t BoreHoleChosenColor = 0x00FF00;
std::uint32_t BoreHoleStateColor(TBoreHoleState State);

// Pixels per plan unit, and the size of a marker.
constexpr int PlanUnitPixels = 25;
constexpr int BoreHoleMarkerSize = 30;
// A plan holds at most this many positions. A file with more, imported or opened, is refused
// whole: a plan cut short would be saved over the file at the end of the next sounding. The readers
// read one position more at most, which tells such a file.
constexpr int MaxPlanBoreholes = 10000;
// The largest widget the window system takes, each way.
constexpr int MaxPlanPanelPixels = 16777215;

// The smallest and largest offsets of a plan: the first position's, widened by the others. Site
// coordinates (a UTM easting with its zone, 32691234.5) are offsets like any other.
struct TPlanBounds
{
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void widen(double X, double Y);
};

struct TBorePlan
{
    std::vector<TBoreHoleData> Boreholes;

    TPlanBounds bounds() const;
    // The plan panel: (largest − smallest offset + 2) plan units each way, so every marker and a
    // margin fit; an empty plan is 100 × 100.
    QSize panelSize() const;
    // False when the panel would exceed what the window system can show.
    bool fitsPanel() const;
};

// Top-left corner of a marker on a plan panel of PanelHeight pixels. Offsets are measured from the
// plan's smallest ones, so a plan in site coordinates or with negative offsets stays on the panel.
QPoint BoreHoleMarkerPosition(
    const TBoreHoleData &Hole, const TPlanBounds &Bounds, int PanelHeight);

// The marker's hint: its number, offsets and user coordinates in the user's number format.
QString BoreHoleHint(const TBoreHoleData &Hole);

// What a load gives. Loaded is false when nothing changes (no file, or Error says why); an import
// that fails part way is Loaded with the positions read so far and an Error.
struct TBorePlanLoad
{
    bool Loaded = false;
    TBorePlan Plan;
    QString Error;
};

// Reads a BorePlan document: the root "BorePlan" in the namespace "Sondara" with Borehole1,
// Borehole2, ... up to the first one missing or one past MaxPlanBoreholes. Numbers that do not read
// take the previous position's value (0 for the first). False when the text is not well-formed XML
// or its root is not a plan.
bool ReadBorePlanXML(QIODevice &Device, TBorePlan &Plan);
// Writes Plan as a BorePlan document, numbers with "." and six decimals.
void WriteBorePlanXML(QIODevice &Device, const TBorePlan &Plan);
// A missing file is not Loaded and has no Error; nor is a file of more than MaxPlanBoreholes
// positions, which has one.
TBorePlanLoad LoadBorePlanFile(const QString &FileName);
// Saves whole or not at all: the old file stays until the new one is complete. Empty on success,
// else the message to show.
QString SaveBorePlanFile(const QString &FileName, const TBorePlan &Plan);

// Splits a CSV line at every "," when it has one, else at every ";".
QStringList GetNumbersFromString(const QString &Input);
// One position per line: number, X, Y, numbers with ".". Lines that do not give an integer and
// two numbers (headers, empty lines) are skipped. Offsets count from the smallest X and Y; the
// values themselves are the user coordinates.
TBorePlanLoad ReadBorePlanCSV(QIODevice &Device);
TBorePlanLoad LoadBorePlanCSVFile(const QString &FileName);

// The first worksheet of a workbook, from row 1: the X offset in column 1, the Y offset in column
// 2 (empty cells are 0) and the position number as column 3 shows it, up to the first row whose
// column 3 is empty. A number that is not whole, or an offset that is not a number, ends the
// import with an Error and the positions read before it.
TBorePlanLoad BorePlanFromWorksheet(const workbook::Worksheet &Sheet);
// A workbook that cannot be read is not Loaded.
TBorePlanLoad LoadBorePlanExcelFile(const QString &FileName);

// The plan file an import writes beside its source: the source's folder, the date and time
// without leading zeros, and the source's name with ".XML" (2024-3-5_97plan.XML). An import never
// saves over a file: where that name is taken, " (2)", " (3)", ... goes before ".XML" (at 01:15
// and at 11:05 the time reads "115" alike). A folder of the name takes none: the save says so.
QString BorePlanImportXMLName(const QString &ImportFile, rtl::TDateTime Now);
