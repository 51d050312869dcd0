// Where the tests find their fixture files and the public GEF files made by other software.
#pragma once

#include <QDir>
#include <QString>

// tests/data of this checkout.
QString TestDataFolder();

// The public GEF files, with a trailing "/": beside the project, found from the test data folder
// upwards so that a work tree in another folder finds them too.
QString SharedGefFolder();

// The public files live outside this repository; a checkout without them skips the test.
#define REQUIRE_SHARED_GEF_FILES()                                                                 \
    if (!QDir(SharedGefFolder()).exists())                                                         \
    GTEST_SKIP() << "the public GEF files are not beside this checkout"
