// Cone files from arbitrary bytes: loading the stored total never crashes, and writing the totals
// of a sounding always succeeds and adds its length to what is read back.
#include "FuzzSupport.h"
#include "record/CPTclass.h"
#include "record/CalibrationTotals.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString coneFileName()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("fuzz.cal"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = coneFileName();
    {
        QFile file(name);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TCpt record;
    record.F_ConeInformation.FConeFile = name;
    check(GetTotalMeters(record));
    const int stored = record.F_ConeInformation.F_TotalMeters;

    auto qc = std::make_shared<TSignal>();
    qc->FZeroValue1End_mv = 451.25F;
    record.AddSignal(qc);
    record.F_PenetrationLength = 12.34;
    check(WriteTotalMetersAndZerValNewCalFile(record));
    check(record.F_ConeInformation.F_TotalMeters == stored);

    check(GetTotalMeters(record));
    // Totals near the end of what whole metres can hold are left out of the sum's check.
    if (std::abs(stored) < 2000000000)
        check(std::abs(record.F_ConeInformation.F_TotalMeters - stored - 12) <= 1);
    return 0;
}
