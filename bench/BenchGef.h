// The plain parse that the GEF benchmarks compare with: read a file and fetch every cell.
#pragma once

#include "platform/gef/GefDocument.h"

#include <QString>

inline double ReadEveryGefCell(const QString &Path)
{
    gef::GefDocument doc;
    doc.read_gef(Path);
    double sum = 0;
    const int rows = doc.get_lastscan();
    const int columns = doc.get_column();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            sum += doc.get_data(c, r);
    return sum;
}
