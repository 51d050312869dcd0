#include "platform/gef/GefDocument.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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

// A number in C notation ("." decimals, exponents); false for anything else, NaN or infinity.
// std::from_chars: the locale-free reading that keeps a 10,000-row file fast.
bool readNumber(QStringView text, double &value)
{
    char buffer[64];
    qsizetype size = 0;
    for (const QChar c : text) {
        if (size == qsizetype(sizeof buffer) || c.unicode() > 127)
            return false;
        buffer[size++] = char(c.unicode());
    }
    const char *begin = buffer;
    const char *end = buffer + size;
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// A number as files write it: "." or "," decimals, exponents; false for text, NaN or infinity.
bool parseNumber(QStringView text, double &value)
{
    text = text.trimmed();
    if (readNumber(text, value))
        return true;
    if (!text.contains(u','))
        return false;
    QString dotted = text.toString();
    dotted.replace(u',', u'.');
    return readNumber(dotted, value);
}

// The shortest text with Precision digits that reads back as the same value, else MaxPrecision.
template<class T> QString exactText(T value, int precision, int maxPrecision)
{
    const auto &settings = rtl::InvariantFormatSettings();
    QString text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, precision, 0, settings);
    double back = 0;
    if (std::isfinite(value) && (!readNumber(text, back) || T(back) != value))
        text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, maxPrecision, 0, settings);
    return text;
}

QString doubleText(double value)
{
    return exactText(value, 15, 17);
}

QString singleText(float value)
{
    return exactText(value, 7, 9);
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
    rows.clear();
    tableColumns = 0;
    voids.clear();
}

void GefDocument::init_gef_for_editing(int columns, int scans)
{
    tableColumns = std::clamp(columns, 0, MaxColumns);
    const int rowCount = std::clamp(scans, 0, MaxScans);
    rows.assign(std::size_t(rowCount), std::vector<double>(std::size_t(tableColumns), Unset));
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
    if (column < 1 || column > MaxColumns || row < 1 || row > MaxScans)
        return;
    // The table grows rather than dropping a value set outside its size.
    if (std::size_t(row) > rows.size())
        rows.resize(std::size_t(row), std::vector<double>(std::size_t(tableColumns), Unset));
    tableColumns = std::max(tableColumns, column);
    auto &cells = rows[std::size_t(row - 1)];
    if (cells.size() < std::size_t(column))
        cells.resize(std::size_t(column), Unset);
    cells[std::size_t(column - 1)] = std::isfinite(value) ? value : Unset;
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
    if (row < 1 || std::size_t(row) > rows.size() || column < 1)
        return 0;
    const auto &cells = rows[std::size_t(row - 1)];
    if (std::size_t(column) > cells.size() || std::isnan(cells[std::size_t(column - 1)]))
        return 0;
    return get_columnvoid_flag(column) && cells[std::size_t(column - 1)] == get_columnvoid(column)
        ? 0
        : 1;
}

double GefDocument::get_data(int column, int row) const
{
    if (row >= 1 && std::size_t(row) <= rows.size() && column >= 1) {
        const auto &cells = rows[std::size_t(row - 1)];
        if (std::size_t(column) <= cells.size() && !std::isnan(cells[std::size_t(column - 1)]))
            return cells[std::size_t(column - 1)];
    }
    return get_columnvoid(column);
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
    QStringList header;
    auto add = [&](const QString &keyword, Fields fields) {
        while (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast();
        for (QString &field : fields)
            field = escaped(field);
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

    const int columns = writtenColumns();
    std::vector<QByteArray> voidTexts;
    for (int c = 1; c <= columns; ++c) {
        const bool own = std::size_t(c) <= voids.size() && voids[std::size_t(c - 1)];
        voidTexts.push_back(doubleText(own ? *voids[std::size_t(c - 1)] : DefaultVoid).toLatin1());
    }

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
    for (const char *keyword : TableOrder)
        addSingle(keyword);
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

    QByteArray bytes = rtl::joinAnsiLines(header);
    bytes.reserve(bytes.size() + qsizetype(rows.size()) * (columns * 12 + 3));
    for (const auto &cells : rows) {
        for (int c = 1; c <= columns; ++c) {
            const double value = std::size_t(c) <= cells.size() ? cells[std::size_t(c - 1)] : Unset;
            if (std::isnan(value))
                bytes.append(voidTexts[std::size_t(c - 1)]);
            else
                bytes.append(doubleText(value).toLatin1());
            bytes.append(';');
        }
        bytes.append("!\r\n");
    }
    return bytes;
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
    parse(decode(bytes));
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

void GefDocument::parse(const QString &text)
{
    const QList<QStringView> lines = splitLines(text);
    qsizetype line = 0;
    bool headerEnded = false;
    for (; line < lines.size() && !headerEnded; ++line) {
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
    if (!headerEnded)
        return;

    int columns = std::clamp(get_column(), 0, MaxColumns);
    const auto infos = numbered.value(QStringLiteral("COLUMNINFO"));
    if (!infos.isEmpty())
        columns = std::max(columns, infos.lastKey());
    if (columns == 0)
        columns = MaxColumns; // no column records: as many as the records hold
    const QChar separator = separatorOf(singles.value(QStringLiteral("COLUMNSEPARATOR")));
    const QChar recordEnd = separatorOf(singles.value(QStringLiteral("RECORDSEPARATOR")));

    auto cellsOf = [&](QStringView record) {
        QList<QStringView> cells;
        if (!separator.isNull() && !separator.isSpace() && record.contains(separator)) {
            cells = record.split(separator);
            if (cells.size() > 1 && cells.last().trimmed().isEmpty())
                cells.removeLast(); // a separator before the record's end
            return cells;
        }
        for (QStringView part : record.split(u' ', Qt::SkipEmptyParts))
            cells.append(part.split(u'\t', Qt::SkipEmptyParts));
        return cells;
    };
    std::vector<QList<QStringView>> records;
    for (; line < lines.size(); ++line) {
        if (recordEnd.isNull() || !lines[line].contains(recordEnd)) {
            if (!lines[line].trimmed().isEmpty())
                records.push_back(cellsOf(lines[line]));
            continue;
        }
        // Some files put many records on one line; text after a record's end that does not
        // start with a number is free text.
        const QList<QStringView> parts = lines[line].split(recordEnd);
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (parts[p].trimmed().isEmpty())
                continue;
            QList<QStringView> cells = cellsOf(parts[p]);
            double first = 0;
            if (p > 0 && (cells.size() < 2 || !parseNumber(cells[0], first)))
                continue;
            records.push_back(std::move(cells));
        }
    }
    for (const QList<QStringView> &cells : records) {
        std::vector<double> values(std::size_t(std::min<qsizetype>(cells.size(), columns)));
        for (std::size_t c = 0; c < values.size(); ++c) {
            double value = 0;
            values[c] = parseNumber(cells[qsizetype(c)], value) ? value : Unset;
        }
        rows.push_back(std::move(values));
        tableColumns = std::max(tableColumns, int(rows.back().size()));
    }
}

} // namespace gef
