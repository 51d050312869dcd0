// Reading a GEF document: the header records as text, the data straight from the file's bytes.
#include "platform/gef/GefDocument.h"
#include "platform/gef/GefNumberText.h"
#include "platform/rtl/AnsiText.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gef {

namespace {

const char *const NumberedKeywords[] = {
    "MEASUREMENTTEXT", "MEASUREMENTVAR", "COLUMNINFO", "COLUMNVOID", "CHILD"};

bool isNumberedKeyword(const QString &keyword)
{
    return std::any_of(std::begin(NumberedKeywords), std::end(NumberedKeywords),
        [&](const char *k) { return keyword == QLatin1String(k); });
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

// The end of the line that starts at begin (its CR or LF, or end). The search stops there, so
// that reading a file costs its length whichever line ends it has.
const char *lineEnd(const char *begin, const char *end)
{
    return std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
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
