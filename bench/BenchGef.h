// The plain parses that the GEF benchmarks compare with: a file read into the GEF document and
// every cell fetched, and the same bytes read and turned into numbers with nothing else.
#pragma once

#include "platform/gef/GefDocument.h"

#include <QFile>
#include <QString>

#include <charconv>

// The rows a read found, and the sum of every cell of them.
struct GefCells
{
    int rows = 0;
    double sum = 0;
};

inline GefCells ReadEveryGefCell(const QString &Path)
{
    gef::GefDocument doc;
    doc.read_gef(Path);
    GefCells cells;
    cells.rows = doc.get_scancount();
    const int columns = doc.get_column();
    for (int r = 1; r <= cells.rows; ++r)
        for (int c = 1; c <= columns; ++c)
            cells.sum += doc.get_data(c, r);
    return cells;
}

// The least any reader does: read the bytes, find the data and convert every cell of a
// "1.5;2.25;!" record with std::from_chars.
inline double PlainReadAndFromChars(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const char *p = bytes.constData() + bytes.indexOf("#EOH=");
    const char *end = bytes.constData() + bytes.size();
    double sum = 0;
    while (p < end) {
        while (p < end && (*p < '0' || *p > '9') && *p != '-')
            ++p;
        double value = 0;
        const auto [stop, error] = std::from_chars(p, end, value);
        if (error == std::errc())
            sum += value;
        p = stop == p ? p + 1 : stop;
    }
    return sum;
}
