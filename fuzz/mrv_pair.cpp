// MRV pair bytes through the pair reader: the first part of the input is the header file, the
// rest the data file. Any input is declined or refused with the record untouched, or opens with
// every signal holding one sample per step.
#include "FuzzSupport.h"
#include "formats/MRVimport.h"
#include "formats/StoredFileReading.h"
#include "record/CPTclass.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void write(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(Bytes) == Bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A form feed splits header from data, so the seeds can carry both files.
    const qsizetype split = bytes.indexOf('\f');
    static QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("P.000")), split < 0 ? bytes : bytes.left(split));
    write(dir.filePath(QStringLiteral("P.100")), split < 0 ? QByteArray() : bytes.mid(split + 1));

    TCpt cpt;
    bool opened = false;
    try {
        opened = ImportMRV(nullptr, dir.filePath(QStringLiteral("P.100")), cpt);
    } catch (const EDamagedSoundingFile &) {
        check(!opened);
    }
    if (!opened) {
        check(cpt.FSignalList.empty());
        check(cpt.F_ClientName.isEmpty());
        return 0;
    }
    for (const TSignalPtr &signal : cpt.FSignalList)
        check(signal->FValueList.size() == cpt.FSignalList.front()->FValueList.size());
    cpt.ClearSignalList();
    return 0;
}
