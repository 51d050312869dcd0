// Finds a file by a name written on another machine, whose file system may ignore case.
#pragma once

#include <QString>

// The path of the file Name in Folder: under its exact name when that exists, else the first
// file (by name order) whose name differs only in case; empty when neither exists. A Name with
// a folder part counts by its file name only.
QString ExistingFileIgnoringCase(const QString &Folder, const QString &Name);
