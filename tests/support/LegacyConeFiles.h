// Cone calibration files of the older layout ([General] and [Channel0] to [Channel7]), written
// from that layout's tables, for the tests of its reader and of the program that loads them.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

class LegacyConeFile
{
public:
    using Keys = std::vector<std::pair<QString, QString>>;

    // A compression cone (Type 1) named "XY7.1234", calibrated on CalDate, with qc on channel 0
    // (100 kN gives 48.25 mV, zero 1.5 mV) and fs on channel 1 (1 kN gives 40 mV); the other
    // channels are off.
    explicit LegacyConeFile(const QString &CalDate = QStringLiteral("14-03-2017"));

    // Sets a key (in its place when present, else at the end of its section, a new section at
    // the end of the file).
    LegacyConeFile &set(const QString &Section, const QString &Key, const QString &Value);
    LegacyConeFile &remove(const QString &Section, const QString &Key);
    // Switches [Channel<n>] on with these keys.
    LegacyConeFile &channel(int n, const Keys &ChannelKeys);

    // The file's text: code page 1252, CR LF.
    QByteArray bytes() const;
    // Writes the file at Path; gives Path back.
    QString write(const QString &Path) const;

private:
    std::vector<std::pair<QString, Keys>> sections;
    Keys &section(const QString &Name);
};
