/*
 * Reads the first worksheet of a spreadsheet file into a Worksheet, which holds its filled cells
 * by row and column. ReadFirstWorksheet picks the route by the file's first bytes: a zip archive
 * is unpacked and parsed in this process, while any other file goes to a helper program whose
 * printed cell lines are parsed here. Both routes report success as an empty string and failure as
 * a message. Both also fill a local Worksheet and move it into the caller's at the end, so a
 * failed read leaves the caller's sheet as it was.
 */
#include "platform/workbook/Workbook.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <zip.h>

namespace workbook {

namespace {

// No part of a plan's workbook comes near this; a larger one is damaged or hostile.
constexpr zip_uint64_t MaxPartBytes = zip_uint64_t(16) * 1024 * 1024;
// The cell lines of an older-layout workbook and the time to read it, as far beyond a plan's
// as the parts: more is no plan, and a reader that takes longer has hung.
constexpr qsizetype MaxCellLinesBytes = qsizetype(64) * 1024 * 1024;
constexpr std::chrono::seconds MaxReadingTime {30};

// The sheet's id attribute is matched by this namespace, not by a prefix, because a document may
// bind any prefix to it.
const QString RelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Columns run from 1 to MaxColumns, so a stride of MaxColumns + 1 keeps keys apart: the last cell
// of row 1 gets 2 * MaxColumns + 1, the first of row 2 gets 2 * MaxColumns + 3. Row is widened
// before the multiplication so that the product is made in 64 bits.
std::int64_t key(int Row, int Column)
{
    return std::int64_t(Row) * (MaxColumns + 1) + Column;
}

// Only the lead-in is translated; What is appended as the caller gives it.
QString damaged(const QString &What)
{
    return _("The workbook is damaged:") + QLatin1Char(' ') + What;
}

// Discarding closes the archive without writing anything back, which suits one opened for reading
// only.
struct ZipCloser
{
    void operator()(zip_t *Archive) const { zip_discard(Archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t *File) const { zip_fclose(File); }
};

// One part of the archive, whole; nothing when it is missing. Error tells a part that is there
// but cannot be read.
std::optional<QByteArray> readPart(zip_t *Archive, const char *Name, QString &Error)
{
    const zip_int64_t index = zip_name_locate(Archive, Name, 0);
    // Error stays untouched for a missing part, so callers can treat the part as optional or word
    // their own message.
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The unpacked size is checked before the buffer is allocated, so a small archive that claims
    // a huge part costs no memory. A size the archive does not state counts as damage too.
    if (zip_stat_index(Archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > MaxPartBytes) {
        Error = damaged(QString::fromLatin1(Name));
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(Archive, zip_uint64_t(index), 0));
    if (!file) {
        Error = damaged(QString::fromLatin1(Name));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    // One read may deliver less than asked for, so reading goes on until the stated size is
    // reached. Getting nothing before that means the part is cut short. A part of size 0 skips the
    // loop and comes back as an empty array, which differs from a missing one.
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, stat.size - done);
        if (got <= 0) {
            Error = damaged(QString::fromLatin1(Name));
            return std::nullopt;
        }
        done += zip_uint64_t(got);
    }
    return bytes;
}

// The text of a string item: its own <t>, or the <t> of each of its runs; phonetic hints are
// not part of what the cell shows.
QString stringItemText(QXmlStreamReader &Xml)
{
    QString text;
    // The reader already stands on the item's start tag, hence 1; the item's own end tag brings
    // the depth to 0. Two runs holding "a" and "b" thus give "ab", and the reader is left at the
    // end of the item.
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !Xml.atEnd()) {
        switch (Xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (Xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (Xml.name() == QLatin1String("t") && phonetic == 0) {
                text += Xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has consumed the end tag of <t>, so the loop never sees it and
                // the depth is taken back here.
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (Xml.name() == QLatin1String("rPh"))
                --phonetic;
            break;
        default:
            break;
        }
    }
    return text;
}

// Cells refer to these strings by position, so an item without text still adds an empty entry;
// skipping it would shift all later ones.
QList<QString> readSharedStrings(const QByteArray &Part)
{
    QList<QString> strings;
    QXmlStreamReader xml(Part);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.append(stringItemText(xml));
    }
    return strings;
}

// The archive path of the first worksheet, from the workbook part and its relationships.
QString firstSheetPath(zip_t *Archive, QString &Error)
{
    const std::optional<QByteArray> book = readPart(Archive, "xl/workbook.xml", Error);
    if (!book) {
        if (Error.isEmpty())
            Error = damaged(QStringLiteral("it has no xl/workbook.xml"));
        return {};
    }
    QString relation;
    QXmlStreamReader xml(*book);
    // Stops at the first sheet element that carries a relationship id; the order in the workbook
    // part decides which sheet is first.
    while (relation.isEmpty() && !xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == QLatin1String("id") && a.namespaceUri() == RelationshipsNamespace)
                    relation = a.value().toString();
            }
        }
    }
    const std::optional<QByteArray> rels = readPart(Archive, "xl/_rels/workbook.xml.rels", Error);
    if (relation.isEmpty() || !rels) {
        // A message from readPart is more exact and is kept; this one covers a missing part or id.
        if (Error.isEmpty())
            Error = damaged(QStringLiteral("it names no worksheet"));
        return {};
    }
    QXmlStreamReader relXml(*rels);
    while (!relXml.atEnd()) {
        if (relXml.readNext() != QXmlStreamReader::StartElement ||
            relXml.name() != QLatin1String("Relationship") ||
            relXml.attributes().value(QLatin1String("Id")) != relation)
            continue;
        const QString target = relXml.attributes().value(QLatin1String("Target")).toString();
        // A target with a leading slash counts from the archive's root, any other from xl/:
        // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
        // "xl/worksheets/sheet1.xml".
        return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }
    Error = damaged(QStringLiteral("its first worksheet is missing"));
    return {};
}

// "B12" as row 12, column 2; false when it is no cell of a sheet.
bool parseReference(QStringView Reference, int &Row, int &Column)
{
    qsizetype i = 0;
    std::int64_t column = 0;
    // Letters are digits in base 26 with A as 1 and no zero: "AB" is 1 * 26 + 2 = 28. The loop
    // stops once the column passes MaxColumns, so a long run of letters cannot overflow.
    for (; i < Reference.size() && Reference[i] >= u'A' && Reference[i] <= u'Z' &&
         column <= MaxColumns;
         ++i)
        column = column * 26 + (Reference[i].unicode() - u'A' + 1);
    // Letters and digits must both be there. Testing for a digit also refuses a sign, as in "B+1",
    // which the number conversion would accept.
    if (i == 0 || i == Reference.size() || !Reference[i].isDigit() || column > MaxColumns)
        return false;
    bool ok = false;
    const std::int64_t row = Reference.mid(i).toLongLong(&ok);
    if (!ok || row < 1 || row > MaxRows)
        return false;
    Row = int(row);
    Column = int(column);
    return true;
}

// Row and cell references are optional, so row and column carry the position from one element to
// the next. In row 3, a cell without reference, then "D3", then another without reference land in
// columns 1, 4 and 5.
QString readSheet(const QByteArray &Part, const QList<QString> &Strings, Worksheet &Sheet)
{
    QXmlStreamReader xml(Part);
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt(&ok);
            if (!r.isEmpty() && (!ok || row < 1 || row > MaxRows))
                return damaged(
                    QStringLiteral("row ") + r.toString() + QStringLiteral(" is beyond the sheet"));
            column = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QStringView reference = xml.attributes().value(QLatin1String("r"));
        if (reference.isEmpty()) {
            ++column;
        } else if (!parseReference(reference, row, column)) {
            return damaged(QStringLiteral("cell ") + reference.toString() +
                QStringLiteral(" is beyond the sheet"));
        }
        if (row < 1 || column < 1 || column > MaxColumns)
            return damaged(QStringLiteral("a cell lies beyond the sheet"));
        // Copied into a string because the loop below moves the reader on, and a view of its
        // attributes would not last.
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        const int cellRow = row;
        const int cellColumn = column;
        QString value;
        QString inlineText;
        // Each branch must consume its child element whole, or the loop would take the child's end
        // for the cell's. Formulas are among the children skipped; their stored result is in <v>.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v"))
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("is"))
                inlineText = stringItemText(xml);
            else
                xml.skipCurrentElement();
        }
        Cell cell;
        // Here the value is an index into the shared strings; an empty or non-numeric one fails
        // the conversion and is refused like one out of range.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= Strings.size())
                return damaged(QStringLiteral("a shared string is missing"));
            cell.kind = Cell::Kind::Text;
            cell.text = Strings[index];
        } else if (type == QLatin1String("inlineStr")) {
            cell.kind = Cell::Kind::Text;
            cell.text = inlineText;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            cell.kind = Cell::Kind::Text;
            cell.text = value;
        } else if (type == QLatin1String("b")) {
            cell.kind = Cell::Kind::Text;
            cell.text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                              : QStringLiteral("FALSE");
        } else if (!value.isEmpty()) {
            if (!rtl::TryStrToFloat(value, cell.number, rtl::InvariantFormatSettings()))
                return damaged(QStringLiteral("cell value ") + value.left(40) +
                    QStringLiteral(" is no number"));
            cell.kind = Cell::Kind::Number;
            cell.text = GeneralNumberText(cell.number);
        }
        if (cell.kind != Cell::Kind::Empty)
            Sheet.setCell(cellRow, cellColumn, cell);
    }
    // Malformed or cut-off XML also ends the loop above, so only this check tells it from a
    // complete sheet.
    if (xml.hasError())
        return damaged(xml.errorString());
    return {};
}

} // namespace

// Absent cells share one static empty cell, so the result can always be read. A reference to a
// stored cell points into the container: do not keep it across a change to the sheet.
const Cell &Worksheet::cell(int Row, int Column) const
{
    static const Cell empty;
    const auto found = cells.constFind(key(Row, Column));
    return found == cells.constEnd() ? empty : *found;
}

void Worksheet::setCell(int Row, int Column, const Cell &Value)
{
    cells.insert(key(Row, Column), Value);
}

// Both readers take a number's text from here, so equal values read alike whichever way the file
// came in.
QString GeneralNumberText(double Value)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffGeneral, 11, 0, rtl::InvariantFormatSettings());
}

QString ReadXlsxWorksheet(const QByteArray &Bytes, Worksheet &Sheet)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 leaves the buffer owned by Bytes, which must therefore outlive the archive.
    zip_source_t *source =
        zip_source_buffer_create(Bytes.constData(), zip_uint64_t(Bytes.size()), 0, &zipError);
    std::unique_ptr<zip_t, ZipCloser> archive(
        source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr);
    if (!archive) {
        const QString message = damaged(QString::fromUtf8(zip_error_strerror(&zipError)));
        // An opened archive takes over the source; after a failed open it still belongs to this
        // function and must be freed here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        return message;
    }
    zip_error_fini(&zipError);

    QString error;
    const QString sheetPath = firstSheetPath(archive.get(), error);
    if (sheetPath.isEmpty())
        return error;
    QList<QString> strings;
    // A workbook without shared strings is valid: the list stays empty and error too. Only a part
    // that is there but unreadable stops the reading.
    if (const std::optional<QByteArray> shared =
            readPart(archive.get(), "xl/sharedStrings.xml", error))
        strings = readSharedStrings(*shared);
    if (!error.isEmpty())
        return error;
    const std::optional<QByteArray> sheet =
        readPart(archive.get(), sheetPath.toUtf8().constData(), error);
    if (!sheet)
        return error.isEmpty() ? damaged(sheetPath + QStringLiteral(" is missing")) : error;
    Worksheet read;
    const QString problem = readSheet(*sheet, strings, read);
    if (problem.isEmpty())
        Sheet = std::move(read);
    return problem;
}

QString XlsCellsProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sondara-xls-cells");
}

// Writes the form that ReadXlsCellLines parses: row, column, N or T, and value, parted by tabs.
// Text "Hi" in row 2, column 3 gives the fields 2, 3, T and SGk=. Base64 keeps tabs and line
// breaks in a text from being taken for separators, and 17 digits bring a double back exactly.
// Every kind but Number goes out as T.
QByteArray XlsCellLine(int Row, int Column, const Cell &Value)
{
    QByteArray line = QByteArray::number(Row) + '\t' + QByteArray::number(Column) + '\t';
    if (Value.kind == Cell::Kind::Number)
        line += "N\t" + QByteArray::number(Value.number, 'g', 17);
    else
        line += "T\t" + Value.text.toUtf8().toBase64();
    return line + '\n';
}

QString ReadXlsCellLines(const QByteArray &Lines, Worksheet &Sheet)
{
    const QString unreadable = _("The workbook cannot be read");
    // Every line is whole: output cut off is no sheet.
    if (!Lines.isEmpty() && !Lines.endsWith('\n'))
        return unreadable;
    Worksheet read;
    for (qsizetype start = 0; start < Lines.size();) {
        // The check above guarantees a final line break, so end is always found. No lines at all
        // give an empty sheet, not an error.
        const qsizetype end = Lines.indexOf('\n', start);
        const QList<QByteArray> fields = Lines.sliced(start, end - start).split('\t');
        start = end + 1;
        if (fields.size() != 4)
            return unreadable;
        bool rowOk = false;
        bool columnOk = false;
        const int row = fields[0].toInt(&rowOk);
        const int column = fields[1].toInt(&columnOk);
        if (!rowOk || !columnOk || row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
            return unreadable;
        Cell cell;
        if (fields[2] == "N") {
            bool ok = false;
            cell.number = fields[3].toDouble(&ok);
            // The conversion accepts words such as "inf" and "nan", which are no cell values.
            if (!ok || !std::isfinite(cell.number))
                return unreadable;
            cell.kind = Cell::Kind::Number;
            cell.text = GeneralNumberText(cell.number);
        } else if (fields[2] == "T") {
            // Strict decoding refuses a damaged text instead of skipping its bad characters.
            const QByteArray::FromBase64Result text =
                QByteArray::fromBase64Encoding(fields[3], QByteArray::AbortOnBase64DecodingErrors);
            if (!text)
                return unreadable;
            cell.kind = Cell::Kind::Text;
            cell.text = QString::fromUtf8(*text);
        } else {
            return unreadable;
        }
        read.setCell(row, column, cell);
    }
    Sheet = std::move(read);
    return {};
}

// Runs Program on the file and waits in a local event loop, collecting its output as it comes. The
// loop ends when the process finishes or fails to start; both limits work by killing the process,
// which then finishes.
QString ReadXlsWorksheet(const QString &FileName, Worksheet &Sheet, const QString &Program)
{
    QProcess reader;
    reader.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop waiting;
    QByteArray lines;
    bool tooLong = false;
    QObject::connect(&reader, &QProcess::readyReadStandardOutput, &waiting, [&] {
        lines += reader.readAllStandardOutput();
        if (lines.size() > MaxCellLinesBytes && !tooLong) {
            // Output may still arrive between the kill and the end of the process; the flag
            // prevents a second kill and makes the result a failure.
            tooLong = true;
            reader.kill();
        }
    });
    QObject::connect(&reader, &QProcess::finished, &waiting, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this signal has to end the wait.
    // Other errors are left to the checks after the loop.
    QObject::connect(&reader, &QProcess::errorOccurred, &waiting, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            waiting.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &reader, &QProcess::kill);
    reader.start(Program, {FileName}, QIODevice::ReadOnly);
    limit.start(MaxReadingTime);
    // A start can fail at once, and a quit sent before exec has no effect, so entering the loop
    // then would wait for an end that never comes. User input is held back meanwhile, but timers
    // and other events still run.
    if (reader.state() != QProcess::NotRunning)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (reader.state() != QProcess::NotRunning || tooLong ||
        reader.error() != QProcess::UnknownError || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0)
        return _("The workbook cannot be read");
    // Adds what the process wrote after the last readyRead signal was handled.
    return ReadXlsCellLines(lines + reader.readAllStandardOutput(), Sheet);
}

QString ReadFirstWorksheet(const QString &FileName, Worksheet &Sheet)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return _("The workbook can not be read:") + QLatin1Char(' ') + FileName;
    // Peeking leaves the position at the start, so readAll below still gets the whole file.
    const QByteArray start = file.peek(8);
    if (start.startsWith("PK")) {
        // Checked before the file is loaded: four times the part limit, 64 MiB.
        if (file.size() > qint64(MaxPartBytes) * 4)
            return damaged(FileName);
        return ReadXlsxWorksheet(file.readAll(), Sheet);
    }
    // The helper opens the file itself by name. Whatever does not begin with "PK" goes there, even
    // an empty file.
    file.close();
    return ReadXlsWorksheet(FileName, Sheet);
}

} // namespace workbook
