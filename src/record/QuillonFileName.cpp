#include "record/QuillonFileName.h"

#include <QRegularExpression>

namespace {
const QString RawSuffix = QStringLiteral("_RAW.QLX");
const QString ModSuffix = QStringLiteral("_MOD.QLX");
} // namespace

QString GetQuillonFileName(const QString &FileName, TQuillonFType FType)
{
    if (FileName.contains(RawSuffix, Qt::CaseInsensitive))
        return FileName;
    // Only the last extension goes: project numbers such as "12.5" keep their ".", so each
    // sounding keeps its own file. A "." in a folder is no extension.
    const auto nameStart = FileName.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1;
    const auto dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < nameStart ? FileName : FileName.left(dot);
    return stem + (FType == TQuillonFType::ft_RAW ? RawSuffix : ModSuffix);
}
