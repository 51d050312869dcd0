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
    // The extension starts at the first "." of the name part; a "." in a folder is no extension.
    const auto nameStart = FileName.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1;
    const auto dot = FileName.indexOf(QLatin1Char('.'), nameStart);
    const QString stem = dot < 0 ? FileName : FileName.left(dot);
    return stem + (FType == TQuillonFType::ft_RAW ? RawSuffix : ModSuffix);
}
