// What a zip archive holds, for tests that check what the program packed.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// Each entry's name with its unpacked bytes; empty when the archive cannot be read.
std::map<QString, QByteArray> ZipContents(const QString &Archive);
// The same for an archive held in memory (an attachment).
std::map<QString, QByteArray> ZipContentsOf(const QByteArray &Archive);
