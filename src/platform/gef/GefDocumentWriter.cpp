// Writing a GEF document: the header records in the document's order, then the data block.
#include "platform/gef/GefDocument.h"
#include "platform/gef/GefNumberText.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/ShortestText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace gef {

namespace {

// Records the document writes in this order before the ones it does not know; the layout
// records (separators, data format, column count and voids) are written from the table.
const char *const HeaderOrder[] = {"FILEOWNER", "FILEDATE", "PROJECTID", "PROJECTNAME", "COMPANYID",
    "OS", "PROCEDURECODE", "REPORTCODE", "TESTID", "STARTDATE", "STARTTIME", "XYID", "ZID"};
const char *const OwnLayout[] = {
    "GEFID", "COLUMN", "COLUMNSEPARATOR", "RECORDSEPARATOR", "DATAFORMAT", "EOH"};
const char *const TableOrder[] = {"REPORTDATAFORMAT", "FIRSTSCAN", "LASTSCAN"};
const char *const NumberedAfterTable[] = {"MEASUREMENTTEXT", "MEASUREMENTVAR", "CHILD"};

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

} // namespace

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

} // namespace gef
