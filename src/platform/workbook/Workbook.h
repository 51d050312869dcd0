// Reading the first worksheet of a spreadsheet workbook: cell values and the texts they show.
// Workbooks of the 2007 layout (.xlsx, a zip archive of XML parts) and of the older binary layout
// (.xls) are read without any spreadsheet program.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

namespace workbook {

struct Cell
{
    enum class Kind : std::uint8_t { Empty, Number, Text };
    Kind kind = Kind::Empty;
    // The value of a number cell.
    double number = 0;
    // What the cell shows: a number in the general format, a text, "TRUE", "#DIV/0!".
    QString text;
};

// Rows and columns count from 1, as a workbook names them (A1 is row 1, column 1).
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

class Worksheet
{
public:
    // An empty cell where the sheet has none.
    const Cell &cell(int Row, int Column) const;
    void setCell(int Row, int Column, const Cell &Value);
    bool isEmpty() const { return cells.isEmpty(); }

private:
    QHash<std::int64_t, Cell> cells;
};

// A number as the general format shows it: 12 gives "12", 12.5 gives "12.5", up to eleven
// significant digits.
QString GeneralNumberText(double Value);

// The first worksheet of the workbook in FileName, told apart by its content. Empty on success,
// else what went wrong, for the crew.
QString ReadFirstWorksheet(const QString &FileName, Worksheet &Sheet);
// The first worksheet of a 2007-layout workbook held in memory.
QString ReadXlsxWorksheet(const QByteArray &Bytes, Worksheet &Sheet);

// Older-layout workbooks are read by the helper program sondara-xls-cells beside the program:
// a damaged workbook that upsets the reading library ends the helper, never the program. The
// helper writes one line a cell; its failure of any kind is the one message "The workbook cannot
// be read".
QString XlsCellsProgram();
// One cell as the helper writes it: row, column, "N" and the number or "T" and the text in
// Base64, separated by tabs, and a line end.
QByteArray XlsCellLine(int Row, int Column, const Cell &Value);
// The helper's lines into Sheet; empty on success, else the message, and Sheet as it was.
QString ReadXlsCellLines(const QByteArray &Lines, Worksheet &Sheet);
// The first worksheet of an older-layout workbook file, read by Program (the helper). Timers,
// ports and painting go on while it reads; the crew's input waits until it is done, as under a
// modal progress window.
QString ReadXlsWorksheet(
    const QString &FileName, Worksheet &Sheet, const QString &Program = XlsCellsProgram());

} // namespace workbook
