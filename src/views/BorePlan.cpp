/*
 * Turns borehole plans from XML, CSV or a worksheet into a TBorePlan, writes plans back as XML,
 * and works out the pixel geometry for showing them. A load by file name parses the input first
 * and then passes the plan through checkedLoad, which refuses one with too many positions or too
 * large a panel. The readers stop one position past the limit, so that check can tell a full plan
 * from an overfull one. Failures come back as message text in the result. Apart from constants
 * nothing is shared between calls.
 */
#include "views/BorePlan.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/workbook/Workbook.h"
#include "record/MySysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString PlanNamespace = QStringLiteral("Sondara");
const QString RootName = QStringLiteral("BorePlan");
const QString BoreholePrefix = QStringLiteral("Borehole");

// Ties a state to its spelling in the plan file; reading and writing both search this one table,
// so the two directions cannot drift apart.
struct StateName
{
    TBoreHoleState state;
    const char *name;
};
// The first entry is also what stateName writes for a state the table lacks, so its place matters.
constexpr StateName StateNames[] = {{TBoreHoleState::BH_not_measured, "Not_measured"},
    {TBoreHoleState::BH_measured, "Measured"},
    {TBoreHoleState::BH_Distortion_measure, "Distortion_measure"}};

int roundPixels(double Value)
{
    return int(rtl::Round(Value));
}

// The plan's extent in pixels one way, unrounded.
double extentPixels(double Min, double Max)
{
    // The two extra units leave room around the markers and keep the extent above zero when all
    // positions share a coordinate: offsets 0 to 3 take 5 units, a single position takes 2.
    return (Max - Min + 2) * PlanUnitPixels;
}

std::optional<double> readNumber(const QString &Text)
{
    double value = 0;
    // The invariant format keeps files readable whatever the user's regional settings. Infinities
    // and NaN are refused because one such value would spoil the bounds of the whole plan.
    if (!rtl::TryStrToFloat(Text, value, rtl::InvariantFormatSettings()) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> readInteger(const QString &Text)
{
    int value = 0;
    if (!rtl::TryStrToInt(Text, value))
        return std::nullopt;
    return value;
}

// The elements of one BoreholeN as the file has them; what is missing stays empty.
struct BoreholeElements
{
    // Optional rather than zero, because a missing coordinate is filled from the previous position
    // while a written 0 must stay 0.
    std::optional<double> x, y, userX, userY;
    std::optional<int> number;
    QString state;
    std::optional<QString> file;
};

// The most positions a reader takes: one past the limit tells a file that holds too many.
constexpr int MaxReadBoreholes = MaxPlanBoreholes + 1;

// The N of "BoreholeN" in 1 .. MaxReadBoreholes, written as the program writes it; else 0.
int boreholeIndex(QStringView LocalName)
{
    if (!LocalName.startsWith(BoreholePrefix))
        return 0;
    const QStringView digits = LocalName.mid(BoreholePrefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Comparing with the number written back refuses spellings such as "Borehole01", which toInt
    // reads as 1, so one index has just one valid name.
    if (!ok || n < 1 || n > MaxReadBoreholes || digits != QString::number(n))
        return 0;
    return n;
}

// Called on the BoreholeN start element and returns on its end element, which lets the caller's
// loop carry on with the next sibling. If a child element is repeated, the last one counts.
BoreholeElements readBorehole(QXmlStreamReader &Xml)
{
    BoreholeElements hole;
    while (Xml.readNextStartElement()) {
        if (Xml.namespaceUri() != PlanNamespace) {
            // Without the skip, the next readNextStartElement would step into this foreign element
            // and take its children for the position's own.
            Xml.skipCurrentElement();
            continue;
        }
        // Copied before the text is read, since readElementText moves the reader on and name()
        // would then describe another token.
        const QString name = Xml.name().toString();
        // Nested elements are passed over; with the default behaviour they would raise an error
        // and the whole file would be refused.
        const QString text = Xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (name == QLatin1String("X-Offset"))
            hole.x = readNumber(text);
        else if (name == QLatin1String("Y-Offset"))
            hole.y = readNumber(text);
        else if (name == QLatin1String("User_X_coordinate"))
            hole.userX = readNumber(text);
        else if (name == QLatin1String("User_Y_coordinate"))
            hole.userY = readNumber(text);
        else if (name == QLatin1String("BoreholeNumber"))
            hole.number = readInteger(text);
        else if (name == QLatin1String("BoreholeState"))
            hole.state = text;
        else if (name == QLatin1String("Boreholefile"))
            hole.file = text;
    }
    return hole;
}

// The match is exact, including case; an empty or unknown name gives the not measured state
// instead of failing the load.
TBoreHoleState stateFromName(const QString &Name)
{
    for (const StateName &s : StateNames) {
        if (Name == QLatin1String(s.name))
            return s.state;
    }
    return TBoreHoleState::BH_not_measured;
}

QString stateName(TBoreHoleState State)
{
    for (const StateName &s : StateNames) {
        if (s.state == State)
            return QString::fromLatin1(s.name);
    }
    return QString::fromLatin1(StateNames[0].name);
}

// A dot counts as the start of an extension only after the last slash of either kind:
// "C:/jobs.old/site" has its dot at 7 and slash at 11, so the extension is appended and the folder
// stays intact. An empty Extension just strips the old one.
QString withExtension(const QString &FileName, const QString &Extension)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    const qsizetype slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return (dot > slash ? FileName.left(dot) : FileName) + Extension;
}

QString tooLargeMessage(const QString &FileName)
{
    return _("The borehole plan is too large to show:") + QLatin1Char(' ') + FileName;
}

QString tooManyMessage(const QString &FileName)
{
    // The limit is filled in before the file name is added, so a "%1" within the name is left
    // alone.
    return _("A borehole plan holds at most %1 test positions; this file holds more:")
               .arg(MaxPlanBoreholes) +
        QLatin1Char(' ') + FileName;
}

// A loaded plan that the window cannot show, or that holds more positions than a plan may,
// changes nothing.
TBorePlanLoad checkedLoad(TBorePlan &&Plan, const QString &FileName)
{
    TBorePlanLoad load;
    // The count is tested first; on either refusal the returned plan stays empty and only the
    // message is set.
    if (Plan.Boreholes.size() > std::size_t(MaxPlanBoreholes)) {
        load.Error = tooManyMessage(FileName);
        return load;
    }
    if (!Plan.fitsPanel()) {
        load.Error = tooLargeMessage(FileName);
        return load;
    }
    load.Loaded = true;
    load.Plan = std::move(Plan);
    return load;
}

} // namespace

std::uint32_t BoreHoleStateColor(TBoreHoleState State)
{
    switch (State) {
    case TBoreHoleState::BH_measured:
        return BoreHoleMeasuredColor;
    case TBoreHoleState::BH_Distortion_measure:
        return BoreHoleDistortionColor;
    case TBoreHoleState::BH_not_measured:
        break;
    }
    return BoreHoleNotMeasuredColor;
}

void TPlanBounds::widen(double X, double Y)
{
    minX = std::min(minX, X);
    maxX = std::max(maxX, X);
    minY = std::min(minY, Y);
    maxY = std::max(maxY, Y);
}

TPlanBounds TBorePlan::bounds() const
{
    TPlanBounds b;
    for (const TBoreHoleData &hole : Boreholes)
        b.widen(hole.f_X_Offset, hole.f_Y_Offset);
    return b;
}

// Compares in floating point, so offsets very far apart are refused here before panelSize has to
// convert the extent to int.
bool TBorePlan::fitsPanel() const
{
    if (Boreholes.empty())
        return true;
    const TPlanBounds b = bounds();
    // Rounding may add half a pixel.
    return extentPixels(b.minX, b.maxX) < MaxPlanPanelPixels &&
        extentPixels(b.minY, b.maxY) < MaxPlanPanelPixels;
}

QSize TBorePlan::panelSize() const
{
    // Without positions there are no bounds to measure, so the panel gets a fixed size.
    if (Boreholes.empty())
        return {100, 100};
    const TPlanBounds b = bounds();
    return {roundPixels(extentPixels(b.minX, b.maxX)), roundPixels(extentPixels(b.minY, b.maxY))};
}

// Gives the marker's top left corner within the panel. Plan Y grows upwards and widget Y
// downwards, so the height is counted back from the bottom: the lowest position sits one marker
// size above the edge, and one 2 units higher is drawn 2 * PlanUnitPixels further up.
QPoint BoreHoleMarkerPosition(const TBoreHoleData &Hole, const TPlanBounds &Bounds, int PanelHeight)
{
    return {roundPixels((Hole.f_X_Offset - Bounds.minX) * PlanUnitPixels),
        PanelHeight - BoreHoleMarkerSize -
            roundPixels((Hole.f_Y_Offset - Bounds.minY) * PlanUnitPixels)};
}

QString BoreHoleHint(const TBoreHoleData &Hole)
{
    // The hint is for reading on screen, so it follows the user's number format, unlike the files.
    const rtl::TFormatSettings &fs = rtl::UserFormatSettings();
    return QStringLiteral("Bore hole : ") + QString::number(Hole.f_BoreholeNumber) +
        QStringLiteral(" x Offset = ") + rtl::FloatToStr(Hole.f_X_Offset, fs) +
        QStringLiteral(" y Offset = ") + rtl::FloatToStr(Hole.f_Y_Offset, fs) +
        QStringLiteral(" (X = ") + rtl::FloatToStr(Hole.f_User_X_coordinate, fs) +
        QStringLiteral(" Y= ") + rtl::FloatToStr(Hole.f_User_Y_coordinate, fs) +
        QStringLiteral(" )");
}

// Plan is assigned only after the whole plan element has been read without error, so on false the
// caller's plan is unchanged.
bool ReadBorePlanXML(QIODevice &Device, TBorePlan &Plan)
{
    QXmlStreamReader xml(&Device);
    if (!xml.readNextStartElement() || xml.name() != RootName ||
        xml.namespaceUri() != PlanNamespace)
        return false;
    // Indexed once by number, so finding Borehole1, Borehole2, ... costs nothing per position.
    QHash<int, BoreholeElements> byNumber;
    while (xml.readNextStartElement()) {
        const int n = xml.namespaceUri() == PlanNamespace ? boreholeIndex(xml.name()) : 0;
        // The first element of a given number wins; later duplicates and foreign elements are
        // skipped whole.
        if (n == 0 || byNumber.contains(n)) {
            xml.skipCurrentElement();
            continue;
        }
        byNumber.insert(n, readBorehole(xml));
    }
    // The loops above end in the same way on an error as at a closing tag, so a truncated file is
    // noticed only here.
    if (xml.hasError())
        return false;

    // A value that is missing or does not read is the previous position's.
    TBoreHoleData previous;
    std::vector<TBoreHoleData> holes;
    // Positions come out in index order whatever their order in the file, and the first gap ends
    // the plan: with Borehole1, 2 and 4, only 1 and 2 are taken.
    for (int n = 1; byNumber.contains(n); ++n) {
        const BoreholeElements &e = *byNumber.constFind(n);
        TBoreHoleData hole;
        hole.f_X_Offset = e.x.value_or(previous.f_X_Offset);
        hole.f_Y_Offset = e.y.value_or(previous.f_Y_Offset);
        hole.f_User_X_coordinate = e.userX.value_or(previous.f_User_X_coordinate);
        hole.f_User_Y_coordinate = e.userY.value_or(previous.f_User_Y_coordinate);
        hole.f_BoreholeNumber = e.number.value_or(previous.f_BoreholeNumber);
        // State and file are not inherited: a position without them must not pass for measured
        // because the one before it was.
        hole.f_BoreHoleState = stateFromName(e.state);
        hole.f_Boreholefile = e.file.value_or(QString());
        holes.push_back(hole);
        // Keeps the filled-in values, so they carry across several positions: if Borehole1 has X 3
        // and the next two have none, all three get 3.
        previous = hole;
    }
    Plan.Boreholes = std::move(holes);
    return true;
}

void WriteBorePlanXML(QIODevice &Device, const TBorePlan &Plan)
{
    QXmlStreamWriter xml(&Device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    // Must come before the root element so the declaration lands on it and the elements are
    // written without a prefix.
    xml.writeDefaultNamespace(PlanNamespace);
    xml.writeStartElement(PlanNamespace, RootName);
    const auto number = [&xml](const QString &Name, double Value) {
        xml.writeTextElement(PlanNamespace, Name, MyFloatToStrF(Value, 6));
    };
    int index = 0;
    for (const TBoreHoleData &hole : Plan.Boreholes) {
        // Numbered by place in the plan, not by f_BoreholeNumber, because the reader needs an
        // unbroken run from 1.
        xml.writeStartElement(PlanNamespace, BoreholePrefix + QString::number(++index));
        number(QStringLiteral("X-Offset"), hole.f_X_Offset);
        number(QStringLiteral("Y-Offset"), hole.f_Y_Offset);
        number(QStringLiteral("User_X_coordinate"), hole.f_User_X_coordinate);
        number(QStringLiteral("User_Y_coordinate"), hole.f_User_Y_coordinate);
        xml.writeTextElement(PlanNamespace, QStringLiteral("BoreholeNumber"),
            QString::number(hole.f_BoreholeNumber));
        xml.writeTextElement(
            PlanNamespace, QStringLiteral("BoreholeState"), stateName(hole.f_BoreHoleState));
        // Left out when there is no file. Otherwise the name is written with the extension .MVO in
        // place of its own, so that is what a later load returns.
        if (!hole.f_Boreholefile.isEmpty())
            xml.writeTextElement(PlanNamespace, QStringLiteral("Boreholefile"),
                withExtension(hole.f_Boreholefile, QStringLiteral(".MVO")));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

TBorePlanLoad LoadBorePlanFile(const QString &FileName)
{
    QFile file(FileName);
    // A missing file gives neither a plan nor a message, which lets callers tell it from a file
    // that is no plan.
    if (!file.exists())
        return {};
    TBorePlan plan;
    if (!file.open(QIODevice::ReadOnly) || !ReadBorePlanXML(file, plan)) {
        TBorePlanLoad load;
        load.Error = _("This file is not a borehole plan:") + QLatin1Char(' ') + FileName;
        return load;
    }
    return checkedLoad(std::move(plan), FileName);
}

QString SaveBorePlanFile(const QString &FileName, const TBorePlan &Plan)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the old plan whole.
    QSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) {
        WriteBorePlanXML(file, Plan);
        if (file.commit())
            return {};
    }
    return _("The borehole plan could not be saved:") + QLatin1Char(' ') + FileName +
        QStringLiteral("\n") + file.errorString();
}

QStringList GetNumbersFromString(const QString &Input)
{
    // A single comma in the line makes the comma the separator, so decimals need a point even
    // between semicolons: "7;1,5;2" splits into "7;1" and "5;2".
    return Input.split(Input.contains(u',') ? u',' : u';');
}

TBorePlanLoad ReadBorePlanCSV(QIODevice &Device)
{
    TBorePlan plan;
    while (!Device.atEnd() && plan.Boreholes.size() < std::size_t(MaxReadBoreholes)) {
        // Only digits, signs and points matter; any other byte just makes a field fail.
        const QString line = QString::fromLatin1(Device.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList numbers = GetNumbersFromString(line);
        // Columns beyond the third are ignored, and shorter lines are passed over without a
        // message.
        if (numbers.size() < 3)
            continue;
        const std::optional<int> number = readInteger(numbers[0]);
        const std::optional<double> x = readNumber(numbers[1]);
        const std::optional<double> y = readNumber(numbers[2]);
        // All three fields must read, which also drops a line of column titles.
        if (!number || !x || !y)
            continue;
        TBoreHoleData hole;
        hole.f_BoreholeNumber = *number;
        hole.f_User_X_coordinate = *x;
        hole.f_User_Y_coordinate = *y;
        plan.Boreholes.push_back(hole);
    }
    // Offsets need the smallest coordinates, known only once every line is read, hence the second
    // pass: X values 100 and 103 become offsets 0 and 3.
    TPlanBounds user;
    for (const TBoreHoleData &hole : plan.Boreholes)
        user.widen(hole.f_User_X_coordinate, hole.f_User_Y_coordinate);
    for (TBoreHoleData &hole : plan.Boreholes) {
        hole.f_X_Offset = hole.f_User_X_coordinate - user.minX;
        hole.f_Y_Offset = hole.f_User_Y_coordinate - user.minY;
    }
    TBorePlanLoad load;
    // A file without a single usable line still counts as loaded, with an empty plan; the caller
    // has to test for that.
    load.Loaded = true;
    load.Plan = std::move(plan);
    return load;
}

TBorePlanLoad LoadBorePlanCSVFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TBorePlanLoad load;
        load.Error = _("The file can not be read:") + QLatin1Char(' ') + FileName;
        return load;
    }
    TBorePlanLoad load = ReadBorePlanCSV(file);
    return checkedLoad(std::move(load.Plan), FileName);
}

// Takes X offset, Y offset and position number from columns 1 to 3, starting at row 1. A bad row
// stops the reading, but the rows before it stay in the plan beside the message.
TBorePlanLoad BorePlanFromWorksheet(const workbook::Worksheet &Sheet)
{
    using Kind = workbook::Cell::Kind;
    TBorePlanLoad load;
    load.Loaded = true;
    const auto offset = [&Sheet](int Row, int Column, double &Value) {
        const workbook::Cell &cell = Sheet.cell(Row, Column);
        if (cell.kind == Kind::Number) {
            Value = cell.number;
            return true;
        }
        // An empty cell therefore counts as offset 0, while text must read as a finite number.
        Value = 0;
        return cell.kind == Kind::Empty ||
            (rtl::TryStrToFloat(cell.text, Value, rtl::InvariantFormatSettings()) &&
                std::isfinite(Value));
    };
    for (int row = 1;
         row <= workbook::MaxRows && load.Plan.Boreholes.size() < std::size_t(MaxReadBoreholes);
         ++row) {
        // The first row without a position number ends the list, whatever stands below it.
        const QString number = Sheet.cell(row, 3).text;
        if (number.isEmpty())
            break;
        TBoreHoleData hole;
        if (!offset(row, 1, hole.f_X_Offset) || !offset(row, 2, hole.f_Y_Offset)) {
            load.Error = _("The offset in row %1 is not a number.").arg(row);
            break;
        }
        if (!rtl::TryStrToInt(number, hole.f_BoreholeNumber)) {
            load.Error =
                _("The position number in row %1 is not a whole number: %2").arg(row).arg(number);
            break;
        }
        // Reached only when all three cells have read, so a half-filled position is never added.
        load.Plan.Boreholes.push_back(hole);
    }
    return load;
}

TBorePlanLoad LoadBorePlanExcelFile(const QString &FileName)
{
    workbook::Worksheet sheet;
    const QString problem = workbook::ReadFirstWorksheet(FileName, sheet);
    if (!problem.isEmpty()) {
        TBorePlanLoad load;
        load.Error = problem;
        return load;
    }
    TBorePlanLoad load = BorePlanFromWorksheet(sheet);
    TBorePlanLoad checked = checkedLoad(std::move(load.Plan), FileName);
    // checkedLoad starts a fresh result, so the message about a bad row is put back here. Loaded
    // together with an Error means the import stopped part way; a refusal by the check keeps its
    // own message.
    if (checked.Loaded && !load.Error.isEmpty())
        checked.Error = load.Error;
    return checked;
}

QString BorePlanImportXMLName(const QString &ImportFile, rtl::TDateTime Now)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    rtl::DecodeDate(Now, year, month, day);
    rtl::DecodeTime(Now, hour, minute, second, ms);
    const QFileInfo info(ImportFile);
    // Cut from the given path as text, so the folder keeps its form and its closing separator.
    const QString folder = ImportFile.left(ImportFile.size() - info.fileName().size());
    // The numbers are not padded, so 9:05 becomes "95", and 1:11 and 11:1 both give "111"; the
    // numbering below separates names that coincide.
    const QString stem = folder +
        QStringLiteral("%1-%2-%3_%4%5").arg(year).arg(month).arg(day).arg(hour).arg(minute) +
        withExtension(info.fileName(), QString());
    const auto taken = [](const QString &Name) {
        const QFileInfo file(Name);
        return file.exists() && !file.isDir();
    };
    QString name = stem + QStringLiteral(".XML");
    // Counts from 2, as the plain name is the first: "stem.XML", then "stem (2).XML", up to the
    // first free one.
    for (int n = 2; taken(name); ++n)
        name = stem + QStringLiteral(" (%1).XML").arg(n);
    return name;
}
