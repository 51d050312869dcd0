/*
 * Builds an ini-style calibration file in memory and turns it into text on request. The
 * constructor fills in a usable cone, and tests then change it through set, remove and channel,
 * which find their section through section(). Sections and keys sit in vectors rather than maps,
 * so the text keeps the order in which they were added.
 */
#include "support/LegacyConeFiles.h"

#include "platform/rtl/AnsiText.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

LegacyConeFile::LegacyConeFile(const QString &CalDate)
{
    set("General", "Type", "1");
    set("General", "Name", "XY7.1234");
    set("General", "Calibration_Date", CalDate);
    set("General", "Extra", "bench 4");
    channel(0,
        {{"Type", "1"}, {"Channel", "Channel 1"}, {"Area", "10"}, {"CalType", "0"},
            {"MathDescription", "qc"}, {"Description", "Cone resistance"},
            {"RaiseAlarmValue", "50"}, {"GraphScaleMinimum", "0"}, {"GraphScaleMaximum", "30"},
            {"CalibrationZeroPoint", "1.5"}, {"CalibrationForce", "100"},
            {"CalibrationNumber", "48.25"}});
    channel(1,
        {{"Type", "2"}, {"Channel", "Channel 2"}, {"Area", "150"}, {"CalType", "0"},
            {"MathDescription", "fs"}, {"Description", "Sleeve friction"},
            {"RaiseAlarmValue", "0.5"}, {"CalibrationForce", "1"}, {"CalibrationNumber", "40"}});
}

// Adds the section when it is missing. The reference is good only until another section is added,
// since the vector may then move its elements.
LegacyConeFile::Keys &LegacyConeFile::section(const QString &Name)
{
    for (auto &[name, keys] : sections)
        if (name == Name)
            return keys;
    sections.emplace_back(Name, Keys {});
    return sections.back().second;
}

LegacyConeFile &LegacyConeFile::set(
    const QString &Section, const QString &Key, const QString &Value)
{
    Keys &keys = section(Section);
    for (auto &[key, value] : keys)
        if (key == Key) {
            value = Value;
            return *this;
        }
    keys.emplace_back(Key, Value);
    return *this;
}

LegacyConeFile &LegacyConeFile::remove(const QString &Section, const QString &Key)
{
    // Removing from a section that does not exist creates it, leaving a bare header in the text.
    std::erase_if(section(Section), [&](const auto &kv) { return kv.first == Key; });
    return *this;
}

LegacyConeFile &LegacyConeFile::channel(int n, const Keys &ChannelKeys)
{
    // Enabled is set before the given keys, so ChannelKeys can still override it with "0".
    const QString name = QStringLiteral("Channel%1").arg(n);
    set(name, "Enabled", "1");
    for (const auto &[key, value] : ChannelKeys)
        set(name, key, value);
    return *this;
}

QByteArray LegacyConeFile::bytes() const
{
    QStringList lines;
    for (const auto &[name, keys] : sections) {
        lines << "[" + name + "]";
        for (const auto &[key, value] : keys)
            lines << key + "=" + value;
    }
    return rtl::joinAnsiLines(lines);
}

QString LegacyConeFile::write(const QString &Path) const
{
    QFile file(Path);
    // A failed open fails the test but does not stop it; Path is returned either way.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
    file.write(bytes());
    return Path;
}
