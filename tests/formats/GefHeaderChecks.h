// What independent GEF readers and a strict validator find fault with in a header that the
// program's writers make: an empty field (taken for a missing one) and two columns of one
// caption (a reader that keys its columns by caption mixes them up).
#pragma once

#include "platform/rtl/AnsiText.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

namespace gefheadertest {

// The fields of a record's value, split at the commas that are not written "\,".
inline QStringList recordFields(const QString &value)
{
    QStringList fields {QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u',') {
            fields.last().append(u',');
            ++i;
        } else if (value[i] == u',') {
            fields.append(QString());
        } else {
            fields.last().append(value[i]);
        }
    }
    return fields;
}

// The header's faults, one line each; empty for a header without any.
inline std::string headerFaults(const QByteArray &file)
{
    QStringList faults;
    QSet<QString> captions;
    const QStringList lines =
        rtl::FromAnsi(file.left(file.indexOf("#EOH="))).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QStringList fields = recordFields(line.mid(equals + 1));
        for (const QString &field : fields)
            if (field.trimmed().isEmpty())
                faults.append(QStringLiteral("an empty field: ") + line);
        if (line.startsWith(QLatin1String("#COLUMNINFO="))) {
            const QString caption = fields.value(2).trimmed().toCaseFolded();
            if (captions.contains(caption))
                faults.append(QStringLiteral("a second column of this caption: ") + line);
            captions.insert(caption);
        }
    }
    return faults.join(u'\n').toStdString();
}

} // namespace gefheadertest
