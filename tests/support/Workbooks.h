// Small 2007-layout workbooks written by the tests: the parts a test names, zipped.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace workbooktest {

using Parts = QList<QPair<QString, QByteArray>>;

// The archive of Parts, as a zip file's bytes.
QByteArray zipParts(const Parts &Content);

// A workbook with one worksheet: the workbook part, its relationships, the shared strings and the
// sheet's rows (the <row> elements, written as given).
Parts workbookParts(const QByteArray &SheetRows, const QList<QString> &SharedStrings = {});

} // namespace workbooktest
