// Work logs from arbitrary bytes: adding a file never crashes, never hangs on a count of
// billions, and leaves the file listed under today's date.
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/MainAppFields.h"
#include "shell/worklog.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QString logFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MainSettings->LogDir = logFolder();
    const QString name = worklog::WorkLogFileName();
    {
        QFile file(name);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString added = QStringLiteral("/data/Projects/P1/P1_7.GEF");
    check(worklog::AddFileToWorkLog(added, QStringLiteral("Today.ini")));

    // The entry is there, whatever the file held before; a second call adds nothing.
    const QString day = QStringLiteral("Today_") +
        rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy"), rtl::Now(), rtl::UserFormatSettings());
    const auto holds = [&] {
        const rtl::TMemIniFile ini(name, rtl::TTextCodec::Utf8);
        bool found = false;
        for (const QString &key : ini.ReadSection(day))
            found = found || ini.ReadString(day, key, QString()) == added;
        return found;
    };
    check(holds());
    QFile before(name);
    check(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    check(worklog::AddFileToWorkLog(added, QStringLiteral("Today.ini")));
    QFile after(name);
    check(after.open(QIODevice::ReadOnly) && after.readAll() == bytes);
    return 0;
}
