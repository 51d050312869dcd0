// A 2007-layout workbook from arbitrary bytes: read or refused with a message, never a crash.
#include "platform/workbook/Workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    workbook::Worksheet sheet;
    const QString problem = workbook::ReadXlsxWorksheet(bytes, sheet);
    if (!problem.isEmpty() && !sheet.isEmpty())
        __builtin_trap(); // a refused workbook leaves the sheet as it was
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column)
            sheet.cell(row, column);
    }
    return 0;
}
