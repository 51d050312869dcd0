// A GEF document (header records and data table) that writes and reads GEF text files.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace gef {

// One document per object, so a file can be written while another is read. The calls keep the
// names the file writers and readers use; rows and columns count from 1. Flag getters return 1
// when the record is present, 0 when not; value getters of absent records return 0 or "".
//
// Header values are kept as the text fields that the file holds, so a record read back gives
// the value as it was set: singles and doubles by the shortest text that reads back the same.
// Cells live in one row-major table; a file is read into it straight from its bytes.
class GefDocument
{
public:
    // The void value of a column whose void was not set.
    static constexpr double DefaultVoid = -9999999.0;
    // Column numbers above this are ignored: no file has that many, and a bad one must not make
    // the document allocate without bound.
    static constexpr int MaxColumns = 1024;

    void init_gef();
    // Sizes the data table; set_data beyond it grows the table.
    void init_gef_for_editing(int columns, int scans);
    void free_gef() { init_gef(); }

    // The document as GEF text: code page 1252, CR LF, "." decimals, void cells written with
    // their column's void value. Raises rtl::EInOutError when the file cannot be written; the
    // old file stays whole then.
    void write_gef(const QString &fileName) const;
    QByteArray gefText() const;

    // Loads the file after emptying the document; false when it cannot be opened. Whether it is
    // GEF shows in get_gefid_flag. Never raises on bad input.
    bool read_gef(const QString &fileName);
    bool read_gef(QIODevice &device);
    void read_gef(const QByteArray &bytes);

    // Setters.
    void set_os(const QString &text);
    void set_projectname(const QString &text);
    void set_testid(const QString &text);
    void set_fileowner(const QString &text);
    void set_reportdataformat(const QString &text);
    // #REPORTDATAFORMAT as the cells are written: per column "Fw.d" (or "Ew.d" when a cell needs
    // an exponent) with the widest text and the most decimals of the column.
    void set_reportdataformat_of_data() { reportFormatOfData = true; }
    void set_projectid(const QString &type, const QString &number, const QString &sub);
    void set_companyid(const QString &name, const QString &address, int countryCode);
    void set_procedurecode(
        const QString &code, int release, int version, int update, const QString &reference);
    void set_reportcode(
        const QString &code, int release, int version, int update, const QString &reference);
    void set_filedate(int year, int month, int day);
    void set_startdate(int year, int month, int day);
    void set_starttime(int hour, int minute, float second);
    void set_xyid(int code, double x, double y, double dx, double dy);
    void set_zid(int code, double z, double dz);
    void set_measurementtext(int number, const QString &text, const QString &description);
    void set_measurementvar(
        int number, float value, const QString &unit, const QString &description);
    void set_columninfo(int column, const QString &unit, const QString &name, int quantity);
    void set_columnvoid(int column, double value);
    // A cell of the table (column 1 .. MaxColumns, row 1 .. MaxScans; one outside is the
    // caller's fault, asserted in a debug build and dropped in a release build).
    void set_data(int column, int row, double value);
    // A cell that holds a single-precision measurement: its column is written with the digits a
    // single holds ("1.2"), whatever else the column holds.
    void set_data_single(int column, int row, float value);
    void set_firstscan(int row);
    void set_lastscan(int row);
    void set_child(int number, const QString &fileName, double value, const QString &unit,
        const QString &description, int quantity, const QString &text);
    void set_parent(const QString &fileName, double value, const QString &unit,
        const QString &description, int quantity, const QString &text);

    // Flags.
    int get_gefid_flag() const { return flag("GEFID"); }
    int get_os_flag() const { return flag("OS"); }
    int get_projectname_flag() const { return flag("PROJECTNAME"); }
    int get_testid_flag() const { return flag("TESTID"); }
    int get_fileowner_flag() const { return flag("FILEOWNER"); }
    int get_reportdataformat_flag() const { return flag("REPORTDATAFORMAT"); }
    int get_projectid_flag() const { return flag("PROJECTID"); }
    int get_companyid_flag() const { return flag("COMPANYID"); }
    int get_procedurecode_flag() const { return flag("PROCEDURECODE"); }
    int get_reportcode_flag() const { return flag("REPORTCODE"); }
    int get_filedate_flag() const { return flag("FILEDATE"); }
    int get_startdate_flag() const { return flag("STARTDATE"); }
    int get_starttime_flag() const { return flag("STARTTIME"); }
    int get_xyid_flag() const { return flag("XYID"); }
    int get_zid_flag() const { return flag("ZID"); }
    int get_column_flag() const { return flag("COLUMN"); }
    int get_firstscan_flag() const { return flag("FIRSTSCAN"); }
    int get_lastscan_flag() const { return flag("LASTSCAN"); }
    int get_parent_flag() const { return flag("PARENT"); }
    int get_measurementtext_flag(int number) const { return flag("MEASUREMENTTEXT", number); }
    int get_measurementvar_flag(int number) const { return flag("MEASUREMENTVAR", number); }
    int get_columninfo_flag(int column) const { return flag("COLUMNINFO", column); }
    int get_columnvoid_flag(int column) const { return flag("COLUMNVOID", column); }
    int get_child_flag(int number) const { return flag("CHILD", number); }
    // The cell holds a value (not void, not text).
    int get_data_flag(int column, int row) const;

    // Values.
    int get_gefid_release() const { return integer("GEFID", 0); }
    int get_gefid_version() const { return integer("GEFID", 1); }
    int get_gefid_update() const { return integer("GEFID", 2); }
    QString get_os() const { return text("OS", 0); }
    QString get_projectname() const { return text("PROJECTNAME", 0); }
    QString get_testid() const { return text("TESTID", 0); }
    QString get_fileowner() const { return text("FILEOWNER", 0); }
    QString get_reportdataformat() const { return text("REPORTDATAFORMAT", 0); }
    QString get_projectid_type() const { return text("PROJECTID", 0); }
    QString get_projectid_nummer() const { return text("PROJECTID", 1); }
    QString get_projectid_sub() const { return text("PROJECTID", 2); }
    QString get_companyid_name() const { return text("COMPANYID", 0); }
    QString get_companyid_address() const { return text("COMPANYID", 1); }
    int get_companyid_countrycode() const { return integer("COMPANYID", 2); }
    QString get_procedurecode_code() const { return text("PROCEDURECODE", 0); }
    int get_procedurecode_release() const { return integer("PROCEDURECODE", 1); }
    int get_procedurecode_version() const { return integer("PROCEDURECODE", 2); }
    int get_procedurecode_update() const { return integer("PROCEDURECODE", 3); }
    QString get_procedurecode_reference() const { return text("PROCEDURECODE", 4); }
    QString get_reportcode_code() const { return text("REPORTCODE", 0); }
    int get_reportcode_release() const { return integer("REPORTCODE", 1); }
    int get_reportcode_version() const { return integer("REPORTCODE", 2); }
    int get_reportcode_update() const { return integer("REPORTCODE", 3); }
    QString get_reportcode_reference() const { return text("REPORTCODE", 4); }
    int get_filedate_jaar() const { return integer("FILEDATE", 0); }
    int get_filedate_maand() const { return integer("FILEDATE", 1); }
    int get_filedate_dag() const { return integer("FILEDATE", 2); }
    int get_startdate_jaar() const { return integer("STARTDATE", 0); }
    int get_startdate_maand() const { return integer("STARTDATE", 1); }
    int get_startdate_dag() const { return integer("STARTDATE", 2); }
    int get_starttime_uur() const { return integer("STARTTIME", 0); }
    int get_starttime_minuut() const { return integer("STARTTIME", 1); }
    double get_starttime_seconde() const { return number("STARTTIME", 2); }
    int get_xyid_code() const { return integer("XYID", 0); }
    double get_xyid_x() const { return number("XYID", 1); }
    double get_xyid_y() const { return number("XYID", 2); }
    double get_xyid_dx() const { return number("XYID", 3); }
    double get_xyid_dy() const { return number("XYID", 4); }
    int get_zid_code() const { return integer("ZID", 0); }
    double get_zid_z() const { return number("ZID", 1); }
    double get_zid_dz() const { return number("ZID", 2); }
    QString get_measurementtext_tekst(int number) const;
    QString get_measurementtext_description(int number) const;
    double get_measurementvar_waarde(int number) const;
    QString get_measurementvar_unit(int number) const;
    QString get_measurementvar_grootheid(int number) const;
    // The #COLUMN record; at most MaxColumns.
    int get_column() const { return std::min(integer("COLUMN", 0), MaxColumns); }
    QString get_columninfo_unit(int column) const;
    QString get_columninfo_name(int column) const;
    int get_columninfo_nummer(int column) const;
    double get_columnvoid(int column) const;
    int get_firstscan() const { return integer("FIRSTSCAN", 0); }
    int get_lastscan() const { return integer("LASTSCAN", 0); }
    // The number of data records the file holds (or the table rows of a document being made).
    int get_scancount() const { return rowCount; }
    // A cell without a value gives the column's void value, or 0 when it has none.
    double get_data(int column, int row) const;
    QString get_child_filename(int number) const;
    double get_child_value(int number) const;
    QString get_child_unit(int number) const;
    QString get_child_description(int number) const;
    int get_child_quantity(int number) const;
    QString get_child_text(int number) const;
    QString get_parent_reference() const { return text("PARENT", 0); }
    double get_parent_value() const { return number("PARENT", 1); }
    QString get_parent_unit() const { return text("PARENT", 2); }
    QString get_parent_description() const { return text("PARENT", 3); }
    int get_parent_quantity() const { return integer("PARENT", 4); }
    QString get_parent_text() const { return text("PARENT", 5); }

private:
    using Fields = QStringList;

    int flag(const char *keyword) const { return singles.contains(keyword) ? 1 : 0; }
    int flag(const char *keyword, int number) const;
    QString text(const char *keyword, int field) const;
    int integer(const char *keyword, int field) const;
    double number(const char *keyword, int field) const;
    const Fields *numberedRecord(const char *keyword, int number) const;
    QString numberedText(const char *keyword, int number, int field) const;
    void setNumbered(const QString &keyword, int number, const Fields &fields);
    void setVoid(int column, std::optional<double> value);
    // False, with nothing set, for a cell outside the table's bounds (a fault of the caller).
    bool setCell(int column, int row, double value);
    // Widens the table's rows to columns cells.
    void widen(int columns);
    double cellAt(int column, int row) const;
    bool isVoid(int column, double value) const;
    int writtenColumns() const;
    QByteArray headerText(
        int columns, const std::vector<QByteArray> &voidTexts, const QString &reportFormat) const;
    // The data block behind offset bytes of room; reportFormat, when given, gets the report data
    // format of the cells written.
    QByteArray dataText(qsizetype offset, int columns, const std::vector<QByteArray> &voidTexts,
        QString *reportFormat) const;
    // The header records up to #EOH; false when the text has no #EOH.
    bool parseHeader(const QString &text);
    void parseData(const char *begin, const char *end);
    void addRecord(const QString &keyword, const Fields &fields);

    // Keyword (upper case, no '#') -> fields, for records that occur once.
    QMap<QString, Fields> singles;
    // Keyword -> number (first field) -> all fields, for numbered records.
    QMap<QString, QMap<int, Fields>> numbered;
    // Cells, row after row, tableColumns to a row; NaN marks a cell without a value. A read
    // file's rows are as wide as its widest record, so memory follows the file's size.
    std::vector<double> cells;
    int rowCount = 0;
    int tableColumns = 0;
    // Columns (by column - 1) set with singles.
    std::vector<bool> singleColumns;
    bool reportFormatOfData = false;
    // Void value by column - 1, for get_data.
    std::vector<std::optional<double>> voids;
};

} // namespace gef
