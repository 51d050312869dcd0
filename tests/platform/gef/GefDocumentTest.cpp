/*
 * Checks the GEF document in both directions: built through its setters and written as text, and
 * read from text, files and devices into its getters. The first tests fix the layout of the
 * written bytes, the next send documents out and back, and the last read irregular input and
 * public files of other software. Rows and columns count from 1 and the column comes first in a
 * call. A cell without a value has flag 0 and reads as its column's void, which is what the writer
 * puts in its place.
 */
#include "platform/gef/GefDocument.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "support/DataFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using gef::GefDocument;

// Takes the bytes up to and including "#EOH=", five characters, and decodes them from the ANSI
// code page before splitting, so tests can compare header lines as Unicode text. The closing mark
// ends up as the last line of the list.
QStringList headerLines(const QByteArray &bytes)
{
    const QByteArray header = bytes.left(bytes.indexOf("#EOH=") + 5);
    return rtl::FromAnsi(header).split(QStringLiteral("\r\n"));
}

// Starts after "#EOH=" and its CR LF, seven characters in all. The line end after the last record
// leaves an empty piece when the text is split; it is removed so that the list holds one entry per
// record.
QStringList dataLines(const QByteArray &bytes)
{
    QByteArray data = bytes.mid(bytes.indexOf("#EOH=\r\n") + 7);
    QStringList lines = QString::fromLatin1(data).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(GefDocumentWrite, LaysOutHeaderSeparatorsVoidsAndData)
{
    GefDocument doc;
    doc.init_gef();
    // Three columns by two rows. The cells that get no value below, column 3 of row 1 and column 2
    // of row 2, must come out as the void.
    doc.init_gef_for_editing(3, 2);
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_columninfo(2, "MPa", "Tip resistance", 2);
    doc.set_columninfo(3, QString::fromUtf8("°C"), "Temperature", 129);
    // Of the two empty fields the second is written as a dash and the third is left out, giving
    // "J-17, -".
    doc.set_projectid("J-17", "", "");
    // A bare comma separates header fields, so the one in this value must be written as "\,".
    doc.set_testid("CPT 1, north");
    // Number 9 is set before number 4 on purpose: the header must list the records by number, not
    // in the order of the calls.
    doc.set_measurementtext(9, "Ground level", "Fixed horizontal level");
    doc.set_measurementtext(4, "C10-CFIP.123", "");
    // The float has to be written by its own short text, 0.8. Widened to a double first it would
    // show as 0.800000011920929.
    doc.set_measurementvar(3, 0.8F, "-", "Net surface area quotient of the cone tip");
    doc.set_lastscan(2);
    doc.set_data(1, 1, 0.01);
    doc.set_data(2, 1, 1.5);
    doc.set_data(1, 2, 0.02);
    doc.set_data(3, 2, -3.25);

    const QByteArray bytes = doc.gefText();
    ASSERT_TRUE(bytes.startsWith("#GEFID= 1, 1, 0\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n")) << "no blank lines, CR LF only";
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList header = headerLines(bytes);
    for (const char *line : {"#PROJECTID= J-17, -", "#TESTID= CPT 1\\, north", "#COLUMN= 3",
             "#COLUMNINFO= 1, m, penetration length, 1", "#COLUMNVOID= 1, -9999999",
             "#COLUMNVOID= 2, -9999999", "#COLUMNVOID= 3, -9999999", "#COLUMNSEPARATOR= ;",
             "#RECORDSEPARATOR= !", "#LASTSCAN= 2", "#MEASUREMENTTEXT= 4, C10-CFIP.123",
             "#MEASUREMENTTEXT= 9, Ground level, Fixed horizontal level",
             "#MEASUREMENTVAR= 3, 0.8, -, Net surface area quotient of the cone tip"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(header.contains(QString::fromUtf8("#COLUMNINFO= 3, °C, Temperature, 129")));
    // The literal is split because C is a hex digit: in one piece, the escape would take it in as
    // "\xB0C". The byte B0 directly after the blank also shows that the text is not UTF-8, where
    // the degree sign would begin with C2.
    EXPECT_TRUE(bytes.contains("#COLUMNINFO= 3, \xB0"
                               "C, Temperature"))
        << "code page 1252";
    EXPECT_EQ(header.last(), "#EOH=");
    EXPECT_LT(header.indexOf("#MEASUREMENTTEXT= 4, C10-CFIP.123"),
        header.indexOf("#MEASUREMENTTEXT= 9, Ground level, Fixed horizontal level"));
    // A cell separator follows the last cell too, ahead of the record sign.
    EXPECT_EQ(dataLines(bytes), QStringList({"0.01;1.5;-9999999;!", "0.02;-9999999;-3.25;!"}));
}

TEST(GefDocumentWrite, TableGrowsForRowsAndColumnsSetBeyondItsSize)
{
    GefDocument doc;
    doc.init_gef_for_editing(2, 1);
    // The table starts as two columns by one row. This call makes it three rows long and the next
    // one three columns wide, and the 7 stored first must keep its place in column 1 of row 3
    // while the table grows.
    doc.set_data(1, 3, 7.0);
    doc.set_data(3, 2, 8.0);
    const QByteArray bytes = doc.gefText();
    EXPECT_TRUE(headerLines(bytes).contains("#COLUMN= 3"));
    EXPECT_EQ(dataLines(bytes),
        QStringList(
            {"-9999999;-9999999;-9999999;!", "-9999999;-9999999;8;!", "7;-9999999;-9999999;!"}));
}

// Rows and columns count from 1: a cell before the first is a writer's fault. A debug build
// stops there; a release build drops the cell and writes the table as it was.
TEST(GefDocumentWrite, ACellOutsideTheTableIsTheWritersFault)
{
    GefDocument doc;
    doc.init_gef_for_editing(1, 1);
    doc.set_data(1, 1, 7.0);
    // Pairs of column and row: a column before the first, a row before the first, and one column
    // past the largest allowed.
    const std::pair<int, int> outside[] = {{0, 1}, {1, -4}, {GefDocument::MaxColumns + 1, 1}};
#if !defined(QT_NO_DEBUG) || defined(QT_FORCE_ASSERTS)
    // In this style the child process of a death test runs the test program anew instead of going
    // on from a plain fork, which matters once a process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &[column, row] : outside)
        EXPECT_DEATH(doc.set_data(column, row, 1.0), "a cell outside the table") << column << row;
    EXPECT_DEATH(doc.set_data_single(1, 0, 1.0F), "a cell outside the table");
#else
    for (const auto &[column, row] : outside)
        doc.set_data(column, row, 1.0);
    doc.set_data_single(1, 0, 1.0F);
#endif
    // Holds in both builds: in a debug build the bad calls ran in child processes, so this
    // document was not touched, and in a release build they were dropped.
    EXPECT_EQ(dataLines(doc.gefText()), QStringList({"7;!"}));
}

TEST(GefDocumentWrite, OwnVoidValueAndValuesThatNeedAllTheirDigits)
{
    GefDocument doc;
    doc.init_gef_for_editing(1, 3);
    // The void is set after the table was made. Row 3, which gets no value, must still be written
    // with the new void, so an empty cell follows its column's void as it is at the time of
    // writing.
    doc.set_columnvoid(1, 999.999);
    // The sum is the double just above 0.3 and needs 17 digits; a shorter text would read back as
    // another number.
    doc.set_data(1, 1, 0.1 + 0.2);
    doc.set_data(1, 2, 1e-7);
    EXPECT_TRUE(headerLines(doc.gefText()).contains("#COLUMNVOID= 1, 999.999"));
    EXPECT_EQ(
        dataLines(doc.gefText()), QStringList({"0.30000000000000004;!", "1e-07;!", "999.999;!"}));
}

// A void whose header text is not the shortest text of its value: a void cell read again holds
// that value and must still be written as the void, or every write of the file differs.
TEST(GefDocumentRoundTrip, AVoidCellStaysTheVoidThroughEveryWrite)
{
    GefDocument doc;
    doc.read_gef(QByteArray("#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n#COLUMNINFO= 1, m, length, 1\r\n"
                            "#COLUMNINFO= 2, MPa, qc, 2\r\n#COLUMNVOID= 2, -99999012345678901\r\n"
                            "#COLUMNSEPARATOR= ;\r\n#RECORDSEPARATOR= !\r\n#EOH=\r\n"
                            "0.01;x;!\r\n0.02;1.5;!\r\n"));
    const QByteArray written = doc.gefText();
    // The "x" is no number, so its cell is void. Doubles of this size lie 16 apart, so the
    // header's ...8901 and the shorter ...8900 are the same value, and the cell can be recognised
    // by value though its text differs from the header's.
    EXPECT_EQ(dataLines(written), QStringList({"0.01;-9.99990123456789E16;!", "0.02;1.5;!"}));
    GefDocument again;
    again.read_gef(written);
    // Flag 0 shows that the cell was taken as void again and not as a very large measurement.
    EXPECT_EQ(again.get_data_flag(2, 1), 0);
    EXPECT_EQ(again.gefText(), written);
}

// Every record that the setters make, read back through the getters.
TEST(GefDocumentRoundTrip, EveryRecordAndValueComesBack)
{
    GefDocument doc;
    doc.init_gef();
    doc.init_gef_for_editing(3, 4);
    doc.set_os("WIN32");
    doc.set_projectname("Dike, section 3");
    doc.set_testid("S-12");
    doc.set_fileowner("Fieldwork Ltd");
    doc.set_reportdataformat("E7.6 E7.6 E7.6");
    doc.set_projectid("P100", "two", "three");
    doc.set_companyid("Fieldwork Ltd", "Main street 1, Ostbeek", 31);
    doc.set_procedurecode("GEF-CPT-Report", 1, 1, 0, "-");
    doc.set_reportcode("GEF-DISS-Report", 1, 0, 0, "ref");
    doc.set_filedate(2026, 3, 7);
    doc.set_startdate(2025, 12, 31);
    doc.set_starttime(9, 5, 7.5F);
    doc.set_xyid(0, 155000.123, 463000.5, 0.000001, 0.000001);
    doc.set_zid(31000, -1.23F, 0.001);
    doc.set_measurementtext(1, QString::fromUtf8("Client ë"), "Client name");
    doc.set_measurementtext(24, "Sondara version number:", "V0.86");
    doc.set_measurementvar(20, 0.123456F, "MPa", "[12.3][mV] zero measurement cone");
    // Zero is a value like any other: the flag of number 12 must come back as 1, while number 13,
    // which is not set, stays at 0.
    doc.set_measurementvar(12, 0, "-", "electrical penetration test");
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_columninfo(2, "MPa", "Tip resistance", 2);
    doc.set_columninfo(3, "nT", "Magnetic field X", 31);
    // Only column 3 gets a void of its own; the others keep the default.
    doc.set_columnvoid(3, -99999);
    doc.set_firstscan(1);
    doc.set_lastscan(4);
    doc.set_child(1, "S-12_PPD1.GEF", 12.34, "m", "penetration length", 2, "");
    doc.set_child(2, "S-12_PPD2.GEF", 15.0, "m", "penetration length", 2, "second");
    doc.set_parent("S-12.GEF", 12.34, "m", "penetration length", 1, "cpt");
    const double values[4][3] = {{0.0, 1.234567890123, 48123.456}, {0.01, 2.5, 48123.457},
        {0.02, -0.001, 1e-9}, {0.03, 123456789.123, -48000.0}};
    // The loops count from 0 and the document from 1. Column 2 of row 3 is left out, so a void
    // cell makes the round trip too, and its -0.001 in the array is not stored.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == 2 && c == 1))
                doc.set_data(c + 1, r + 1, values[r][c]);

    GefDocument back;
    back.read_gef(doc.gefText());
    EXPECT_EQ(back.get_gefid_flag(), 1);
    // Puts release, version and update into one number: 1 * 100 + 1 * 10 + 0 = 110.
    EXPECT_EQ(
        back.get_gefid_release() * 100 + back.get_gefid_version() * 10 + back.get_gefid_update(),
        110);
    EXPECT_EQ(back.get_os(), "WIN32");
    EXPECT_EQ(back.get_projectname(), "Dike, section 3");
    EXPECT_EQ(back.get_testid(), "S-12");
    EXPECT_EQ(back.get_fileowner(), "Fieldwork Ltd");
    EXPECT_EQ(back.get_reportdataformat(), "E7.6 E7.6 E7.6");
    EXPECT_EQ(back.get_projectid_type(), "P100");
    EXPECT_EQ(back.get_projectid_nummer(), "two");
    EXPECT_EQ(back.get_projectid_sub(), "three");
    EXPECT_EQ(back.get_companyid_name(), "Fieldwork Ltd");
    EXPECT_EQ(back.get_companyid_address(), "Main street 1, Ostbeek");
    EXPECT_EQ(back.get_companyid_countrycode(), 31);
    EXPECT_EQ(back.get_procedurecode_code(), "GEF-CPT-Report");
    EXPECT_EQ(back.get_procedurecode_release(), 1);
    EXPECT_EQ(back.get_procedurecode_version(), 1);
    EXPECT_EQ(back.get_procedurecode_update(), 0);
    EXPECT_EQ(back.get_procedurecode_reference(), "-");
    EXPECT_EQ(back.get_reportcode_code(), "GEF-DISS-Report");
    EXPECT_EQ(back.get_reportcode_reference(), "ref");
    EXPECT_EQ(back.get_filedate_jaar(), 2026);
    EXPECT_EQ(back.get_filedate_maand(), 3);
    EXPECT_EQ(back.get_filedate_dag(), 7);
    EXPECT_EQ(back.get_startdate_jaar(), 2025);
    EXPECT_EQ(back.get_startdate_maand(), 12);
    EXPECT_EQ(back.get_startdate_dag(), 31);
    EXPECT_EQ(back.get_starttime_uur(), 9);
    EXPECT_EQ(back.get_starttime_minuut(), 5);
    EXPECT_EQ(back.get_starttime_seconde(), 7.5);
    EXPECT_EQ(back.get_xyid_code(), 0);
    EXPECT_EQ(back.get_xyid_x(), 155000.123);
    EXPECT_EQ(back.get_xyid_y(), 463000.5);
    EXPECT_EQ(back.get_xyid_dx(), 0.000001);
    EXPECT_EQ(back.get_zid_code(), 31000);
    // The setter took a float, so the value to expect is that float widened, not the double -1.23.
    EXPECT_EQ(back.get_zid_z(), double(-1.23F));
    EXPECT_EQ(back.get_zid_dz(), 0.001);
    EXPECT_EQ(back.get_measurementtext_tekst(1), QString::fromUtf8("Client ë"));
    EXPECT_EQ(back.get_measurementtext_description(1), "Client name");
    EXPECT_EQ(back.get_measurementtext_tekst(24), "Sondara version number:");
    EXPECT_EQ(back.get_measurementvar_flag(20), 1);
    // Compared as floats: the text 0.123456 read as a double differs slightly from the widened
    // float.
    EXPECT_EQ(float(back.get_measurementvar_waarde(20)), 0.123456F);
    EXPECT_EQ(back.get_measurementvar_unit(20), "MPa");
    EXPECT_EQ(back.get_measurementvar_grootheid(20), "[12.3][mV] zero measurement cone");
    EXPECT_EQ(back.get_measurementvar_flag(12), 1);
    EXPECT_EQ(back.get_measurementvar_flag(13), 0);
    EXPECT_EQ(back.get_column(), 3);
    EXPECT_EQ(back.get_columninfo_nummer(3), 31);
    EXPECT_EQ(back.get_columninfo_unit(3), "nT");
    EXPECT_EQ(back.get_columninfo_name(2), "Tip resistance");
    EXPECT_EQ(back.get_columnvoid(1), GefDocument::DefaultVoid);
    EXPECT_EQ(back.get_columnvoid(3), -99999.0);
    EXPECT_EQ(back.get_firstscan(), 1);
    EXPECT_EQ(back.get_lastscan(), 4);
    // This counts the records found in the data, whereas get_lastscan above gives the number
    // stated in the header; here the two agree.
    EXPECT_EQ(back.get_scancount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            if (r == 2 && c == 1) {
                // Column 2 of row 3 was left unset, so it has no value and reads as the default
                // void, not as 0.
                EXPECT_EQ(back.get_data_flag(2, 3), 0);
                EXPECT_EQ(back.get_data(2, 3), GefDocument::DefaultVoid);
            } else {
                EXPECT_EQ(back.get_data(c + 1, r + 1), values[r][c]) << r << "," << c;
            }
        }
    EXPECT_EQ(back.get_child_filename(1), "S-12_PPD1.GEF");
    EXPECT_EQ(back.get_child_value(1), 12.34);
    EXPECT_EQ(back.get_child_quantity(2), 2);
    EXPECT_EQ(back.get_child_text(2), "second");
    EXPECT_EQ(back.get_parent_reference(), "S-12.GEF");
    EXPECT_EQ(back.get_parent_value(), 12.34);
    EXPECT_EQ(back.get_parent_description(), "penetration length");

    // Written again, the document gives the same text.
    EXPECT_EQ(back.gefText().toStdString(), doc.gefText().toStdString());
}

TEST(GefDocumentRoundTrip, WritesAFileAndRaisesWhenItCannot)
{
    QTemporaryDir dir;
    GefDocument doc;
    doc.init_gef_for_editing(1, 1);
    doc.set_data(1, 1, 2.5);
    const QString path = dir.filePath("A.GEF");
    doc.write_gef(path);
    GefDocument back;
    ASSERT_TRUE(back.read_gef(path));
    EXPECT_EQ(back.get_data(1, 1), 2.5);
    // Writing into a folder that does not exist raises an exception, so a caller cannot miss that
    // nothing was saved.
    EXPECT_THROW(doc.write_gef(dir.filePath("missing/A.GEF")), rtl::EInOutError);
    // Reading a missing file is reported by the result instead of an exception, and the document
    // then says that it holds no GEF.
    EXPECT_FALSE(back.read_gef(dir.filePath("none.GEF")));
    EXPECT_EQ(back.get_gefid_flag(), 0);

    // The buffer is handed over unopened, so read_gef has to open the device itself.
    QBuffer buffer;
    buffer.setData(doc.gefText());
    ASSERT_TRUE(back.read_gef(buffer));
    EXPECT_EQ(back.get_data(1, 1), 2.5);
}

// Files from the field, each breaking a rule in a known way.
struct FieldCase
{
    // Shown when a case fails. In the test of field files the name also decides the column count
    // to expect.
    const char *name;
    QByteArray text;
    // The number of records the reader should find, whatever #LASTSCAN says; column2 needs as many
    // entries.
    int rows;
    // Column 2 of the rows, NaN for a cell without a value.
    std::vector<double> column2;
};

TEST(GefDocumentRead, CopesWithFilesFromTheField)
{
    const double none = std::nan("");
    // A few of these traced: the void 9.9990e+003 equals 9999, so the cell "9999" is void by value
    // though the texts differ, while 1.5E+001 reads as 15. Of the two column counts in the
    // lower-case case the later one, 2, holds, and "#eoh_not" must not end the header. With
    // semicolons between cells a comma is a decimal sign, so "2,25" is 2.25.
    const std::vector<FieldCase> cases = {
        {"blanks and tabs around = and keywords, blank first line",
            "\r\n #GEFID \t=  1, 1, 0\r\n#COLUMN =2\r\n\t#COLUMNSEPARATOR\t= ;\r\n#EOH =\r\n"
            "1;2;\r\n",
            1, {2}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF#GEFID= 1, 1, 0\n#COLUMN= 2\n#EOH=\n1 2\n", 1, {2}},
        {"tabs and runs of blanks, no separator declared",
            "#GEFID= 1, 1, 0\n#COLUMN= 2\n#EOH=\n1\t 2\n  3    4  \n", 2, {2, 4}},
        {"declared record separator unused, LF ends",
            "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNSEPARATOR= ;\n#RECORDSEPARATOR= "
            "!\n#EOH=\n1;2\n3;4;\n",
            2, {2, 4}},
        {"free text after a record, CR ends",
            "#GEFID= 1, 1, 0\r#COLUMN= 2\r#COLUMNSEPARATOR= ;\r#RECORDSEPARATOR= !\r#EOH=\r"
            "1;2;! remark here\r3;4;!\r",
            2, {2, 4}},
        {"records on one line",
            "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNSEPARATOR= :\n"
            "#RECORDSEPARATOR= !\n#EOH=\n1:2:!3:4:!5:6!\n",
            3, {2, 4, 6}},
        {"void in scientific notation, text in a number cell",
            "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNVOID= 2, 9.9990e+003\n#COLUMNSEPARATOR= ;\n"
            "#EOH=\n1;9999;\n2;abc;\n3;1.5E+001;\n",
            3, {none, none, 15}},
        {"more #COLUMN than #COLUMNINFO, #COLUMNINFO without quantity, LASTSCAN too large",
            "#GEFID= 1, 1, 0\n#COLUMN= 3\n#COLUMNINFO= 1, m, length\n#LASTSCAN= 10\n#EOH=\n"
            "1 2 3\n",
            1, {2}},
        {"keywords in lower case, in any order, duplicated",
            "#eoh_not= x\n#column= 1\n#gefid= 1, 1, 0\n#COLUMN= 2\n#eoh=\n1 2\n", 1, {2}},
        {"decimal comma with semicolons",
            "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNSEPARATOR= ;\n"
            "#EOH=\n1,5;2,25;\n",
            1, {2.25}},
    };
    for (const FieldCase &field : cases) {
        SCOPED_TRACE(field.name);
        GefDocument doc;
        doc.read_gef(field.text);
        EXPECT_EQ(doc.get_gefid_flag(), 1);
        // Three columns for the case whose name contains "more #COLUMN", two for the others.
        // Changing that name changes what is expected here.
        EXPECT_EQ(doc.get_column(), QByteArray(field.name).contains("more #COLUMN") ? 3 : 2);
        ASSERT_EQ(doc.get_scancount(), field.rows);
        for (int r = 0; r < field.rows; ++r) {
            const double expected = field.column2[std::size_t(r)];
            EXPECT_EQ(doc.get_data_flag(2, r + 1), std::isnan(expected) ? 0 : 1) << r;
            // For a cell without a value the flag alone is checked, since the void it reads as
            // differs between the cases.
            if (!std::isnan(expected)) {
                EXPECT_EQ(doc.get_data(2, r + 1), expected) << r;
            }
        }
    }
}

// Files made on other systems end their lines with LF alone, CR alone or a mix of the three
// kinds: each reads every record and cell of its CR LF twin.
TEST(GefDocumentRead, AnyLineEndsReadAsTheirCrLfTwin)
{
    // Forty rows, with column 3 of row 7 left unset so that a void cell is compared as well.
    GefDocument source;
    source.init_gef_for_editing(3, 40);
    source.set_projectid("P-7", "", "");
    source.set_measurementtext(4, "C10-CFIP.123", "");
    source.set_columninfo(1, "m", "penetration length", 1);
    source.set_columninfo(2, "MPa", "Tip resistance", 2);
    source.set_columninfo(3, "MPa", "Local friction", 3);
    source.set_lastscan(40);
    for (int r = 1; r <= 40; ++r) {
        source.set_data(1, r, r / 100.0);
        source.set_data(2, r, 1.5 + r);
        if (r != 7)
            source.set_data(3, r, 0.25 * r);
    }
    const QByteArray crlf = source.gefText();
    GefDocument twin;
    // The CR LF text is checked against known values first (row 40 holds 1.5 + 40 = 41.5).
    // Otherwise the comparisons below could pass with both sides misread in the same way.
    twin.read_gef(crlf);
    ASSERT_EQ(twin.get_scancount(), 40);
    EXPECT_EQ(twin.get_data(2, 40), 41.5);
    EXPECT_EQ(twin.get_data_flag(3, 7), 0);
    EXPECT_EQ(twin.get_measurementtext_tekst(4), "C10-CFIP.123");

    QList<QByteArray> lines = crlf.split('\n');
    // The text ends with a line end, so the split leaves an empty last piece; it is dropped, or
    // the joined texts would have a line too many.
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1); // its CR
    const auto joined = [&lines](const std::vector<QByteArray> &Ends) {
        QByteArray bytes;
        for (qsizetype i = 0; i < lines.size(); ++i)
            bytes += lines[i] + Ends[std::size_t(i) % Ends.size()];
        return bytes;
    };
    const std::pair<const char *, QByteArray> cases[] = {
        {"LF", joined({"\n"})},
        {"CR", joined({"\r"})},
        {"mixed", joined({"\r\n", "\n", "\r", "\n", "\n", "\r\n", "\r"})},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Makes sure that the case really has other line ends than its twin.
        ASSERT_NE(bytes, crlf);
        GefDocument doc;
        doc.read_gef(bytes);
        EXPECT_EQ(doc.get_scancount(), twin.get_scancount());
        // Comparing the written texts covers the header and each cell at once; as strings, a
        // difference is printed readably.
        EXPECT_EQ(doc.gefText().toStdString(), twin.gefText().toStdString());
    }
}

TEST(GefDocumentRead, ARecordCutOffBeforeItsEndSignIsLeftOut)
{
    // A file cut in the middle of its last record: the cut cell ("4" of "4.7") was read as a
    // value. Where the records end with their end sign, one without it is no whole record.
    const QByteArray header = "#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n#COLUMNSEPARATOR= ;\r\n"
                              "#RECORDSEPARATOR= !\r\n#EOH=\r\n";
    // Whether the file uses its end sign decides. In the first four cases an earlier record ends
    // with "!", so the last one, which lacks it, is dropped, even "3;4.7;" where both cells look
    // complete. In the final case no record has the sign, so line ends close the records and "3;4"
    // counts.
    const std::vector<FieldCase> cases = {
        {"cut in a cell", header + "1;2.5;!\r\n3;4", 1, {2.5}},
        {"cut after a separator", header + "1;2.5;!\r\n3;", 1, {2.5}},
        {"cut before the end sign", header + "1;2.5;!\r\n3;4.7;", 1, {2.5}},
        {"records on one line", header + "1;2.5;!3;4.7;!5;6", 2, {2.5, 4.7}},
        {"whole, blank lines after", header + "1;2.5;!\r\n3;4.7;!\r\n\r\n", 2, {2.5, 4.7}},
        {"end sign not used by the file", header + "1;2.5;\r\n3;4", 2, {2.5, 4}},
    };
    for (const FieldCase &field : cases) {
        SCOPED_TRACE(field.name);
        GefDocument doc;
        doc.read_gef(field.text);
        ASSERT_EQ(doc.get_scancount(), field.rows);
        for (int r = 0; r < field.rows; ++r)
            EXPECT_EQ(doc.get_data(2, r + 1), field.column2[std::size_t(r)]) << r;
    }
}

TEST(GefDocumentRead, HeaderFieldsOfOtherSoftware)
{
    GefDocument doc;
    // Blanks around values, leading zeros, loose commas in a last field, a column record without
    // its quantity and a repeated keyword, in a header without #COLUMN or #LASTSCAN.
    doc.read_gef(QByteArray("#GEFID= 1, 0, 0\n#PROJECTID= CPT, 12345 \n#ZID= 00001, -0.5\n"
                            "#MEASUREMENTVAR= 13, 1.50, m, voorgeboord, tot, hier\n"
                            "#MEASUREMENTTEXT= 4, type X\\, serie 2, conustype\n"
                            "#COLUMNINFO= 2, MPa, qc\n#TESTID= A\n#TESTID= B\n#EOH=\n"));
    EXPECT_EQ(doc.get_gefid_version(), 0);
    EXPECT_EQ(doc.get_projectid_type(), "CPT");
    EXPECT_EQ(doc.get_projectid_nummer(), "12345");
    EXPECT_EQ(doc.get_zid_code(), 1);
    EXPECT_EQ(doc.get_zid_z(), -0.5);
    EXPECT_EQ(doc.get_measurementvar_waarde(13), 1.5);
    // The description is the last field, so it keeps the commas that follow, though they are not
    // escaped.
    EXPECT_EQ(doc.get_measurementvar_grootheid(13), "voorgeboord, tot, hier");
    // The escaped comma belongs to the text and comes back without its backslash; the next plain
    // comma ends the field.
    EXPECT_EQ(doc.get_measurementtext_tekst(4), "type X, serie 2");
    EXPECT_EQ(doc.get_columninfo_flag(2), 1);
    // The record is there, so its flag is 1, but the quantity it lacks reads as 0.
    EXPECT_EQ(doc.get_columninfo_nummer(2), 0);
    // Of a repeated keyword the last one counts.
    EXPECT_EQ(doc.get_testid(), "B");
    EXPECT_EQ(doc.get_column_flag(), 0);
    EXPECT_EQ(doc.get_lastscan_flag(), 0);
    EXPECT_EQ(doc.get_data(1, 1), 0.0) << "no table: no crash, no value";
}

TEST(GefDocumentRead, HashLinesThatAreNoRecordsAreNotKept)
{
    // A byte-order mark or other text after a '#' inside the header is no keyword; were it kept,
    // the file written again would hold text its code page cannot carry.
    GefDocument doc;
    doc.read_gef(
        QByteArray("#GEFID= 1, 1, 0\n#\xEF\xBB\xBF\n#\xC3\xA9= 1\n#  = 2\n#A-B= 3\n#EOH=\n"));
    // The odd lines are passed over without costing the file its standing as GEF.
    ASSERT_EQ(doc.get_gefid_flag(), 1);
    const QByteArray written = doc.gefText();
    EXPECT_FALSE(written.contains("A-B"));
    // A question mark would be the trace of a character that the code page could not hold.
    EXPECT_FALSE(written.contains('?'));
    GefDocument again;
    again.read_gef(written);
    // Once the odd lines are gone, reading and writing again must change nothing more.
    EXPECT_EQ(again.gefText(), written);
}

TEST(GefDocumentRead, SomethingElseIsNotGef)
{
    // The third text gives its length because its first byte is zero, which would end a plain C
    // string at once. The last one has no #GEFID, and its column count is larger than an int can
    // hold, so it must not become the size of a table.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("hello\nworld"),
             QByteArray("\x00\x01\xFF#", 4), QByteArray("#COLUMN= 99999999999\n#EOH=\n1 2\n")}) {
        GefDocument doc;
        doc.read_gef(bytes);
        EXPECT_EQ(doc.get_gefid_flag(), 0);
        EXPECT_LE(doc.get_column(), GefDocument::MaxColumns);
    }
}

// ---------------------------------------------------------------------------------------------
// Public files made by other software.

struct SharedFile
{
    const char *name;
    int columns;
    // What #LASTSCAN states, kept apart from the records really present: the first file below
    // states 586 and holds 1.
    int lastScan;
    int records;
    int quantityOfColumn2;
    // The first record's first two values.
    double first1;
    double first2;
};

TEST(GefDocumentRead, PublicFilesReadAsTheirHeadersSay)
{
    const std::vector<SharedFile> files = {
        // Its #LASTSCAN says 586; it holds one record.
        {"anonymised-columnvoid-cpt.gef", 25, 586, 1, 2, 0.3, 3.467},
        {"bro-example-diss.gef", 4, 603, 603, 2, 0.0, 36.721},
        {"bro-imbro-a-cpt.gef", 7, 1229, 1229, 2, 0.0, 0.196},
        {"bro-minimal-cpt.gef", 4, 695, 695, 2, 1.0, 0.053},
        {"bro-with-water-cpt.gef", 8, 925, 925, 2, 2.0, 3.339},
        {"test-artf52193cpt.gef", 25, 586, 586, 2, 0.3, 3.467},
        {"test-artf52193dis.gef", 5, 96, 96, 2, 11.9, 43.599},
    };
    REQUIRE_SHARED_GEF_FILES();
    for (const SharedFile &file : files) {
        SCOPED_TRACE(file.name);
        // The name is appended without a separator, so the folder text has to end with one.
        const QString path = SharedGefFolder() + file.name;
        GefDocument doc;
        ASSERT_TRUE(doc.read_gef(path));
        EXPECT_EQ(doc.get_gefid_flag(), 1);
        // An assertion that stops the test, because the loops below run over this number of
        // columns.
        ASSERT_EQ(doc.get_column(), file.columns);
        EXPECT_EQ(doc.get_lastscan(), file.lastScan);
        EXPECT_EQ(doc.get_scancount(), file.records);
        EXPECT_EQ(doc.get_columninfo_nummer(2), file.quantityOfColumn2);
        EXPECT_EQ(doc.get_data(1, 1), file.first1);
        EXPECT_EQ(doc.get_data(2, 1), file.first2);
        for (int c = 1; c <= file.columns; ++c) {
            EXPECT_EQ(doc.get_columninfo_flag(c), 1) << c;
            EXPECT_EQ(doc.get_columnvoid_flag(c), 1) << c;
        }
        // Every record has its columns, each a value or its column's void.
        for (int r = 1; r <= doc.get_scancount(); ++r)
            for (int c = 1; c <= file.columns; ++c)
                if (!doc.get_data_flag(c, r)) {
                    // A cell without a value must give the void of its own column, since columns
                    // of one file may have different voids.
                    ASSERT_EQ(doc.get_data(c, r), doc.get_columnvoid(c)) << r << "," << c;
                }
    }
}

TEST(GefDocumentRead, PublicFilesDetails)
{
    REQUIRE_SHARED_GEF_FILES();
    const QString folder = SharedGefFolder();
    // One document reads all the files of this test in turn, so anything left over from the file
    // before would show up in the checks of the next.
    GefDocument doc;

    ASSERT_TRUE(doc.read_gef(folder + "anonymised-columnvoid-cpt.gef"));
    // Latin-1 text, void cells, a decimal column whose void has fewer decimals.
    EXPECT_EQ(
        doc.get_measurementvar_grootheid(3), QString::fromUtf8("oppervlaktequotiënt conuspunt"));
    EXPECT_EQ(doc.get_columnvoid(4), -99999.0);
    EXPECT_EQ(doc.get_data_flag(3, 1), 0);
    EXPECT_EQ(doc.get_data_flag(4, 1), 0);
    EXPECT_EQ(doc.get_data_flag(5, 1), 1);
    EXPECT_EQ(doc.get_data(5, 1), 0.001);
    EXPECT_EQ(doc.get_measurementvar_waarde(13), 0.30);
    EXPECT_EQ(doc.get_projectid_type(), "XX");
    EXPECT_EQ(doc.get_projectid_nummer(), "123456");
    EXPECT_EQ(doc.get_testid(), "CPT012345678901");

    ASSERT_TRUE(doc.read_gef(folder + "bro-with-water-cpt.gef"));
    EXPECT_EQ(doc.get_child_flag(1), 1);
    EXPECT_EQ(doc.get_child_filename(1), "CPT000000029380_IMBRO_A_DIS1.gef");
    EXPECT_EQ(doc.get_child_value(1), 20.47);
    EXPECT_EQ(doc.get_columninfo_unit(5), QString::fromUtf8("° (graden)"));

    ASSERT_TRUE(doc.read_gef(folder + "bro-example-diss.gef"));
    EXPECT_EQ(doc.get_parent_flag(), 1);
    EXPECT_EQ(doc.get_parent_reference(), "CPT000000036524A.gef");
    EXPECT_EQ(doc.get_parent_value(), 39.98);
    EXPECT_EQ(doc.get_measurementtext_tekst(4), "F7.5CKE2W1-2/B-1701-1712");
    EXPECT_EQ(doc.get_startdate_jaar(), 2006);

    ASSERT_TRUE(doc.read_gef(folder + "bro-minimal-cpt.gef"));
    EXPECT_EQ(doc.get_gefid_update(), 0) << "a trailing blank after the value";
    EXPECT_EQ(doc.get_projectid_type(), "BRO");
    EXPECT_EQ(doc.get_measurementvar_waarde(13), 1.0);

    // The last record of a big file, checked against its own text.
    ASSERT_TRUE(doc.read_gef(folder + "test-artf52193cpt.gef"));
    QFile raw(folder + "test-artf52193cpt.gef");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Trimming removes the line end after the last record, so that last() is the record itself and
    // not an empty piece.
    const QList<QByteArray> lines = raw.readAll().trimmed().split('\n');
    const QList<QByteArray> cells = lines.last().trimmed().split(';');
    // At least 25 and not exactly: a separator after the last cell adds one more piece to the
    // split.
    ASSERT_GE(cells.size(), 25);
    for (int c = 1; c <= 25; ++c)
        EXPECT_EQ(doc.get_data(c, 586), cells[c - 1].toDouble()) << c;
}

// Every cell of the public files reads as its own text says, and comes back the same from the
// file the document writes of it.
TEST(GefDocumentRead, PublicFilesKeepEveryCellThroughWritingAndReadingAgain)
{
    REQUIRE_SHARED_GEF_FILES();
    const QDir folder(SharedGefFolder());
    const QStringList names = folder.entryList({"*.gef", "*.GEF"}, QDir::Files, QDir::Name);
    // Without a file the loop would check nothing and the test would still pass.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        GefDocument doc;
        doc.read_gef(bytes);
        ASSERT_GT(doc.get_scancount(), 0);

        // Files with a record a line: each cell against the line's own text.
        const QList<QByteArray> lines = bytes.mid(bytes.indexOf("#EOH=")).split('\n').mid(1);
        QList<QByteArray> records;
        for (const QByteArray &line : lines)
            if (!line.trimmed().isEmpty())
                records.append(line.trimmed());
        // The comparison cell by cell needs one record on each line, which equal counts show. A
        // file laid out otherwise skips it and still goes through the writing and reading below.
        if (records.size() == doc.get_scancount()) {
            // Takes the colon if the header declares it in exactly this spelling, and the
            // semicolon otherwise.
            const char cellSeparator = bytes.contains("#COLUMNSEPARATOR= :") ? ':' : ';';
            for (int r = 1; r <= doc.get_scancount(); ++r) {
                QByteArray record = records[r - 1];
                // Removes what follows the last cell, two characters for ";!" and otherwise one:
                // "1;2;!" and "1;2;" both become "1;2". Left in place, it would add a piece to the
                // split and the cell count would not match.
                record.chop(record.endsWith(";!") ? 2 : 1);
                const QList<QByteArray> cells = record.split(cellSeparator);
                ASSERT_EQ(cells.size(), doc.get_column()) << r;
                for (int c = 1; c <= doc.get_column(); ++c)
                    ASSERT_EQ(doc.get_data(c, r), cells[c - 1].toDouble()) << r << "," << c;
            }
        }

        GefDocument again;
        // The second document sees just the written text, so a cell that the writer rounds or
        // drops shows up as a difference from the first.
        again.read_gef(doc.gefText());
        ASSERT_EQ(again.get_column(), doc.get_column());
        ASSERT_EQ(again.get_scancount(), doc.get_scancount());
        for (int r = 1; r <= doc.get_scancount(); ++r)
            for (int c = 1; c <= doc.get_column(); ++c) {
                // The flag is compared along with the value, as the value alone would not tell a
                // void cell from a measurement with the same number.
                ASSERT_EQ(again.get_data_flag(c, r), doc.get_data_flag(c, r)) << r << "," << c;
                ASSERT_EQ(again.get_data(c, r), doc.get_data(c, r)) << r << "," << c;
            }
    }
}

} // namespace
