// One GNU gettext .mo catalogue read into memory: msgid to translation.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace gnugettext {

class MoCatalogue
{
public:
    // The catalogue in data, or nothing when data is not a whole, well-formed catalogue.
    // Every offset is checked against the size first, so any bytes at all are safe to pass.
    static std::optional<MoCatalogue> parse(const QByteArray &data);
    // The catalogue in the file at path, or nothing when it is missing or not a catalogue.
    static std::optional<MoCatalogue> load(const QString &path);

    // The translation of msgid, or a null string when the catalogue has none. Entries with a
    // context are kept under "context\x04msgid"; plural entries under their singular msgid,
    // translated by their first form.
    QString translate(const QString &msgid) const { return entries.value(msgid); }
    // The msgid that text translates, when text is a translation of exactly one msgid and no
    // msgid itself; else a null string.
    QString original(const QString &text) const;
    qsizetype size() const { return entries.size(); }

private:
    QHash<QString, QString> entries;
    // Translation to msgid; a translation that several msgids share maps to a null string.
    QHash<QString, QString> originals;
};

} // namespace gnugettext
