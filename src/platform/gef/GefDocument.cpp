// A GEF document's records and data table: making the table, the setters and the getters.
#include "platform/gef/GefDocument.h"

#include "platform/gef/GefNumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gef {

namespace {

// A whole number from a field's number; values beyond int's range stop at its ends.
int toInt(double value)
{
    // Clamped before the cast, since casting a double outside int's range is undefined. The
    // fraction is cut, so 3.9 gives 3, while integer() rounds it to 4.
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
        double(std::numeric_limits<int>::max())));
}

QString twoDigits(int value)
{
    // Two is the least width: 7 becomes "07", and 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// Drops the header records and void values along with the table, and switches the automatic report
// format off again.
void GefDocument::init_gef()
{
    singles.clear();
    numbered.clear();
    cells.clear();
    rowCount = 0;
    tableColumns = 0;
    singleColumns.clear();
    reportFormatOfData = false;
    voids.clear();
}

// Replaces the whole table with unset cells: 3 columns and 10 scans give 30 of them. Header
// records and column voids stay, so this may be called after those are set.
void GefDocument::init_gef_for_editing(int columns, int scans)
{
    tableColumns = std::clamp(columns, 0, MaxColumns);
    rowCount = std::clamp(scans, 0, MaxScans);
    cells.assign(std::size_t(rowCount) * std::size_t(tableColumns), Unset);
    singleColumns.assign(std::size_t(tableColumns), false);
}

void GefDocument::widen(int columns)
{
    // The table never narrows, so a smaller width leaves it as it is.
    if (columns <= tableColumns)
        return;
    // A new width moves the start of each row after the first, so the rows are copied one by one.
    // Going from 2 to 3 columns, the first cell of row 2 moves from index 2 to index 3.
    std::vector<double> wider(std::size_t(rowCount) * std::size_t(columns), Unset);
    for (int r = 0; r < rowCount; ++r)
        std::copy_n(cells.begin() + std::ptrdiff_t(r) * tableColumns, tableColumns,
            wider.begin() + std::ptrdiff_t(r) * columns);
    cells = std::move(wider);
    tableColumns = columns;
    singleColumns.resize(std::size_t(columns), false);
}

double GefDocument::cellAt(int column, int row) const
{
    // Positions outside the table read as unset, so the getters need no bounds check of their own.
    // Inside it, column 2 of row 3 in a table 4 wide is index 2 * 4 + 1 = 9.
    if (row < 1 || row > rowCount || column < 1 || column > tableColumns)
        return Unset;
    return cells[std::size_t(row - 1) * std::size_t(tableColumns) + std::size_t(column - 1)];
}

bool GefDocument::isVoid(int column, double value) const
{
    // Column 0 wraps to a huge index here and so fails the size test. The comparison is exact, and
    // a column with no void set matches nothing.
    const std::size_t index = std::size_t(column - 1);
    return index < voids.size() && voids[index] && *voids[index] == value;
}

// ---------------------------------------------------------------------------------------------
// Setters

void GefDocument::set_os(const QString &text)
{
    // Here and in the setters below, assigning replaces the keyword's whole earlier record. The
    // getters find a field by its position, so the order in each list must match the indexes they
    // use.
    singles["OS"] = Fields {text};
}

void GefDocument::set_projectname(const QString &text)
{
    singles["PROJECTNAME"] = Fields {text};
}

void GefDocument::set_testid(const QString &text)
{
    singles["TESTID"] = Fields {text};
}

void GefDocument::set_fileowner(const QString &text)
{
    singles["FILEOWNER"] = Fields {text};
}

void GefDocument::set_reportdataformat(const QString &text)
{
    singles["REPORTDATAFORMAT"] = Fields {text};
}

void GefDocument::set_projectid(const QString &type, const QString &number, const QString &sub)
{
    singles["PROJECTID"] = Fields {type, number, sub};
}

void GefDocument::set_companyid(const QString &name, const QString &address, int countryCode)
{
    singles["COMPANYID"] = Fields {name, address, QString::number(countryCode)};
}

void GefDocument::set_procedurecode(
    const QString &code, int release, int version, int update, const QString &reference)
{
    singles["PROCEDURECODE"] = Fields {code, QString::number(release), QString::number(version),
        QString::number(update), reference};
}

void GefDocument::set_reportcode(
    const QString &code, int release, int version, int update, const QString &reference)
{
    singles["REPORTCODE"] = Fields {code, QString::number(release), QString::number(version),
        QString::number(update), reference};
}

void GefDocument::set_filedate(int year, int month, int day)
{
    // Month and day get two digits, so 2024, 3, 7 is stored as "2024", "03", "07".
    singles["FILEDATE"] = Fields {QString::number(year), twoDigits(month), twoDigits(day)};
}

void GefDocument::set_startdate(int year, int month, int day)
{
    singles["STARTDATE"] = Fields {QString::number(year), twoDigits(month), twoDigits(day)};
}

void GefDocument::set_starttime(int hour, int minute, float second)
{
    // Whole seconds are padded like the minutes, 5 giving "05", while 5.5 keeps its fraction. The
    // limit of 100 also keeps infinity away from the int cast.
    const QString seconds = second == std::trunc(second) && std::abs(second) < 100
        ? twoDigits(int(second))
        : singleText(second);
    singles["STARTTIME"] = Fields {twoDigits(hour), twoDigits(minute), seconds};
}

void GefDocument::set_xyid(int code, double x, double y, double dx, double dy)
{
    // Codes keep their five digits: 00000 is the own system.
    singles["XYID"] = Fields {QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0')),
        doubleText(x), doubleText(y), doubleText(dx), doubleText(dy)};
}

void GefDocument::set_zid(int code, double z, double dz)
{
    singles["ZID"] = Fields {
        QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0')), doubleText(z), doubleText(dz)};
}

void GefDocument::set_measurementtext(int number, const QString &text, const QString &description)
{
    // The number is both the map key and field 0, so the text is field 1 and the description field
    // 2.
    setNumbered("MEASUREMENTTEXT", number, Fields {QString::number(number), text, description});
}

void GefDocument::set_measurementvar(
    int number, float value, const QString &unit, const QString &description)
{
    // The value is formatted as a single, because widening it to double first would give 1.2 a
    // tail of meaningless digits.
    setNumbered("MEASUREMENTVAR", number,
        Fields {QString::number(number), singleText(value), unit, description});
}

void GefDocument::set_columninfo(int column, const QString &unit, const QString &name, int quantity)
{
    if (column < 1 || column > MaxColumns)
        return;
    setNumbered("COLUMNINFO", column,
        Fields {QString::number(column), unit, name, QString::number(quantity)});
}

void GefDocument::set_columnvoid(int column, double value)
{
    // setVoid indexes by column - 1 and grows to fit, so the range must be checked before it is
    // called.
    if (column < 1 || column > MaxColumns)
        return;
    // The void is kept twice: as text in the header record, and as a number that the cell getters
    // compare with.
    setNumbered("COLUMNVOID", column, Fields {QString::number(column), doubleText(value)});
    setVoid(column, value);
}

void GefDocument::set_data(int column, int row, double value)
{
    setCell(column, row, value);
}

void GefDocument::set_data_single(int column, int row, float value)
{
    // Only a stored cell marks its column, as the index of a dropped one may lie outside
    // singleColumns. A later set_data does not take the mark away.
    if (setCell(column, row, value))
        singleColumns[std::size_t(column - 1)] = true;
}

bool GefDocument::setCell(int column, int row, double value)
{
    // Rows and columns count from 1: a cell outside that is a writer's fault, which a debug build
    // stops at; a release build drops the value rather than write outside the table.
    const bool inside = column >= 1 && column <= MaxColumns && row >= 1 && row <= MaxScans;
    Q_ASSERT_X(inside, "GefDocument::setCell", "a cell outside the table");
    if (!inside)
        return false;
    // The table grows rather than dropping a value set outside its size.
    widen(column);
    // Comes after widen, so that the new size uses the final row width. New rows go at the end and
    // leave existing indexes alone, so a plain resize is enough.
    if (row > rowCount) {
        rowCount = row;
        cells.resize(std::size_t(rowCount) * std::size_t(tableColumns), Unset);
    }
    // NaN and infinity are stored as unset, so setting one of them empties a cell that had a
    // value.
    cells[std::size_t(row - 1) * std::size_t(tableColumns) + std::size_t(column - 1)] =
        std::isfinite(value) ? value : Unset;
    return true;
}

void GefDocument::set_firstscan(int row)
{
    // This sets just the header record; the table and get_scancount are unaffected.
    singles["FIRSTSCAN"] = Fields {QString::number(row)};
}

void GefDocument::set_lastscan(int row)
{
    singles["LASTSCAN"] = Fields {QString::number(row)};
}

void GefDocument::set_child(int number, const QString &fileName, double value, const QString &unit,
    const QString &description, int quantity, const QString &text)
{
    setNumbered("CHILD", number,
        Fields {QString::number(number), fileName, doubleText(value), unit, description,
            QString::number(quantity), text});
}

void GefDocument::set_parent(const QString &fileName, double value, const QString &unit,
    const QString &description, int quantity, const QString &text)
{
    // There is no leading number as in CHILD, so each field sits one place lower: the file name is
    // field 0 here and field 1 there.
    singles["PARENT"] =
        Fields {fileName, doubleText(value), unit, description, QString::number(quantity), text};
}

void GefDocument::setNumbered(const QString &keyword, int number, const Fields &fields)
{
    // A number used again replaces its record. The map keeps records in rising order of number,
    // whatever order they were set in.
    numbered[keyword][number] = fields;
}

void GefDocument::setVoid(int column, std::optional<double> value)
{
    // Grows but never shrinks; setting column 3 first leaves columns 1 and 2 without a void. The
    // column must be at least 1.
    if (voids.size() < std::size_t(column))
        voids.resize(std::size_t(column));
    voids[std::size_t(column - 1)] = value;
}

// ---------------------------------------------------------------------------------------------
// Getters

int GefDocument::flag(const char *keyword, int number) const
{
    return numberedRecord(keyword, number) ? 1 : 0;
}

const GefDocument::Fields *GefDocument::numberedRecord(const char *keyword, int number) const
{
    // constFind, unlike operator[], adds no empty entry for a missing keyword. The pointer
    // returned points into numbered, so use it before the document changes.
    const auto records = numbered.constFind(QLatin1String(keyword));
    if (records == numbered.cend())
        return nullptr;
    const auto record = records->constFind(number);
    return record == records->cend() ? nullptr : &*record;
}

QString GefDocument::text(const char *keyword, int field) const
{
    const auto record = singles.constFind(QLatin1String(keyword));
    // value() gives an empty string for a field past the end, so a record with too few fields
    // reads like an absent one.
    return record != singles.cend() ? record->value(field) : QString();
}

int GefDocument::integer(const char *keyword, int field) const
{
    double value = 0;
    // Text that is not a number gives 0, the same as an absent record; the flag getters tell
    // whether the record is there.
    if (!parseNumber(text(keyword, field), value))
        return 0;
    return int(std::clamp(std::round(value), double(std::numeric_limits<int>::min()),
        double(std::numeric_limits<int>::max())));
}

double GefDocument::number(const char *keyword, int field) const
{
    double value = 0;
    return parseNumber(text(keyword, field), value) ? value : 0.0;
}

QString GefDocument::numberedText(const char *keyword, int number, int field) const
{
    const Fields *record = numberedRecord(keyword, number);
    return record ? record->value(field) : QString();
}

QString GefDocument::get_measurementtext_tekst(int number) const
{
    return numberedText("MEASUREMENTTEXT", number, 1);
}

QString GefDocument::get_measurementtext_description(int number) const
{
    return numberedText("MEASUREMENTTEXT", number, 2);
}

double GefDocument::get_measurementvar_waarde(int number) const
{
    double value = 0;
    return parseNumber(numberedText("MEASUREMENTVAR", number, 1), value) ? value : 0.0;
}

QString GefDocument::get_measurementvar_unit(int number) const
{
    return numberedText("MEASUREMENTVAR", number, 2);
}

QString GefDocument::get_measurementvar_grootheid(int number) const
{
    // Extra comma fields that other software leaves in the description belong to it.
    const Fields *record = numberedRecord("MEASUREMENTVAR", number);
    // Fields 0 to 2 are number, value and unit. With "cone" and "tip" as fields 3 and 4 the result
    // is "cone, tip".
    return record ? record->mid(3).join(QLatin1String(", ")) : QString();
}

QString GefDocument::get_columninfo_unit(int column) const
{
    return numberedText("COLUMNINFO", column, 1);
}

QString GefDocument::get_columninfo_name(int column) const
{
    return numberedText("COLUMNINFO", column, 2);
}

int GefDocument::get_columninfo_nummer(int column) const
{
    double value = 0;
    // Cuts the fraction through toInt, where the getters built on integer() round it.
    return parseNumber(numberedText("COLUMNINFO", column, 3), value) ? toInt(value) : 0;
}

double GefDocument::get_columnvoid(int column) const
{
    // A void set to 0 and a column without one both return 0.0. The lower bound is tested first
    // because column - 1 would wrap for column 0.
    if (column < 1 || std::size_t(column) > voids.size() || !voids[std::size_t(column - 1)])
        return 0.0;
    return *voids[std::size_t(column - 1)];
}

int GefDocument::get_data_flag(int column, int row) const
{
    const double value = cellAt(column, row);
    // A stored 0 counts as a value, unless 0 is the column's void.
    return std::isnan(value) || isVoid(column, value) ? 0 : 1;
}

double GefDocument::get_data(int column, int row) const
{
    const double value = cellAt(column, row);
    // With a void of -999, an unset cell and a row past the end both give -999. A caller that must
    // tell them from measurements needs get_data_flag.
    return std::isnan(value) ? get_columnvoid(column) : value;
}

QString GefDocument::get_child_filename(int number) const
{
    return numberedText("CHILD", number, 1);
}

double GefDocument::get_child_value(int number) const
{
    double value = 0;
    return parseNumber(numberedText("CHILD", number, 2), value) ? value : 0.0;
}

QString GefDocument::get_child_unit(int number) const
{
    return numberedText("CHILD", number, 3);
}

QString GefDocument::get_child_description(int number) const
{
    return numberedText("CHILD", number, 4);
}

int GefDocument::get_child_quantity(int number) const
{
    double value = 0;
    // Field 5, after the number, file name, value, unit and description that set_child stores
    // ahead of it.
    return parseNumber(numberedText("CHILD", number, 5), value) ? toInt(value) : 0;
}

QString GefDocument::get_child_text(int number) const
{
    return numberedText("CHILD", number, 6);
}

} // namespace gef
