// sondara-xls-cells WORKBOOK: writes the cells of the first worksheet of an older-layout (.xls)
// workbook to its output, one line each (workbook::XlsCellLine). The program reads such
// workbooks through this process of their own: a damaged workbook that upsets the reading
// library ends this process, never the program. Exit code 0 when the sheet was read whole.
#include "platform/workbook/Workbook.h"

#include <cstdio>
#include <freexl.h>

namespace {

// The cell at row R, column C (from 0); an empty cell for a cell without a value.
bool readCell(const void *Handle, unsigned R, unsigned short C, workbook::Cell &Cell)
{
    using Kind = workbook::Cell::Kind;
    FreeXL_CellValue value;
    if (freexl_get_cell_value(Handle, R, C, &value) != FREEXL_OK)
        return false;
    switch (value.type) {
    case FREEXL_CELL_INT:
        Cell = {Kind::Number, double(value.value.int_value), {}};
        break;
    case FREEXL_CELL_DOUBLE:
        Cell = {Kind::Number, value.value.double_value, {}};
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        Cell = {Kind::Text, 0, QString::fromUtf8(value.value.text_value)};
        break;
    default:
        Cell = {};
        break;
    }
    return true;
}

bool writeCells(const void *Handle)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(Handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(Handle, &rows, &columns) != FREEXL_OK ||
        rows > unsigned(workbook::MaxRows) || columns > workbook::MaxColumns)
        return false;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            workbook::Cell cell;
            if (!readCell(Handle, r, c, cell))
                return false;
            if (cell.kind == workbook::Cell::Kind::Empty)
                continue;
            const QByteArray line = workbook::XlsCellLine(int(r) + 1, int(c) + 1, cell);
            if (std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout) !=
                std::size_t(line.size()))
                return false;
        }
    }
    return std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const void *handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return 1;
    }
    const bool written = writeCells(handle);
    freexl_close(handle);
    return written ? 0 : 1;
}
