#include "platform/gettext/MoCatalogue.h"

#include <QFile>
#include <QtEndian>

namespace gnugettext {

namespace {

constexpr quint32 moMagic = 0x950412de;
constexpr qsizetype headerSize = 28;

// Reads the catalogue's 32-bit words in the byte order its magic number was written in.
class WordReader
{
public:
    WordReader(const QByteArray &data, bool bigEndian)
        : data(data)
        , bigEndian(bigEndian)
    { }
    // The word at offset, which the caller has checked lies inside the data.
    quint32 at(quint64 offset) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(data.constData()) + offset;
        return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

private:
    const QByteArray &data;
    bool bigEndian;
};

// The string that table entry index describes, or nothing when it, or the NUL that ends every
// string, lies outside the data.
std::optional<QByteArray> tableString(
    const QByteArray &data, const WordReader &words, quint64 table, quint32 index)
{
    const quint64 entry = table + quint64(index) * 8;
    const quint32 length = words.at(entry);
    const quint32 offset = words.at(entry + 4);
    const quint64 end = quint64(offset) + length;
    if (end >= quint64(data.size()) || data[qsizetype(end)] != '\0')
        return std::nullopt;
    return QByteArray(data.constData() + offset, length);
}

// A plural entry holds its forms one after another, each ended by a NUL; we keep the first.
QString firstForm(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

std::optional<MoCatalogue> MoCatalogue::parse(const QByteArray &data)
{
    if (data.size() < headerSize)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    bool bigEndian;
    if (qFromLittleEndian<quint32>(bytes) == moMagic)
        bigEndian = false;
    else if (qFromBigEndian<quint32>(bytes) == moMagic)
        bigEndian = true;
    else
        return std::nullopt;
    const WordReader words(data, bigEndian);

    // Only major revisions 0 and 1 have this layout; later ones may not.
    const quint32 majorRevision = words.at(4) >> 16;
    if (majorRevision > 1)
        return std::nullopt;
    const quint32 count = words.at(8);
    const quint64 originals = words.at(12);
    const quint64 translations = words.at(16);
    const quint64 tableBytes = quint64(count) * 8;
    const quint64 size = quint64(data.size());
    if (originals + tableBytes > size || translations + tableBytes > size)
        return std::nullopt;

    MoCatalogue catalogue;
    catalogue.entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const auto original = tableString(data, words, originals, i);
        const auto translation = tableString(data, words, translations, i);
        if (!original || !translation)
            return std::nullopt;
        const QString msgid = firstForm(*original);
        const QString msgstr = firstForm(*translation);
        // The empty msgid carries the catalogue's header, which is no translation.
        if (msgid.isEmpty() || msgstr.isEmpty())
            continue;
        catalogue.entries.insert(msgid, msgstr);
        const auto known = catalogue.originals.constFind(msgstr);
        catalogue.originals.insert(msgstr, known == catalogue.originals.cend() ? msgid : QString());
    }
    return catalogue;
}

QString MoCatalogue::original(const QString &text) const
{
    if (entries.contains(text))
        return {};
    return originals.value(text);
}

std::optional<MoCatalogue> MoCatalogue::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

} // namespace gnugettext
