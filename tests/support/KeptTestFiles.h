// The files the tests write, kept for the long fuzz run (tools/dev fuzz-long) to start from.
#pragma once

#include <QString>

// With SONDARA_TEST_FILES naming a folder, keeps there every regular file of Folder and its
// subfolders up to 64 KiB (larger ones would only slow the fuzzer down), each under the hash of
// its content; without it, does nothing. Called by the fixtures whose folders the program's
// writers fill, before the folders go.
void KeepTestFiles(const QString &Folder);
