// The totals and zero values that the end of each sounding keeps in a cone file, as the cone
// statistics window shows them.
#pragma once

#include <QString>

#include <array>

namespace rtl {
class TCustomIniFile;
}

struct TConeStatistics
{
    struct Row
    {
        QString Label;
        // The zero value of the calibration and the last one measured, in mV.
        QString Calibrated;
        QString Actual;
    };
    QString TotalCptMeters;
    QString CalDate;
    // qc; fs or the mechanical cone's total force; the pore pressure.
    std::array<Row, 3> Rows;
};

// Whether the text is a cone file of the current layout: a [ChannelList] section, or an
// [Instrument] "ChannelList" key that is set.
bool IsConeStatisticsFile(const rtl::TCustomIniFile &Ini);
// The statistics of a cone file's text; false (Stats untouched) when it is no cone file of the
// current layout. A row whose quantity the cone does not measure stays empty.
bool ReadConeStatistics(const rtl::TCustomIniFile &Ini, TConeStatistics &Stats);
// The same for the cone file FileName; false as well when it cannot be read.
bool ReadConeStatisticsFile(const QString &FileName, TConeStatistics &Stats);
