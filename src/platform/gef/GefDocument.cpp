#include "platform/gef/GefDocument.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

namespace gef {

namespace {

constexpr double Unset = std::numeric_limits<double>::quiet_NaN();
constexpr int MaxScans = 10'000'000;

// Records the document writes in this order before the ones it does not know; the layout
// records (separators, data format, column count and voids) are written from the table.
const char *const HeaderOrder[] = {"FILEOWNER", "FILEDATE", "PROJECTID", "PROJECTNAME", "COMPANYID",
    "OS", "PROCEDURECODE", "REPORTCODE", "TESTID", "STARTDATE", "STARTTIME", "XYID", "ZID"};
const char *const OwnLayout[] = {
    "GEFID", "COLUMN", "COLUMNSEPARATOR", "RECORDSEPARATOR", "DATAFORMAT", "EOH"};
const char *const TableOrder[] = {"REPORTDATAFORMAT", "FIRSTSCAN", "LASTSCAN"};
const char *const NumberedAfterTable[] = {"MEASUREMENTTEXT", "MEASUREMENTVAR", "CHILD"};
const char *const NumberedKeywords[] = {
    "MEASUREMENTTEXT", "MEASUREMENTVAR", "COLUMNINFO", "COLUMNVOID", "CHILD"};

// Records that every file carries, with the fields the standard asks of them: an empty one is
// written "-", as readers and validators take an empty field for a missing one.
struct Compulsory
{
    const char *keyword;
    qsizetype fields;
};
constexpr Compulsory CompulsoryRecords[] = {{"FILEOWNER", 1}, {"PROJECTID", 2}, {"COMPANYID", 3}};
// Free-text records that may be absent: without their text they are left out.
const char *const OptionalTexts[] = {"OS", "PROJECTNAME", "TESTID"};
constexpr qsizetype MeasurementTextField = 1;

bool isNumberedKeyword(const QString &keyword)
{
    return std::any_of(std::begin(NumberedKeywords), std::end(NumberedKeywords),
        [&](const char *k) { return keyword == QLatin1String(k); });
}

// A whole number from a field's number; values beyond int's range stop at its ends.
int toInt(double value)
{
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
        double(std::numeric_limits<int>::max())));
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Longer texts are no number: the longest exact double is far shorter.
constexpr std::size_t MaxNumberText = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A number in C notation ("." decimals, exponents); false for anything else, NaN or infinity.
// std::from_chars: the locale-free reading that keeps a 30,000-row file fast.
bool readNumber(const char *begin, const char *end, double &value)
{
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): only copied bytes are read
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// A number as files write it: "." or "," decimals, exponents, blanks around; false for text,
// NaN or infinity.
bool parseNumber(const char *begin, const char *end, double &value)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
    if (std::size_t(end - begin) > MaxNumberText)
        return false;
    if (readNumber(begin, end, value))
        return true;
    const char *comma = std::find(begin, end, ',');
    if (comma == end)
        return false;
    char dotted[MaxNumberText];
    std::replace_copy(begin, end, dotted, ',', '.');
    return readNumber(dotted, dotted + (end - begin), value);
}

bool parseNumber(QStringView text, double &value)
{
    text = text.trimmed();
    char buffer[MaxNumberText];
    if (std::size_t(text.size()) > MaxNumberText)
        return false;
    qsizetype size = 0;
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return false;
        buffer[size++] = char(c.unicode());
    }
    return parseNumber(buffer, buffer + size, value);
}

// The shortest text with Precision digits that reads back as the same value, else MaxPrecision.
template<class T> QString exactText(T value, int precision, int maxPrecision)
{
    const auto &settings = rtl::InvariantFormatSettings();
    QString text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, precision, 0, settings);
    double back = 0;
    if (std::isfinite(value) && (!parseNumber(text, back) || T(back) != value))
        text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, maxPrecision, 0, settings);
    return text;
}

QString doubleText(double value)
{
    return exactText(value, 15, 17);
}

QString singleText(float value)
{
    return std::isfinite(value) ? rtl::ShortestSingleText(value) : exactText(value, 7, 9);
}

// A field of a record: commas inside are escaped, line ends would end the record.
QString escaped(QString field)
{
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    field.replace(u',', QLatin1String("\\,"));
    // A backslash before the field's comma would escape it; the reader trims the blank.
    if (field.endsWith(u'\\'))
        field.append(u' ');
    return field;
}

QStringList splitFields(QStringView value)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size() && value[i + 1] == u',') {
            field.append(u',');
            ++i;
        } else if (c == u',') {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field.append(c);
        }
    }
    fields.append(field.trimmed());
    return fields;
}

// GEF keywords are words of ASCII letters, digits and underscores; anything else after a '#' is
// not a record, and keeping it would write text that the file's code page cannot hold.
bool isKeywordText(const QString &keyword)
{
    return !keyword.isEmpty() && std::all_of(keyword.cbegin(), keyword.cend(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    });
}

QString decode(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.sliced(bom.size()));
    // Files from the field are code page 1252 unless they are valid UTF-8 with more than ASCII.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text; // plain ASCII reads the same either way
    return rtl::FromAnsi(bytes);
}

QList<QStringView> splitLines(const QString &text)
{
    QList<QStringView> lines;
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\r' && all[i] != u'\n')
            continue;
        lines.append(all.sliced(start, i - start));
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < all.size())
        lines.append(all.sliced(start));
    return lines;
}

// The end of the line that starts at begin (its CR or LF, or end).
const char *lineEnd(const char *begin, const char *end)
{
    const char *cr = static_cast<const char *>(std::memchr(begin, '\r', std::size_t(end - begin)));
    const char *lf =
        static_cast<const char *>(std::memchr(begin, '\n', std::size_t((cr ? cr : end) - begin)));
    return lf ? lf : (cr ? cr : end);
}

// The start of the line after the one that ends at stop.
const char *nextLine(const char *stop, const char *end)
{
    if (stop == end)
        return end;
    if (*stop == '\r' && stop + 1 != end && stop[1] == '\n')
        return stop + 2;
    return stop + 1;
}

bool isBlankText(const char *begin, const char *end)
{
    return std::all_of(begin, end, [](char c) { return isBlank(c); });
}

// Where the data start: after the #EOH line, or nullptr when the text has none.
const char *dataStart(const char *begin, const char *end)
{
    for (const char *line = begin; line != end;) {
        const char *stop = lineEnd(line, end);
        const char *p = line;
        while (p != stop && isBlank(*p))
            ++p;
        if (p != stop && *p == '#') {
            ++p;
            while (p != stop && isBlank(*p))
                ++p;
            if (stop - p >= 3 && (p[0] | 0x20) == 'e' && (p[1] | 0x20) == 'o' &&
                (p[2] | 0x20) == 'h') {
                p += 3;
                while (p != stop && isBlank(*p))
                    ++p;
                if (p == stop || *p == '=')
                    return nextLine(stop, end);
            }
        }
        line = nextLine(stop, end);
    }
    return nullptr;
}

// The separator character of a layout record; none for blanks (runs of white space separate).
QChar separatorOf(const QStringList &fields)
{
    // A comma as separator splits the record's value into two empty fields.
    const QString value = fields.join(u',').trimmed();
    return value.isEmpty() ? QChar() : value[0];
}

} // namespace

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

void GefDocument::init_gef_for_editing(int columns, int scans)
{
    tableColumns = std::clamp(columns, 0, MaxColumns);
    rowCount = std::clamp(scans, 0, MaxScans);
    cells.assign(std::size_t(rowCount) * std::size_t(tableColumns), Unset);
    singleColumns.assign(std::size_t(tableColumns), false);
}

void GefDocument::widen(int columns)
{
    if (columns <= tableColumns)
        return;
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
    if (row < 1 || row > rowCount || column < 1 || column > tableColumns)
        return Unset;
    return cells[std::size_t(row - 1) * std::size_t(tableColumns) + std::size_t(column - 1)];
}

bool GefDocument::isVoid(int column, double value) const
{
    const std::size_t index = std::size_t(column - 1);
    return index < voids.size() && voids[index] && *voids[index] == value;
}

// ---------------------------------------------------------------------------------------------
// Setters

void GefDocument::set_os(const QString &text)
{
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
    singles["FILEDATE"] = Fields {QString::number(year), twoDigits(month), twoDigits(day)};
}

void GefDocument::set_startdate(int year, int month, int day)
{
    singles["STARTDATE"] = Fields {QString::number(year), twoDigits(month), twoDigits(day)};
}

void GefDocument::set_starttime(int hour, int minute, float second)
{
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
    setNumbered("MEASUREMENTTEXT", number, Fields {QString::number(number), text, description});
}

void GefDocument::set_measurementvar(
    int number, float value, const QString &unit, const QString &description)
{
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
    if (column < 1 || column > MaxColumns)
        return;
    setNumbered("COLUMNVOID", column, Fields {QString::number(column), doubleText(value)});
    setVoid(column, value);
}

void GefDocument::set_data(int column, int row, double value)
{
    setCell(column, row, value);
}

void GefDocument::set_data_single(int column, int row, float value)
{
    if (column < 1 || column > MaxColumns || row < 1 || row > MaxScans)
        return;
    setCell(column, row, value);
    singleColumns[std::size_t(column - 1)] = true;
}

void GefDocument::setCell(int column, int row, double value)
{
    if (column < 1 || column > MaxColumns || row < 1 || row > MaxScans)
        return;
    // The table grows rather than dropping a value set outside its size.
    widen(column);
    if (row > rowCount) {
        rowCount = row;
        cells.resize(std::size_t(rowCount) * std::size_t(tableColumns), Unset);
    }
    cells[std::size_t(row - 1) * std::size_t(tableColumns) + std::size_t(column - 1)] =
        std::isfinite(value) ? value : Unset;
}

void GefDocument::set_firstscan(int row)
{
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
    singles["PARENT"] =
        Fields {fileName, doubleText(value), unit, description, QString::number(quantity), text};
}

void GefDocument::setNumbered(const QString &keyword, int number, const Fields &fields)
{
    numbered[keyword][number] = fields;
}

void GefDocument::setVoid(int column, std::optional<double> value)
{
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
    const auto records = numbered.constFind(QLatin1String(keyword));
    if (records == numbered.cend())
        return nullptr;
    const auto record = records->constFind(number);
    return record == records->cend() ? nullptr : &*record;
}

QString GefDocument::text(const char *keyword, int field) const
{
    const auto record = singles.constFind(QLatin1String(keyword));
    return record != singles.cend() ? record->value(field) : QString();
}

int GefDocument::integer(const char *keyword, int field) const
{
    double value = 0;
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
    return parseNumber(numberedText("COLUMNINFO", column, 3), value) ? toInt(value) : 0;
}

double GefDocument::get_columnvoid(int column) const
{
    if (column < 1 || std::size_t(column) > voids.size() || !voids[std::size_t(column - 1)])
        return 0.0;
    return *voids[std::size_t(column - 1)];
}

int GefDocument::get_data_flag(int column, int row) const
{
    const double value = cellAt(column, row);
    return std::isnan(value) || isVoid(column, value) ? 0 : 1;
}

double GefDocument::get_data(int column, int row) const
{
    const double value = cellAt(column, row);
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
    return parseNumber(numberedText("CHILD", number, 5), value) ? toInt(value) : 0;
}

QString GefDocument::get_child_text(int number) const
{
    return numberedText("CHILD", number, 6);
}

// ---------------------------------------------------------------------------------------------
// Writing

int GefDocument::writtenColumns() const
{
    int columns = tableColumns;
    for (const char *keyword : {"COLUMNINFO", "COLUMNVOID"}) {
        const auto records = numbered.value(QLatin1String(keyword));
        if (!records.isEmpty())
            columns = std::max(columns, records.lastKey());
    }
    return columns;
}

QByteArray GefDocument::gefText() const
{
    const int columns = writtenColumns();
    std::vector<QByteArray> voidTexts;
    for (int c = 1; c <= columns; ++c) {
        const bool own = std::size_t(c) <= voids.size() && voids[std::size_t(c - 1)];
        voidTexts.push_back(doubleText(own ? *voids[std::size_t(c - 1)] : DefaultVoid).toLatin1());
    }
    // One buffer: the data are written behind room for the header, which goes in front once the
    // report data format it may carry is known. "F64.63 " is the longest a column's can be.
    const QString longestFormat(std::max(0, columns * 7 - 1), u'X');
    const qsizetype headerRoom = headerText(columns, voidTexts, longestFormat).size();
    QString reportFormat;
    QByteArray text =
        dataText(headerRoom, columns, voidTexts, reportFormatOfData ? &reportFormat : nullptr);
    const QByteArray header = headerText(columns, voidTexts, reportFormat);
    const qsizetype start = headerRoom - header.size();
    std::memcpy(text.data() + start, header.constData(), std::size_t(header.size()));
    text.remove(0, start);
    return text;
}

QByteArray GefDocument::headerText(
    int columns, const std::vector<QByteArray> &voidTexts, const QString &reportFormat) const
{
    QStringList header;
    const auto isEmpty = [](const QString &field) { return field.trimmed().isEmpty(); };
    auto add = [&](const QString &keyword, Fields fields) {
        const auto matches = [&](const char *k) { return keyword == QLatin1String(k); };
        if ((std::any_of(std::begin(OptionalTexts), std::end(OptionalTexts), matches) &&
                std::all_of(fields.cbegin(), fields.cend(), isEmpty)) ||
            (matches("MEASUREMENTTEXT") && isEmpty(fields.value(MeasurementTextField))))
            return;
        // A record without a field reads back with one empty field: write it so at once.
        if (fields.isEmpty())
            fields.append(QString());
        while (fields.size() > 1 && isEmpty(fields.last()))
            fields.removeLast();
        for (const Compulsory &record : CompulsoryRecords)
            if (matches(record.keyword) && fields.size() < record.fields)
                fields.resize(record.fields);
        // A field left empty before a filled one would read as missing.
        for (QString &field : fields)
            field = isEmpty(field) ? QStringLiteral("-") : escaped(field);
        header.append(
            QLatin1Char('#') + keyword + QLatin1String("= ") + fields.join(QLatin1String(", ")));
    };
    auto addSingle = [&](const char *keyword) {
        const auto record = singles.constFind(QLatin1String(keyword));
        if (record != singles.cend())
            add(QLatin1String(keyword), *record);
    };
    auto addNumbered = [&](const char *keyword) {
        for (const Fields &fields : numbered.value(QLatin1String(keyword)))
            add(QLatin1String(keyword), fields);
    };

    add(QStringLiteral("GEFID"), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")});
    for (const char *keyword : HeaderOrder)
        addSingle(keyword);
    add(QStringLiteral("COLUMN"), {QString::number(columns)});
    addNumbered("COLUMNINFO");
    for (int c = 1; c <= columns; ++c)
        add(QStringLiteral("COLUMNVOID"),
            {QString::number(c), QString::fromLatin1(voidTexts[std::size_t(c - 1)])});
    add(QStringLiteral("COLUMNSEPARATOR"), {QStringLiteral(";")});
    add(QStringLiteral("RECORDSEPARATOR"), {QStringLiteral("!")});
    add(QStringLiteral("DATAFORMAT"), {QStringLiteral("ASCII")});
    for (const char *keyword : TableOrder) {
        if (reportFormatOfData && keyword == std::string_view("REPORTDATAFORMAT"))
            add(QLatin1String(keyword), {reportFormat});
        else
            addSingle(keyword);
    }
    for (const char *keyword : NumberedAfterTable)
        addNumbered(keyword);
    addSingle("PARENT");
    // Records of a file read earlier that this document has no call for.
    for (auto record = singles.cbegin(); record != singles.cend(); ++record) {
        const auto known = [&](const char *k) { return record.key() == QLatin1String(k); };
        if (std::none_of(std::begin(HeaderOrder), std::end(HeaderOrder), known) &&
            std::none_of(std::begin(OwnLayout), std::end(OwnLayout), known) &&
            std::none_of(std::begin(TableOrder), std::end(TableOrder), known) && !known("PARENT"))
            add(record.key(), record.value());
    }
    header.append(QStringLiteral("#EOH="));
    return rtl::joinAnsiLines(header);
}

namespace {

// What #REPORTDATAFORMAT says of a column: its widest text and most decimals.
struct ColumnLayout
{
    qsizetype width = 0;
    qsizetype decimals = 0;
    bool exponent = false;

    void take(const char *text, qsizetype size)
    {
        width = std::max(width, size);
        const char *end = text + size;
        const char *e = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
        exponent = exponent || e != end;
        const char *point = std::find(text, e, '.');
        if (point != e)
            decimals = std::max(decimals, qsizetype(e - point - 1));
    }
    QString text() const
    {
        return QLatin1Char(exponent ? 'E' : 'F') + QString::number(width) + QLatin1Char('.') +
            QString::number(decimals);
    }
};

} // namespace

// The data block, written straight into one buffer: each cell by the shortest text that reads
// back as its value (as a single in a column of singles).
QByteArray GefDocument::dataText(qsizetype offset, int columns,
    const std::vector<QByteArray> &voidTexts, QString *reportFormat) const
{
    std::vector<ColumnLayout> layouts(std::size_t(reportFormat ? columns : 0));
    qsizetype longestVoid = 0;
    for (const QByteArray &text : voidTexts)
        longestVoid = std::max(longestVoid, text.size());
    const qsizetype rowRoom =
        columns * (std::max<qsizetype>(rtl::ShortestTextRoom, longestVoid) + 1) + 3;

    QByteArray data;
    // Room for a single's usual text and its separator in every cell.
    data.resize(offset + std::max<qsizetype>(rowRoom, qsizetype(rowCount) * (columns * 12 + 3)));
    char *out = data.data();
    qsizetype used = offset;
    for (int r = 0; r < rowCount; ++r) {
        if (data.size() - used < rowRoom) {
            data.resize(data.size() * 2);
            out = data.data();
        }
        const double *row = cells.data() + std::ptrdiff_t(r) * tableColumns;
        for (int c = 0; c < columns; ++c) {
            char *cell = out + used;
            // Columns that only a header record names hold no cells: every one is void.
            const double value = c < tableColumns ? row[c] : Unset;
            char *end = nullptr;
            // A cell holding the column's void is written as the header writes that void, so a
            // file read again writes the same text.
            if (std::isnan(value) || isVoid(c + 1, value)) {
                const QByteArray &text = voidTexts[std::size_t(c)];
                end = std::copy_n(text.constData(), text.size(), cell);
            } else if (singleColumns[std::size_t(c)]) { // value is a cell: c < tableColumns
                end = rtl::WriteShortestSingle(cell, float(value));
            } else {
                end = rtl::WriteShortestDouble(cell, value);
            }
            if (reportFormat)
                layouts[std::size_t(c)].take(cell, end - cell);
            *end++ = ';';
            used = end - out;
        }
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the line's end, not a C string
        std::memcpy(out + used, "!\r\n", 3);
        used += 3;
    }
    data.truncate(used);
    if (reportFormat) {
        QStringList texts;
        for (const ColumnLayout &layout : layouts)
            texts.append(layout.text());
        *reportFormat = texts.join(u' ');
    }
    return data;
}

void GefDocument::write_gef(const QString &fileName) const
{
    rtl::writeFileAtomically(fileName, gefText());
}

// ---------------------------------------------------------------------------------------------
// Reading

bool GefDocument::read_gef(const QString &fileName)
{
    init_gef();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return read_gef(file);
}

bool GefDocument::read_gef(QIODevice &device)
{
    init_gef();
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return false;
    read_gef(device.readAll());
    return true;
}

void GefDocument::read_gef(const QByteArray &bytes)
{
    init_gef();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    const char *data = dataStart(begin, end);
    // The header is text in the file's code page; the data are numbers, read from the bytes.
    if (parseHeader(decode(data ? bytes.first(data - begin) : bytes)) && data)
        parseData(data, end);
}

void GefDocument::addRecord(const QString &keyword, const Fields &fields)
{
    if (!isNumberedKeyword(keyword)) {
        singles[keyword] = fields; // a duplicate keyword: the last one counts
        return;
    }
    double number = 0;
    if (!parseNumber(fields.value(0), number) || number != std::trunc(number) ||
        std::abs(number) > 1e9)
        return;
    if ((keyword == QLatin1String("COLUMNINFO") || keyword == QLatin1String("COLUMNVOID")) &&
        (number < 1 || number > MaxColumns))
        return;
    numbered[keyword][int(number)] = fields;
}

bool GefDocument::parseHeader(const QString &text)
{
    const QList<QStringView> lines = splitLines(text);
    bool headerEnded = false;
    for (qsizetype line = 0; line < lines.size() && !headerEnded; ++line) {
        const QStringView record = lines[line].trimmed();
        if (!record.startsWith(u'#'))
            continue; // blank lines and stray text in the header
        const qsizetype equals = record.indexOf(u'=');
        const QString keyword = (equals < 0 ? record.sliced(1) : record.sliced(1, equals - 1))
                                    .trimmed()
                                    .toString()
                                    .toUpper();
        if (keyword == QLatin1String("EOH")) {
            headerEnded = true;
            continue;
        }
        if (!isKeywordText(keyword))
            continue; // stray text that merely starts with '#'
        addRecord(keyword, equals < 0 ? Fields() : splitFields(record.sliced(equals + 1)));
    }

    const auto columnVoids = numbered.value(QStringLiteral("COLUMNVOID"));
    for (const auto &[column, fields] : columnVoids.asKeyValueRange()) {
        double value = 0;
        if (parseNumber(fields.value(1), value))
            setVoid(column, value);
    }
    return headerEnded;
}

namespace {

// The separator character of a layout record as a byte of the data; 0 for blanks (runs of
// white space separate) and for characters the data's bytes cannot hold as one.
char separatorByte(const QStringList &fields)
{
    const QChar separator = separatorOf(fields);
    return separator.unicode() < 128 && !separator.isSpace() ? char(separator.unicode()) : '\0';
}

// Splits a record into its cells, read as numbers (NaN for text); false for a record without
// cells.
class RecordReader
{
public:
    RecordReader(char separator)
        : separator(separator)
    { }

    // The cells of [begin, end) into values; their count.
    std::size_t read(const char *begin, const char *end, std::vector<double> &values) const
    {
        values.clear();
        if (separator && std::find(begin, end, separator) != end) {
            for (const char *cell = begin;;) {
                const char *stop = std::find(cell, end, separator);
                add(cell, stop, values);
                if (stop == end)
                    break;
                cell = stop + 1;
            }
            // A separator before the record's end.
            if (values.size() > 1 && isBlankText(lastCell, end))
                values.pop_back();
            return values.size();
        }
        for (const char *p = begin; p != end;) {
            while (p != end && isBlank(*p))
                ++p;
            const char *stop = p;
            while (stop != end && !isBlank(*stop))
                ++stop;
            if (stop != p)
                add(p, stop, values);
            p = stop;
        }
        return values.size();
    }

private:
    void add(const char *begin, const char *end, std::vector<double> &values) const
    {
        double value = 0;
        values.push_back(parseNumber(begin, end, value) ? value : Unset);
        lastCell = begin;
    }

    char separator;
    mutable const char *lastCell = nullptr;
};

} // namespace

void GefDocument::parseData(const char *begin, const char *end)
{
    int columns = std::clamp(get_column(), 0, MaxColumns);
    const auto infos = numbered.value(QStringLiteral("COLUMNINFO"));
    if (!infos.isEmpty())
        columns = std::max(columns, infos.lastKey());
    if (columns == 0)
        columns = MaxColumns; // no column records: as many as the records hold
    const RecordReader reader(separatorByte(singles.value(QStringLiteral("COLUMNSEPARATOR"))));
    const char recordEnd = separatorByte(singles.value(QStringLiteral("RECORDSEPARATOR")));
    // Where the records end with their end sign, text after the last one is a record the file
    // was cut off in, as a crash mid-write leaves it: its cut cell is no value.
    if (recordEnd) {
        const auto last = std::find(
            std::make_reverse_iterator(end), std::make_reverse_iterator(begin), recordEnd);
        if (last.base() != begin)
            end = last.base();
    }

    // Rows are laid out as wide as the widest record, up to the declared columns; a file that
    // makes one record far wider than the rest may not make the table outgrow the file.
    const std::size_t cellBudget = std::max<std::size_t>(std::size_t(end - begin), 1 << 20);
    std::vector<double> values;
    // One record a line in most files: room for them all at once, so the table is not copied
    // as it grows.
    const auto lineEnds = std::count(begin, end, '\n');
    const std::size_t records = std::size_t(lineEnds ? lineEnds : std::count(begin, end, '\r')) + 1;
    auto addRow = [&]() {
        int width = int(std::min<std::size_t>(values.size(), std::size_t(columns)));
        if (std::size_t(rowCount + 1) * std::size_t(width) > cellBudget)
            width = std::max(tableColumns, int(cellBudget / std::size_t(rowCount + 1)));
        widen(width);
        if (rowCount == MaxScans)
            return;
        if (cells.capacity() < std::size_t(rowCount + 1) * std::size_t(tableColumns))
            cells.reserve(std::min(records * std::size_t(tableColumns), cellBudget) + cells.size());
        ++rowCount;
        const auto used = std::min(std::size_t(width), values.size());
        cells.insert(cells.end(), values.begin(), values.begin() + std::ptrdiff_t(used));
        cells.insert(cells.end(), std::size_t(tableColumns) - used, Unset);
    };
    for (const char *line = begin; line != end;) {
        const char *stop = lineEnd(line, end);
        if (!recordEnd || std::find(line, stop, recordEnd) == stop) {
            if (!isBlankText(line, stop)) {
                reader.read(line, stop, values);
                addRow();
            }
        } else {
            // Some files put many records on one line; text after a record's end that does not
            // start with a number is free text.
            for (const char *part = line, *first = line;;) {
                const char *partEnd = std::find(part, stop, recordEnd);
                if (!isBlankText(part, partEnd)) {
                    const std::size_t count = reader.read(part, partEnd, values);
                    if (part == first || (count >= 2 && !std::isnan(values[0])))
                        addRow();
                }
                if (partEnd == stop)
                    break;
                part = partEnd + 1;
            }
        }
        line = nextLine(stop, end);
    }
}

} // namespace gef
