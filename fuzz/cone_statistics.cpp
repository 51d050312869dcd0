// The cone statistics from arbitrary ini text, as the statistics window reads a chosen file: never
// a crash, and every row shown names one of its quantities.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/ConeStatistics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rtl::TMemIniFile ini {QString()};
    LoadIniText(ini, data, size);

    TConeStatistics stats;
    const bool shown = ReadConeStatistics(ini, stats);
    check(shown == IsConeStatisticsFile(ini));
    if (!shown)
        return 0;
    check(stats.TotalCptMeters.startsWith(QStringLiteral("Total CPT meters: ")));
    const QStringList labels[3] {{"", "qc"}, {"", "fs", "Qt Mech.", "Qst"}, {"", "U"}};
    for (std::size_t row = 0; row < stats.Rows.size(); ++row) {
        check(labels[row].contains(stats.Rows[row].Label));
        check(stats.Rows[row].Label.isEmpty() == stats.Rows[row].Actual.isEmpty());
    }
    return 0;
}
