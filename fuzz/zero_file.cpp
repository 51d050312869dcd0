// Zero files of older MRV pairs, whatever bytes they hold: every channel reads a number or 0,
// and the counts-range test takes the same bytes as a logger line.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/MainAppFields.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The zero file is always there, so no message box may come up.
int noDialog(const vcl::DialogRequest &)
{
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        vcl::SetDialogHandler(&noDialog);
        MainRunState->RootDir = dir.path() + QLatin1Char('/');
        return dir.isValid();
    }();
    check(ready);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(dir.filePath(QStringLiteral("Sounding.000")));
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(bytes) == bytes.size());
    }
    const QString one = dir.filePath(QStringLiteral("Sounding.100"));
    for (int source = 0; source < SignalSourceCount; ++source)
        check(std::isfinite(GetJVXZeroValuesFromFile(static_cast<TSignalSource>(source), one)));

    const QString line = rtl::FromAnsi(bytes);
    const bool high = ContainsNumberAboveThreshold(line, 45000);
    if (line.count(QLatin1Char('|')) >= 21)
        check(high);
    return 0;
}
