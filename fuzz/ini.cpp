// Ini files from arbitrary bytes: parse, read and write keys, save and parse again, never crash,
// and keep every line that was not written.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"

#include <cstddef>
#include <cstdint>

namespace {

// A name that the ini files accept for certain: letters, digits and blanks.
QString plainName(const QString &text)
{
    QString name;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u' ')
            name.append(c);
    return name.trimmed().isEmpty() ? QStringLiteral("k") : name;
}

QString withoutBlankEnds(const QString &value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && (value[begin] == u' ' || value[begin] == u'\t'))
        ++begin;
    while (end > begin && (value[end - 1] == u' ' || value[end - 1] == u'\t'))
        --end;
    return value.sliced(begin, end - begin);
}

QStringList linesOf(const rtl::TMemIniFile &ini)
{
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList input = rtl::splitAnsiLines(bytes);

    rtl::TMemIniFile ini {QString()};
    ini.SetStrings(input);
    check(linesOf(ini) == input); // parsing loses no line

    for (const QString &section : ini.ReadSections()) {
        check(ini.SectionExists(section));
        QStringList values;
        ini.ReadSectionValues(section, values);
        check(values.size() == ini.ReadSection(section).size());
        for (const QString &key : ini.ReadSection(section)) {
            check(ini.ValueExists(section, key));
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
        }
    }

    // The input's own lines as names and values: raw ones must not crash, plain ones must read
    // back as written.
    for (qsizetype i = 0; i + 2 < input.size() && i < 24; i += 3) {
        const QString &section = input[i];
        const QString &key = input[i + 1];
        const QString &value = input[i + 2];
        ini.WriteString(section, key, value);
        ini.ReadString(section, key, QString());
        ini.DeleteKey(key, section);

        const QString plainSection = plainName(section);
        const QString plainKey = plainName(key);
        ini.WriteString(plainSection, plainKey, value);
        check(ini.ReadString(plainSection, plainKey, QString()) == withoutBlankEnds(value));
        if (i % 2)
            ini.EraseSection(value);
    }

    // Saving and loading again changes nothing.
    const QStringList edited = linesOf(ini);
    rtl::TMemIniFile again {QString()};
    again.SetStrings(rtl::splitAnsiLines(rtl::joinAnsiLines(edited)));
    check(linesOf(again) == edited);
    check(again.ReadSections() == ini.ReadSections());
    return 0;
}
