/*
 * Derives sibling file names by rewriting the last three characters of a given name, so a
 * three-character extension is expected.
 */
#include "record/CPTclass.h"

namespace {

QString withLastThree(const QString &FileName, const QString &Last)
{
    return FileName.left(std::max<qsizetype>(FileName.size() - 3, 0)) + Last;
}

} // namespace

QString TCpt::GetMERVOName(const QString &FileName)
{
    return withLastThree(FileName, QStringLiteral("MVO"));
}

QString TCpt::GetMRVzeroFileName(const QString &FileName)
{
    return withLastThree(FileName, QStringLiteral("000"));
}

QString TCpt::GetMRVOneFileName(const QString &FileName)
{
    return withLastThree(FileName, QStringLiteral("100"));
}

QString TCpt::GetZeroRowsFileName(const QString &FileName)
{
    QString name = FileName;
    // Only the third character from the end changes: "A.023" becomes "A.123".
    if (name.size() >= 3)
        name[name.size() - 3] = QLatin1Char('1');
    return name;
}
