// An older-layout workbook from arbitrary bytes, through a file as the import reads it: read or
// refused with a message, never a crash.
#include "platform/workbook/Workbook.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.flush();
    workbook::Worksheet sheet;
    const QString problem = workbook::ReadXlsWorksheet(file.fileName(), sheet);
    if (!problem.isEmpty() && !sheet.isEmpty())
        __builtin_trap(); // a refused workbook leaves the sheet as it was
    return 0;
}
