// The cell lines of the older-layout workbook reader (sondara-xls-cells) from arbitrary bytes,
// as the program reads them from that process: read or refused with a message, never a crash,
// and a refused sheet is left as it was. (The reading library itself runs in that process.)
#include "platform/workbook/Workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray lines(reinterpret_cast<const char *>(data), qsizetype(size));
    workbook::Worksheet sheet;
    sheet.setCell(9, 9, {workbook::Cell::Kind::Number, 9, QStringLiteral("9")});
    const QString problem = workbook::ReadXlsCellLines(lines, sheet);
    if (!problem.isEmpty() && sheet.cell(9, 9).text != QStringLiteral("9"))
        __builtin_trap(); // a refused workbook leaves the sheet as it was
    return 0;
}
