// Settings files from arbitrary bytes: reading never crashes, and a file written from what was
// read reads back into the same file.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTclass.h"
#include "shell/Settings.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads the settings from ini and writes them into a new document's lines.
QStringList readAndWrite(const rtl::TCustomIniFile &ini)
{
    TMainSettings settings;
    TCpt cpt;
    TMainRunState runState;
    // Folders and calibration files named by the input must stay out of reach.
    runState.RootDir = QStringLiteral("/nonexistent-sondara-root/");
    ReadSettings(ini, settings, cpt, runState, {});

    rtl::TMemIniFile out {QString()};
    WriteSettings(out, settings, cpt, {});
    QStringList lines;
    out.GetStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rtl::TMemIniFile ini {QString()};
    ini.SetStrings(rtl::splitAnsiLines(bytes));
    // A calibration file named by the input is looked for where none can be.
    for (const QString &key : {QStringLiteral("ConeFile"), QStringLiteral("ModuleFile")}) {
        const QString name = ini.ReadString(QStringLiteral("LastCpt"), key, QString());
        if (!name.isEmpty())
            ini.WriteString(QStringLiteral("LastCpt"), key,
                QStringLiteral("/nonexistent-sondara-root/") + QString::number(name.size()));
    }

    const QStringList written = readAndWrite(ini);
    rtl::TMemIniFile again {QString()};
    again.SetStrings(written);
    check(readAndWrite(again) == written);
    return 0;
}
