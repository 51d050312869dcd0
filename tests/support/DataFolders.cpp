#include "DataFolders.h"

#include <QDir>

// The folders are the only compile-time paths of the tests: kept to this one unit, so that the
// other test units compile alike in every clone and the compiler cache reuses them.
QString TestDataFolder()
{
    return QStringLiteral(SONDARA_TEST_DATA);
}

QString SharedGefFolder()
{
    for (QDir dir(TestDataFolder()); !dir.isRoot(); dir.cdUp()) {
        if (QDir(dir.filePath("shared/data/gef")).exists())
            return dir.filePath("shared/data/gef/");
    }
    return QStringLiteral(SONDARA_SHARED_DATA "/gef/");
}
