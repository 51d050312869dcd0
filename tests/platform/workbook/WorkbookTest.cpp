// The first worksheet of a workbook: values and shown texts from both layouts, and a clear message
// for a workbook that is damaged or odd.
#include "platform/workbook/Workbook.h"

#include "support/DataFolders.h"
#include "support/Workbooks.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using workbook::Cell;
using workbooktest::workbookParts;
using workbooktest::zipParts;

// Zips the parts in memory and reads the result, so no file is needed. The returned text is the
// error message, empty on success.
QString readXlsx(const workbooktest::Parts &Parts, workbook::Worksheet &Sheet)
{
    return workbook::ReadXlsxWorksheet(zipParts(Parts), Sheet);
}

QString planXls(const char *Name)
{
    return TestDataFolder() + QStringLiteral("/boreplan/") + QString::fromLatin1(Name);
}

TEST(Workbook, NumbersShowInTheGeneralFormat)
{
    EXPECT_EQ(workbook::GeneralNumberText(12), QStringLiteral("12"));
    EXPECT_EQ(workbook::GeneralNumberText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(workbook::GeneralNumberText(-0.25), QStringLiteral("-0.25"));
    // The result keeps eleven significant digits: six before the point leave five after it, and
    // .123456789 rounds to .12346.
    EXPECT_EQ(workbook::GeneralNumberText(155000.123456789), QStringLiteral("155000.12346"));
}

// One sheet mixes the cell types so that each is read beside the others: plain numbers, shared and
// inline strings, a boolean, a formula with its stored result and an error.
TEST(Workbook, AnXlsxSheetGivesValuesAndTextsOfEveryKindOfCell)
{
    workbook::Worksheet sheet;
    ASSERT_EQ(readXlsx(workbookParts("<row r=\"1\"><c r=\"A1\"><v>12</v></c>"
                                     "<c r=\"B1\"><v>12.5</v></c>"
                                     "<c r=\"C1\" t=\"s\"><v>1</v></c></row>"
                                     "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>in</t>"
                                     "<rPh><t>hint</t></rPh></is></c>"
                                     "<c r=\"B3\" t=\"b\"><v>1</v></c>"
                                     "<c r=\"AA3\" t=\"str\"><f>A1</f><v>12</v></c>"
                                     "<c t=\"e\"><v>#DIV/0!</v></c></row>",
                           {QStringLiteral("zero"), QStringLiteral("7")}),
                  sheet),
        QString());
    EXPECT_EQ(sheet.cell(1, 1).kind, Cell::Kind::Number);
    EXPECT_EQ(sheet.cell(1, 1).number, 12);
    EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("12"));
    EXPECT_EQ(sheet.cell(1, 2).text, QStringLiteral("12.5"));
    EXPECT_EQ(sheet.cell(1, 3).kind, Cell::Kind::Text);
    // Row 2 does not occur in the XML at all; such a cell reads as empty and is no error.
    EXPECT_EQ(sheet.cell(2, 1).kind, Cell::Kind::Empty);
    // The text inside rPh is a reading aid and not part of the value, so the result is "in" and
    // not "inhint".
    EXPECT_EQ(sheet.cell(3, 1).text, QStringLiteral("in"));
    EXPECT_EQ(sheet.cell(3, 2).text, QStringLiteral("TRUE"));
    // Column letters count in base 26, so AA is 1 * 26 + 1 = 27. The text comes from the stored
    // result, not from the formula.
    EXPECT_EQ(sheet.cell(3, 27).text, QStringLiteral("12"));
    // A cell without a reference follows the one before it.
    EXPECT_EQ(sheet.cell(3, 28).text, QStringLiteral("#DIV/0!"));
    // The shared string, not the second sheet's C1.
    EXPECT_EQ(sheet.cell(1, 3).text, QStringLiteral("7"));
}

TEST(Workbook, ADamagedOrOddXlsxGivesAMessageAndLeavesTheSheet)
{
    // Leaves one named part out of a workbook that is otherwise whole, so the missing part is the
    // only possible reason for a message.
    const auto without = [](const QString &Part) {
        workbooktest::Parts parts = workbookParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        parts.removeIf([&Part](const auto &p) { return p.first == Part; });
        return zipParts(parts);
    };
    const auto sheetWith = [](const QByteArray &Rows) { return zipParts(workbookParts(Rows)); };
    const QByteArray whole = sheetWith("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // The limits are tested one step past the end: column XFE is 24 * 676 + 6 * 26 + 5 = 16385
    // where 16384 is the last, and row 1048577 follows the last row 1048576. The row number
    // 99999999999 also does not fit in 32 bits.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not a zip", "PK\x03\x04 but nothing after"},
        {"empty", {}},
        {"cut off", whole.left(whole.size() / 2)},
        {"no workbook part", without(QStringLiteral("xl/workbook.xml"))},
        {"no relationships", without(QStringLiteral("xl/_rels/workbook.xml.rels"))},
        {"no sheet part", without(QStringLiteral("xl/worksheets/sheet1.xml"))},
        {"column beyond the sheet", sheetWith("<row><c r=\"XFE1\"><v>1</v></c></row>")},
        {"row beyond the sheet", sheetWith("<row><c r=\"A1048577\"><v>1</v></c></row>")},
        {"row number beyond the sheet", sheetWith("<row r=\"99999999999\"><c><v>1</v></c></row>")},
        {"reference without a row", sheetWith("<row><c r=\"AB\"><v>1</v></c></row>")},
        {"shared string missing", sheetWith("<row><c r=\"A1\" t=\"s\"><v>5</v></c></row>")},
        {"number that is none", sheetWith("<row><c r=\"A1\"><v>abc</v></c></row>")},
        {"sheet not well-formed", sheetWith("<row><c r=\"A1\"><v>1</v></row>")},
    };
    for (const auto &c : cases) {
        workbook::Worksheet sheet;
        // A marker far from the cells in the cases: it must survive, which shows that a failed
        // read neither clears nor replaces the caller's sheet.
        sheet.setCell(9, 9, {Cell::Kind::Number, 9, QStringLiteral("9")});
        EXPECT_FALSE(workbook::ReadXlsxWorksheet(c.bytes, sheet).isEmpty()) << c.what;
        EXPECT_EQ(sheet.cell(9, 9).text, QStringLiteral("9")) << c.what;
    }
    // Without shared strings a sheet of numbers reads.
    workbook::Worksheet sheet;
    // The part is needed only when a cell refers to it, unlike the case above where a cell asks
    // for string 5.
    EXPECT_EQ(workbook::ReadXlsxWorksheet(without(QStringLiteral("xl/sharedStrings.xml")), sheet),
        QString());
    EXPECT_EQ(sheet.cell(1, 1).number, 1);
}

// The part is well-formed and the cell's reference to string 0 is valid, so the 17 MiB size is
// what gets it refused. The message has to name the part.
TEST(Workbook, AHugeSharedStringsPartIsRefused)
{
    workbooktest::Parts parts = workbookParts("<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    for (auto &part : parts) {
        if (part.first == QStringLiteral("xl/sharedStrings.xml"))
            part.second = "<sst><si><t>" + QByteArray(17 * 1024 * 1024, 'a') + "</t></si></sst>";
    }
    workbook::Worksheet sheet;
    EXPECT_TRUE(workbook::ReadXlsxWorksheet(zipParts(parts), sheet).contains("sharedStrings"));
}

TEST(Workbook, AnXlsSheetGivesItsValuesAndTheNumbersAsShown)
{
    workbook::Worksheet sheet;
    ASSERT_EQ(workbook::ReadFirstWorksheet(planXls("plan.xls"), sheet), QString());
    EXPECT_EQ(sheet.cell(1, 1).number, 155000.5);
    EXPECT_EQ(sheet.cell(2, 2).number, 463010.25);
    EXPECT_EQ(sheet.cell(1, 3).kind, Cell::Kind::Text);
    // Column 3 holds the text "1" in the first row and the number 2 in the second. They look
    // alike, so the kind must come from the file and not from how the text looks.
    EXPECT_EQ(sheet.cell(1, 3).text, QStringLiteral("1"));
    EXPECT_EQ(sheet.cell(2, 3).kind, Cell::Kind::Number);
    EXPECT_EQ(sheet.cell(2, 3).text, QStringLiteral("2"));
    EXPECT_EQ(sheet.cell(4, 3).kind, Cell::Kind::Empty);
}

TEST(Workbook, TheLayoutIsToldByContentAndADamagedXlsGivesAMessage)
{
    QTemporaryDir dir;
    QFile xls(planXls("plan.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray bytes = xls.readAll();

    // An .xlsx named .xls reads as what it is.
    const QString zipped = dir.filePath(QStringLiteral("plan.xls"));
    QFile z(zipped);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(zipParts(workbookParts("<row r=\"1\"><c r=\"C1\"><v>4</v></c></row>")));
    // Closing writes the buffered bytes to disk; the reader opens the file by its path and would
    // otherwise find it incomplete.
    z.close();
    workbook::Worksheet sheet;
    ASSERT_EQ(workbook::ReadFirstWorksheet(zipped, sheet), QString());
    EXPECT_EQ(sheet.cell(1, 3).text, QStringLiteral("4"));

    // Three kinds of damage: an empty file, one that ends after 600 bytes, and one that lacks just
    // its last 700. The casts give the list a single element type.
    for (const qsizetype length : {qsizetype(0), qsizetype(600), bytes.size() - 700}) {
        const QString cut = dir.filePath(QStringLiteral("cut.xls"));
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(length));
        f.close();
        workbook::Worksheet damaged;
        EXPECT_FALSE(workbook::ReadFirstWorksheet(cut, damaged).isEmpty()) << length;
    }
    EXPECT_FALSE(
        workbook::ReadFirstWorksheet(dir.filePath(QStringLiteral("none.xls")), sheet).isEmpty());
}

// A round trip: XlsCellLine writes the cells as lines and ReadXlsCellLines turns them back, at the
// first and last row and column the format allows.
TEST(Workbook, TheCellLinesOfTheXlsReaderGiveEveryCellAsWritten)
{
    // Values that a plain tab-separated line would spoil: a tab and line breaks inside a text,
    // letters outside ASCII, a number near the lower end of the double range, and an empty text.
    const Cell cells[] = {{Cell::Kind::Number, 155000.25, {}}, {Cell::Kind::Number, -1e-300, {}},
        {Cell::Kind::Text, 0, QStringLiteral("Bore\thole 7\r\n\u00e9\u20ac")},
        {Cell::Kind::Text, 0, QString()}};
    QByteArray lines;
    int column = 0;
    for (const Cell &cell : cells)
        lines += workbook::XlsCellLine(workbook::MaxRows, ++column, cell);
    lines += workbook::XlsCellLine(1, workbook::MaxColumns, cells[0]);
    workbook::Worksheet sheet;
    ASSERT_EQ(workbook::ReadXlsCellLines(lines, sheet), QString());
    EXPECT_EQ(sheet.cell(workbook::MaxRows, 1).number, 155000.25);
    // The cell was written with no text; the reader derives the shown text from the number.
    EXPECT_EQ(sheet.cell(workbook::MaxRows, 1).text, QStringLiteral("155000.25"));
    EXPECT_EQ(sheet.cell(workbook::MaxRows, 2).number, -1e-300);
    EXPECT_EQ(sheet.cell(workbook::MaxRows, 3).text, cells[2].text);
    // An empty text stays a text cell and does not turn into an empty cell.
    EXPECT_EQ(sheet.cell(workbook::MaxRows, 4).kind, Cell::Kind::Text);
    EXPECT_EQ(sheet.cell(1, workbook::MaxColumns).number, 155000.25);
    // No lines at all is valid input for an empty sheet, and it replaces the cells the sheet held
    // before.
    ASSERT_EQ(workbook::ReadXlsCellLines({}, sheet), QString());
    EXPECT_TRUE(sheet.isEmpty());
}

TEST(Workbook, CellLinesThatAreNoneLeaveTheSheetAndGiveTheMessage)
{
    // Each input breaks one rule of the lines, such as a missing final line break, a row or column
    // outside the sheet, or a field too few or too many. Row 2147483648 is one past the largest
    // signed 32-bit number and 1e309 is past the largest double, so neither may wrap or become
    // infinity.
    const QByteArray cases[] = {"1\t1\tN\t2", "1\t1\tN\t2\n1\t2\tN", "0\t1\tN\t2\n",
        "1048577\t1\tN\t2\n", "1\t0\tN\t2\n", "1\t16385\tN\t2\n", "-1\t1\tN\t2\n",
        "2147483648\t1\tN\t2\n", "1\t1\tN\tnan\n", "1\t1\tN\tinf\n", "1\t1\tN\t1e309\n",
        "1\t1\tN\t\n", "1\t1\tT\t!!\n", "1\t1\tX\t2\n", "1\t1\tN\t2\textra\n", "1 1 N 2\n", "\n"};
    for (const QByteArray &lines : cases) {
        workbook::Worksheet sheet;
        sheet.setCell(9, 9, {Cell::Kind::Number, 9, QStringLiteral("9")});
        EXPECT_EQ(
            workbook::ReadXlsCellLines(lines, sheet), QStringLiteral("The workbook cannot be read"))
            << lines.toStdString();
        EXPECT_EQ(sheet.cell(9, 9).text, QStringLiteral("9")) << lines.toStdString();
    }
}

TEST(Workbook, AnXlsReaderThatCrashesFailsOrIsMissingGivesTheMessageAndNothingElse)
{
    // The reading library is not ours: a damaged workbook may crash it. It runs in a process of
    // its own, stood for here by programs that end each way a reader can.
    QTemporaryDir dir;
    // Writes a shell script and returns its path. The file closes when the lambda returns, so the
    // script is complete on disk before it is started. The owner needs read permission as well,
    // because the shell reads the script it runs.
    const auto program = [&dir](const char *Name, const QByteArray &Script) {
        const QString path = dir.filePath(QLatin1String(Name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + Script + "\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    };
    // The scripts first print a line or more of output that could be read as a cell, then end
    // badly. The one named cut exits normally in the middle of a line, so there only the parsing
    // can notice the damage.
    const QString readers[] = {
        program("crashes", "printf '1\\t1\\tN\\t5\\n'; kill -SEGV $$"),
        program("aborts", "printf '1\\t1\\tN\\t5\\n'; kill -ABRT $$"),
        program("fails", "printf '1\\t1\\tN\\t5\\n'; exit 1"),
        program("cut", "printf '1\\t1\\tN\\t5\\n1\\t2'"),
        dir.filePath(QStringLiteral("missing")),
    };
    for (const QString &reader : readers) {
        workbook::Worksheet sheet;
        sheet.setCell(9, 9, {Cell::Kind::Number, 9, QStringLiteral("9")});
        EXPECT_EQ(workbook::ReadXlsWorksheet(planXls("plan.xls"), sheet, reader),
            QStringLiteral("The workbook cannot be read"))
            << reader.toStdString();
        EXPECT_EQ(sheet.cell(9, 9).text, QStringLiteral("9"));
        // Every script printed a 5 for this cell before it ended; the cell staying empty shows
        // that partial output is thrown away.
        EXPECT_EQ(sheet.cell(1, 1).kind, Cell::Kind::Empty);
    }
}

} // namespace
